// The clan list on the stepped clock: its rows (medals, digits, texts), the list geometry, the apply
// button (disabled, dragged, debounced) that moves the player to the clan's home screen, and the
// buttons that only give a notice.
#include "ClanFixture.h"

#include "features/clan/ClanDialog.h"
#include "features/clan/ClanListDialog.h"
#include "ui/KernalNumber.h"
#include "ui/GameNotification.h"
#include "ui/UIButton.h"

namespace qarn::clan {
namespace {

// Opens lists at the same z as the home screen and finds rows by clan id, so a test can change
// ranks without losing its rows.
class ClanList : public clantest::ClanTest {
protected:
    ClanListDialog* open(const std::vector<ClanListItemData>& items)
    {
        return shown(ClanListDialog::create(items), 118);
    }
    cocos2d::Node* row(ClanListDialog* dialog, int64_t id)
    {
        return listRow(dialog->list(), "clan-list-item-" + std::to_string(id));
    }
    // Sets only what tells rows apart. Level, member counts and the right to apply keep the
    // struct's defaults.
    static ClanListItemData item(int64_t id, int32_t rank)
    {
        ClanListItemData data;
        data.clanId = id;
        data.rank = rank;
        data.clanName = "Tộc " + std::to_string(id);
        data.leaderName = "Trưởng " + std::to_string(id);
        return data;
    }
};

// In the sample the ranks run with the ids, so one loop variable serves for both.
TEST_F(ClanList, TheSampleRows)
{
    ClanListDialog* dialog = open(ClanListDialog::previewItems());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->list()->getChildrenCount(), 8);
    for (int64_t id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        cocos2d::Node* r = row(dialog, id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(labelOf(r, "clan-list-level"), "10");
        EXPECT_EQ(labelOf(r, "clan-list-members"), id == 1 ? "26/26" : id == 5 ? "25/25" : "25/27");
        // Ranks 1 to 3 show a medal and the rest show digits. The two checks together make sure
        // that a row has one of them and not both.
        EXPECT_EQ(child(r, "clan-list-rank-medal") != nullptr, id <= 3);
        auto* digits = dynamic_cast<ui::KernalNumber*>(child(r, "clan-list-rank-number"));
        EXPECT_EQ(digits != nullptr, id > 3);
        if (digits) {
            EXPECT_EQ(digits->text(), std::to_string(id));
        }
        auto* apply = dynamic_cast<cocos2d::ui::Button*>(child(r, "clan-list-apply"));
        ASSERT_NE(apply, nullptr);
        EXPECT_TRUE(apply->isEnabled());
    }
    EXPECT_EQ(labelOf(dialog, "clan-list-heading-0"), "Xếp hạng");
    EXPECT_EQ(labelOf(dialog, "clan-list-heading-4"), "Thành viên");
    // The heading takes its place from the same column helper plus 26, so a moved column has to
    // move its heading too.
    EXPECT_FLOAT_EQ(child(dialog, "clan-list-heading-1")->getPositionX(), 26 + ClanListColumns::name());
}

// Twelve rows of 94 points need 1128, and the first stands at 1128 - 94 = 1034. An empty list
// keeps an inner height of 428.
TEST_F(ClanList, RanksAndGeometry)
{
    struct Case {
        const char* name;
        size_t rows;
        float innerHeight;
    } cases[] = {{"empty", 0, 428}, {"twelve", 12, 1128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClanListItemData> items;
        for (size_t i = 0; i < c.rows; ++i)
            items.push_back(item(static_cast<int64_t>(i) + 1, static_cast<int32_t>(i) + 1));
        if (c.rows) {
            // Ranks are replaced after the items are built, so ids 1 to 4 still find these rows.
            // Both 0 and -4 must show the digit 0 and no medal.
            items[0].rank = 0;
            items[1].rank = -4;
            items[2].rank = 4;
            items[3].rank = 1234567890;
        }
        ClanListDialog* dialog = open(items);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->list()->getInnerContainerSize(), cocos2d::Size(888, c.innerHeight));
        EXPECT_EQ(static_cast<size_t>(dialog->list()->getChildrenCount()), c.rows);
        if (c.rows) {
            EXPECT_FLOAT_EQ(row(dialog, 1)->getPositionY(), 1034);
            struct Rank {
                int64_t id;
                const char* digits;
            } ranks[] = {{1, "0"}, {2, "0"}, {3, "4"}, {4, "1234567890"}};
            for (const Rank& r : ranks) {
                auto* digits = dynamic_cast<ui::KernalNumber*>(child(row(dialog, r.id), "clan-list-rank-number"));
                ASSERT_NE(digits, nullptr) << r.id;
                EXPECT_EQ(digits->text(), r.digits);
                // Ten digits have to be scaled down to fit in 100 points. The small excess allows
                // for float rounding.
                EXPECT_LE(digits->getContentSize().width * digits->getScaleX(), 100.01f) << r.id;
            }
        }
        dialog->removeFromParent();
    }
}

// One press closes the list and opens one home screen built from the pressed row. Presses that
// must do nothing are tried before it and during the closing.
TEST_F(ClanList, ApplyOpensTheHomeScreenOnce)
{
    std::vector<ClanListItemData> items = ClanListDialog::previewItems();
    // Index 1 is the clan with id 2, whose button is tapped first.
    items[1].canApply = false;
    ClanListDialog* dialog = open(items);
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* disabled = child(row(dialog, 2), "clan-list-apply");
    tapNode(disabled);
    settle();
    EXPECT_EQ(scene->getChildByName(ClanDialog::kNodeName), nullptr);
    EXPECT_FALSE(dialog->closing());
    // A drag of more than 8 points ending on the button.
    dragFrom(child(row(dialog, 1), "clan-list-apply"), cocos2d::Vec2(10, 0));
    settle();
    EXPECT_FALSE(dialog->closing());

    tapNode(child(row(dialog, 1), "clan-list-apply"));
    EXPECT_TRUE(dialog->closing());
    // While the list closes, nothing else answers.
    tapNode(child(row(dialog, 3), "clan-list-apply"));
    tapNode(child(dialog, "clan-list-search"));
    backKey();
    settle();
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Counted rather than just found, since the tap on the third row would have added a second
    // home screen under the same name.
    EXPECT_EQ(countNamed(scene, ClanDialog::kNodeName), 1);
    auto* clan = dynamic_cast<ClanDialog*>(scene->getChildByName(ClanDialog::kNodeName));
    ASSERT_NE(clan, nullptr);
    EXPECT_EQ(clan->getLocalZOrder(), 118);
    EXPECT_EQ(clan->viewData().clanId, 1);
    EXPECT_EQ(clan->viewData().emblemIconId, 601);
    EXPECT_EQ(labelOf(clan, "clan-name"), items[0].clanName);
    EXPECT_EQ(labelOf(clan, "clan-member-count"), "Thành viên: 26/26");
    // The clan's leader becomes the first member of the new screen's roster.
    EXPECT_EQ(labelOf(listRow(clan->membersList(), "clan-member-1"), "clan-member-name"), items[0].leaderName);
    // The search button was tapped while the list was closing and normally gives a notice, so the
    // empty text shows that the tap was ignored.
    EXPECT_EQ(toastText(), "");
    clan->removeFromParent();
}

TEST_F(ClanList, QuickPressesAndNotices)
{
    ClanListDialog* dialog = open(ClanListDialog::previewItems());
    ASSERT_NE(dialog, nullptr);
    // Both buttons share the debounce with the apply buttons in the rows, so a press on one of
    // them holds back an apply press too.
    for (const char* button : {"clan-list-search", "clan-list-create"}) {
        SCOPED_TRACE(button);
        qarn::ui::GameNotification::dismiss(scene);
        tapNode(child(dialog, button));
        EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
        // Within 0.3 s of that click the apply press is ignored.
        harness.advance(0.1f);
        tapNode(child(row(dialog, 2), "clan-list-apply"));
        EXPECT_FALSE(dialog->closing());
        // Brings the time since the accepted click to about 0.4 s, past the debounce, before the
        // next button is tried.
        harness.advance(0.3f);
    }
    backKey();
    EXPECT_TRUE(dialog->closing());
    // New items arriving while the list closes are dropped, so no row with id 9 appears.
    dialog->setItems({item(9, 9)});
    EXPECT_EQ(row(dialog, 9), nullptr) << "a closing list keeps its rows";
}

TEST_F(ClanList, RowTemplateNeedsItsImages)
{
    // The list is opened empty because the dialog serves here only as the source of images for
    // rows built by hand.
    ClanListDialog* dialog = open({});
    ASSERT_NE(dialog, nullptr);
    const ClanSpriteLoader loader = [dialog](const std::string& path) { return dialog->image(path); };
    EXPECT_NE(createClanListItem(item(3, 3), loader, nullptr), nullptr);
    EXPECT_EQ(createClanListItem(item(3, 3), nullptr, nullptr), nullptr);
    // Without the apply caption the whole row is missing.
    const ClanSpriteLoader noCaption = [dialog](const std::string& path) -> cocos2d::Sprite* {
        // One image is withheld and the others load as usual, so the missing row can be put down
        // to the caption alone.
        return path == "/assets/imgs/img9975.bin" ? nullptr : dialog->image(path);
    };
    EXPECT_EQ(createClanListItem(item(3, 3), noCaption, nullptr), nullptr);
    // Each number has its own floor: the level goes up to 1, the member count and the capacity to
    // 0.
    ClanListItemData clamped = item(5, 5);
    clamped.clanLevel = -1;
    clamped.memberCount = -2;
    clamped.memberCapacity = -3;
    cocos2d::Node* r = createClanListItem(clamped, loader, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(labelOf(r, "clan-list-level"), "1");
    EXPECT_EQ(labelOf(r, "clan-list-members"), "0/0");
}

} // namespace
} // namespace qarn::clan
