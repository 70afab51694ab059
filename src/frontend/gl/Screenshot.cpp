/*
 * Saves the picture in the bound framebuffer as a PNG: reads it back, turns the rows over, drops
 * alpha and writes the file.
 */
#include "frontend/gl/Screenshot.h"

#include <stb_image_write.h>
#include "frontend/gl/GL.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace frontend::gl {

bool writeScreenshot(const std::string& path, int w, int h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "the window has no size";
        return false;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    // Rows are read tightly packed, as the index arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With h 720, output row 0 takes GL row 719; four bytes are stepped over per pixel
            // read, three per pixel written.
            const std::size_t from = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * w + x) * 3;
            rgb[to] = rgba[from];
            rgb[to + 1] = rgba[from + 1];
            rgb[to + 2] = rgba[from + 2];
        }
    std::error_code ec;
    const std::filesystem::path p(path);
    // `ec` keeps this from throwing; a folder that cannot be made shows up as the write failing
    // below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace frontend::gl
