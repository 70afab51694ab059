#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Small POSIX file helpers for data that must survive a crash or power cut.
// Each returns an empty string on success, otherwise what failed, naming the path.

// Replaces `file` so that at any moment it holds either its old or its new
// content: a temporary file in the same folder, fsync, rename over `file`,
// fsync of the folder.
std::string replaceFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Reads a whole file. `missing` is set (and no error returned) when there is no
// such file or a folder on the way is missing or is not a folder.
std::string readWholeFile(const std::filesystem::path& file, std::string& bytes, bool& missing);

// Renames `file` to the first free "<file>.<tag>-<n>" and returns that name in
// `movedTo`. Never replaces an existing file.
std::string moveAside(const std::filesystem::path& file, std::string_view tag,
                      std::filesystem::path& movedTo);

std::string syncFolder(const std::filesystem::path& folder);

}  // namespace engine
