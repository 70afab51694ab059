#include "frontend/Font.h"

#include <stb_truetype.h>

#include <algorithm>

extern const unsigned char kEmbeddedFont[];
extern const std::size_t kEmbeddedFont_size;

namespace frontend {
namespace {
struct Range {
    int first, count;
};
// First codepoint and count, so {32, 95} covers 32 to 126. The ranges must stay ascending and
// disjoint: bake() appends glyphs in this order and glyph() searches them by bisection.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 0x18}, {0x20AC, 1}};
}  // namespace

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three more
        // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = ok && (n >> 6) == 2;
            cp = (cp << 6) | (n & 0x3Fu);
        }
        out.push_back(ok ? cp : '?');
        // After a bad continuation only the lead byte is skipped, so C3 41 reads as '?' and then
        // 'A' instead of losing the letter.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

bool Font::bake() {
    atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack;
    // The bottom rows stay free for the solid block.
    if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasSize, kAtlasSize - 8, kAtlasSize, 1, nullptr))
        return false;
    glyphs_.clear();
    bool ok = true;
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(r.count));
        // Once a range fails the later ones are not packed, but the loop still runs out so that
        // stbtt_PackEnd is reached.
        ok =
            ok && stbtt_PackFontRange(&pack, kEmbeddedFont, 0, kBakedPixels, r.first, r.count, packed.data());
        for (int i = 0; i < r.count && ok; ++i) {
            const stbtt_packedchar& b = packed[static_cast<std::size_t>(i)];
            glyphs_.push_back({static_cast<std::uint32_t>(r.first + i), b.x0, b.y0, b.x1, b.y1, b.xoff,
                               b.yoff, b.xadvance});
        }
    }
    stbtt_PackEnd(&pack);
    if (!ok) return false;
    // A solid 4x4 block in the last corner, sampled at its middle.
    for (int y = kAtlasSize - 4; y < kAtlasSize; ++y)
        for (int x = kAtlasSize - 4; x < kAtlasSize; ++x)
            atlas_[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
    // 1022/1024 is the edge between the block's second and third texels, so even a filtered sample
    // blends only covered ones.
    solidU_ = solidV_ = (static_cast<float>(kAtlasSize) - 2.0f) / static_cast<float>(kAtlasSize);
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, kEmbeddedFont, 0)) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        const float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixels);
        ascent_ = static_cast<float>(ascent) * scale;
        // The descent is negative in font units, so subtracting it adds the part below the
        // baseline.
        lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
    } else {
        ascent_ = kBakedPixels * 0.8f;
        lineHeight_ = kBakedPixels * 1.2f;
    }
    static_cast<void>(kEmbeddedFont_size);
    return true;
}

const Font::Glyph* Font::glyph(std::uint32_t cp) const {
    // The second attempt looks for '?'. Null therefore means that '?' is not in the table either,
    // as before a bake. The pointer lasts until glyphs_ is next changed.
    for (int attempt = 0; attempt < 2; ++attempt, cp = '?') {
        const auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                                         [](const Glyph& g, std::uint32_t c) { return g.codepoint < c; });
        if (it != glyphs_.end() && it->codepoint == cp) return &*it;
    }
    return nullptr;
}

std::vector<Font::Quad> Font::layoutLine(std::string_view utf8, float x, float baseline, float pixels) const {
    std::vector<Quad> out;
    const float k = pixels / kBakedPixels;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::uint32_t cp : decodeUtf8(utf8)) {
        const Glyph* g = glyph(cp);
        if (!g) break;
        // A glyph with an empty box, such as a space, gets no quad but still moves the pen.
        if (g->x1 > g->x0) {
            const float x0 = x + g->xoff * k, y0 = baseline + g->yoff * k;
            out.push_back({x0, y0, x0 + static_cast<float>(g->x1 - g->x0) * k,
                           y0 + static_cast<float>(g->y1 - g->y0) * k, g->x0 * inv, g->y0 * inv, g->x1 * inv,
                           g->y1 * inv});
        }
        x += g->xadvance * k;
    }
    return out;
}

float Font::lineWidth(std::string_view utf8, float pixels) const {
    float w = 0;
    for (std::uint32_t cp : decodeUtf8(utf8))
        if (const Glyph* g = glyph(cp)) w += g->xadvance;
    return w * pixels / kBakedPixels;
}

// The returned views point into the caller's text, which must outlive them. Empty text gives one
// empty line, and a trailing newline adds one more.
std::vector<std::string_view> Font::wrap(std::string_view utf8, float width, float pixels) const {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = utf8.find('\n', start);
        std::string_view rest =
            utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Greedy: take words while the line still fits.
        while (lineWidth(rest, pixels) > width) {
            std::size_t cut = std::string_view::npos;
            for (std::size_t space = rest.find(' '); space != std::string_view::npos;
                 space = rest.find(' ', space + 1)) {
                if (lineWidth(rest.substr(0, space), pixels) > width) break;
                cut = space;
            }
            // Not even the first word fits, so it is cut at its own space and overruns alone; with
            // no space left, the rest stays whole.
            if (cut == std::string_view::npos) cut = rest.find(' ');  // one long word
            if (cut == std::string_view::npos) break;
            lines.push_back(rest.substr(0, cut));
            // The space at the cut belongs to neither line, and dropping it shortens the rest on
            // each pass, so the loop ends.
            rest = rest.substr(cut + 1);
        }
        lines.push_back(rest);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace frontend
