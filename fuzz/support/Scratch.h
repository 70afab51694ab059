#pragma once

// What every fuzz target shares: a scratch folder to put an input where the
// game would find it, and the input as text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzing {

// A folder of this process under the system's temporary folder, removed at
// exit. Each process has its own, so parallel fuzzing jobs never share files.
class Scratch {
  public:
    explicit Scratch(std::string_view name);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes everything in the folder, so one input never sees the files
    // (backups, damaged copies) an earlier one left behind.
    void clear() const;
    // Writes `data` to `relative` inside the folder, creating its folders.
    std::filesystem::path write(const std::filesystem::path& relative, const std::uint8_t* data,
                                std::size_t size) const;
    // A link inside the folder to a shipped file or folder, read but never changed.
    void link(const std::filesystem::path& relative, const std::filesystem::path& target) const;

  private:
    std::filesystem::path path_;
};

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The game's shipped asset folder, as the build knows it.
std::filesystem::path shippedAssets();

// Stops the run with `what`: a broken property is a finding as much as a crash is.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzzing
