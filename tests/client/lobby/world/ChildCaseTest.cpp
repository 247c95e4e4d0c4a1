// When a child case's failure is LeakSanitizer's own tracer crashing at exit, and when it is not.
#include <gtest/gtest.h>

#include "ChildCase.h"

namespace {

// A non-zero exit is excused only when the output has both the tracer's crash and a passed
// summary, and no sign of a real failure.
TEST(ChildCase, OnlyATracerCrashAfterPassedCasesIsTheRuntimesFault)
{
    const std::string crash = "Tracer caught signal 11: addr=0x4210\n==1==LeakSanitizer has encountered a fatal error.\n";
    const std::string passed = "[  PASSED  ] 1 test.\n";
    // The rows for failures, leaks, address faults and undefined behaviour also contain the crash
    // text and the passed line, so they prove that either error mark outweighs both. The last row
    // has a bad status but no tracer message, which is not excused either.
    struct Case {
        const char* what;
        int status;
        std::string output;
        bool runtimes;
    } cases[] = {
        {"the tracer crashed after the case passed", 1, passed + crash, true},
        {"the child passed", 0, passed, false},
        {"a case failed", 1, passed + "[  FAILED  ] 1 test\n" + crash, false},
        {"a leak was found", 1, passed + "ERROR: LeakSanitizer: detected memory leaks\n" + crash, false},
        {"an address fault", 1, passed + "ERROR: AddressSanitizer: heap-use-after-free\n" + crash, false},
        {"undefined behaviour", 1, passed + "x.cpp:3:1: runtime error: signed integer overflow\n" + crash, false},
        {"no case ran", 1, crash, false},
        {"killed without the tracer", 139, passed, false},
    };
    for (const Case& c : cases) {
        qarn::test::ChildRun run;
        run.status = c.status;
        run.output = c.output;
        EXPECT_EQ(qarn::test::onlyTheLeakTracerCrashed(run), c.runtimes) << c.what;
    }
}

} // namespace
