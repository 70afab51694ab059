#pragma once

// The ad service's placeholders over the game, in canvas units: where each
// banner sits, the interstitial's layout, and what the player's presses and
// keys do while they show. A banner takes the presses inside it, as a banner
// view over the game would; the interstitial takes everything until closed.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/services/OfflineAdService.h"
#include "frontend/Bindings.h"
#include "frontend/Canvas.h"

namespace frontend {

// The usual small (320x50) and medium (300x250) banner shapes at 1.2 canvas
// units a point: a phone-sized share of the screen that still leaves a paused
// level's buttons clear of a centred medium banner.
inline constexpr float kBannerWidth = 384.0f, kBannerHeight = 60.0f;
inline constexpr float kMediumBannerWidth = 360.0f, kMediumBannerHeight = 300.0f;

// A width x height box at `position`: flush with the canvas edges the position
// names and centred along the others. Nothing for a value no position has.
std::optional<Rect> adRect(engine::AdPosition position, float width, float height);

struct BannerOnScreen {
    enum class Size { Small, Medium } size;
    Rect rect;
};
// The banners the view shows, in drawing order: the medium one above the small one.
std::vector<BannerOnScreen> bannersOnScreen(const engine::AdView& view);
// A canvas point lies on a banner the view shows.
bool onBanner(const engine::AdView& view, float cx, float cy);

struct InterstitialLayout {
    Rect card;   // the placeholder's panel, centred on the canvas
    Rect media;  // the picture area inside the card
    Rect close;  // the close control, in the top-right corner
};
const InterstitialLayout& interstitialLayout();

// What the ad layer does with one input: lets it through to the front end and
// the game, keeps it, or keeps it and closes the interstitial.
enum class AdInput { Pass, Swallow, Dismiss };

// The controller buttons the interstitial tells apart.
enum class PadButton { B, Start, Other };

class AdOverlay {
  public:
    // A mouse button or a finger going down and up at a canvas point. A press
    // closes the interstitial when it goes down and comes up on the close control.
    AdInput pointerDown(const engine::AdView& view, float cx, float cy);
    AdInput pointerUp(const engine::AdView& view, float cx, float cy);
    // A key going down, by its name. Escape and the key bound to going back
    // close the interstitial; F11 and F12 still work the window; the rest is kept.
    AdInput key(const engine::AdView& view, std::string_view name, const KeyBindings& bindings) const;
    AdInput padButton(const engine::AdView& view, PadButton button) const;

    // The close control is held down, for drawing it pressed.
    bool closeHeld(const engine::AdView& view) const { return view.interstitial && closeDown_; }

  private:
    bool closeDown_ = false;
    bool pressKept_ = false;  // the press went down on an ad, so its release is the ad's too
};

}  // namespace frontend
