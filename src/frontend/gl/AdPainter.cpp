/*
 * Draws placeholder ads through UiRenderer: framed banners, and an interstitial that fills the
 * window. paintAds takes the engine's AdView, asks bannersOnScreen where the banners go, and draws
 * the interstitial after them. Layout is in canvas units, which CanvasFit turns into pixels just
 * before each call, while font sizes and borders are multiplied by fit.scale by hand. Nothing is
 * kept between frames, so the order of the calls alone decides what lies on top.
 */
#include "frontend/gl/AdPainter.h"

#include <algorithm>

#include "frontend/AdOverlay.h"

namespace frontend::gl {
namespace {

constexpr engine::Color kPanel{0.925f, 0.918f, 0.902f, 1.0f};        // #ECEAE6
constexpr engine::Color kInk{0.353f, 0.376f, 0.420f, 1.0f};          // #5A606B
constexpr engine::Color kTitle{0.231f, 0.255f, 0.294f, 1.0f};        // #3B414B
constexpr engine::Color kBackdrop{0.133f, 0.145f, 0.169f, 1.0f};     // #22252B
constexpr engine::Color kMediaTop{0.435f, 0.561f, 0.722f, 1.0f};     // #6F8FB8
constexpr engine::Color kMediaBottom{0.725f, 0.804f, 0.890f, 1.0f};  // #B9CDE3
constexpr engine::Color kClose{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kCloseHeld{0.784f, 0.800f, 0.824f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Linear blend from a at t = 0 to b at t = 1. The result is opaque whatever alpha the inputs
// carry.
engine::Color mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// A soft top-to-bottom gradient standing in for the ad's picture, in strips
// thin enough not to show steps.
void media(UiRenderer& ui, const CanvasFit& fit, const Rect& r) {
    const Rect p = fit.toPixels(r);
    // Strips are about 4 pixels high, measured after scaling: a 200-pixel picture gets 50. At
    // least one is kept so that the division below never meets zero.
    const int strips = std::max(1, static_cast<int>(p.h / 4.0f));
    const float h = p.h / static_cast<float>(strips);
    for (int i = 0; i < strips; ++i)
        ui.rect({p.x, p.y + h * static_cast<float>(i), p.w, h},
                mix(kMediaTop, kMediaBottom,
                    static_cast<float>(i) / static_cast<float>(std::max(1, strips - 1))));
}

// The small "Ad" mark real banners carry in a corner.
void badge(UiRenderer& ui, const CanvasFit& fit, float x, float y) {
    const Rect r{x, y, 30, 18};
    ui.rect(fit.toPixels(r), kInk);
    ui.text("Ad", fit.toPixels(r), 13.0f * fit.scale, kWhite);
}

void banner(UiRenderer& ui, const CanvasFit& fit, const BannerOnScreen& b) {
    const Rect& r = b.rect;
    // The border follows the scale but never drops under one pixel: at scale 0.25, 2 * 0.25 = 0.5
    // is raised to 1.
    ui.framedRect(fit.toPixels(r), kPanel, std::max(1.0f, 2.0f * fit.scale));
    badge(ui, fit, r.x + 4, r.y + 4);
    if (b.size == BannerOnScreen::Size::Small) {
        ui.text("Advertisement", fit.toPixels(r), 22.0f * fit.scale, kInk);
        return;
    }
    ui.text("Advertisement", fit.toPixels({r.x, r.y + 8, r.w, 40}), 24.0f * fit.scale, kTitle);
    // Leaves 56 units above for the title and 54 below for the caption, which starts 50 above the
    // banner's bottom edge. A banner 250 high gets a picture 140 high.
    const Rect picture{r.x + 16, r.y + 56, r.w - 32, r.h - 110};
    media(ui, fit, picture);
    ui.text("Test ad", fit.toPixels(picture), 30.0f * fit.scale, kWhite);
    ui.text("Placeholder banner", fit.toPixels({r.x, r.y + r.h - 50, r.w, 40}), 18.0f * fit.scale, kInk);
}

void interstitial(UiRenderer& ui, const CanvasFit& fit, int pixelWidth, int pixelHeight, bool closeHeld) {
    const InterstitialLayout& l = interstitialLayout();
    // The whole window, bars included: nothing of the game shows around it.
    ui.rect({0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)}, kBackdrop);
    ui.framedRect(fit.toPixels(l.card), kPanel, std::max(1.0f, 3.0f * fit.scale));
    badge(ui, fit, l.card.x + 10, l.card.y + 10);
    ui.text("Advertisement", fit.toPixels({l.card.x, l.card.y + 18, l.card.w, 64}), 40.0f * fit.scale,
            kTitle);
    media(ui, fit, l.media);
    ui.text("Test ad", fit.toPixels(l.media), 56.0f * fit.scale, kWhite);
    // The note's box starts 16 units under the picture and ends 16 above the card's bottom edge,
    // hence the 32 taken off its height.
    const float below = l.media.y + l.media.h;
    ui.text("This placeholder stands in for a full-screen ad.\nClose it to return to the game.",
            fit.toPixels({l.card.x, below + 16, l.card.w, l.card.y + l.card.h - below - 32}),
            22.0f * fit.scale, kInk);
    ui.framedRect(fit.toPixels(l.close), closeHeld ? kCloseHeld : kClose, std::max(1.0f, 2.0f * fit.scale));
    ui.text("Close \xC3\x97", fit.toPixels(l.close), 26.0f * fit.scale, kTitle);
}

}  // namespace

void paintAds(UiRenderer& ui, const CanvasFit& fit, int pixelWidth, int pixelHeight,
              const engine::AdView& view, bool closeHeld) {
    for (const BannerOnScreen& b : bannersOnScreen(view)) banner(ui, fit, b);
    // Must come after the banners, so that the opaque backdrop hides them.
    if (view.interstitial) interstitial(ui, fit, pixelWidth, pixelHeight, closeHeld);
}

}  // namespace frontend::gl
