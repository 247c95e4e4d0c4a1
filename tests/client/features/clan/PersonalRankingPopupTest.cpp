// The personal ranking popup: the empty notice, where sections and rows go in the list, the
// built-in ranking that scrolls, and the back key with a card open over it.
#include "LeaderboardFixture.h"

#include "features/clan/LeaderboardDefaults.h"
#include "features/clan/PersonalRankingPopup.h"
#include "ui/ItemInfoDialog.h"
#include "ui/UIScrollView.h"

namespace qarn::leaderboard {
namespace {

class PersonalRanking : public leaderboardtest::LeaderboardTest {
protected:
    // Shows the popup on the scene and runs 0.3 seconds before returning it, so callers look at an
    // opened popup. A failed creation is recorded here and comes back as null, which each caller
    // turns into a stop with its own ASSERT_NE.
    PersonalRankingPopup* open(const PersonalRankingViewData& view)
    {
        PersonalRankingPopup* popup = PersonalRankingPopup::create(view, nullptr);
        // ASSERT_NE returns without a value and cannot stand in a function that returns a pointer,
        // hence the expectation followed by a plain check.
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return nullptr;
        keep(popup);
        popup->show(scene, 160);
        harness.advance(0.3f);
        return popup;
    }
    // The list's children from the top: name and y.
    static std::vector<std::pair<std::string, float>> layout(PersonalRankingPopup* popup)
    {
        std::vector<std::pair<std::string, float>> out;
        // Children are read in the container's own order and are not sorted by height, so the
        // expected layouts below check the order of insertion as well as the positions.
        for (cocos2d::Node* child : popup->list()->getInnerContainer()->getChildren())
            out.emplace_back(child->getName(), child->getPositionY());
        return out;
    }
};

TEST_F(PersonalRanking, EmptyRankingsShowTheNotice)
{
    // A section left at its defaults: no title set and no rows added. Two of them must give the
    // same empty list as no section at all, without title bars.
    PersonalRankingSectionData blank;
    struct Case {
        const char* what;
        PersonalRankingViewData view;
    } cases[] = {{"no sections", {}}, {"sections with nothing in them", {{blank, blank}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PersonalRankingPopup* popup = open(c.view);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getName(), "personal-ranking-dialog");
        EXPECT_TRUE(popup->emptyLabel()->isVisible());
        EXPECT_EQ(popup->emptyLabel()->getString(), "Chưa có dữ liệu xếp hạng cá nhân.");
        EXPECT_TRUE(layout(popup).empty());
        // With nothing to show the inner container is 504 high, the visible height the other tests
        // measure from, so there is nothing to scroll.
        EXPECT_EQ(popup->list()->getInnerContainer()->getContentSize(), cocos2d::Size(796, 504));
        // The popup is closed and given half a second before the next case opens its own on the
        // same scene.
        popup->dismiss(nullptr);
        harness.advance(0.5f);
    }
}

TEST_F(PersonalRanking, SectionsAndRowsFromTheTop)
{
    PersonalRankingSectionData section;
    section.headerTitle = "Xếp hạng T.Linh";
    section.petRows.resize(1);
    // The rank ends up in the row's node name, leaderboard-pet-row-3 below, though it is the first
    // and sole row of its section.
    section.petRows[0].rank = 3;
    PersonalRankingPopup* popup = open({{section}});
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->emptyLabel()->isVisible());
    using Layout = std::vector<std::pair<std::string, float>>;
    // Positions are measured down from 504: the bar takes 38 and lands at 466, the row takes 98
    // more and lands at 504 - 136 = 368.
    EXPECT_EQ(layout(popup), (Layout{{"personal-ranking-section-0", 504 - 38}, {"leaderboard-pet-row-3", 504 - 136}}));

    // The built-in ranking: 4 title bars, a highlighted one and four rows, 594 points in a list of 504.
    network::CharacterProfile profile;
    profile.name = "Minh";
    // The same open popup is given new data. The exact layout below also proves that the bar and
    // row of the first data are gone.
    popup->setViewData(makeDefaultLeaderboardViewData(profile).personalRanking);
    EXPECT_EQ(popup->list()->getInnerContainer()->getContentSize().height, 594);
    // Counted down from 594: the first bar takes 38 (556), each row 98 (458), each later section
    // bar 40 (418) and the highlighted bar 42 (280 to 238). The last row ends at 2, so 2 points
    // stay free at the bottom.
    EXPECT_EQ(layout(popup), (Layout{{"personal-ranking-section-0", 556},
                                     {"leaderboard-player-row-2", 458},
                                     {"personal-ranking-section-1", 418},
                                     {"leaderboard-player-row-1", 320},
                                     {"personal-ranking-section-2", 280},
                                     {"personal-ranking-subsection-2", 238},
                                     {"leaderboard-pet-row-10", 140},
                                     {"personal-ranking-section-3", 100},
                                     {"leaderboard-equipment-row-8", 2}}));
    cocos2d::Node* bar = popup->list()->getInnerContainer()->getChildByName("personal-ranking-section-2");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(labelOf(bar, "leaderboard-section-title"), "Xếp hạng T.Linh");
    EXPECT_EQ(labelOf(popup->list()->getInnerContainer()->getChildByName("personal-ranking-subsection-2"),
                      "leaderboard-section-title"),
              "Xếp hạng toàn bộ");
    // At the top, and the last row lies below the visible list.
    EXPECT_FLOAT_EQ(popup->list()->getInnerContainerPosition().y, 504 - 594);
}

TEST_F(PersonalRanking, BackKeyClosesTheCardOverItFirst)
{
    network::CharacterProfile profile;
    PersonalRankingPopup* popup = open(makeDefaultLeaderboardViewData(profile).personalRanking);
    ASSERT_NE(popup, nullptr);
    // Index 3 is the fourth section of the built-in ranking, the one with an equipment row. The
    // card is opened on the popup, so it is looked up among the popup's children.
    openLeaderboardEquipmentInfo(popup, popup->viewData().sections[3].equipmentRows[0]);
    harness.advance(0.3f);
    cocos2d::Node* card = popup->getChildByName(ui::ItemInfoDialog::kNodeName);
    ASSERT_NE(card, nullptr);
    // The card's parent is read after it has closed, so the fixture is handed the card while it is
    // still on the popup.
    keep(card);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness.advance(0.5f);
    EXPECT_EQ(card->getParent(), nullptr) << "the card closed";
    EXPECT_EQ(popup->getParent(), scene) << "the popup stays";

    // With the card gone, the same key now reaches the popup and takes it off the scene.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness.advance(0.5f);
    EXPECT_EQ(popup->getParent(), nullptr);
    // One more dismissal and one more back key after the popup has closed. No expectation follows:
    // the test has to get through both calls with the popup already off the scene.
    popup->dismiss(nullptr);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
}

} // namespace
} // namespace qarn::leaderboard
