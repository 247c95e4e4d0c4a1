// The announcement marquee (trimming, the queue limit, scroll timing) and the chat preview (split,
// colours, the one- and two-line layouts).
#include "../../ui/UiFixture.h"

#include "2d/CCLabel.h"
#include "lobby/zone/ChatPreview.h"
#include "lobby/zone/WorldAnnouncements.h"
#include "ui/GameLabel.h"

namespace zonetest {
namespace {

using namespace qarn::lobby::zone;

// One row of the trim table: the raw text and what has to remain of it. Inner spaces stay; white
// space goes from the two ends only.
struct TrimCase {
    const char* in;
    const char* out;
};

// "à" ends in 0xA0 and "ễ" in 0x85: white space in Latin-1, never here.
const TrimCase kTrims[] = {
    {"  Lan đạt cấp 50  ", "Lan đạt cấp 50"},
    {"\t\n\v\f\r x \r\n", "x"},
    {"Ở Hà", "Ở Hà"},
    {" Ở Hà\t", "Ở Hà"},
    {"\xC2\xA0Thật dễ\xC2\xA0", "\xC2\xA0Thật dễ\xC2\xA0"},
    {"   ", ""},
    {"", ""},
};

TEST(AnnouncementTrim, RemovesAsciiWhiteSpaceOnlyAndKeepsLettersWhole)
{
    for (const auto& c : kTrims)
        EXPECT_EQ(trimAsciiSpace(c.in), c.out) << c.in;
}

// Sets up a bar with an empty label but does not attach them, because the tests depend on whether
// texts are queued before or after a bar exists.
class MarqueeTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        bar = cocos2d::Node::create();
        label = qarn::ui::createGameLabel("", 20);
        bar->addChild(label);
        scene->addChild(bar);
    }
    void TearDown() override
    {
        // The marquee may still be attached to the bar and label, so it goes before the base
        // fixture takes the scene down.
        marquee.reset();
        UiTest::TearDown();
    }

    // Copies the queued texts front first; the one now playing is still at the front.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& a : marquee->queue())
            out.push_back(a.text);
        return out;
    }

    std::unique_ptr<WorldAnnouncements> marquee = std::make_unique<WorldAnnouncements>();
    cocos2d::Node* bar = nullptr;
    cocos2d::Label* label = nullptr;
};

TEST_F(MarqueeTest, QueueKeepsSixteenAndThePlayingOneFinishes)
{
    marquee->attach(bar, label, 400);
    for (int i = 0; i < 16; ++i)
        marquee->enqueue("tin " + std::to_string(i), "");
    ASSERT_TRUE(marquee->playing());
    EXPECT_EQ(label->getString(), "tin 0");
    EXPECT_EQ(marquee->queue().size(), 16u);

    // The limit counts the playing text, which must not be cut off, so the oldest waiting one goes
    // instead. Adding 16 drops "tin 1" and adding 17 drops "tin 2", which leaves 0, 3, 4 and so on
    // up to 17.
    marquee->enqueue("tin 16", "");
    marquee->enqueue("tin 17", "");
    const auto now = texts();
    ASSERT_EQ(now.size(), 16u);
    EXPECT_EQ(now[0], "tin 0");
    EXPECT_EQ(now[1], "tin 3");
    EXPECT_EQ(now.back(), "tin 17");
    marquee->enqueue(" \t ", "");
    EXPECT_EQ(marquee->queue().size(), 16u);

    // Nothing plays without a bar: a full queue drops its front.
    WorldAnnouncements idle;
    for (int i = 0; i < 17; ++i)
        idle.enqueue("tin " + std::to_string(i), "");
    // With no text playing the front has no protection, so the seventeenth entry pushes out "tin
    // 0".
    ASSERT_EQ(idle.queue().size(), 16u);
    EXPECT_EQ(idle.queue().front().text, "tin 1");
    EXPECT_FALSE(idle.playing());
}

