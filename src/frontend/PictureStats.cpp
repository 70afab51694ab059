/*
 * Judges a rendered picture by counting: it needs enough different colours overall and enough
 * pixels near each expected colour. The verdict carries a report with a line for each count, and a
 * failed count doesn't stop the later ones, so one run shows them all.
 */
#include "frontend/PictureStats.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace frontend {

int distinctColors(const Picture& p) {
    // Keeps the top five bits of each channel, so slight shading adds no colours: red 0 to 7
    // counts as one, 8 starts the next.
    std::unordered_set<int> seen;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        seen.insert(((p.rgb[i] >> 3) << 10) | ((p.rgb[i + 1] >> 3) << 5) | (p.rgb[i + 2] >> 3));
    return static_cast<int>(seen.size());
}

int pixelsNear(const Picture& p, const Rgb& c, int tolerance) {
    int n = 0;
    // Tolerance is inclusive and per channel: with 8, a wanted 100 takes 92 to 108.
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        n += std::abs(p.rgb[i] - c.r) <= tolerance && std::abs(p.rgb[i + 1] - c.g) <= tolerance &&
             std::abs(p.rgb[i + 2] - c.b) <= tolerance;
    return n;
}

PictureVerdict judgePicture(const Picture& p, const std::vector<Rgb>& expected, int minColors, int minPixels,
                            int tolerance) {
    PictureVerdict v;
    char line[160];
    // Widening before multiplying keeps large dimensions from overflowing int.
    if (p.width <= 0 || p.height <= 0 || p.rgb.size() != static_cast<std::size_t>(p.width) * p.height * 3) {
        return {false, "not a picture\n"};
    }
    const int colors = distinctColors(p);
    std::snprintf(line, sizeof line, "%dx%d, %d colours (at least %d wanted)\n", p.width, p.height, colors,
                  minColors);
    v.report += line;
    if (colors < minColors) v.ok = false;
    for (const Rgb& c : expected) {
        const int n = pixelsNear(p, c, tolerance);
        std::snprintf(line, sizeof line, "#%02X%02X%02X: %d pixels (at least %d wanted)\n", c.r, c.g, c.b, n,
                      minPixels);
        v.report += line;
        if (n < minPixels) v.ok = false;
    }
    return v;
}

bool parseRgb(const std::string& text, Rgb& out) {
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6) return false;
    // strtol alone would accept a sign, leading spaces or "0x"; on failure `out` stays untouched.
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    const long v = std::strtol(hex.c_str(), nullptr, 16);
    out = {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    return true;
}

}  // namespace frontend
