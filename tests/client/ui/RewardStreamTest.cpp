/*
 * Checks the way from a reward record to the line that rises on the screen: first the text for
 * each type, then the rows drawn from those texts. RewardNotification::show takes lists of two
 * record types, drops rewards without a line and feeds the rest to one RewardStream on the scene.
 * The stream emits its first row at once and the following ones 0.18 s apart, then removes itself
 * when it is done. Tests therefore look it up again by name after moving time on, and the order of
 * show, step and check decides what they see.
 */
#include "UiFixture.h"

#include <set>

#include "2d/CCLabel.h"
#include "records/BattleRoom.h"
#include "records/TrialTowerState.h"
#include "ui/RewardNotification.h"

using namespace cocos2d;
using qarn::network::AdventureBattleReward;
using qarn::network::TrialTowerReward;
using qarn::ui::RewardNotification;
using qarn::ui::RewardStream;
using uitest::reward;

namespace {

class RewardLines : public uitest::UiTest {
protected:
    // Null once the stream has removed itself, so tests assert on it before going further.
    RewardStream* stream() const { return dynamic_cast<RewardStream*>(scene->getChildByName(RewardStream::kNodeName)); }

    static std::string rowText(Node* row)
    {
        auto* label = dynamic_cast<Label*>(row->getChildByName("reward-notification-text"));
        return label ? label->getString() : std::string();
    }

    // Steps in frames of `dt` for `seconds`, noting each new row's text and the time it appeared.
    std::vector<std::pair<float, std::string>> watch(float seconds, float dt)
    {
        std::vector<std::pair<float, std::string>> seen;
        // Rows are told apart by address, and insert() reports true only the first time one is
        // seen. The watch has to stay shorter than a row's life, since a freed address could be
        // used again for a new row.
        std::set<Node*> known;
        float t = 0;
        auto note = [&] {
            if (RewardStream* s = stream())
                for (Node* row : s->getChildren())
                    if (known.insert(row).second)
                        seen.emplace_back(t, rowText(row));
        };
        // Rows already on the stream are noted at time 0, before the first step moves them.
        note();
        while (t < seconds) {
            harness.step(dt);
            t += dt;
            note();
        }
        return seen;
    }
};

} // namespace

