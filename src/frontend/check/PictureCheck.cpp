// busgame_picture_check FILE [--min-colors N] [--min-pixels N] [--tolerance N] [#RRGGBB...]
//                       [--against REFERENCE | --unlike REFERENCE] [--shift N] [--pixel-tolerance N]
//                       [--max-pixels PERCENT] [--block-size N] [--block-tolerance N]
//                       [--max-blocks PERCENT]
// Exits 0 when the PNG is a real picture showing every listed colour and, with
// --against, the same picture as REFERENCE within the tolerances (with
// --unlike: not the same picture). The figures of the comparison are printed;
// a picture unlike its reference is written beside FILE as FILE-diff.png.
//
// Two pictures of the same frame drawn by another build or on another CPU
// differ here and there by a level or two in a channel, and along an edge by a
// pixel's coverage; a picture that lost something (a shadow, a model, a view
// turned elsewhere) differs over whole areas. So the comparison counts the
// pixels farther than --pixel-tolerance on some channel from every pixel of
// the other picture within --shift of their place, and the blocks of
// --block-size pixels square whose mean colour is farther than
// --block-tolerance on some channel from the other picture's over the same
// square moved by up to --shift; each count has its ceiling, as a share of
// the picture.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frontend/PictureStats.h"

namespace {

// Measured on the quality and camera shots: the same build twice, the release
// and the sanitizer build, and llvmpipe's AVX and narrower vector code give the
// same picture; llvmpipe held to SSE4.1 (GALLIUM_OVERRIDE_CPU_CAPS) moves at
// most 0.002% of the pixels and 0.03% of the blocks. High's shadow map at 512
// pixels instead of 2048 moves 0.47% of the pixels and 2.3% of the blocks, and
// Medium's 1024 0.21% and 0.44%; a view turned elsewhere, a fifth and more.
struct Tolerances {
    int shift = 1;  // pixels a pixel or a block may have moved by
    int blockSize = 16;
    double blockTolerance = 4.0;  // channel levels of a block's mean
    double maxBlocks = 0.25;      // percent of the blocks
    int pixelTolerance = 24;      // channel levels of one pixel
    double maxPixels = 0.05;      // percent of the pixels
};

struct Difference {
    bool sameSize = true;
    long pixels = 0, pixelsDiffering = 0;
    int largestPixel = 0;  // where both pictures have a pixel of their own
    long blocks = 0, blocksDiffering = 0;
    double largestBlock = 0.0;
    int boxLeft = 0, boxTop = 0, boxRight = -1, boxBottom = -1;  // of the differing blocks
    std::vector<bool> pixelDiffers, blockDiffers;                // row by row
    int blocksAcross = 0;

    double pixelShare() const { return pixels ? 100.0 * pixelsDiffering / pixels : 0.0; }
    double blockShare() const { return blocks ? 100.0 * blocksDiffering / blocks : 0.0; }
    bool within(const Tolerances& t) const {
        return sameSize && pixelShare() <= t.maxPixels && blockShare() <= t.maxBlocks;
    }
};

int channelGap(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The channel sums of every rectangle from the top left corner, one row and
// column of zeros first: a rectangle's sums in four looks.
struct Sums {
    int w = 0;
    std::vector<long long> s;
    explicit Sums(const frontend::Picture& p)
        : w(p.width + 1), s(static_cast<std::size_t>(w) * (p.height + 1) * 3) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int c = 0; c < 3; ++c)
                    at(x + 1, y + 1, c) = p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + c] +
                                          at(x, y + 1, c) + at(x + 1, y, c) - at(x, y, c);
    }
    long long& at(int x, int y, int c) { return s[(static_cast<std::size_t>(y) * w + x) * 3 + c]; }
    // Of the pixels x0 <= x < x1, y0 <= y < y1.
    long long rect(int x0, int y0, int x1, int y1, int c) {
        return at(x1, y1, c) - at(x0, y1, c) - at(x1, y0, c) + at(x0, y0, c);
    }
};

// Whether the pixel of `a` at x, y has one within the tolerance in `b`, no
// farther than the shift away.
bool matched(const frontend::Picture& a, const frontend::Picture& b, int x, int y, const Tolerances& t) {
    const std::uint8_t* p = &a.rgb[(static_cast<std::size_t>(y) * a.width + x) * 3];
    for (int qy = std::max(0, y - t.shift); qy <= std::min(b.height - 1, y + t.shift); ++qy)
        for (int qx = std::max(0, x - t.shift); qx <= std::min(b.width - 1, x + t.shift); ++qx)
            if (channelGap(p, &b.rgb[(static_cast<std::size_t>(qy) * b.width + qx) * 3]) <= t.pixelTolerance)
                return true;
    return false;
}

