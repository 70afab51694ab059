#pragma once

// What the run files (replays, ghosts) share: how they are written and read
// and the checksum over their bodies.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// The longest a level run lasts, in seconds: the longest level clock (the bus
// levels' own; the free-drive countdowns in the scenes are shorter) and twenty
// minutes more for what no clock counts, the start and end panels and pauses.
// A run file that claims more than a run this long holds is damaged.
int longestRunSeconds();

// FNV-1a, 64 bits, continuing from `h`.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull);

// Writes `bytes` over `file` as the saves are written (its folder made first);
// false with the reason in `why`, the old file left whole.
bool keepFile(const std::filesystem::path& file, std::string_view bytes, std::string& why);

// Reads a regular file of at most `maxBytes` into `bytes`; false with the
// reason in `why`, naming the file ("no such `kind` file" when it is missing).
bool readKeptFile(const std::filesystem::path& file, std::size_t maxBytes, std::string_view kind,
                  std::string& bytes, std::string& why);

}  // namespace game
