#pragma once
// The glClear calls of the benchmark program, counted by a wrapper the link puts in front of the GL
// library's (bench/CMakeLists.txt links with --wrap=glClear). Where the engine is a shared library
// its calls do not pass the wrapper: `glClearsCounted` then stays false.
#include <cstdint>

namespace qarn::bench {

// Calls so far in the process.
uint64_t glClears();
// True once a call has passed the wrapper.
inline bool glClearsCounted() { return glClears() > 0; }

} // namespace qarn::bench
