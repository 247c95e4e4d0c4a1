#pragma once

// Which sanitizer a test program was built with, as 0 or 1 for #if: GCC defines __SANITIZE_*__,
// clang answers __has_feature.
//   QARN_TEST_TSAN: ThreadSanitizer.
//   QARN_TEST_SANITIZER_ALLOCATOR: a sanitizer whose allocator a test cannot replace.

#define QARN_TEST_TSAN 0
#define QARN_TEST_SANITIZER_ALLOCATOR 0

#if defined(__SANITIZE_THREAD__)
#undef QARN_TEST_TSAN
#define QARN_TEST_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#undef QARN_TEST_TSAN
#define QARN_TEST_TSAN 1
#endif
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#undef QARN_TEST_SANITIZER_ALLOCATOR
#define QARN_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || QARN_TEST_TSAN
#undef QARN_TEST_SANITIZER_ALLOCATOR
#define QARN_TEST_SANITIZER_ALLOCATOR 1
#endif
