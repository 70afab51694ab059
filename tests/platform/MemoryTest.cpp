#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include "platform/System.h"

#if defined(__SANITIZE_ADDRESS__)
#define BUSGAME_OWN_ALLOCATOR 1  // the sanitizer's allocator has no such settings
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUSGAME_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(BUSGAME_OWN_ALLOCATOR)
namespace {

long pageFaults() {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_minflt;
}

// Takes 8 MB, touches every page and frees it; how many pages the system had
// to fault in for it.
long faultsForABlock() {
    constexpr std::size_t kSize = 8u << 20;
    const long before = pageFaults();
    auto* block = static_cast<volatile char*>(std::malloc(kSize));
    for (std::size_t i = 0; i < kSize; i += 4096) block[i] = 1;
    std::free(const_cast<char*>(block));
    return pageFaults() - before;
}

// Left to its defaults glibc hands a freed 8 MB block back to the system, and
// the next one is faulted in again, 2,048 pages of it.
TEST(KeepFreedMemory, ABlockFreedIsNotFaultedInAgain) {
    platform::keepFreedMemory();
    faultsForABlock();  // the first time its pages are new
    EXPECT_LT(faultsForABlock(), 64);
    EXPECT_LT(faultsForABlock(), 64);
}

}  // namespace
#endif
