#pragma once

#include <string_view>

namespace platform {

// Keeps each of the process's threads whose name starts with `prefix` to a
// core of its own, in the order of their names, among the cores the process
// may run on. A renderer that draws on the processor wakes its workers
// together once a frame; left to the system, two of them can land on one core
// while another core idles, and that frame takes half again as long. Nothing
// is changed when there are more such threads than cores or the system cannot
// place threads. Returns how many threads were placed.
int spreadThreads(std::string_view prefix);

}  // namespace platform