// A pixel differs when it has no like within the shift in the other picture,
// either way round: an edge drawn a pixel over is no difference, a line or a
// shadow's edge added, lost or moved farther is. A block differs when its
// mean colour is farther than the block tolerance from the other picture's
// over the same square, and over each square moved by up to the shift.
Difference compare(const frontend::Picture& a, const frontend::Picture& b, const Tolerances& t) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.sameSize = false;
        return d;
    }
    const int w = a.width, h = a.height, s = t.blockSize;
    d.pixels = static_cast<long>(w) * h;
    d.pixelDiffers.assign(d.pixels, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const int gap = channelGap(&a.rgb[i * 3], &b.rgb[i * 3]);
            d.largestPixel = std::max(d.largestPixel, gap);
            if (gap > t.pixelTolerance && (!matched(a, b, x, y, t) || !matched(b, a, x, y, t))) {
                d.pixelDiffers[i] = true;
                ++d.pixelsDiffering;
            }
        }
    Sums sa(a), sb(b);
    d.blocksAcross = (w + s - 1) / s;
    const int down = (h + s - 1) / s;
    d.blocks = static_cast<long>(d.blocksAcross) * down;
    d.blockDiffers.assign(d.blocks, false);
    d.boxLeft = w;
    d.boxTop = h;
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < d.blocksAcross; ++bx) {
            // Blocks at the right and bottom edges are what is left of the picture.
            const int x0 = bx * s, y0 = by * s, x1 = std::min(w, x0 + s), y1 = std::min(h, y0 + s);
            const double n = static_cast<double>(x1 - x0) * (y1 - y0);
            double gap = 1e9;
            for (int dy = -t.shift; dy <= t.shift; ++dy)
                for (int dx = -t.shift; dx <= t.shift; ++dx) {
                    if (x0 + dx < 0 || y0 + dy < 0 || x1 + dx > w || y1 + dy > h) continue;
                    double worst = 0.0;
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(
                            worst,
                            std::abs(static_cast<double>(sa.rect(x0, y0, x1, y1, c) -
                                                         sb.rect(x0 + dx, y0 + dy, x1 + dx, y1 + dy, c))) /
                                n);
                    gap = std::min(gap, worst);
                }
            d.largestBlock = std::max(d.largestBlock, gap);
            if (gap > t.blockTolerance) {
                ++d.blocksDiffering;
                d.blockDiffers[static_cast<std::size_t>(by) * d.blocksAcross + bx] = true;
                d.boxLeft = std::min(d.boxLeft, x0);
                d.boxTop = std::min(d.boxTop, y0);
                d.boxRight = std::max(d.boxRight, x1 - 1);
                d.boxBottom = std::max(d.boxBottom, y1 - 1);
            }
        }
    return d;
}

std::string describe(const Difference& d, const Tolerances& t) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "  %ld of %ld pixels (%.3f%%, at most %.3f%%) differ by more than %d on a channel, even %d "
                  "over (in place by up to %d)\n"
                  "  %ld of %ld blocks of %dx%d (%.3f%%, at most %.3f%%) differ in their mean by more than "
                  "%.1f, even %d over (by up to %.2f)",
                  d.pixelsDiffering, d.pixels, d.pixelShare(), t.maxPixels, t.pixelTolerance, t.shift,
                  d.largestPixel, d.blocksDiffering, d.blocks, t.blockSize, t.blockSize, d.blockShare(),
                  t.maxBlocks, t.blockTolerance, t.shift, d.largestBlock);
    std::string text = line;
    if (d.blocksDiffering) {
        std::snprintf(line, sizeof line, ", within x %d..%d, y %d..%d", d.boxLeft, d.boxRight, d.boxTop,
                      d.boxBottom);
        text += line;
    }
    return text + "\n";
}

// The picture greyed and dimmed, the pixels beyond the tolerance in magenta
// and the blocks beyond theirs framed in yellow.
bool writeDifference(const std::string& path, const frontend::Picture& a, const Difference& d,
                     const Tolerances& t) {
    const int w = a.width, h = a.height, s = t.blockSize;
    std::vector<std::uint8_t> out(a.rgb.size());
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        const auto grey = static_cast<std::uint8_t>((a.rgb[i] + a.rgb[i + 1] + a.rgb[i + 2]) / 9);
        if (d.pixelDiffers[i / 3]) {
            out[i] = 255;
            out[i + 1] = 0;
            out[i + 2] = 255;
        } else {
            out[i] = out[i + 1] = out[i + 2] = grey;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!d.blockDiffers[static_cast<std::size_t>(y / s) * d.blocksAcross + x / s]) continue;
            if (x % s != 0 && y % s != 0 && x % s != s - 1 && y % s != s - 1 && x != w - 1 && y != h - 1)
                continue;
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
            out[i] = 255;
            out[i + 1] = 230;
            out[i + 2] = 0;
        }
    return stbi_write_png(path.c_str(), w, h, 3, out.data(), w * 3) != 0;
}