TEST(RewardLineText, EachRewardTypeGetsItsLine)
{
    // An empty `line` means the reward gives no message. The two ArenaCoin rows show that this
    // type needs a name, while Diamond ignores the one it is given.
    const struct {
        const char* type;
        // Wide enough for the last case, whose 9000000000 does not fit in 32 bits.
        int64_t quantity;
        const char* name;
        const char* line;
    } cases[] = {
        {"Coin", 500, "", "Nhận 500 Vàng"},
        {"Diamond", 30, "ignored", "Nhận 30 Kim cương"},
        {"Exp", 7, "", "Nhận 7 kinh nghiệm"},
        {"CharExp", 20, "", "Nhận 20 kinh nghiệm"},
        {"PetExp", 90, "", "Nhận 90 kinh nghiệm Tinh Linh"},
        {"Stamina", 5, "", "Nhận 5 điểm thể lực"},
        {"Will", 2, "", "Nhận 2 điểm ý chí"},
        {"ArenaCoin", 40, "Huy hiệu đấu trường", "Nhận 40 Huy hiệu đấu trường"},
        {"ArenaCoin", 40, "", ""},
        {"Item", 3, "Bình máu", "Bạn nhận 3 cái Bình máu"},
        {"Pet", 1, "Rồng lửa", "Bạn nhận 1 Rồng lửa"},
        {"coin", 5, "", ""}, // the type is compared case-sensitively
        {"Unknown", 5, "", ""},
        {"Coin", 0, "", ""},
        {"Coin", -4, "", ""},
        {"Item", 9000000000LL, "Đá", "Bạn nhận 9000000000 cái Đá"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewardNotification::message(c.type, c.quantity, c.name), c.line) << c.type << " " << c.quantity;
}

TEST_F(RewardLines, RewardsWithoutLinesMakeNoStream)
{
    // A quantity of 0 and an unknown type both give empty text, and the next call covers a list
    // with no rewards. None of them may leave an idle stream on the scene.
    RewardNotification::show(scene, std::vector<AdventureBattleReward>{reward("Coin", 0), reward("Unknown", 3)});
    RewardNotification::show(scene, std::vector<TrialTowerReward>{});
    EXPECT_EQ(scene->getChildByName(RewardStream::kNodeName), nullptr);
}

TEST_F(RewardLines, TwoShowsFeedOneStreamInOrderAPartAndItRemovesItself)
{
    // The zero Diamond sits between two valid rewards to show that it takes up neither a row nor a
    // time slot.
    RewardNotification::show(
        scene, std::vector<AdventureBattleReward>{reward("Coin", 500), reward("Diamond", 0), reward("CharExp", 20)});
    ASSERT_NE(stream(), nullptr);
    EXPECT_EQ(stream()->getLocalZOrder(), 10001);
    EXPECT_EQ(stream()->getChildrenCount(), 1u) << "the first line at once";
    harness.step(0.1f);
    TrialTowerReward tower;
    tower.rewardType = "Item";
    tower.quantity = 3;
    tower.name = "Bình máu";
    // This second call uses the other record type while a line is still waiting. Its text must
    // join the end of the same queue.
    RewardNotification::show(scene, std::vector<TrialTowerReward>{tower});
    // Counted by hand because getChildByName stops at the first match and would hide a second
    // stream.
    int streams = 0;
    for (Node* child : scene->getChildren())
        streams += child->getName() == RewardStream::kNodeName;
    EXPECT_EQ(streams, 1);

    // Frames of 0.01 s keep the measured times within about one frame, which the tolerance of
    // 0.011 allows for. The first row appeared 0.1 s earlier and rises for about 0.8 s, so it is
    // still there when the watch ends at 0.6 s.
    const auto seen = watch(0.5f, 0.01f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, "Nhận 500 Vàng");
    EXPECT_EQ(seen[1].second, "Nhận 20 kinh nghiệm");
    EXPECT_EQ(seen[2].second, "Bạn nhận 3 cái Bình máu");
    // 0.1 s passed before watching: the next lines follow 0.18 s after the one before.
    EXPECT_NEAR(seen[1].first, 0.08f, 0.011f);
    // One more interval after the second row: 0.08 + 0.18 = 0.26.
    EXPECT_NEAR(seen[2].first, 0.26f, 0.011f);

    // The last row started about 0.36 s after the first show and needs about 0.8 s to rise, so two
    // more seconds outlast it.
    harness.advance(2.0f);
    harness.step();
    EXPECT_EQ(scene->getChildByName(RewardStream::kNodeName), nullptr);

    // A later show builds a new stream that emits at once.
    RewardNotification::show(scene, std::vector<AdventureBattleReward>{reward("Will", 1)});
    ASSERT_NE(stream(), nullptr);
    EXPECT_EQ(stream()->getChildrenCount(), 1u);
}

TEST_F(RewardLines, RowsFollowTheSafeWidthAndRiseAtMostTheirDistance)
{
    // On a width of 1200 the insets leave 1200, 600 and 400 points, and the expected scale falls
    // with that width.
    struct Case {
        float insets; // left and right
        float scale;
    } cases[] = {{0, 1.0f}, {300, 0.75f}, {400, 0.65f}};
    for (const Case& c : cases) {
        harness.setSafeAreaInsets(c.insets, c.insets, 0, 0);
        RewardNotification::show(scene, std::vector<AdventureBattleReward>{reward("Coin", 500)});
        ASSERT_NE(stream(), nullptr);
        Node* row = stream()->getChildren().at(0);
        auto* label = dynamic_cast<Label*>(row->getChildByName("reward-notification-text"));
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 32.f * c.scale);
        EXPECT_FLOAT_EQ(row->getContentSize().height, 58.f * c.scale);
        EXPECT_FLOAT_EQ(row->getContentSize().width, label->getContentSize().width + 40.f * c.scale);
        EXPECT_EQ(row->getPosition(), Vec2(600, 330));
        ASSERT_NE(row->getChildByName("reward-notification-background"), nullptr);
        // A row starts at y 330 and stops either after 310 scaled points or 8 scaled points short
        // of the top edge, allowing for half its height of 29. At scale 1 that is min(310, 293) =
        // 293; at 0.75 it is min(232.5, 302.25) = 232.5.
        const float distance = std::min(310.f * c.scale, 330.f - 29.f * c.scale - 8.f * c.scale);
        // The speed moves a row by its own height plus a gap of 8 in the 0.18 s between rows, so
        // one row clears the next. At scale 1 that is 66 / 0.18, about 367 points a second, and
        // 293 points take about 0.8 s.
        const float duration = distance / ((58.f * c.scale + 8.f * c.scale) / 0.18f);
        // The stream drops the row when its rise ends. The extra reference keeps it readable for
        // the parent check and is given back by release() below.
        row->retain();
        // Stops 0.02 s before the end, where the row must be just short of its full distance. The
        // lower bound allows a lag of 0.04 s, about 15 points at scale 1.
        harness.advance(duration - 0.02f);
        const float speed = 66.f * c.scale / 0.18f;
        EXPECT_LE(row->getPositionY(), 330.f + distance + 0.01f);
        EXPECT_GT(row->getPositionY(), 330.f + distance - speed * 0.04f);
        harness.advance(0.05f);
        EXPECT_EQ(row->getParent(), nullptr);
        row->release();
        // The stream gets one more frame after its last row has gone. It must then be off the
        // scene, or the next case would join it instead of starting a new one.
        harness.step();
        EXPECT_EQ(stream(), nullptr);
    }
}

TEST_F(RewardLines, ALineTooLongForTheScreenIsScaledIntoTheSafeArea)
{
    harness.setSafeAreaInsets(350, 350, 0, 0); // 500 wide: s = 0.65
    const std::string name(120, 'W');
    RewardNotification::show(scene, std::vector<AdventureBattleReward>{reward("Item", 1, name)});
    ASSERT_NE(stream(), nullptr);
    Node* row = stream()->getChildren().at(0);
    auto* label = dynamic_cast<Label*>(row->getChildByName("reward-notification-text"));
    ASSERT_NE(label, nullptr);
    // The second limit applies here: min(559, 500 - 31.2) = 468.8. With 40 * 0.65 = 26 of padding
    // the row comes to 494.8, which fits the 500 points left.
    const float maxWidth = std::min(860.f * 0.65f, 500.f - 48.f * 0.65f);
    // The content size ignores the node's scale, so the width on screen is the product of the two.
    EXPECT_NEAR(label->getContentSize().width * label->getScale(), maxWidth, 0.01f);
    EXPECT_LE(row->getContentSize().width, 500.f);
}
