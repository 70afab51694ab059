#pragma once

#include <string>

namespace frontend::gl {

// Writes what has been drawn so far this frame to a PNG. False with the reason in `error`.
bool writeScreenshot(const std::string& path, int pixelWidth, int pixelHeight, std::string& error);

}  // namespace frontend::gl
