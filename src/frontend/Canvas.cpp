/*
 * Places a scene's widgets on the virtual canvas and finds what a press on it reaches. CanvasFit
 * relates window pixels to canvas units, and UiLayouts reads placements from JSON that can
 * override a widget's anchors or its whole portrait layout. layoutUi() walks the active objects
 * and sends each enabled widget through canvasRect() and place(), which works down from the canvas
 * through the ancestor widgets. The resulting list is in drawing order, and hitButton() and
 * uiUnder() search it with points already in canvas units. Its items point at the live widgets, so
 * it must not be used after they are gone.
 */
#include "frontend/Canvas.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace frontend {

CanvasFit CanvasFit::forWindow(int pixelWidth, int pixelHeight) {
    CanvasFit f;
    // A window with no area counts as one pixel, which keeps the scale above zero for the
    // divisions below.
    const float w = static_cast<float>(std::max(pixelWidth, 1));
    const float h = static_cast<float>(std::max(pixelHeight, 1));
    const float longSide = std::max(w, h), shortSide = std::min(w, h);
    // The short side is 720 units unless that would leave the long side under
    // 1280 (a squarer window): then the long side is 1280 and the short one grows.
    f.scale = std::min(longSide / kCanvasWidth, shortSide / kCanvasHeight);
    // 2400x1080 gives scale min(1.875, 1.5) = 1.5 and a 1600x720 canvas; 1000x1000 gives 0.78125
    // and 1280x1280.
    f.width = w / f.scale;
    f.height = h / f.scale;
    return f;
}

CanvasFit CanvasFit::centredFrame(int pixelWidth, int pixelHeight, float scale) {
    CanvasFit f;
    const float w = static_cast<float>(std::max(pixelWidth, 1));
    const float h = static_cast<float>(std::max(pixelHeight, 1));
    // toCanvas() divides by the scale, so it is kept above zero.
    f.scale = std::max(scale, 1e-3f);
    // Negative when the frame is wider than the window, which cuts both sides equally. The canvas
    // size keeps its default of 1280x720.
    f.offsetX = (w - kCanvasWidth * f.scale) * 0.5f;
    f.offsetY = (h - kCanvasHeight * f.scale) * 0.5f;
    return f;
}

CanvasFit CanvasFit::wholeFrame(int pixelWidth, int pixelHeight) {
    const float w = static_cast<float>(std::max(pixelWidth, 1));
    const float h = static_cast<float>(std::max(pixelHeight, 1));
    // The smaller ratio lets both sides fit: a 720x1280 window gets scale 0.5625, a frame 405
    // pixels high and bars of 437.5 above and below.
    return centredFrame(pixelWidth, pixelHeight, std::min(w / kCanvasWidth, h / kCanvasHeight));
}

namespace {

using json = nlohmann::json;

// Which part of a file went wrong, for the message.
struct BadLayout {
    std::string where, what;
};

float number(const json& v, const std::string& where) {
    if (!v.is_number()) throw BadLayout{where, "a number is needed"};
    return v.get<float>();
}

// With both checks max minus min lies between 0 and 1, so place() passes on a share of the
// parent's growth, never more than all of it. Equal min and max are allowed and mean moving
// without stretching.
Anchors anchorsFrom(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 4)
        throw BadLayout{where, "four numbers (min x, min y, max x, max y) are needed"};
    Anchors a{number(v[0], where + "[0]"), number(v[1], where + "[1]"), number(v[2], where + "[2]"),
              number(v[3], where + "[3]")};
    for (float f : {a.minX, a.minY, a.maxX, a.maxY})
        if (f < 0.0f || f > 1.0f) throw BadLayout{where, "anchors run from 0 to 1"};
    if (a.minX > a.maxX || a.minY > a.maxY) throw BadLayout{where, "a min anchor is past its max"};
    return a;
}

std::pair<float, float> pairFrom(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) throw BadLayout{where, "two numbers are needed"};
    return {number(v[0], where + "[0]"), number(v[1], where + "[1]")};
}

// Unknown keys are errors, so a misspelt one is reported with its place instead of being silently
// ignored.
WidgetPlacement placementFrom(const json& v, const std::string& where) {
    if (!v.is_object()) throw BadLayout{where, "an object is needed"};
    WidgetPlacement p;
    // Remembered so that the widget's own anchors can be filled in after the loop, whichever key
    // is met first. Anchors given as the centre equal the default, so the values alone could not
    // tell.
    bool portraitAnchors = false;
    for (const auto& [key, value] : v.items()) {
        const std::string at = where + "." + key;
        if (key == "anchors") {
            p.anchors = anchorsFrom(value, at);
        } else if (key == "portrait") {
            if (!value.is_object()) throw BadLayout{at, "an object is needed"};
            if (!value.contains("rect") || !value.contains("extent"))
                throw BadLayout{at, "a portrait layout needs its rect and its extent"};
            WidgetLayout l;
            // "rect" holds just the centre here; the size comes from "extent".
            std::tie(l.x, l.y) = pairFrom(value["rect"], at + ".rect");
            std::tie(l.w, l.h) = pairFrom(value["extent"], at + ".extent");
            if (l.w < 0 || l.h < 0) throw BadLayout{at + ".extent", "a size cannot be negative"};
            if (value.contains("anchors")) {
                l.anchors = anchorsFrom(value["anchors"], at + ".anchors");
                portraitAnchors = true;
            }
            for (const auto& [k, unused] : value.items())
                if (k != "rect" && k != "extent" && k != "anchors")
                    throw BadLayout{at + "." + k, "unknown key"};
            p.portrait = l;
        } else {
            throw BadLayout{at, "unknown key"};
        }
    }
    // A portrait layout without anchors of its own keeps the widget's.
    if (p.portrait && !portraitAnchors) p.portrait->anchors = p.anchors.value_or(Anchors{});
    return p;
}

