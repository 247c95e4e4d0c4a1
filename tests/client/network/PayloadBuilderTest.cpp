// The one payload builder of the gateway operations: members in the caller's order, every kind a
// payload holds, texts escaped as JSON requires with their zero bytes kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/PayloadBuilder.h"

namespace {

using qarn::network::PayloadBuilder;

// Element type for objects(), which hands each one to the caller's writer.
struct Piece {
    int id;
    std::string name;
};

TEST(PayloadBuilder, WritesEveryKindInTheCallersOrder)
{
    const std::vector<Piece> pieces = {{1, "a"}, {2, "b"}};
    // The order is deliberately not alphabetical: "z" comes before "big", so a builder that sorted
    // its members would fail. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
    // detour through floating point would end in 992.
    const std::string payload =
        PayloadBuilder::signedIn(-7, "tok")
            .text("z", "last-named-first")
            .integer("big", 9007199254740993LL)
            .flag("yes", true)
            .flag("no", false)
            .null("none")
            .integers("ids", std::vector<int32_t>{3, -4})
            .integers("empty", std::vector<int64_t>{})
            .object("inner", [](PayloadBuilder& b) { b.integer("x", 1).object("deeper", [](PayloadBuilder&) { }); })
            .objects("pieces", pieces, [](PayloadBuilder& b, const Piece& p) { b.integer("id", p.id).text("n", p.name); })
            .finish();
    // Empty lists and objects are still written, as [] and {}, rather than left out.
    EXPECT_EQ(payload, R"({"accountId":-7,"accessToken":"tok","z":"last-named-first","big":9007199254740993,)"
                       R"("yes":true,"no":false,"none":null,"ids":[3,-4],"empty":[],"inner":{"x":1,"deeper":{}},)"
                       R"("pieces":[{"id":1,"n":"a"},{"id":2,"n":"b"}]})");
}

TEST(PayloadBuilder, EscapesTextsAndKeepsTheirZeroBytes)
{
    // The first seven characters are q, a quote, b, a backslash, n, a line feed and 0x01. The zero
    // byte is appended with its own length because a C string would end there.
    const std::string text = std::string("q\"b\\n\n\x01", 7) + std::string(1, '\0') + "Lan ơi";
    EXPECT_EQ(PayloadBuilder().text("t", text).finish(),
              std::string(R"({"t":"q\"b\\n\n\u0001\u0000Lan ơi"})"));
    EXPECT_EQ(PayloadBuilder().finish(), "{}");
}

} // namespace
