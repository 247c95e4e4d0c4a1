/*
 * Checks that packAnswer and unpackAnswer return a text byte for byte, and that damaged or
 * oversized input yields an empty optional, not part of a text.
 */
#include "RecordedAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace qarn::server {
namespace {

std::string longAnswer()
{
    std::string text = "{\"items\":[";
    for (int i = 0; i < 400; ++i)
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"Vật phẩm " + std::to_string(i * 7 % 97) + "\"},";
    // Each item ends in a comma; the last one is overwritten by the closing bracket, which keeps
    // the JSON valid.
    text.back() = ']';
    return text + "}";
}

TEST(RecordedAnswers, ALongAnswerComesBackAsItWas)
{
    const std::string text = longAnswer();
    const std::string packed = packAnswer(text);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), text.size() / 3);
    EXPECT_EQ(unpackAnswer(packed), text);
    EXPECT_EQ(unpackAnswer(packAnswer("")), "");
}

TEST(RecordedAnswers, DamagedBytesAreRefused)
{
    const std::string text = longAnswer();
    const std::string packed = packAnswer(text);
    std::string flipped = packed;
    // XOR with a nonzero value changes the byte whatever it held, so this case always differs from
    // the packed stream.
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x5a);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"not zlib", text},
        {"cut short", packed.substr(0, packed.size() - 5)},
        {"cut to its header", packed.substr(0, 2)},
        {"bytes after its end", packed + "x"},
        {"a byte changed", flipped},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(unpackAnswer(c.bytes).has_value()) << c.what;
    // A stream that unpacks past the limit is refused, not held.
    EXPECT_FALSE(unpackAnswer(packed, text.size() - 1).has_value());
    // The limit is inclusive: exactly text.size() bytes still unpack, one less is refused.
    EXPECT_EQ(unpackAnswer(packed, text.size()), text);
}

} // namespace
} // namespace qarn::server
