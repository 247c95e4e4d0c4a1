// What the leaderboard does without one of its pictures. The shipped store is read once per
// process, so each case runs the child case below in a child process whose build tree holds a copy
// of the content without those pictures.
#include "LeaderboardFixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ContentWithout.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "features/clan/LeaderboardDialog.h"
#include "features/clan/PersonalRankingPopup.h"
#include "ui/KernalNumber.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::leaderboard {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOmittedVariable = "QARN_LEADERBOARD_OMITTED_IMAGES";

// The part of the body picture the popup's frame is cut from.
cocos2d::Size bodyFrame(PersonalRankingPopup* popup)
{
    auto* body = dynamic_cast<cocos2d::ui::Scale9Sprite*>(
        popup->panel() ? popup->panel()->getChildByName("personal-ranking-body-bg") : nullptr);
    return body ? body->getOriginalSize() : cocos2d::Size::ZERO;
}

// The child's side: only run by the parent case, with the pictures gone from the shipped store.
class LeaderboardWithoutImages : public leaderboardtest::LeaderboardTest {};

TEST_F(LeaderboardWithoutImages, LeavesOutWhatIsMissing)
{
    const char* omitted = std::getenv(kOmittedVariable);
    if (!omitted)
        GTEST_SKIP() << "run by LeaderboardAssets.MissingPictures";
    const std::string missing = omitted;
    auto lacks = [&missing](const char* name) { return missing.find(name) != std::string::npos; };
    network::CharacterProfile profile;
    profile.name = "Minh";

    LeaderboardDialog* dialog = LeaderboardDialog::create(profile);
    EXPECT_EQ(dialog == nullptr, lacks("img6301") || lacks("img1356"));
    PersonalRankingPopup* popup = PersonalRankingPopup::create(PersonalRankingViewData(), nullptr);
    ASSERT_EQ(popup == nullptr, lacks("img1356"));
    if (popup) {
        // img007 (632 x 556) loses 2 points at each side and 13 at the bottom; img6301 (910 x 592) 96.
        EXPECT_EQ(bodyFrame(popup), lacks("img007") ? cocos2d::Size(910, 496) : cocos2d::Size(628, 543));
    }
    for (int32_t rank = 1; rank <= 3; ++rank) {
        cocos2d::Node* badge = createLeaderboardRankBadge(rank, cocos2d::Vec2::ZERO, nullptr, 64, 32);
        ASSERT_NE(badge, nullptr);
        scene->addChild(badge);
        const bool medal = !lacks(("img782" + std::to_string(3 + rank)).c_str());
        EXPECT_EQ(badge->getName(), medal ? "leaderboard-rank-medal" : "leaderboard-rank-digit") << rank;
        if (auto* digits = dynamic_cast<ui::KernalNumber*>(badge)) {
            EXPECT_EQ(digits->text(), std::to_string(rank));
        }
    }
}

// Runs the child case in a build tree whose content lacks the pictures.
qarn::test::ChildRun runWithout(const std::vector<std::string>& images)
{
    std::vector<std::string> paths;
    for (const std::string& image : images)
        paths.push_back("imgs/" + image);
    return clantest::runCaseWithoutContent("LeaderboardWithoutImages.LeavesOutWhatIsMissing", kOmittedVariable,
                                           paths);
}

TEST(LeaderboardAssets, MissingPictures)
{
    const std::vector<std::string> cases[] = {
        {"img6301"},
        {"img1356"},
        {"img007"},
        {"img7824", "img7825", "img7826"},
    };
    for (const auto& images : cases) {
        SCOPED_TRACE(images.front());
        const qarn::test::ChildRun child = runWithout(images);
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
        EXPECT_FALSE(child.skipped) << child.output;
    }
}

} // namespace
} // namespace qarn::leaderboard
