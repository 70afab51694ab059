#pragma once

// Whether a screenshot is a real picture: enough different colours, and each
// colour the screen is known to show present somewhere.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// Colours counted after dropping the low bits, so dithering and blending
// noise do not count as variety.
int distinctColors(const Picture& p);
// Pixels within `tolerance` of `c` on every channel.
int pixelsNear(const Picture& p, const Rgb& c, int tolerance);

struct PictureVerdict {
    bool ok = true;
    std::string report;
};
PictureVerdict judgePicture(const Picture& p, const std::vector<Rgb>& expected, int minColors, int minPixels,
                            int tolerance);

// "#RRGGBB" or "RRGGBB".
bool parseRgb(const std::string& text, Rgb& out);

}  // namespace frontend