TEST_F(MarqueeTest, ScrollsAtSixtySixPointsASecondForAtLeastOneSecond)
{
    // Hidden beforehand to show that starting a text makes the bar visible; the end of the last
    // one hides it again.
    bar->setVisible(false);
    marquee->attach(bar, label, 20);
    marquee->enqueue("a", "");
    ASSERT_TRUE(bar->isVisible());
    const float width = label->getContentSize().width;
    // Guards the case itself: at 66 points a second this distance would take less than a second,
    // so the one-second minimum has to decide the timing.
    ASSERT_LT(20 + width + 20, 66); // a scroll shorter than 66 points
    // A text starts 10 beyond the clip width: 20 + 10 here, and likewise 410 for a clip of 400 and
    // 650 for one of 640.
    EXPECT_FLOAT_EQ(label->getPositionX(), 30);
    harness.advance(0.95f, 0.05f);
    EXPECT_TRUE(marquee->playing());
    harness.advance(0.1f, 0.05f);
    EXPECT_FALSE(marquee->playing());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(marquee->queue().empty());

    // A long one: (clip + width + 20) / 66 seconds, then the next starts from the right edge.
    marquee->attach(bar, label, 640);
    marquee->enqueue("  Lan đạt cấp 50 và nhận thưởng lớn  ", "Lan");
    marquee->enqueue("tin sau", "");
    EXPECT_EQ(label->getString(), "Lan đạt cấp 50 và nhận thưởng lớn");
    // For example, a label 300 wide would need (640 + 300 + 20) / 66, about 14.5 seconds.
    const float seconds = (640 + label->getContentSize().width + 20) / 66;
    harness.advance(seconds - 0.1f, 0.05f);
    EXPECT_EQ(label->getString(), "Lan đạt cấp 50 và nhận thưởng lớn");
    EXPECT_LT(label->getPositionX(), 0);
    harness.advance(0.2f, 0.05f);
    EXPECT_EQ(label->getString(), "tin sau");
    // The clock is by now about 0.1 seconds past the change of texts, so the new one may have
    // moved up to 6.6 points from its start.
    EXPECT_NEAR(label->getPositionX(), 650, 66 * 0.1f);
}

TEST_F(MarqueeTest, WelcomeIsQueuedOnceAndARebuiltBarStartsTheFrontAgain)
{
    marquee->queueWelcome("Chào mừng bạn đến với Mirelune!");
    EXPECT_FALSE(marquee->playing()); // no bar yet
    marquee->attach(bar, label, 400);
    // The welcome was queued before there was a bar, so playNext starts it once one is attached.
    marquee->playNext();
    EXPECT_TRUE(marquee->playing());
    marquee->queueWelcome("Chào mừng bạn đến với Mirelune!");
    EXPECT_EQ(marquee->queue().size(), 1u);
    // Moves the text off its start without finishing it: with a clip of 400 the scroll lasts more
    // than six seconds.
    harness.advance(1.0f);

    // Detaching stops the play but keeps the entry in the queue, so the new label shows the same
    // text from the right edge again.
    marquee->detach();
    EXPECT_FALSE(marquee->playing());
    auto* newLabel = qarn::ui::createGameLabel("", 20);
    bar->addChild(newLabel);
    marquee->attach(bar, newLabel, 400);
    marquee->playNext();
    EXPECT_EQ(newLabel->getString(), "Chào mừng bạn đến với Mirelune!");
    EXPECT_FLOAT_EQ(newLabel->getPositionX(), 410);
}

struct SplitCase {
    const char* in;
    const char* prefix;
    const char* text;
};

// A sender is split off only if the line begins with a bracket and a closing one is followed by a
// space. "[Lan]xin chào" therefore stays whole, and "[A] b] c" is cut at the first closing. The
// space itself goes to neither part.
const SplitCase kSplits[] = {
    {"[Hệ thống] Bảo trì lúc 22h", "[Hệ thống]", "Bảo trì lúc 22h"},
    {"Xin chào", "", "Xin chào"},
    {"[Lan]xin chào", "", "[Lan]xin chào"},
    {"[A] b] c", "[A]", "b] c"},
    {"x [A] b", "", "x [A] b"},
    {"[A] ", "[A]", ""},
    {"", "", ""},
};

TEST(ChatPreviewSplit, TakesTheBracketedSenderOfTheFirstClosing)
{
    for (const auto& c : kSplits) {
        const PreviewLine line = splitChatPreview(c.in);
        EXPECT_EQ(line.prefix, c.prefix) << c.in;
        EXPECT_EQ(line.text, c.text) << c.in;
    }
}

TEST(ChatPreviewColours, FollowWhoSentTheLine)
{
    struct Case {
        const char* prefix;
        cocos2d::Color4B sender;
        cocos2d::Color4B text;
    };
    // The own name passed below is "Lan", so "[Lan]" gets the own sender colour. An empty prefix
    // counts as another player's. The text colour differs for the system sender alone.
    const Case cases[] = {
        {"[Hệ thống]", {44, 151, 202, 255}, {205, 72, 42, 255}},
        {"[Lan]", {34, 142, 194, 255}, {72, 63, 55, 255}},
        {"[Minh]", {31, 139, 188, 255}, {72, 63, 55, 255}},
        {"", {31, 139, 188, 255}, {72, 63, 55, 255}},
    };
    for (const auto& c : cases) {
        const PreviewColors colors = chatPreviewColors(c.prefix, "Lan");
        EXPECT_EQ(colors.sender, c.sender) << c.prefix;
        EXPECT_EQ(colors.text, c.text) << c.prefix;
    }
}

