// The leaderboard dialog on the stepped clock: what each tab and sub-tab redraws, the footer, the
// unavailable tabs, the back key, and the boards the stand-in answers with, the built-in record
// until then and after a new profile.
#include "LeaderboardFixture.h"

#include <functional>

#include "features/clan/LeaderboardDefaults.h"
#include "features/clan/LeaderboardDialog.h"
#include "features/clan/PersonalRankingPopup.h"
#include "features/pet-details/PetInfoDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/ItemInfoDialog.h"
#include "ui/KernalNumber.h"
#include "ui/UIScrollView.h"

namespace qarn::features {
// Declared by hand, so the signature and namespace must match the definition or the test does not
// link.
void registerClan();
}

namespace qarn::leaderboard {
namespace {

// Shared steps for opening the dialog and reading what it has drawn. Tests pass nodes through
// keep() before an action that may remove them, since they look at the parent afterwards to learn
// whether the node was taken out.
class LeaderboardDialogs : public leaderboardtest::LeaderboardTest {
protected:
    // A profile with no account, and no session: the dialog sends nothing.
    static network::CharacterProfile offline()
    {
        network::CharacterProfile profile;
        profile.id = 31;
        profile.name = "Minh";
        profile.level = 40;
        profile.power = 123456;
        return profile;
    }

    LeaderboardDialog* open(const network::CharacterProfile& profile)
    {
        LeaderboardDialog* dialog = LeaderboardDialog::create(profile);
        EXPECT_NE(dialog, nullptr);
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // pointer. The failure is recorded here, and the caller has to assert on the result before
        // using it.
        if (!dialog)
            return nullptr;
        keep(dialog);
        dialog->show(scene, 118);
        // Gives the dialog 0.3 seconds of stepped time after it is shown, so the tests meet it
        // opened rather than on its first frame.
        harness.advance(0.3f);
        return dialog;
    }

    // Names in the order of the container's children, which lets a test compare a whole board at
    // once as well as count its rows.
    static std::vector<std::string> rowNames(LeaderboardDialog* dialog)
    {
        std::vector<std::string> names;
        for (cocos2d::Node* child : dialog->list()->getInnerContainer()->getChildren())
            names.push_back(child->getName());
        return names;
    }
    static size_t subTabCount(LeaderboardDialog* dialog)
    {
        size_t n = 0;
        // A match at position 0 makes rfind a prefix test. The divider between the sub-tabs shares
        // the prefix and has to be left out, or every count would include it.
        for (cocos2d::Node* child : dialog->subTabs()->getChildren())
            n += child->getName().rfind("leaderboard-subtab-", 0) == 0 && child->getName() != "leaderboard-subtab-divider";
        return n;
    }
    static std::string digitsOf(cocos2d::Node* root, const std::string& name)
    {
        // The cast gives null both for a missing node and for a node of another type, so the
        // failure text names the node instead of the test crashing.
        auto* number = dynamic_cast<ui::KernalNumber*>(find(root, name));
        return number ? number->text() : "<missing " + name + ">";
    }
    static size_t starIcons(LeaderboardDialog* dialog)
    {
        size_t n = 0;
        // Counts rows that contain a star icon, not icons, so the result can be compared with the
        // number of rows.
        for (cocos2d::Node* row : dialog->list()->getInnerContainer()->getChildren())
            n += find(row, "leaderboard-star-icon") != nullptr;
        return n;
    }
    void tapNode(cocos2d::Node* node)
    {
        // A failed assertion here leaves this helper alone; the calling test carries on without
        // the tap.
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        // The middle of the node in its own coordinates, turned into the world position the tap
        // needs. A node of 100 x 40 is tapped at its local (50, 20), wherever its parents put it.
        harness.tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
};

TEST_F(LeaderboardDialogs, PlayerBoardsAndTheirFooter)
{
    LeaderboardDialog* dialog = open(offline());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "leaderboard-dialog");
    EXPECT_EQ(transport->count("leaderboard.get"), 0u) << "no account id, nothing sent";
    EXPECT_EQ(subTabCount(dialog), 2u);
    EXPECT_EQ(rowNames(dialog).size(), 5u);
    EXPECT_EQ(starIcons(dialog), 0u);
    cocos2d::Node* footer = dialog->footer();
    EXPECT_EQ(labelOf(footer, "leaderboard-footer-rank-label"), "Xếp hạng:");
    EXPECT_EQ(digitsOf(footer, "leaderboard-footer-rank-value"), "5");
    EXPECT_EQ(digitsOf(footer, "leaderboard-footer-metric-value"), "123456");
    EXPECT_EQ(labelOf(footer, "leaderboard-footer-metric-label"), "Lực chiến:");
    EXPECT_EQ(find(footer, "leaderboard-personal-ranking-button"), nullptr);
    EXPECT_NE(find(footer, "leaderboard-footer-card"), nullptr);

