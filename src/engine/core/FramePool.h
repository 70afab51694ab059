#pragma once

#include <cstddef>

namespace engine {

// Size-class free lists for coroutine frames. Single-threaded, like the rest of
// the runtime; memory is reused, never returned while the program runs.
void* allocateFrame(std::size_t size);
void freeFrame(void* p, std::size_t size) noexcept;

}  // namespace engine
