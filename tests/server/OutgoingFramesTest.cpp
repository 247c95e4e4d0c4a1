// A realtime link's outgoing frames: a close or a drop that lands while a write is in flight (or
// after it completed, before its handler ran) must leave that write's frame for its completion.
#include "OutgoingFrames.h"

#include <gtest/gtest.h>

namespace qarn::server {
namespace {

// Longer than a short-string buffer: a frame destroyed twice would free heap memory twice.
std::string frame(char c) { return std::string(64, c); }

TEST(OutgoingFrames, DiscardDuringAWriteKeepsTheFrameBeingWritten)
{
    OutgoingFrames out;
    out.push(frame('a'));
    out.push(frame('b'));
    out.push(frame('c'));
    const std::string& inFlight = out.beginWrite();
    out.discard();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(&out.beginWrite(), &inFlight); // still the buffer the write reads
    EXPECT_EQ(inFlight, frame('a'));

    out.finishWrite();
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(out.writing());
    out.push(frame('d'));
    EXPECT_EQ(out.beginWrite(), frame('d')); // nothing discarded comes back
}

TEST(OutgoingFrames, DiscardWhileIdleAndAFailedWriteDropEverything)
{
    OutgoingFrames idle;
    idle.push(frame('a'));
    idle.push(frame('b'));
    idle.discard();
    EXPECT_TRUE(idle.empty());

    OutgoingFrames failing;
    failing.push(frame('a'));
    failing.push(frame('b'));
    failing.beginWrite();
    failing.failWrite();
    EXPECT_TRUE(failing.empty());
    EXPECT_FALSE(failing.writing());
    failing.finishWrite(); // a late completion finds nothing to pop
    EXPECT_TRUE(failing.empty());
}

TEST(OutgoingFrames, FramesAreWrittenInOrder)
{
    OutgoingFrames out;
    for (char c : {'a', 'b', 'c'})
        out.push(frame(c));
    std::string written;
    while (!out.empty()) {
        written += out.beginWrite()[0];
        out.finishWrite();
    }
    EXPECT_EQ(written, "abc");
}

} // namespace
} // namespace qarn::server
