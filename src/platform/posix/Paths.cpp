/*
 * Finds the folder of the running program through the /proc/self/exe link; a failed read gives an
 * empty path.
 */
#include "platform/Paths.h"

#include <system_error>

namespace platform {

std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace platform
