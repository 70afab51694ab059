/*
 * Checks the text and picture helpers without opening a window. The font tests decode UTF-8 into
 * code points, then bake a font and compare its measured widths with each other, so few
 * expectations depend on the font's exact metrics. Baking comes first in each of them, and a
 * failed bake ends the test. The picture tests build small RGB images in memory with two local
 * helpers and pass them to the judge, which answers with a verdict and a textual report.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/Font.h"
#include "frontend/PictureStats.h"

TEST(Font, DecodesUtf8AndMarksBrokenBytes) {
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(frontend::decodeUtf8("Ab"), (V{'A', 'b'}));
    EXPECT_EQ(frontend::decodeUtf8("\xC3\xA9t\xC3\xA9"), (V{0xE9, 't', 0xE9}));
    EXPECT_EQ(frontend::decodeUtf8("\xE2\x80\x94"), (V{0x2014}));
    // A cut sequence gives one '?' per leftover byte, so two here, not one for the whole
    // character.
    EXPECT_EQ(frontend::decodeUtf8("\xE2\x80"), (V{'?', '?'}));  // cut short
    EXPECT_EQ(frontend::decodeUtf8("\xFFx"), (V{'?', 'x'}));
}

TEST(Font, TheEmbeddedFontLaysOutText) {
    frontend::Font font;
    ASSERT_TRUE(font.bake());
    EXPECT_GT(font.lineWidth("WWW", 28), font.lineWidth("iii", 28));
    // Widths scale linearly with pixel size: doubling 28 to 56 doubles the line.
    EXPECT_NEAR(font.lineWidth("Bus", 56), 2 * font.lineWidth("Bus", 28), 1e-3);
    const auto quads = font.layoutLine("Go go", 100, 200, 28);
    EXPECT_EQ(quads.size(), 4u);  // the space draws nothing
    EXPECT_GE(quads.front().x0, 100.0f);
    EXPECT_LT(quads.front().y0, 200.0f);  // above the baseline
    // Dashes and accents come from the font, not as question marks.
    EXPECT_NE(font.lineWidth("\xE2\x80\x94", 28), font.lineWidth("?", 28));
    EXPECT_NE(font.lineWidth("\xC3\xA9", 28), font.lineWidth("?", 28));
    EXPECT_EQ(font.lineWidth("\xE4\xB8\xAD", 28), font.lineWidth("?", 28));  // outside the baked set
    // The solid texel really is solid.
    const auto& atlas = font.atlas();
    // The atlas is one byte per texel, row by row. Each coordinate is truncated to a whole texel
    // before the row is multiplied by the atlas size; otherwise a fractional row would shift the
    // column.
    const auto at =
        static_cast<std::size_t>(font.solidV() * frontend::Font::kAtlasSize) * frontend::Font::kAtlasSize +
        static_cast<std::size_t>(font.solidU() * frontend::Font::kAtlasSize);
    EXPECT_EQ(atlas[at], 255);
}

namespace {
frontend::Picture filled(int w, int h, frontend::Rgb c) {
    frontend::Picture p{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        p.rgb.insert(p.rgb.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
    return p;
}
// Fills the half-open rectangle from (x0, y0) up to but excluding (x1, y1). Nothing is clipped, so
// callers must stay within the picture.
void paint(frontend::Picture& p, int x0, int y0, int x1, int y1, frontend::Rgb c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 3;
            p.rgb[i] = std::uint8_t(c.r);
            p.rgb[i + 1] = std::uint8_t(c.g);
            p.rgb[i + 2] = std::uint8_t(c.b);
        }
}
}  // namespace

TEST(PictureCheck, OneColourOrMissingUiColoursFail) {
    const frontend::Rgb red{217, 38, 51}, green{26, 191, 77};
    const auto flat = filled(64, 64, {0, 0, 0});
    EXPECT_FALSE(frontend::judgePicture(flat, {}, 16, 10, 8).ok);

    auto scene = filled(64, 64, {0, 0, 0});
    // Each pixel gets its own colour: 63 * 4 = 252 still fits a byte. The stripe painted next
    // holds 64 * 8 = 512 red pixels, enough for a minimum of 100 but not for 1000.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) paint(scene, x, y, x + 1, y + 1, {x * 4, y * 4, 128});
    paint(scene, 0, 0, 64, 8, red);
    EXPECT_TRUE(frontend::judgePicture(scene, {red}, 16, 100, 8).ok);
    const auto missing = frontend::judgePicture(scene, {red, green}, 16, 100, 8);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.report.find("#1ABF4D: 0 pixels"), std::string::npos) << missing.report;
    EXPECT_FALSE(frontend::judgePicture(scene, {red}, 16, 1000, 8).ok);  // too few of it
    // A 10x10 picture needs 300 bytes and this one has 3, so it must fail even with no colours
    // asked for.
    frontend::Picture broken{10, 10, {1, 2, 3}};
    EXPECT_FALSE(frontend::judgePicture(broken, {}, 1, 1, 8).ok);
}

TEST(PictureCheck, ColoursAreReadInHex) {
    frontend::Rgb c;
    ASSERT_TRUE(frontend::parseRgb("#D92633", c));
    EXPECT_EQ(c.r, 0xD9);
    EXPECT_EQ(c.g, 0x26);
    EXPECT_EQ(c.b, 0x33);
    EXPECT_TRUE(frontend::parseRgb("00ff00", c));
    EXPECT_EQ(c.g, 255);
    for (const char* bad : {"", "#12345", "#1234567", "#GG0000", "red"})
        EXPECT_FALSE(frontend::parseRgb(bad, c)) << bad;
}

// Texts wrap within their box as the canvas lays them out: at spaces, keeping
// their own line breaks, a word too long for the box on a line of its own.
TEST(Font, WrapsTextAtSpacesWithinItsWidth) {
    frontend::Font font;
    ASSERT_TRUE(font.bake());
    using Lines = std::vector<std::string_view>;
    const float px = 26;
    // Room for two of these words, not three.
    const float two = std::max(font.lineWidth("Stop here", px), font.lineWidth("now please", px)) + 1;
    ASSERT_GT(font.lineWidth("Stop here now", px), two);
    EXPECT_EQ(font.wrap("Stop here now please", two, px), (Lines{"Stop here", "now please"}));
    EXPECT_EQ(font.wrap("Stop here", two, px), (Lines{"Stop here"}));
    EXPECT_EQ(font.wrap("a\nb c", 1000, px), (Lines{"a", "b c"}));
    EXPECT_EQ(font.wrap("Unbreakablewordhere ok", font.lineWidth("Unbreak", px), px),
              (Lines{"Unbreakablewordhere", "ok"}));
    // Empty text still yields one empty line, not an empty list.
    EXPECT_EQ(font.wrap("", 100, px), (Lines{""}));
    for (std::string_view line :
         font.wrap("We use your data to show advertisements. Please read and accept.", 300, px))
        EXPECT_LE(font.lineWidth(line, px), 300.0f) << line;
}
