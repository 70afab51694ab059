/*
 * Places ads on the canvas and decides whether input reaches the game behind them. An interstitial
 * takes pointer, key and pad input, apart from two function keys; banners take only presses that
 * begin on them. pointerDown records where a press began and pointerUp uses that record, so the
 * two must be called in pairs.
 */
#include "frontend/AdOverlay.h"

namespace frontend {

std::optional<Rect> adRect(engine::AdPosition position, float width, float height) {
    // A banner wider than the canvas gets a negative x: 40 units too wide, it starts at -20
    // centred or -40 right-aligned.
    const float left = 0.0f, centreX = (kCanvasWidth - width) * 0.5f, right = kCanvasWidth - width;
    const float top = 0.0f, centreY = (kCanvasHeight - height) * 0.5f, bottom = kCanvasHeight - height;
    switch (position) {
        case engine::AdPosition::Top:
            return Rect{centreX, top, width, height};
        case engine::AdPosition::Bottom:
            return Rect{centreX, bottom, width, height};
        case engine::AdPosition::TopLeft:
            return Rect{left, top, width, height};
        case engine::AdPosition::TopRight:
            return Rect{right, top, width, height};
        case engine::AdPosition::BottomLeft:
            return Rect{left, bottom, width, height};
        case engine::AdPosition::BottomRight:
            return Rect{right, bottom, width, height};
        case engine::AdPosition::Center:
            return Rect{centreX, centreY, width, height};
    }
    // Reached only by a value outside the cases above; bannersOnScreen then leaves that banner
    // out.
    return std::nullopt;
}

std::vector<BannerOnScreen> bannersOnScreen(const engine::AdView& view) {
    std::vector<BannerOnScreen> out;
    if (view.banner)
        if (const auto r = adRect(*view.banner, kBannerWidth, kBannerHeight))
            out.push_back({BannerOnScreen::Size::Small, *r});
    if (view.mediumBanner)
        if (const auto r = adRect(*view.mediumBanner, kMediumBannerWidth, kMediumBannerHeight))
            out.push_back({BannerOnScreen::Size::Medium, *r});
    return out;
}

bool onBanner(const engine::AdView& view, float cx, float cy) {
    for (const BannerOnScreen& b : bannersOnScreen(view))
        if (b.rect.contains(cx, cy)) return true;
    return false;
}

const InterstitialLayout& interstitialLayout() {
    static const InterstitialLayout layout = {
        {200, 80, 880, 560},
        {240, 170, 800, 320},
        {kCanvasWidth - 24 - 150, 20, 150, 56},
    };
    return layout;
}

AdInput AdOverlay::pointerDown(const engine::AdView& view, float cx, float cy) {
    // Cleared first, so a press whose release never came cannot affect this one.
    closeDown_ = false;
    pressKept_ = false;
    if (view.interstitial) {
        closeDown_ = interstitialLayout().close.contains(cx, cy);
        pressKept_ = true;
        return AdInput::Swallow;
    }
    pressKept_ = onBanner(view, cx, cy);
    return pressKept_ ? AdInput::Swallow : AdInput::Pass;
}

AdInput AdOverlay::pointerUp(const engine::AdView& view, float cx, float cy) {
    const bool close = closeDown_, kept = pressKept_;
    closeDown_ = false;
    pressKept_ = false;
    // Dismissing needs both press and release on the close button. An interstitial that appears in
    // mid-press swallows the release, as closeDown_ was never set.
    if (view.interstitial)
        return close && interstitialLayout().close.contains(cx, cy) ? AdInput::Dismiss : AdInput::Swallow;
    // The release follows its press, not the pointer: dragged off a banner it is still swallowed,
    // dragged onto one it still passes.
    return kept ? AdInput::Swallow : AdInput::Pass;
}

AdInput AdOverlay::key(const engine::AdView& view, std::string_view name, const KeyBindings& bindings) const {
    if (!view.interstitial || name == "F11" || name == "F12") return AdInput::Pass;
    // Escape dismisses whatever the bindings say, so rebinding Back cannot leave the keyboard
    // without a way out.
    if (name == "Escape" || bindings.actionOf(name) == Action::Back) return AdInput::Dismiss;
    return AdInput::Swallow;
}

AdInput AdOverlay::padButton(const engine::AdView& view, PadButton button) const {
    if (!view.interstitial) return AdInput::Pass;
    // Any button with a name of its own dismisses; only Other is swallowed.
    return button == PadButton::Other ? AdInput::Swallow : AdInput::Dismiss;
}

}  // namespace frontend
