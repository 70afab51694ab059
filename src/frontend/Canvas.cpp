#include "frontend/Canvas.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace frontend {

CanvasFit CanvasFit::forWindow(int pixelWidth, int pixelHeight) {
    CanvasFit f;
    const float w = static_cast<float>(std::max(pixelWidth, 1));
    const float h = static_cast<float>(std::max(pixelHeight, 1));
    f.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    f.offsetX = (w - kCanvasWidth * f.scale) * 0.5f;
    f.offsetY = (h - kCanvasHeight * f.scale) * 0.5f;
    return f;
}

namespace {

const engine::Widget* parentWidget(const engine::Widget& w) {
    for (const engine::SceneObject* o = w.object().parent(); o; o = o->parent())
        if (const auto* p = o->getComponent<engine::Widget>()) return p;
    return nullptr;
}

void collect(const engine::SceneObject& o, std::vector<UiItem>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        auto* w = dynamic_cast<engine::Widget*>(c.get());
        if (!w || !w->enabled()) continue;
        UiItem item;
        item.rect = canvasRect(*w);
        item.color = w->color;
        item.widget = w;
        if (auto* b = dynamic_cast<engine::Button*>(w)) {
            item.kind = UiItem::Kind::Button;
            item.button = b;
            item.text = b->label;
        } else if (const auto* t = dynamic_cast<const engine::Text*>(w)) {
            item.kind = UiItem::Kind::Text;
            item.text = t->text;
            item.fontSize = t->fontSize;
        }
        out.push_back(std::move(item));
    }
    for (const engine::SceneObject* ch : o.children()) collect(*ch, out);
}

}  // namespace

Rect canvasRect(const engine::Widget& w) {
    float cx = w.rect.x, cy = w.rect.y;
    // Summed up the chain: each centre is relative to the next widget up.
    for (const engine::Widget* p = parentWidget(w); p; p = parentWidget(*p)) {
        cx += p->rect.x;
        cy += p->rect.y;
    }
    const float width = std::max(0.0f, w.extent.x), height = std::max(0.0f, w.extent.y);
    return {cx - width * 0.5f, cy - height * 0.5f, width, height};
}

std::vector<UiItem> layoutUi(const engine::Scene& scene) {
    std::vector<UiItem> out;
    for (const engine::SceneObject* root : scene.roots()) collect(*root, out);
    return out;
}

engine::Button* hitButton(const std::vector<UiItem>& items, float cx, float cy) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind == UiItem::Kind::Text || !it->rect.contains(cx, cy)) continue;
        if (it->button) return it->button;
        return it->widget->object().getComponentInParent<engine::Button>();
    }
    return nullptr;
}

ButtonLook lookOf(const engine::Button& b, const engine::Button* pressed) {
    if (!b.interactable) return ButtonLook::Disabled;
    return &b == pressed ? ButtonLook::Pressed : ButtonLook::Normal;
}

engine::Color shade(const engine::Color& c, ButtonLook look) {
    switch (look) {
        case ButtonLook::Pressed:
            return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
        case ButtonLook::Disabled: {
            // Greyed: most of the colour gone, half see-through.
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            auto mix = [grey](float v) { return (v * 0.25f + grey * 0.75f) * 0.6f; };
            return {mix(c.r), mix(c.g), mix(c.b), c.a * 0.6f};
        }
        case ButtonLook::Normal:
            break;
    }
    return c;
}

}  // namespace frontend