TEST(ChatPreviewColours, FollowTheSenderWhenItIsKnownRatherThanTheName)
{
    // A line sent before a rename carries the old name; another player may now hold the old name.
    EXPECT_EQ(chatPreviewColorsBySender("[Cu]", true).sender, cocos2d::Color4B(34, 142, 194, 255));
    EXPECT_EQ(chatPreviewColorsBySender("[Lan]", false).sender, cocos2d::Color4B(31, 139, 188, 255));
    // The system prefix still decides the text colour when the sender is given as not the player.
    EXPECT_EQ(chatPreviewColorsBySender("[Hệ thống]", false).text, cocos2d::Color4B(205, 72, 42, 255));
}

// Stands in for the chat dialog as the source of the previous line and the attachment picture;
// tests set the two fields before calling update.
class FakeDialog : public ChatPreviewSource {
public:
    std::string previous;
    bool attachment = false;
    std::string previousMessagePreview() const override { return previous; }
    cocos2d::Node* createLatestMessageAttachmentPreview() override
    {
        // A new autoreleased node on each call, or null for no picture. It lives on only if the
        // preview adds it to a parent.
        return attachment ? cocos2d::Node::create() : nullptr;
    }
};

class ChatPreviewTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        area = cocos2d::Node::create();
        // The width of 300 is the room a line has before it must wrap.
        area->setContentSize(cocos2d::Size(300, 60));
        scene->addChild(area);
        nodes.area = area;
        // Loops over the addresses of the struct's fields, so that each new label is stored in the
        // nodes themselves.
        for (auto** slot : {&nodes.line1Prefix, &nodes.line2Prefix}) {
            *slot = qarn::ui::createGameLabel("", 23);
            area->addChild(*slot);
        }
        for (auto** slot : {&nodes.line1Text, &nodes.line2Text}) {
            *slot = qarn::ui::createGameLabel("", 22);
            area->addChild(*slot);
        }
        // Comes last, when the area and the four labels are already in the struct it is given.
        preview = std::make_unique<ChatPreview>(nodes, "Lan");
    }
    void TearDown() override
    {
        preview.reset();
        UiTest::TearDown();
    }

    // Text widths depend on the font, so expected positions are worked out from the labels as they
    // stand.
    static float width(cocos2d::Label* l) { return l->getContentSize().width; }

    cocos2d::Node* area = nullptr;
    ChatPreviewNodes nodes;
    std::unique_ptr<ChatPreview> preview;
    FakeDialog dialog;
};

TEST_F(ChatPreviewTest, OneLineShowsTheLatestWithItsSender)
{
    preview->update("[Lan] chào cả nhà", nullptr);
    EXPECT_EQ(nodes.line1Prefix->getString(), "[Lan]");
    EXPECT_EQ(nodes.line1Text->getString(), "chào cả nhà");
    EXPECT_EQ(nodes.line1Prefix->getPosition(), cocos2d::Vec2(0, 55));
    // The text follows its sender after a gap of 7. The first line lies at y 55 and the second at
    // 26.
    EXPECT_EQ(nodes.line1Text->getPosition(), cocos2d::Vec2(width(nodes.line1Prefix) + 7, 55));
    EXPECT_EQ(nodes.line1Prefix->getTextColor(), cocos2d::Color4B(34, 142, 194, 255));
    EXPECT_EQ(nodes.line2Text->getString(), "");

    // A previous line without a sender keeps the one-line layout; no sender: no sender label.
    dialog.previous = "không người gửi";
    preview->update("chỉ có chữ", &dialog);
    EXPECT_EQ(nodes.line1Prefix->getString(), "");
    EXPECT_EQ(nodes.line1Text->getString(), "chỉ có chữ");
    // Without a sender the gap goes too, and the text starts at the left edge.
    EXPECT_EQ(nodes.line1Text->getPositionX(), 0);
}

TEST_F(ChatPreviewTest, TheSenderDecidesWhenKnownAndARenameMovesTheNameRule)
{
    // The third argument overrides the name rule: "[Moi]" is coloured as own although the display
    // name is still "Lan". Calls that leave it out compare names again.
    preview->update("[Moi] chào", nullptr, true);
    EXPECT_EQ(nodes.line1Prefix->getTextColor(), cocos2d::Color4B(34, 142, 194, 255)) << "own by the sender";
    preview->update("[Lan] chào", nullptr, false);
    EXPECT_EQ(nodes.line1Prefix->getTextColor(), cocos2d::Color4B(31, 139, 188, 255)) << "another player's";
    preview->setOwnDisplayName("Moi");
    preview->update("[Moi] chào", nullptr);
    EXPECT_EQ(nodes.line1Prefix->getTextColor(), cocos2d::Color4B(34, 142, 194, 255)) << "the new name is own";
    preview->update("[Lan] chào", nullptr);
    EXPECT_EQ(nodes.line1Prefix->getTextColor(), cocos2d::Color4B(31, 139, 188, 255)) << "the old one no longer";
}

