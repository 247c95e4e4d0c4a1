#include "GlClears.h"

#include <atomic>

#include "renderer/CCGL.h"

namespace {
std::atomic<uint64_t> g_glClearCalls{0};
} // namespace

extern "C" {
void __real_glClear(GLbitfield mask);
// The linker sends every call of glClear here.
void __wrap_glClear(GLbitfield mask)
{
    g_glClearCalls.fetch_add(1, std::memory_order_relaxed);
    __real_glClear(mask);
}
}

namespace qarn::bench {
uint64_t glClears() { return g_glClearCalls.load(std::memory_order_relaxed); }
} // namespace qarn::bench
