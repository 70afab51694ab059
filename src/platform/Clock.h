#pragma once

#include <cstdint>
#include <string>

namespace platform {

// CPU time this process has used, all its threads together, in milliseconds.
double processCpuMs();
// The local date and time as "YYYYMMDD-HHMMSS", for file names.
std::string localTimeStamp();
// The most memory this process has held resident, in bytes; 0 when unknown.
std::int64_t peakResidentBytes();

}  // namespace platform