std::optional<frontend::Picture> load(const char* path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path, &w, &h, &n, 3);
    if (!data) {
        std::fprintf(stderr, "busgame_picture_check: cannot read %s: %s\n", path, stbi_failure_reason());
        return std::nullopt;
    }
    frontend::Picture p;
    p.width = w;
    p.height = h;
    p.rgb.assign(data, data + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(data);
    return p;
}

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out) && out >= 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(
            "usage: busgame_picture_check FILE [--min-colors N] [--min-pixels N] [--tolerance N] "
            "[#RRGGBB...]\n"
            "         [--against REFERENCE | --unlike REFERENCE] [--shift N] [--pixel-tolerance N]\n"
            "         [--max-pixels PERCENT] [--block-size N] [--block-tolerance N] [--max-blocks PERCENT]\n",
            stderr);
        return 2;
    }
    int minColors = 16, minPixels = 50, tolerance = 12;
    std::vector<frontend::Rgb> expected;
    std::string reference;
    bool unlike = false;
    Tolerances t;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--against" || a == "--unlike") && i + 1 < argc) {
            reference = argv[++i];
            unlike = a == "--unlike";
            continue;
        }
        if ((a == "--min-colors" || a == "--min-pixels" || a == "--tolerance" || a == "--block-size" ||
             a == "--shift" || a == "--block-tolerance" || a == "--max-blocks" || a == "--pixel-tolerance" ||
             a == "--max-pixels") &&
            i + 1 < argc) {
            double v = 0;
            if (!parseNumber(argv[++i], v)) {
                std::fprintf(stderr, "busgame_picture_check: %s: \"%s\" is not a number\n", a.c_str(),
                             argv[i]);
                return 2;
            }
            const int whole = static_cast<int>(v);
            if (a == "--min-colors") minColors = whole;
            if (a == "--min-pixels") minPixels = whole;
            if (a == "--tolerance") tolerance = whole;
            if (a == "--block-size") t.blockSize = std::max(1, whole);
            if (a == "--shift") t.shift = whole;
            if (a == "--block-tolerance") t.blockTolerance = v;
            if (a == "--max-blocks") t.maxBlocks = v;
            if (a == "--pixel-tolerance") t.pixelTolerance = whole;
            if (a == "--max-pixels") t.maxPixels = v;
            continue;
        }
        frontend::Rgb c;
        if (!frontend::parseRgb(a, c)) {
            std::fprintf(stderr, "busgame_picture_check: \"%s\" is not a colour such as #FF8800\n",
                         a.c_str());
            return 2;
        }
        expected.push_back(c);
    }
    const auto p = load(argv[1]);
    if (!p) return 1;
    const auto verdict = frontend::judgePicture(*p, expected, minColors, minPixels, tolerance);
    std::printf("%s: %s%s", argv[1], verdict.ok ? "a real picture\n" : "NOT the expected picture\n",
                verdict.report.c_str());
    if (reference.empty()) return verdict.ok ? 0 : 1;

    const auto r = load(reference.c_str());
    if (!r) return 1;
    const Difference d = compare(*p, *r, t);
    if (!d.sameSize) {
        std::printf("%s: %dx%d, but %s is %dx%d\n", argv[1], p->width, p->height, reference.c_str(), r->width,
                    r->height);
        return unlike && verdict.ok ? 0 : 1;
    }
    const bool same = d.within(t);
    const bool ok = unlike ? !same : same;
    const char* says =
        !unlike ? (same ? "the same picture as %s\n" : "NOT the same picture as %s\n")
                : (same ? "the same picture as %s, which it must NOT be\n" : "unlike %s, as it must be\n");
    std::printf("%s: ", argv[1]);
    std::printf(says, reference.c_str());
    std::fputs(describe(d, t).c_str(), stdout);
    if (!same && !unlike) {
        std::string diff = argv[1];
        if (diff.size() > 4 && diff.compare(diff.size() - 4, 4, ".png") == 0) diff.resize(diff.size() - 4);
        diff += "-diff.png";
        if (writeDifference(diff, *p, d, t))
            std::printf("%s: the differences in magenta (pixels) and yellow (blocks)\n", diff.c_str());
    }
    return verdict.ok && ok ? 0 : 1;
}
