/*
 * Feeds JSON text frames to a ChatHistory and checks which ones it takes, how it reads their
 * fields and how many messages it keeps. The history accepts a frame only while beginCharacter has
 * bound it to a pair of non-zero ids, and snapshot answers for the bound pair alone. The revision
 * is the shared thread through the tests: it shows whether a call changed the history or left it
 * as it was. The last test reads a fresh history per text, so one frame cannot influence the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostileJson.h"
#include "network/ChatHistory.h"

using qarn::chat::ChatHistory;

namespace {

// The members are pasted in as raw JSON, so quotes inside them must already be escaped. The comma
// is written only when there are members.
std::string frame(const std::string& members)
{
    return "{\"type\":\"chatMessage\"" + (members.empty() ? "" : "," + members) + "}";
}

} // namespace

TEST(ChatHistory, RefusesUntilBoundAndBindsOneCharacterAtATime)
{
    ChatHistory history;
    EXPECT_FALSE(history.appendRealtimeMessage(frame("\"text\":\"a\"")));
    EXPECT_EQ(history.revision(), 0);

    history.beginCharacter(42, 7);
    const int64_t bound = history.revision();
    ASSERT_TRUE(history.appendRealtimeMessage(frame("\"text\":\"a\"")));
    // Binding the same pair again keeps the message and adds nothing to the revision: bind gives
    // bound, the append gives bound + 1, and it stays there.
    history.beginCharacter(42, 7);
    EXPECT_EQ(history.revision(), bound + 1) << "binding again changes nothing";
    EXPECT_EQ(history.snapshot(42, 7).size(), 1u);
    EXPECT_TRUE(history.snapshot(42, 8).empty());
    EXPECT_TRUE(history.snapshot(0, 0).empty());

    history.beginCharacter(42, 8);
    EXPECT_GT(history.revision(), bound + 1);
    EXPECT_TRUE(history.snapshot(42, 8).empty());
    // A second id of 0 unbinds the history, so the append that follows is refused just as it was
    // before the first binding.
    history.beginCharacter(42, 0);
    EXPECT_FALSE(history.appendRealtimeMessage(frame("\"text\":\"a\"")));
    const int64_t unbound = history.revision();
    history.beginCharacter(0, 0);
    EXPECT_EQ(history.revision(), unbound) << "an unbound history is not cleared again";
}

TEST(ChatHistory, ReadsFramesWithClampsAndAttachmentKinds)
{
    ChatHistory history;
    history.beginCharacter(42, 7);
    // Empty text passes only beside a recognised attachment kind. Kinds are case sensitive, so
    // "Pet" counts as none, while two spaces count as text.
    struct Case {
        std::string members;
        bool accepted;
    } cases[] = {
        {"\"kind\":\"pet\",\"text\":\"\"", true},
        {"\"text\":\"\"", false},
        {"\"kind\":\"Pet\"", false},
        {"\"text\":\"  \"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(history.appendRealtimeMessage(frame(c.members)), c.accepted) << c.members;
    EXPECT_FALSE(history.appendRealtimeMessage("[]"));
    EXPECT_FALSE(history.appendRealtimeMessage("{\"text\":\"x\"}"));
    EXPECT_FALSE(history.appendRealtimeMessage("{\"type\":\"chatMessages\",\"text\":\"x\"}"));
    EXPECT_FALSE(history.appendRealtimeMessage("{bad"));

    ASSERT_TRUE(history.appendRealtimeMessage(
        frame("\"text\":\"t\",\"characterId\":7,\"sender\":\"S\",\"playerName\":\"P\",\"kind\":\"equipment\","
              "\"iconPath\":\"i\",\"rank\":\"S\",\"rankId\":-3,\"level\":0,\"starLevel\":99999999999,"
              "\"quantity\":-5,\"itemType\":2,\"system\":\"true\"")));
    ASSERT_TRUE(history.appendRealtimeMessage(
        frame("\"text\":\"u\",\"characterId\":7.0,\"level\":3.0,\"kind\":\"item\",\"system\":true")));
    // Two of the rows above were accepted, so the two frames just appended sit at index 2 and 3.
    const auto messages = history.snapshot(42, 7);
    ASSERT_EQ(messages.size(), 4u);
    const auto& m = messages[2];
    EXPECT_EQ(m.kind, 2);
    // Out-of-range numbers are clamped, not refused: rankId -3 becomes 0, level 0 becomes 1,
    // quantity -5 becomes 1 and starLevel stops at the int32 maximum.
    EXPECT_EQ(m.rankId, 0);
    EXPECT_EQ(m.level, 1);
    EXPECT_EQ(m.starLevel, 2147483647);
    EXPECT_EQ(m.quantity, 1);
    EXPECT_EQ(m.itemType, 2);
    // The string "true" is not a JSON boolean, so system stays false.
    EXPECT_FALSE(m.system);
    EXPECT_TRUE(m.own);
    EXPECT_EQ(m.sender, "S");
    const auto& n = messages[3];
    // 7.0 and 3.0 are not read as integers. characterId falls back to 0, which also costs the
    // message its own flag, and level falls back to 1.
    EXPECT_EQ(n.characterId, 0);
    EXPECT_FALSE(n.own);
    EXPECT_EQ(n.level, 1);
    EXPECT_EQ(n.kind, 3);
    EXPECT_TRUE(n.system);
}

TEST(ChatHistory, FrameSizeLimitAndHundredNewest)
{
    ChatHistory history;
    history.beginCharacter(1, 2);
    // The brace that frame appends lands inside the still open string and becomes its first
    // character. The filler leaves room for the closing two characters, which gives 16384 bytes
    // exactly.
    std::string exact = frame("\"text\":\"");
    exact += std::string(16384 - exact.size() - 2, 'a') + "\"}";
    ASSERT_EQ(exact.size(), 16384u);
    EXPECT_TRUE(history.appendRealtimeMessage(exact));
    // The trailing space leaves the JSON valid, so the size alone causes the refusal.
    EXPECT_FALSE(history.appendRealtimeMessage(exact + " "));

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(history.appendRealtimeMessage(frame("\"text\":\"" + std::to_string(i) + "\"")));
    const int64_t revision = history.revision();
    const auto messages = history.snapshot(1, 2);
    ASSERT_EQ(messages.size(), 100u);
    EXPECT_EQ(messages.front().text, "0");
    EXPECT_EQ(messages.back().text, "99");
    // Message 101 pushes out "0". The append and the eviction together raise the revision by one.
    EXPECT_TRUE(history.appendRealtimeMessage(frame("\"text\":\"100\"")));
    EXPECT_EQ(history.snapshot(1, 2).size(), 100u);
    EXPECT_EQ(history.snapshot(1, 2).front().text, "1");
    EXPECT_EQ(history.revision(), revision + 1);
}

TEST(ChatHistory, FrameRefusesHostileText)
{
    const std::string accepted = frame("\"text\":\"xin chào\"");
    auto read = [](const std::string& text) {
        ChatHistory history;
        history.beginCharacter(42, 7);
        if (!history.appendRealtimeMessage(text))
            return std::string("refused");
        return history.snapshot(42, 7).at(0).text == "xin chào" ? std::string("ok") : std::string("misread");
    };
    qarn::test::expectRefusesHostileText("chat frame", accepted, read, "refused",
                                         qarn::test::depthWithin(ChatHistory::kMaxFrameBytes, accepted));
}
