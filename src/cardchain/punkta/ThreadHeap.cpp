#include "ThreadHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace punkta {
namespace {

std::atomic<bool> keeping{false};

#if defined(__GLIBC__)
constexpr std::uintptr_t kLarge = 2 << 20;

// Takes twice the piece from the thread's heap (each piece below the size that would get a
// mapping of its own), marks the memory for large pages, and gives it back: later blocks are
// carved from the same, marked memory. A large page can back only a range nobody has touched
// yet, so the part below the first large-page boundary (where the heap's first blocks lie) is
// taken by a block that is kept and never written.
void growMarkedHeap(std::size_t piece)
{
    void *first = std::malloc(piece);
    void *second = std::malloc(piece);
    if (!first || !second) {
        std::free(second);
        std::free(first);
        return;
    }
    const auto low = reinterpret_cast<std::uintptr_t>(std::min(first, second));
    const auto high = reinterpret_cast<std::uintptr_t>(std::max(first, second)) + piece;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = low & ~(kLarge - 1);
    ::madvise(reinterpret_cast<void *>(from), (high - from) & ~(page - 1), MADV_HUGEPAGE);
    std::free(second);
    std::free(first);
    // Blocks carry a 16-byte header before them and are carved one after another from where
    // the freed pieces began; the spacer ends where the boundary's block header goes.
    const std::uintptr_t boundary = (low + kLarge - 1) & ~(kLarge - 1);
    constexpr std::uintptr_t kHeader = 16;
    if (boundary - low >= 4 * kHeader) {
        void *spacer = std::malloc(boundary - low - kHeader - 8);
        if (reinterpret_cast<std::uintptr_t>(spacer) != low)
            std::free(spacer); // not where it was expected: keep nothing
    }
}
#endif

} // namespace

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Large blocks from the heap rather than mappings of their own, and no trimming of it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    keeping = true;
    prepareThreadHeap();
#endif
}

void prepareThreadHeap()
{
#if defined(__GLIBC__)
    thread_local bool prepared = false;
    if (prepared || !keeping)
        return;
    prepared = true;
    // The first thread's heap holds the image and what the passes keep; the others hold what
    // one pass works on at a time.
    static std::atomic<bool> first{true};
    growMarkedHeap(first.exchange(false) ? std::size_t(24) << 20 : std::size_t(4) << 20);
#endif
}

} // namespace punkta
