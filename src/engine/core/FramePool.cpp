/*
 * Hands out coroutine frame memory from one free list per 64-byte size class, carving a new block
 * of 64 items when a list is empty. Larger frames go straight to the global operator new and
 * delete.
 */
#include "engine/core/FramePool.h"

#include <array>
#include <new>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
constexpr std::size_t kBlockItems = 64;

struct FreeNode {
    FreeNode* next;
};

struct Pool {
    std::array<FreeNode*, kClasses> free{};
    std::vector<void*> blocks;
    ~Pool() {
        for (void* b : blocks) ::operator delete(b);
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

// Rounds up to a class index: 64 bytes give class 0, 65 give class 1 with its 128-byte items.
std::size_t classOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* allocateFrame(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    Pool& p = pool();
    if (!p.free[c]) {
        const std::size_t itemSize = (c + 1) * kGranule;
        auto* block = static_cast<std::byte*>(::operator new(itemSize* kBlockItems));
        p.blocks.push_back(block);
        // Pushed from last to first, so the list hands items out in ascending address order.
        for (std::size_t i = kBlockItems; i-- > 0;) {
            auto* node = reinterpret_cast<FreeNode*>(block + i * itemSize);
            node->next = p.free[c];
            p.free[c] = node;
        }
    }
    FreeNode* node = p.free[c];
    p.free[c] = node->next;
    return node;
}

// The size must be the one passed to allocateFrame(), since it alone selects the list.
void freeFrame(void* ptr, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(ptr);
        return;
    }
    auto* node = static_cast<FreeNode*>(ptr);
    Pool& p = pool();
    node->next = p.free[c];
    p.free[c] = node;
}

}  // namespace engine
