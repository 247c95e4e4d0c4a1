#include "assets/LargeBuffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qarn::assets {

void adviseLargeBuffer(void* data, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    constexpr uintptr_t kPage = 4096;
    if (!data || size < kLargeBufferBytes)
        return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (begin + size) & ~(kHuge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    // One call faults the whole range in (huge pages where advised), instead of one trap per page
    // as the buffer is first written; kernels without it refuse, and the pages fault in as before.
    const uintptr_t pageBegin = begin & ~(kPage - 1);
    const uintptr_t pageEnd = (begin + size + kPage - 1) & ~(kPage - 1);
    ::madvise(reinterpret_cast<void*>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
#endif
#else
    (void)data;
    (void)size;
#endif
}

} // namespace qarn::assets