    // Rows the server sent as power values still show as stars on the star board.
    LeaderboardViewData view = dialog->viewData();
    for (auto& row : view.playerStarRows)
        row.isStarValue = false;
    // Out of range on purpose: a rank of 0 is drawn as "-" and a negative value as "0".
    view.ownPlayerStarRank = 0;
    view.ownPlayerStarValue = -3;
    // The data is replaced while the power board is showing; the star board then has to be drawn
    // from the new data when its sub-tab is tapped.
    dialog->setViewData(view);
    tapNode(find(dialog->subTabs(), "leaderboard-subtab-1"));
    EXPECT_EQ(dialog->playerSubTab(), PlayerRankingSubTab::Stars);
    EXPECT_EQ(starIcons(dialog), 5u);
    EXPECT_EQ(digitsOf(dialog->footer(), "leaderboard-footer-rank-value"), "-");
    EXPECT_EQ(digitsOf(dialog->footer(), "leaderboard-footer-metric-value"), "0");
    EXPECT_EQ(labelOf(dialog->footer(), "leaderboard-footer-metric-label"), "Cấp sao:");

    // Going back through the method instead of a tap must redraw the rows and the footer just the
    // same.
    dialog->selectPlayerSubTab(PlayerRankingSubTab::Power);
    EXPECT_EQ(starIcons(dialog), 0u);
    EXPECT_EQ(labelOf(dialog->footer(), "leaderboard-footer-metric-label"), "Lực chiến:");
}

TEST_F(LeaderboardDialogs, TabChangesRedrawOnlyWhatDependsOnThem)
{
    LeaderboardDialog* dialog = open(offline());
    ASSERT_NE(dialog, nullptr);
    tapNode(find(dialog->panel(), "leaderboard-main-tab-1"));
    ASSERT_EQ(dialog->mainTab(), LeaderboardMainTab::Pets);
    EXPECT_EQ(subTabCount(dialog), 5u);
    EXPECT_EQ(rowNames(dialog).size(), 5u);
    EXPECT_EQ(labelOf(dialog->footer(), "leaderboard-footer-hint"), "Click biểu tượng xem thông tin T.Linh!");
    EXPECT_NE(find(dialog->footer(), "leaderboard-personal-ranking-button"), nullptr);
    EXPECT_EQ(find(dialog->footer(), "leaderboard-footer-rank-label"), nullptr);
    // The selected tab's background is raised to order 5 while the other stays at 1, so the
    // selected one is drawn over its neighbour.
    EXPECT_EQ(dialog->mainTabVisual(1).background->getLocalZOrder(), 5);
    EXPECT_EQ(dialog->mainTabVisual(0).background->getLocalZOrder(), 1);

    // One node from each of the three parts is held. A redraw replaces the nodes, so a held node
    // without a parent means its part was redrawn, and one still attached means it was left alone.
    cocos2d::Node* hint = keep(find(dialog->footer(), "leaderboard-footer-hint"));
    cocos2d::Node* firstRow = keep(dialog->list()->getInnerContainer()->getChildren().at(0));
    cocos2d::Node* firstTab = keep(find(dialog->subTabs(), "leaderboard-subtab-0"));

    // The current tab again: nothing is redrawn.
    EXPECT_TRUE(dialog->selectMainTab(LeaderboardMainTab::Pets, true));
    dialog->selectPetSubTab(PetRankingSubTab::All);
    EXPECT_NE(firstRow->getParent(), nullptr);
    EXPECT_NE(firstTab->getParent(), nullptr);

    // A pet sub-tab: new sub-tabs and rows, the same footer.
    dialog->selectPetSubTab(PetRankingSubTab::Element1);
    // The sub-tabs are rebuilt along with the rows, but the footer's hint is the same for each pet
    // board and stays in place.
    EXPECT_EQ(firstRow->getParent(), nullptr);
    EXPECT_EQ(firstTab->getParent(), nullptr);
    EXPECT_NE(hint->getParent(), nullptr);
    EXPECT_EQ(rowNames(dialog).size(), 4u);

    // Another tab's sub-tab is only remembered.
    cocos2d::Node* shownRow = keep(dialog->list()->getInnerContainer()->getChildren().at(0));
    dialog->selectPlayerSubTab(PlayerRankingSubTab::Stars);
    dialog->selectEquipmentSubTab(EquipmentRankingSubTab::Board2);
    EXPECT_NE(shownRow->getParent(), nullptr);

    ASSERT_TRUE(dialog->selectMainTab(LeaderboardMainTab::Equipment, true));
    EXPECT_EQ(subTabCount(dialog), 4u);
    EXPECT_EQ(rowNames(dialog), (std::vector<std::string>{"leaderboard-equipment-row-1", "leaderboard-equipment-row-2",
                                                          "leaderboard-equipment-row-3",
                                                          "leaderboard-equipment-row-4"}));
    // The board drawn is the one at index 2, chosen while the pets were showing, and not the first
    // equipment board.
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(find(dialog->list(), "leaderboard-equipment-name"))->getString(),
              dialog->viewData().equipmentRowsBySubTab[2][0].item.name);
    EXPECT_EQ(labelOf(dialog->footer(), "leaderboard-footer-hint"), "Click biểu tượng xem thông tin T.Bị!");
    ASSERT_TRUE(dialog->selectMainTab(LeaderboardMainTab::Players, true));
    EXPECT_EQ(labelOf(dialog->footer(), "leaderboard-footer-metric-label"), "Cấp sao:") << "the remembered star board";
}

TEST_F(LeaderboardDialogs, UnavailableTabsStayUnselected)
{
    LeaderboardDialog* dialog = open(offline());
    ASSERT_NE(dialog, nullptr);
    // The call with false is refused without a toast, while the taps below are refused with one.
    // The current tab stays as it was in both cases.
    EXPECT_FALSE(dialog->selectMainTab(static_cast<LeaderboardMainTab>(3), false));
    EXPECT_EQ(toastText(), "");
    for (int tab : {3, 4}) {
        SCOPED_TRACE(tab);
        tapNode(find(dialog->panel(), "leaderboard-main-tab-" + std::to_string(tab)));
        EXPECT_EQ(dialog->mainTab(), LeaderboardMainTab::Players);
        EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
        // Removes the toast before the next tab is tapped, so a message left from tab 3 cannot
        // pass for the one of tab 4.
        ui::GameNotification::dismiss(scene);
    }
    // Values on both sides of the tab range are tried, so the check has to reject numbers that
    // match no tab at all.
    for (int tab : {-1, 5, 9})
        EXPECT_FALSE(isMainTabAvailable(static_cast<LeaderboardMainTab>(tab))) << tab;
}

TEST_F(LeaderboardDialogs, EmptyAndSingleRowBoards)
{
    LeaderboardDialog* dialog = open(offline());
    ASSERT_NE(dialog, nullptr);
    LeaderboardViewData view = dialog->viewData();
    // Element3 reads index 3 and Element4 index 4, so the first is left without rows and the
    // second with a single one.
    view.petRowsBySubTab[3].clear();
    view.petRowsBySubTab[4].resize(1);
    view.petRowsBySubTab[4][0].rank = 1;
    dialog->setViewData(view);
    dialog->selectMainTab(LeaderboardMainTab::Pets, false);
    dialog->selectPetSubTab(PetRankingSubTab::Element3);
    EXPECT_TRUE(rowNames(dialog).empty());
    EXPECT_TRUE(dialog->emptyLabel()->isVisible());
    EXPECT_EQ(dialog->emptyLabel()->getString(), "Chưa có dữ liệu xếp hạng.");
    dialog->selectPetSubTab(PetRankingSubTab::Element4);
    EXPECT_FALSE(dialog->emptyLabel()->isVisible());
    ASSERT_EQ(rowNames(dialog).size(), 1u);
    EXPECT_EQ(dialog->list()->getInnerContainer()->getContentSize().height, 412);
    // One row is shorter than the view, so the container keeps the view's height of 412 and the
    // row hangs from the top: its lower edge is at 412 - 94 = 318. Sized to its content alone, the
    // container would be too low for that.
    EXPECT_EQ(dialog->list()->getInnerContainer()->getChildren().at(0)->getPosition(), cocos2d::Vec2(0, 412 - 94));
}

TEST_F(LeaderboardDialogs, OnePersonalRankingAndTheBackKeyClosesTheTopmost)
{
    // Each case opens at most one overlay over a new dialog. A null overlay name means the back
    // key should reach the dialog itself.
    struct Case {
        const char* what;
        std::function<void(LeaderboardDialog*)> openOverlay;
        const char* overlay;
    } cases[] = {
        {"nothing open", [](LeaderboardDialog*) {}, nullptr},
        {"the personal ranking", [](LeaderboardDialog* d) { d->openPersonalRanking(); },
         PersonalRankingPopup::kNodeName},
        {"a pet card",
         [](LeaderboardDialog* d) { openLeaderboardPetInfo(d, d->viewData().petRowsBySubTab[0][0]); },
         pet::PetInfoDialog::kNodeName},
        {"an item card",
         [](LeaderboardDialog* d) { openLeaderboardEquipmentInfo(d, d->viewData().equipmentRowsBySubTab[0][0]); },
         ui::ItemInfoDialog::kNodeName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardDialog* dialog = open(offline());
        ASSERT_NE(dialog, nullptr);
        c.openOverlay(dialog);
        harness.advance(0.3f);
        cocos2d::Node* overlay = c.overlay ? dialog->getChildByName(c.overlay) : nullptr;
        if (c.overlay) {
            ASSERT_NE(overlay, nullptr);
            // Held before the key is pressed, since the overlay leaves the tree and its parent is
            // read afterwards.
            keep(overlay);
        }
        harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        harness.advance(0.5f);
        if (overlay) {
            EXPECT_EQ(overlay->getParent(), nullptr) << "the overlay closed";
            EXPECT_FALSE(dialog->closing());
            EXPECT_EQ(dialog->getParent(), scene);
            // The back key has closed just the overlay, so the dialog is dismissed by hand to
            // leave the scene clear for the next case.
            dialog->dismiss(nullptr);
        } else {
            EXPECT_TRUE(dialog->closing());
        }
        harness.advance(0.5f);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // Called when the dialog is already out of the scene. The pointer is still good because
        // open() has kept the dialog.
        dialog->dismiss(nullptr);
        EXPECT_TRUE(dialog->closing()) << "a second dismiss does nothing";
    }

    LeaderboardDialog* dialog = open(offline());
    ASSERT_NE(dialog, nullptr);
    dialog->selectMainTab(LeaderboardMainTab::Equipment, false);
    auto* button = find(dialog->footer(), "leaderboard-personal-ranking-button");
    ASSERT_NE(button, nullptr);
    // Two taps with no time stepped between them, as in a quick double tap. The count below has to
    // be one wherever the second tap lands.
    tapNode(button);
    tapNode(button);
    harness.advance(0.3f);
    size_t popups = 0;
    for (cocos2d::Node* child : dialog->getChildren())
        popups += child->getName() == PersonalRankingPopup::kNodeName;
    EXPECT_EQ(popups, 1u);
    // With a popup already open the method returns that one, so a caller can use the result
    // without asking whether it is new.
    EXPECT_EQ(dialog->openPersonalRanking(), dialog->getChildByName(PersonalRankingPopup::kNodeName));
    EXPECT_EQ(dialog->getChildByName(PersonalRankingPopup::kNodeName)->getLocalZOrder(), 160);
}

TEST_F(LeaderboardDialogs, StandInBoardsReplaceTheBuiltInRecord)
{
    const network::CharacterProfile profile = enter();
    LeaderboardDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // The reply comes over the transport, so the loop is pumped until the dialog reports it
    // applied. Reading the boards earlier would find the built-in record.
    ASSERT_TRUE(pump([&] { return dialog->replyApplied(); }));
    EXPECT_EQ(transport->count("leaderboard.get"), 1u);
    const LeaderboardViewData& view = dialog->viewData();
    ASSERT_FALSE(view.personalRanking.sections.empty());
    // The built-in record titles this section "Xếp hạng Lực chiến", so the character's name as its
    // title shows that the reply replaced it.
    EXPECT_EQ(view.personalRanking.sections[0].headerTitle, profile.name) << "the stand-in's personal ranking";
    ASSERT_FALSE(view.playerPowerRows.empty());
    for (const auto& row : view.playerPowerRows)
        EXPECT_GT(row.characterId, 0) << row.name << " is a stand-in character";
    EXPECT_GE(view.ownPlayerPowerRank, 1);

    // The popup follows the dialog's data.
    dialog->selectMainTab(LeaderboardMainTab::Pets, false);
    PersonalRankingPopup* popup = dialog->openPersonalRanking();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewData().sections.size(), view.personalRanking.sections.size());

    // A new profile keeps the server's boards; the request's cache answers the fetch.
    network::CharacterProfile renamed = profile;
    renamed.name = "Tên Mới";
    // Once a reply has been applied, the new name reaches profile() but not the boards, and the
    // open popup keeps its sections as well.
    dialog->setProfile(renamed);
    EXPECT_EQ(dialog->profile().name, "Tên Mới");
    EXPECT_EQ(dialog->viewData().personalRanking.sections[0].headerTitle, profile.name);
    EXPECT_EQ(popup->viewData().sections[0].headerTitle, profile.name);
    EXPECT_EQ(transport->count("leaderboard.get"), 1u);
}

TEST_F(LeaderboardDialogs, NewProfilesBeforeAReplyAndRepliesThatDoNotCount)
{
    enum class Fault { ServerError, Unreadable, HeldPastDismiss };
    struct Case {
        const char* what;
        Fault fault;
    } cases[] = {
        {"a server error", Fault::ServerError},
        {"a reply that does not read", Fault::Unreadable},
        {"a reply after dismiss", Fault::HeldPastDismiss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const network::CharacterProfile profile = enter();
        // The first two faults are answered while the dialog is open. The third reply is held back
        // until after dismiss, so it reaches a dialog that is already closing.
        const bool dismissFirst = c.fault == Fault::HeldPastDismiss;
        // The answer has to be set up before open(), which sends the request. The body "[1,2]" is
        // valid JSON with status 200, but an array cannot be read as the boards.
        if (c.fault == Fault::ServerError)
            answer("leaderboard.get", 500, R"({"code":"SERVER_ERROR"})");
        else if (c.fault == Fault::Unreadable)
            answer("leaderboard.get", 200, "[1,2]");
        else
            hold("leaderboard.get");
        LeaderboardDialog* dialog = open(profile);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(transport->count("leaderboard.get"), 1u);
        if (dismissFirst) {
            dialog->dismiss(nullptr);
            // Counted on the way out: the server may not hold it yet.
            ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("leaderboard.get") > 0; }));
        }
        ASSERT_TRUE(idle());
        // One more frame after the traffic has ended, so a reply that was wrongly accepted would
        // have had the chance to be applied before the checks.
        harness.step();
        EXPECT_FALSE(dialog->replyApplied());
        EXPECT_EQ(toastText(), "") << "failures are silent";
        // Worked out from the same profile instead of written as a literal, since the name depends
        // on the character that enter() returned.
        const std::string builtIn = makeDefaultLeaderboardViewData(profile).personalRanking.sections[0].playerRows[0].name;
        EXPECT_EQ(dialog->viewData().personalRanking.sections[0].playerRows[0].name, builtIn);
        if (!dismissFirst) {
            // Until a reply is applied, a new profile brings the built-in record back.
            network::CharacterProfile renamed = profile;
            renamed.name = "Tên Mới";
            // The opposite of the case with an applied reply: here the boards are still the
            // built-in ones, so they are made again with the new name.
            dialog->setProfile(renamed);
            EXPECT_EQ(dialog->viewData().personalRanking.sections[0].playerRows[0].name, "Tên Mới");
            dialog->dismiss(nullptr);
        }
        harness.advance(0.5f);
        // Each case enters again and expects a single request, so the session and the list of sent
        // requests are emptied. Left alone, the count would be 2 in the second case.
        api().clearSession();
        transport->sent.clear();
    }
}