// Ancestors without a widget are passed over, so an object that merely groups others does not
// shift its children.
const engine::Widget* parentWidget(const engine::Widget& w) {
    for (const engine::SceneObject* o = w.object().parent(); o; o = o->parent())
        if (const auto* p = o->getComponent<engine::Widget>()) return p;
    return nullptr;
}

// Runs from the root down, as the placements' keys do. Siblings with the same name have the same
// path and so share a placement.
std::string pathOf(const engine::SceneObject& o) {
    std::string path = o.name();
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// A widget placed: its centre, its size and how much bigger than laid out it
// came out, which its children's anchors follow.
struct Placed {
    float cx = 0, cy = 0, w = 0, h = 0, growX = 0, growY = 0;
};

Placed place(const engine::Widget& w, const LayoutContext& canvas) {
    WidgetLayout l{w.rect.x, w.rect.y, std::max(0.0f, w.extent.x), std::max(0.0f, w.extent.y), {}};
    bool portraitLayout = false;
    if (canvas.layouts && !canvas.layouts->empty())
        if (const WidgetPlacement* p = canvas.layouts->find(canvas.scene, pathOf(w.object()))) {
            if (p->anchors) l.anchors = *p->anchors;
            if (canvas.portrait() && p->portrait) {
                // Replaces the anchors set just above too; placementFrom() has already given the
                // portrait layout the widget's anchors if it had none.
                l = *p->portrait;
                portraitLayout = true;
            }
        }
    Placed parent;
    if (const engine::Widget* up = parentWidget(w)) {
        // Parents are placed with their own overrides, so a child follows where its parent really
        // ended up.
        parent = place(*up, canvas);
    } else {
        // The canvas is the root's parent. Root rects count from its corner
        // while children's count from their parent's centre.
        const float refW = portraitLayout ? kCanvasHeight : kCanvasWidth;
        const float refH = portraitLayout ? kCanvasWidth : kCanvasHeight;
        // The growth is measured from the size the layout was made for. On a 720x1280 canvas a
        // portrait layout grows by 0 both ways, while a landscape one grows by -560 across and 560
        // down.
        parent = {canvas.width * 0.5f, canvas.height * 0.5f, canvas.width,
                  canvas.height,       canvas.width - refW,  canvas.height - refH};
        l.x -= refW * 0.5f;
        l.y -= refH * 0.5f;
    }
    const Anchors& a = l.anchors;
    Placed out;
    // On a 1600x720 canvas a root grows by 320 across. Anchored to the right edge (1, 1) with x
    // 1180, its centre lands at 800 + 540 + 160 = 1500, still 100 from the edge. Anchored 0 to 1
    // and 1280 wide, it stays centred and becomes 1600 wide.
    out.growX = (a.maxX - a.minX) * parent.growX;
    out.growY = (a.maxY - a.minY) * parent.growY;
    out.cx = parent.cx + l.x + ((a.minX + a.maxX) * 0.5f - 0.5f) * parent.growX;
    out.cy = parent.cy + l.y + ((a.minY + a.maxY) * 0.5f - 0.5f) * parent.growY;
    // Growth can be negative on a narrow canvas, so the size stops at zero.
    out.w = std::max(0.0f, l.w + out.growX);
    out.h = std::max(0.0f, l.h + out.growY);
    return out;
}

// The walk meets every component of the scenery each frame, and a cast that
// misses climbs the whole class hierarchy: a registered class is a widget or
// not for all of its components, so the answer is kept by class.
engine::Widget* asWidget(engine::Component* c) {
    const engine::ClassInfo* info = c->classInfo();
    // Without class information there is nothing to keep the answer under, so the cast is made
    // each time.
    if (!info) return dynamic_cast<engine::Widget*>(c);
    // Shared by all calls without a lock, so laying out belongs on one thread. The entries stay
    // for good and rely on a class's info keeping its address.
    static std::unordered_map<const engine::ClassInfo*, bool> isWidget;
    const auto [it, fresh] = isWidget.try_emplace(info, false);
    if (fresh) it->second = dynamic_cast<engine::Widget*>(c) != nullptr;
    return it->second ? static_cast<engine::Widget*>(c) : nullptr;
}

void collect(const engine::SceneObject& o, const LayoutContext& canvas, std::vector<UiItem>& out) {
    // An inactive object ends the walk for its whole branch, whereas a disabled widget below is
    // skipped alone and its children are still visited.
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        auto* w = asWidget(c.get());
        if (!w || !w->enabled()) continue;
        UiItem item;
        item.rect = canvasRect(*w, canvas);
        item.color = w->color;
        item.widget = w;
        // A widget that is neither a button nor a text keeps the item's default kind, Image.
        if (auto* b = dynamic_cast<engine::Button*>(w)) {
            item.kind = UiItem::Kind::Button;
            item.button = b;
            item.text = b->label;
        } else if (const auto* t = dynamic_cast<const engine::Text*>(w)) {
            item.kind = UiItem::Kind::Text;
            item.text = t->text;
            item.fontSize = t->fontSize;
        }
        // Added before the children are walked, so a parent is drawn beneath them and hit after
        // them.
        out.push_back(std::move(item));
    }
    for (const engine::SceneObject* ch : o.children()) collect(*ch, canvas, out);
}

}  // namespace