TEST_F(ChatPreviewTest, TwoLinesShowThePreviousAboveTheLatest)
{
    dialog.previous = "[Hệ thống] Bảo trì lúc 22h";
    // Both messages fit on one line each, so the older takes the first line and the latest the
    // second, each with its own colours.
    preview->update("[Minh] ok", &dialog);
    EXPECT_EQ(nodes.line1Prefix->getString(), "[Hệ thống]");
    EXPECT_EQ(nodes.line1Text->getString(), "Bảo trì lúc 22h");
    EXPECT_EQ(nodes.line1Prefix->getTextColor(), cocos2d::Color4B(44, 151, 202, 255));
    EXPECT_EQ(nodes.line1Text->getTextColor(), cocos2d::Color4B(205, 72, 42, 255));
    EXPECT_EQ(nodes.line1Text->getPosition(), cocos2d::Vec2(width(nodes.line1Prefix) + 7, 55));
    EXPECT_EQ(nodes.line2Prefix->getString(), "[Minh]");
    EXPECT_EQ(nodes.line2Text->getString(), "ok");
    EXPECT_EQ(nodes.line2Prefix->getPosition(), cocos2d::Vec2(0, 26));
    EXPECT_EQ(nodes.line2Text->getPosition(), cocos2d::Vec2(width(nodes.line2Prefix) + 7, 26));
    EXPECT_EQ(nodes.line2Prefix->getTextColor(), cocos2d::Color4B(31, 139, 188, 255));
}

TEST_F(ChatPreviewTest, TooWideLatestBreaksAtASpaceOrMovesBelowWhole)
{
    dialog.previous = "[Hệ thống] Bảo trì";
    const std::string words = "một hai ba bốn năm sáu bảy tám chín mười một hai ba bốn năm sáu";
    // The latest message needs both lines here, so the previous one is not shown at all.
    preview->update("[Minh] " + words, &dialog);
    EXPECT_EQ(nodes.line1Prefix->getString(), "[Minh]"); // the one-message layout
    const std::string first = nodes.line1Text->getString();
    const std::string rest = nodes.line2Text->getString();
    ASSERT_FALSE(first.empty());
    // The break uses up exactly one space, so joining the halves with one gives back the full
    // message.
    EXPECT_EQ(first + " " + rest, words);
    EXPECT_LE(width(nodes.line1Prefix) + 7 + width(nodes.line1Text), 300);
    EXPECT_EQ(nodes.line2Text->getPosition(), cocos2d::Vec2(0, 26));
    EXPECT_EQ(nodes.line2Prefix->getString(), "");

    // With no space to break at, the text is not cut: it moves whole to the second line and leaves
    // the first line's text empty.
    const std::string unbroken(80, 'a');
    preview->update("[Minh] " + unbroken, &dialog);
    EXPECT_EQ(nodes.line1Text->getString(), "");
    EXPECT_EQ(nodes.line2Text->getString(), unbroken);
}

TEST_F(ChatPreviewTest, AttachmentShowsOnlyTheSenderAndThePicture)
{
    dialog.previous = "[Hệ thống] Bảo trì";
    dialog.attachment = true;
    preview->update("[Minh] xem này", &dialog);
    ASSERT_NE(preview->attachment(), nullptr);
    EXPECT_EQ(preview->attachment()->getParent(), area);
    EXPECT_EQ(nodes.line1Prefix->getString(), "[Minh]");
    EXPECT_EQ(nodes.line1Text->getString(), "");
    EXPECT_EQ(nodes.line2Text->getString(), "");
    // The picture is placed 44 beyond where the text would have started, at half of the area's
    // height of 60.
    EXPECT_EQ(preview->attachment()->getPosition(), cocos2d::Vec2(width(nodes.line1Prefix) + 7 + 44, 30));

    // The next update may free this node, so the pointer is used below only to search the children
    // by address.
    cocos2d::Node* old = preview->attachment();
    dialog.attachment = false;
    preview->update("[Minh] thôi", &dialog);
    EXPECT_EQ(preview->attachment(), nullptr);
    EXPECT_EQ(area->getChildren().getIndex(old), -1);
}

} // namespace
} // namespace zonetest
