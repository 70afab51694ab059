#pragma once

// The embedded font, baked once into a glyph atlas, and text laid out with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

class Font {
  public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakedPixels = 48.0f;

    // Bakes Latin-1, the common punctuation (dashes, quotes, ellipsis) and the euro sign
    // from the embedded font. False if the font data is unusable.
    bool bake();
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // A fully covered atlas texel, for drawing solid shapes from the same texture.
    float solidU() const { return solidU_; }
    float solidV() const { return solidV_; }

    struct Quad {
        float x0, y0, x1, y1;  // pixels, y down
        float u0, v0, u1, v1;
    };
    // Glyph quads of one line with its pen starting at (x, baseline), at `pixels` size.
    std::vector<Quad> layoutLine(std::string_view utf8, float x, float baseline, float pixels) const;
    float lineWidth(std::string_view utf8, float pixels) const;
    // The lines of `utf8` at `pixels` size within `width`: its own line breaks,
    // then breaks at spaces where a line would run wider. A word wider than
    // `width` keeps a line to itself.
    std::vector<std::string_view> wrap(std::string_view utf8, float width, float pixels) const;
    // The distance from the top of a line to its baseline, and a line's height.
    float ascent(float pixels) const { return ascent_ * pixels / kBakedPixels; }
    float lineHeight(float pixels) const { return lineHeight_ * pixels / kBakedPixels; }

  private:
    struct Glyph {
        std::uint32_t codepoint = 0;
        std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0, yoff = 0, xadvance = 0;
    };
    const Glyph* glyph(std::uint32_t codepoint) const;

    std::vector<std::uint8_t> atlas_;
    std::vector<Glyph> glyphs_;  // by codepoint
    float solidU_ = 0, solidV_ = 0;
    float ascent_ = 0, lineHeight_ = 0;
};

// The codepoints of UTF-8 text; a broken sequence reads as '?'.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace frontend
