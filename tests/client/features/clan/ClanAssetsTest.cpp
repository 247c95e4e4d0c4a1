// What the clan screens do without one of their pictures: the screen that needs it cannot be made
// and its opener says so, the others go on. The stores are read once per process, so each case runs
// the child case below in a child process whose build tree holds the content without them.
#include "ClanFixture.h"

#include <cstdlib>

#include "ContentWithout.h"
#include "features/clan/ClanBeastDialog.h"
#include "features/clan/ClanDialog.h"
#include "features/clan/ClanListDialog.h"
#include "ui/DonationDialog.h"

namespace qarn::clan {
namespace {

constexpr const char* kClanOmittedVariable = "QARN_CLAN_OMITTED_CONTENT";
constexpr const char* kClanImagesMissingText = "Chưa tải đủ hình ảnh Gia tộc.";

// The child's side: only run by the parent case, with the pictures gone from the content.
class ClanWithoutImages : public clantest::ClanTest {};

TEST_F(ClanWithoutImages, SaysWhatCannotBeShown)
{
    const char* omitted = std::getenv(kClanOmittedVariable);
    if (!omitted)
        GTEST_SKIP() << "run by ClanAssets.MissingPictures";
    const std::string missing = omitted;
    auto lacks = [&missing](const std::string& path) { return missing.find(path + ",") != std::string::npos; };

    ClanListDialog* list = ClanListDialog::create(ClanListDialog::previewItems());
    ASSERT_EQ(list == nullptr, lacks("imgs/img10901"));
    if (list) {
        shown(list, 118);
        // The fifth clan's emblem is icon 605.
        list->list()->jumpToBottom();
        harness.step();
        tapNode(find(listRow(list->list(), "clan-list-item-5"), "clan-list-apply"));
        settle();
        const bool opened = scene->getChildByName(ClanDialog::kNodeName) != nullptr;
        EXPECT_EQ(opened, !lacks("icons/605"));
        EXPECT_EQ(list->closing(), opened) << "the list stays open when the home screen cannot be made";
        EXPECT_EQ(toastText(), opened ? "" : kClanImagesMissingText);
        if (cocos2d::Node* home = scene->getChildByName(ClanDialog::kNodeName))
            home->removeFromParent();
        qarn::ui::GameNotification::dismiss(scene);
    }

    ClanDialog* home = shown(ClanDialog::create(ClanDialog::previewData()), 118);
    ASSERT_NE(home, nullptr);
    struct Tile {
        int index;
        const char* overlay;
        const char* picture;
    } tiles[] = {{0, "clan-technology-dialog", "imgs/img10938"}, {2, "clan-beast-dialog", "imgs/img10931"}};
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.overlay);
        home->openFeature(tile.index);
        cocos2d::Node* overlay = home->getChildByName(tile.overlay);
        EXPECT_EQ(overlay == nullptr, lacks(tile.picture));
        EXPECT_EQ(toastText(), overlay ? "" : kClanImagesMissingText);
        if (auto* beast = dynamic_cast<ClanBeastDialog*>(overlay)) {
            // The worship's donation dialog needs its reward icon.
            settle();
            tapNode(find(find(beast->cardArea(), "clan-beast-card-hydra"), "clan-beast-worship"));
            EXPECT_EQ(beast->getChildByName(ui::DonationDialog::kNodeName) == nullptr, lacks("imgs/img5439"));
            EXPECT_EQ(toastText(), lacks("imgs/img5439") ? kClanImagesMissingText : "");
        }
        if (overlay)
            overlay->removeFromParent();
        qarn::ui::GameNotification::dismiss(scene);
        settle();
    }
}

TEST(ClanAssets, MissingPictures)
{
    const std::vector<std::string> cases[] = {
        {"imgs/img10901"},
        {"icons/605"},
        {"imgs/img10938", "imgs/img10931"},
        {"imgs/img5439"},
    };
    for (const auto& paths : cases) {
        SCOPED_TRACE(paths.front());
        const qarn::test::ChildRun child = clantest::runCaseWithoutContent("ClanWithoutImages.SaysWhatCannotBeShown", kClanOmittedVariable, paths);
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
        EXPECT_FALSE(child.skipped) << child.output;
    }
}

} // namespace
} // namespace qarn::clan