TEST_F(LeaderboardDialogs, HostedUnderItsKeyWithItsRefresh)
{
    features::registerClan();
    const auto profile = offline();
    lobby::FeatureDialogContext context{profile};
    lobby::FeatureDialog* hosted = lobby::FeatureDialogRegistry::instance().createDialog("leaderboard", context);
    // Both entries are removed as soon as the dialog exists and before the first assertion, so a
    // failure below cannot leave them registered for other tests.
    lobby::FeatureDialogRegistry::instance().unregister("leaderboard");
    lobby::FeatureDialogRegistry::instance().unregister("clan");
    ASSERT_NE(hosted, nullptr);
    cocos2d::Node* node = keep(hosted->dialogNode());
    auto* dialog = dynamic_cast<LeaderboardDialog*>(node);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(node->getName(), "leaderboard-dialog");
    // The lobby adds it, then presents it, which moves it to the same parent again.
    scene->addChild(node, 118);
    int closed = 0;
    lobby::FeatureDialogOpening opening;
    // The counter is captured by reference and so must live until the dialog has closed, which the
    // steps below see to.
    opening.onClosed = [&closed](const network::CharacterProfile*) { ++closed; };
    hosted->present(opening);
    harness.advance(0.3f);
    EXPECT_TRUE(dialog->isScheduled(LeaderboardDialog::kRefreshKey));
    // A lookup by name followed by a cast gives back the very object the registry created, so the
    // hosted interface and the node in the scene are one dialog.
    EXPECT_EQ(dynamic_cast<lobby::FeatureDialog*>(scene->getChildByName("leaderboard-dialog")), hosted);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    // Checked before the clock moves on: the refresh stops when closing begins, not when the node
    // is removed, so it cannot fire during the closing time.
    EXPECT_FALSE(dialog->isScheduled(LeaderboardDialog::kRefreshKey));
    harness.advance(0.5f);
    // Exactly one call, after the closing time has passed. A host that drops its dialog in this
    // callback relies on not being told twice.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(node->getParent(), nullptr);
}

} // namespace
} // namespace qarn::leaderboard
