#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The folder the running program's file is in; empty when the system cannot tell.
std::filesystem::path executableFolder();

// The home folder of the account running the game, from the system's user
// database; empty when it has none.
std::filesystem::path accountHome();

// The current UTC time as "YYYY-MM-DD HH:MM:SS UTC"; empty if the clock cannot be read.
std::string utcStamp();
// The current local time in a strftime format; empty if the clock cannot be read.
std::string localTime(const char* format);

// Processor time the process has used so far, its threads together, in seconds.
double processCpuSeconds();

// Keeps the memory the process frees for its own later use instead of handing
// it back to the system as soon as a few megabytes lie free: a game frees and
// takes again about as much each frame, and memory handed back is faulted in
// again page by page (a frame that grew the heap again after a trim took
// 1,500 page faults, 4 ms). Call once, before the first frame; nothing where
// the C library has no such setting.
void keepFreedMemory();

// The most memory the process has held resident so far, in bytes; 0 when unknown.
std::int64_t peakResidentBytes();

}  // namespace platform
