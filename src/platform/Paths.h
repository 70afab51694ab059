#pragma once

#include <filesystem>

namespace platform {

// The folder the running program's file is in; empty when the system cannot tell.
std::filesystem::path executableFolder();

}  // namespace platform