bool UiLayouts::parse(const std::string& text, const std::string& source, std::string& error) {
    // Cleared first, so a failure leaves no layouts from an earlier file.
    scenes_.clear();
    try {
        const json doc = json::parse(text);
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object())
            throw BadLayout{"scenes", "an object of scenes is needed"};
        // Filled on the side and moved in once the whole document has passed, so an error halfway
        // leaves no partial set.
        decltype(scenes_) scenes;
        for (const auto& [scene, widgets] : doc["scenes"].items()) {
            const std::string at = "scenes." + scene;
            if (!widgets.is_object()) throw BadLayout{at, "an object of widgets is needed"};
            for (const auto& [path, placement] : widgets.items())
                scenes[scene][path] = placementFrom(placement, at + ".\"" + path + "\"");
        }
        scenes_ = std::move(scenes);
        return true;
    } catch (const json::parse_error& e) {
        error = source + ": not JSON: " + e.what();
    } catch (const BadLayout& e) {
        error = source + ": " + e.where + ": " + e.what;
    }
    return false;
}

bool UiLayouts::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Matches a failed parse: the old layouts go here too.
        scenes_.clear();
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, error);
}

// The pointer is good until the next load() or parse(), which replaces the maps.
const WidgetPlacement* UiLayouts::find(std::string_view scene, std::string_view path) const {
    const auto s = scenes_.find(scene);
    if (s == scenes_.end()) return nullptr;
    const auto w = s->second.find(path);
    return w == s->second.end() ? nullptr : &w->second;
}

Rect canvasRect(const engine::Widget& w, const LayoutContext& canvas) {
    const Placed p = place(w, canvas);
    return {p.cx - p.w * 0.5f, p.cy - p.h * 0.5f, p.w, p.h};
}

std::vector<UiItem> layoutUi(const engine::Scene& scene, const LayoutContext& canvas) {
    // The UI is a few dozen objects among the city's thousands: only the roots
    // holding a widget are walked, found from the scene's lists by class.
    std::vector<const engine::SceneObject*> holding;
    for (const auto& [info, components] : scene.componentsByClass()) {
        // The components in one list share a class, so the first answers for them all.
        if (components.empty() || !asWidget(components.front())) continue;
        for (const engine::Component* c : components) {
            const engine::SceneObject* root = &c->object();
            while (root->parent()) root = root->parent();
            if (std::find(holding.begin(), holding.end(), root) == holding.end()) holding.push_back(root);
        }
    }
    std::vector<UiItem> out;
    // Goes through the scene's own root order, not the order in which `holding` was filled,
    // because the result's order decides what is drawn on top.
    for (const engine::SceneObject* root : scene.roots())
        if (std::find(holding.begin(), holding.end(), root) != holding.end()) collect(*root, canvas, out);
    return out;
}

// Searched from the end, where the topmost items are. An image with no button above it in the
// hierarchy gives nullptr and so shields a button beneath it. Whether the button is interactable
// plays no part here.
engine::Button* hitButton(const std::vector<UiItem>& items, float cx, float cy) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind == UiItem::Kind::Text || !it->rect.contains(cx, cy)) continue;
        if (it->button) return it->button;
        return it->widget->object().getComponentInParent<engine::Button>();
    }
    return nullptr;
}

// Skips texts as hitButton() does, so a point that reaches a button there is also taken here.
bool uiUnder(const std::vector<UiItem>& items, float cx, float cy) {
    return std::any_of(items.begin(), items.end(), [&](const UiItem& i) {
        return i.kind != UiItem::Kind::Text && i.rect.contains(cx, cy);
    });
}

// Disabled wins over pressed. With `pressed` null, no button looks pressed.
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
            // Pure red has grey 0.3: its red becomes (0.25 + 0.225) * 0.6 = 0.285, and its green
            // and blue 0.225 * 0.6 = 0.135.
            auto mix = [grey](float v) { return (v * 0.25f + grey * 0.75f) * 0.6f; };
            return {mix(c.r), mix(c.g), mix(c.b), c.a * 0.6f};
        }
        case ButtonLook::Normal:
            break;
    }
    return c;
}

}  // namespace frontend
