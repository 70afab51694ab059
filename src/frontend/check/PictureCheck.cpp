// busgame_picture_check FILE [--min-colors N] [--min-pixels N] [--tolerance N] #RRGGBB...
// Exits 0 when the PNG is a real picture showing every listed colour.
#include <stb_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/PictureStats.h"

// The exit status tells the failures apart: 2 for a bad command line, 1 for a file that cannot be
// decoded or that fails the judgement.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(
            "usage: busgame_picture_check FILE [--min-colors N] [--min-pixels N] [--tolerance N] "
            "#RRGGBB...\n",
            stderr);
        return 2;
    }
    int minColors = 16, minPixels = 50, tolerance = 12;
    std::vector<frontend::Rgb> expected;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An option is taken only when a value follows it. As the last argument it falls through
        // and is read as a colour.
        if ((a == "--min-colors" || a == "--min-pixels" || a == "--tolerance") && i + 1 < argc) {
            const int v = std::atoi(argv[++i]);
            (a == "--min-colors" ? minColors : a == "--min-pixels" ? minPixels : tolerance) = v;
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
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels makes stb convert grey or alpha images, so the buffer holds w * h * 3
    // bytes whatever n reports.
    unsigned char* data = stbi_load(argv[1], &w, &h, &n, 3);
    if (!data) {
        std::fprintf(stderr, "busgame_picture_check: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    frontend::Picture p;
    p.width = w;
    p.height = h;
    // The cast comes first so that the whole product is computed in size_t, not int. The pixels
    // are copied here because the buffer is freed next.
    p.rgb.assign(data, data + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(data);
    const auto verdict = frontend::judgePicture(p, expected, minColors, minPixels, tolerance);
    std::printf("%s: %s%s", argv[1], verdict.ok ? "a real picture\n" : "NOT the expected picture\n",
                verdict.report.c_str());
    return verdict.ok ? 0 : 1;
}
