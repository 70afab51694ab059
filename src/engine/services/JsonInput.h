#pragma once

// The one way the game reads a JSON file: only a regular file, no larger than
// its kind allows, nested no deeper than its kind allows, and every failure an
// error naming the file and the reason, never an exception. The limits sit far
// above any real file, so that only a broken or hostile one meets them.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    std::size_t maxBytes;
    int maxDepth;
};

// Saves and settings: a few hundred bytes in real use.
inline constexpr JsonLimits kSaveJson{std::size_t{1} << 20, 64};
// Scenes and prefabs: the largest shipped scene is under 1 MiB and 16 levels deep.
inline constexpr JsonLimits kSceneJson{std::size_t{64} << 20, 128};
// Everything else: materials, the sound list, the build list, links.
inline constexpr JsonLimits kDataJson{std::size_t{4} << 20, 64};

struct JsonFile {
    enum class Status {
        Good,
        Missing,
        // Not a regular file, or one that cannot be opened or read: left as it is.
        Refused,
        // Over a limit or not JSON: its content cannot be used.
        Damaged,
    };
    Status status = Status::Missing;
    nlohmann::json value;
    // For Refused and Damaged: why, and "<file>: <why>".
    std::string reason;
    std::string error;

    bool good() const { return status == Status::Good; }
};

JsonFile readJsonFile(const std::filesystem::path& file, JsonLimits limits);

// False with the reason in `error`.
bool parseJson(std::string_view text, int maxDepth, nlohmann::json& out, std::string& error);
// The same, naming `label` (a file, usually) in the error: "<label>: <reason>".
bool parseJson(std::string_view text, std::string_view label, int maxDepth, nlohmann::json& out,
               std::string& error);

}  // namespace engine
