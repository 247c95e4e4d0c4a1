// The profile hub built from the lobby's profile: what each label shows, how it opens, closes and
// refuses, and what its buttons ask of the lobby.
#include "ProfileFixture.h"

#include "2d/CCDrawNode.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "assets/BootstrapAssetManager.h"
#include "ui/KernalNumber.h"
#include "ui/UILayout.h"
#include "ui/UiActionScope.h"

namespace qarn::lobby {
namespace {

using profiletest::ProfileTest;

// Adds lookup by node name and timed opening and closing to the shared fixture. open() works on
// the current dialog, so a test calls makeDialog() or builds its own ProfileDialog first.
class ProfileDialogTest : public ProfileTest {
protected:
    // Gives null both for a missing node and for one that is not a menu item. The search is depth
    // first from the scene, so while two hubs are there it finds the button of whichever comes
    // first.
    cocos2d::MenuItem* item(const std::string& name) { return dynamic_cast<cocos2d::MenuItem*>(find(scene, name)); }
    // Opens the hub, lets its entrance finish.
    void open()
    {
        dialog->openProfileDialog();
        harness.advance(0.3f);
    }
    // The dialog forgets the hub at once, but the hub's nodes stay on the scene until the exit
    // ends. Stepping past it keeps a later find() from reading the labels of the hub that is
    // leaving.
    void closeAndSettle()
    {
        dialog->closeProfileDialog(nullptr);
        harness.advance(0.2f);
    }
};

TEST_F(ProfileDialogTest, LabelsShowTheProfile)
{
    struct Expected {
        const char* name;
        std::string text;
    };
    // Each change edits a profile the loop has just reset, so a case sets only the fields its
    // labels depend on. fillPercent runs from 0 to 100: 250 of 1000 is 25, and 1500 of 1000 stops
    // at 100.
    const struct {
        const char* what;
        std::function<void(network::CharacterProfile&)> change;
        std::vector<Expected> labels;
        float fillPercent;
    } cases[] = {
        {"level 0 shows level 1, no rank below 12, empty bar without a need",
         [](auto& p) {
             p.level = 0;
             p.arenaRank = 40;
             p.exp = 5;
             p.expMax = 0;
         },
         {{"profile-level", "Cấp 1"}, {"profile-arena-rank", "Xếp hạng Đấu trường: 0"}, {"profile-exp-text", "5/0"}},
         0.f},
        {"level 11 hides the rank",
         [](auto& p) {
             p.level = 11;
             p.arenaRank = 40;
             p.exp = 250;
             p.expMax = 1000;
         },
         {{"profile-level", "Cấp 11"},
          {"profile-arena-rank", "Xếp hạng Đấu trường: 0"},
          {"profile-exp-text", "250/1000"}},
         25.f},
        {"level 12 shows the rank, experience above the need fills the bar with raw values",
         [](auto& p) {
             p.level = 12;
             p.arenaRank = 40;
             p.exp = 1500;
             p.expMax = 1000;
         },
         {{"profile-arena-rank", "Xếp hạng Đấu trường: 40"}, {"profile-exp-text", "1500/1000"}},
         100.f},
        {"a negative rank and negative experience show 0",
         [](auto& p) {
             // Level 30 is well past the rank's threshold of 12, so the 0 expected here comes from
             // the negative rank and not from the level.
             p.level = 30;
             p.arenaRank = -3;
             p.exp = -1;
             p.expMax = 10;
         },
         {{"profile-arena-rank", "Xếp hạng Đấu trường: 0"}, {"profile-exp-text", "0/10"}},
         0.f},
        {"stamina at its maximum shows no recovery time, will below it does",
         [](auto& p) {
             p.staminaCurrent = 100;
             p.staminaMax = 100;
             // Both times are set although stamina is full, so 00:00:00 can only come from the
             // comparison with the maximum.
             p.staminaRecoverSeconds = 59;
             p.staminaFullRecoverSeconds = 4000;
             p.willCurrent = 10;
             p.willMax = 30;
             p.willRecoverSeconds = 125;
             // 10861 seconds, shown as 03:01:01: three hours, one minute and one second. The 125
             // seconds above become 00:02:05 in the same way.
             p.willFullRecoverSeconds = 3 * 3600 + 61;
         },
         {{"profile-stamina-value", "100/100"},
          {"profile-stamina-next", "00:00:00"},
          {"profile-stamina-full", "00:00:00"},
          {"profile-will-value", "10/30"},
          {"profile-will-next", "00:02:05"},
          {"profile-will-full", "03:01:01"}},
         0.f},
        {"an empty collection against its total, name and id",
         [](auto& p) {
             p.petCollections.clear();
             p.totalPetCount = 150;
             // Too large for 32 bits, so an id narrowed on its way to the label would show a
             // different number.
             p.id = 9000000001LL;
         },
         {{"profile-collection-count", "0/150"}, {"profile-name", "Mây"}, {"profile-id", "ID: 9000000001"}},
         0.f},
        {"collected pets are counted, a negative total shows 0, an empty name the default",
         [](auto& p) {
             p.petCollections = {11102, 11201, 11303};
             p.totalPetCount = -1;
             p.name.clear();
         },
         {{"profile-collection-count", "3/0"}, {"profile-name", "Người chơi"}},
         0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a default record, which also drops the level of 10 given by SetUp and
        // whatever the case before changed, such as the cleared name.
        profile = network::CharacterProfile();
        profile.accountId = 7;
        profile.name = "Mây";
        c.change(profile);
        makeDialog();
        open();
        ASSERT_NE(dialog->profileDialog(), nullptr);
        for (const auto& l : c.labels)
            EXPECT_EQ(labelNamed(l.name), l.text) << l.name;
        // The bar is checked apart from the text because they treat the same values differently:
        // with 1500 of 1000 the text keeps the raw numbers while the bar stops at full.
        auto* fill = dynamic_cast<cocos2d::ProgressTimer*>(find(scene, "profile-exp-fill"));
        ASSERT_NE(fill, nullptr);
        EXPECT_FLOAT_EQ(fill->getPercentage(), c.fillPercent);
        closeAndSettle();
        // The cases share one scene, so the panel has to be gone before the next one looks up
        // labels by the same names.
        EXPECT_EQ(find(scene, ProfileDialog::kPanelName), nullptr);
    }
}

TEST_F(ProfileDialogTest, VipNumberIsCutFromTheDigitStrip)
{
    // The development strip is 200 by 30: cells of 20, glyph scale 0.9, a gap of 1.35.
    const struct {
        // A negative level is expected to look like level 0: one digit, 20 * 0.9 = 18 wide.
        int vip;
        size_t glyphs;
        float width; // unscaled container width
        // Stays 1 while the number fits in 62. Level 10 is 10.29 + 1.35 + 18 = 29.64 wide and is
        // not scaled; 8888 is 4 * 18 + 3 * 1.35 = 76.05 wide, so it shrinks to 62 / 76.05, about
        // 0.815.
        float scale;
    } cases[] = {
        {0, 1, 18.f, 1.f},
        {-4, 1, 18.f, 1.f},
        {10, 2, 20.f * 12.f / 21.f * 0.9f + 1.35f + 18.f, 1.f},
        {8888, 4, 4 * 18.f + 3 * 1.35f, 62.f / (4 * 18.f + 3 * 1.35f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vip);
        profile.vipLevel = c.vip;
        makeDialog();
        open();
        cocos2d::Node* number = find(scene, "profile-vip-number");
        ASSERT_NE(number, nullptr);
        // The container holds one child per digit, so the child count is the number of digits
        // drawn.
        EXPECT_EQ(number->getChildrenCount(), c.glyphs);
        EXPECT_NEAR(number->getContentSize().width, c.width, 0.01f);
        EXPECT_NEAR(number->getScale(), c.scale, 0.001f);
        if (c.vip == 10) {
            // "1" is cut narrow; "0" starts one gap after it.
            const auto& glyphs = number->getChildren();
            // A glyph is placed by its centre: the narrow "1" is 20 * 12 / 21 * 0.9 = 10.29 wide,
            // so it stands at 5.14.
            EXPECT_NEAR(glyphs.at(0)->getPositionX(), 20.f * 12.f / 21.f * 0.9f / 2.f, 0.01f);
            // 10.29 for the "1", 1.35 for the gap and 9 for half of the "0" put its centre at
            // 20.64.
            EXPECT_NEAR(glyphs.at(1)->getPositionX(), 20.f * 12.f / 21.f * 0.9f + 1.35f + 9.f, 0.01f);
            // The strip's height of 30 becomes 27 at scale 0.9. The centre is a eighteenth of
            // that, 1.5, below the middle: 13.5 - 1.5 = 12.
            EXPECT_NEAR(glyphs.at(0)->getPositionY(), 27.f * (0.5f - 1.f / 18.f), 0.01f);
        }
        closeAndSettle();
    }
}

TEST_F(ProfileDialogTest, OpensOnceAndNotOverAnotherDialog)
{
    makeDialog();
    // The hub asks through a callback that reads this member, so the test can change the answer
    // after the dialog is made.
    otherDialogOpen = true;
    dialog->openProfileDialog();
    EXPECT_EQ(dialog->profileDialog(), nullptr);
    EXPECT_EQ(socialPopupCloses, 1) << "the social popup closes even when the hub refuses";

    otherDialogOpen = false;
    dialog->openProfileDialog();
    cocos2d::ui::Layout* root = dialog->profileDialog();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), scene);
    EXPECT_EQ(root->getLocalZOrder(), ProfileDialog::kZOrder);
    // A repeated open keeps the same root instead of building a second hub over it.
    dialog->openProfileDialog();
    EXPECT_EQ(dialog->profileDialog(), root);
    // One for the refused open, one for the real one and one for the repeated one.
    EXPECT_EQ(socialPopupCloses, 3);
    // Counts on the scene itself, since profileDialog() reports a single root and would not reveal
    // a second one left beside it.
    size_t roots = 0;
    for (cocos2d::Node* child : scene->getChildren())
        roots += child->getChildByName(ProfileDialog::kPanelName) != nullptr;
    EXPECT_EQ(roots, 1u);

    // The panel grows from 0.84 of its fit scale to the fit scale.
    cocos2d::Node* panel = root->getChildByName(ProfileDialog::kPanelName);
    // Read before any frame runs, while the entrance is still at its first value. Dividing by the
    // settled scale cancels the fit scale, so the check does not depend on the screen size.
    const float start = panel->getScale();
    harness.advance(0.3f);
    EXPECT_NEAR(start / panel->getScale(), 0.84f, 0.001f);
}

TEST_F(ProfileDialogTest, ClosingCountsAtOnceAndRemovesAfterTheExit)
{
    makeDialog();
    open();
    cocos2d::ui::Layout* root = dialog->profileDialog();
    // Held by the test so that its parent can still be read after the scene has let go of it;
    // released below once that is checked.
    root->retain();
    item("profile-settings-button")->activate();
    // The callback is called further down, and calling an empty std::function throws, so the test
    // stops here if the hub handed none over.
    ASSERT_TRUE(settingChanged);
    item("profile-rename-button")->activate();
    ASSERT_NE(dialog->renameDialog(), nullptr);

    // Taken after the settings and rename buttons have made their own clicks, so the comparison
    // covers the close alone. Closing with a null sender is expected to be silent.
    const size_t clicksBefore = clicks();
    dialog->closeProfileDialog(nullptr);
    EXPECT_EQ(dialog->profileDialog(), nullptr);
    EXPECT_EQ(dialog->renameDialog(), nullptr);
    EXPECT_EQ(dialog->renameField(), nullptr);
    EXPECT_FALSE(root->isTouchEnabled()) << "the leaving hub no longer blocks the lobby";
    EXPECT_EQ(settingCloses, 1);
    // The dialog's pointers are already null here, yet the old root is still on the scene playing
    // its exit.
    EXPECT_EQ(root->getParent(), scene);
    EXPECT_EQ(clicks(), clicksBefore);
    // It may open again while the old one leaves.
    dialog->openProfileDialog();
    EXPECT_NE(dialog->profileDialog(), nullptr);
    EXPECT_NE(dialog->profileDialog(), root);
    harness.advance(0.2f);
    EXPECT_EQ(root->getParent(), nullptr);
    root->release();
    // A settings change after the old hub left reaches the open one only.
    audio().toggleMusic();
    // This callback was handed out while the first hub was open, and that hub has been released by
    // now. It must find the second hub's markers.
    settingChanged();
    // Searches from the open hub's root, so the marker found is certain to belong to it.
    cocos2d::Node* marker = find(dialog->profileDialog(), "profile-music-off");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->isVisible(), !audio().isMusicEnabled());
}

TEST_F(ProfileDialogTest, SwitchesShowTheirOffState)
{
    makeDialog();
    open();
    // Looks the marker up again on each call, so every check reads the node the hub shows at that
    // moment.
    const auto marker = [&](const char* name) { return find(dialog->profileDialog(), name)->isVisible(); };
    // The click counts below depend on the direction of each switch, so the starting state is
    // required and not assumed.
    ASSERT_TRUE(audio().isSoundEnabled());

    // Sound: off without a click, on and then a click.
    size_t before = clicks();
    item("profile-sound-button")->activate();
    EXPECT_FALSE(audio().isSoundEnabled());
    EXPECT_TRUE(marker("profile-sound-off"));
    EXPECT_EQ(clicks(), before);
    item("profile-sound-button")->activate();
    EXPECT_TRUE(audio().isSoundEnabled());
    EXPECT_FALSE(marker("profile-sound-off"));
    EXPECT_EQ(clicks(), before + 1);

    // Either starting state will do for music: the checks compare with it, and the second press
    // puts it back.
    const bool music = audio().isMusicEnabled();
    item("profile-music-button")->activate();
    EXPECT_EQ(audio().isMusicEnabled(), !music);
    EXPECT_EQ(marker("profile-music-off"), music);
    item("profile-music-button")->activate();

    EXPECT_FALSE(marker("profile-hide-others-off"));
    item("profile-hide-others-button")->activate();
    EXPECT_TRUE(othersHidden);
    // The callback adds one only when called with notify set, so this also proves that the hub
    // asked for the notice.
    EXPECT_EQ(hideNotices, 1);
    EXPECT_TRUE(marker("profile-hide-others-off"));

    // The settings dialog's slider changes re-read both switches.
    item("profile-settings-button")->activate();
    ASSERT_TRUE(settingChanged);
    // Changed behind the hub's back, as a slider would do. The marker is expected to follow once
    // the callback runs.
    audio().toggleSound();
    settingChanged();
    EXPECT_TRUE(marker("profile-sound-off"));
    audio().toggleSound();

    item("profile-collection-button")->activate();
    EXPECT_EQ(handbookOpens, 1);
}

TEST_F(ProfileDialogTest, AppearanceAndVipOpenOneDialogAbove)
{
    makeDialog();
    open();
    const struct {
        const char* button;
        const char* dialogName;
        // Points at the fixture's counter, so the check reads its value after the presses and not
        // the one from when the table was built.
        int* creates;
    } cases[] = {
        {"profile-appearance-button", ProfileDialog::kAppearanceDialogName, &appearanceCreates},
        {"profile-vip-button", ProfileDialog::kVipDialogName, &vipCreates},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        cocos2d::MenuItem* button = item(c.button);
        ASSERT_NE(button, nullptr);
        button->activate();
        cocos2d::Node* opened = scene->getChildByName(c.dialogName);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getLocalZOrder(), ProfileDialog::kOpenedDialogZOrder);
        // The first dialog is still on the scene under its name, so this press must not reach the
        // factory again.
        button->activate();
        EXPECT_EQ(*c.creates, 1) << "no second dialog while one is on the scene";
    }
}

TEST_F(ProfileDialogTest, WithoutAFactoryTheButtonIsPending)
{
    auto options = lobbyOptions();
    // Cleared before the dialog is constructed from these options; makeDialog() would pass the
    // complete set.
    options.createVipDialog = nullptr;
    dialog = std::make_unique<ProfileDialog>(options);
    open();
    item("profile-vip-button")->activate();
    EXPECT_EQ(scene->getChildByName(ProfileDialog::kVipDialogName), nullptr);
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
}

} // namespace
} // namespace qarn::lobby

namespace qarn::lobby {
namespace {

using TitlesButton = ProfileDialogTest;

// The suite name is an alias of ProfileDialogTest, so this case is listed apart but has the same
// fixture and helpers.
TEST_F(TitlesButton, ShowsThePendingNoticeThroughTheLobbysActions)
{
    // Without the lobby's action scope the button does nothing.
    makeDialog();
    dialog->openProfileDialog();
    item("profile-titles-button")->activate();
    EXPECT_EQ(toastText(), "");
    dialog->closeProfileDialog(nullptr);
    // Lets the first hub leave, so that item() below finds the titles button of the second one.
    harness.advance(0.2f);

    ui::UiActionScope* scope = ui::getUiActionScope(scene);
    // The notice is bound to the scope before the hub receives it; the button itself only reaches
    // the toast through that scope.
    ui::GameNotification::bindPendingFeatureNotifications(scope, scene, "Tính năng đang hoàn thiện.");
    auto options = lobbyOptions();
    options.actionScope = scope;
    dialog = std::make_unique<ProfileDialog>(options);
    dialog->openProfileDialog();
    const size_t before = clicks();
    item("profile-titles-button")->activate();
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
    EXPECT_EQ(clicks(), before + 1);
    ui::disposeUiActionScope(scene);
}

} // namespace
} // namespace qarn::lobby

namespace qarn::lobby {
namespace {

class MissingArt : public ProfileDialogTest {
protected:
    // Options whose loader refuses the listed pictures (every picture when the list is empty).
    void makeWithout(std::vector<std::string> refused)
    {
        auto options = lobbyOptions();
        // The list is captured by copy because the loader lives on in the dialog's options after
        // this function has returned.
        options.loadTexture = [refused](const std::string& path) -> cocos2d::Texture2D* {
            if (refused.empty() || std::find(refused.begin(), refused.end(), path) != refused.end())
                return nullptr;
            std::string error;
            return assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
        };
        dialog = std::make_unique<ProfileDialog>(options);
    }
};

TEST_F(MissingArt, WithoutAnyPictureTheHubAndItsPanelsStillWork)
{
    makeWithout({});
    open();
    ASSERT_NE(dialog->profileDialog(), nullptr);
    cocos2d::Node* panel = find(scene, ProfileDialog::kPanelName);
    EXPECT_NE(dynamic_cast<cocos2d::DrawNode*>(panel->getChildren().at(0)), nullptr) << "the solid background";
    EXPECT_EQ(item("profile-rename-button"), nullptr) << "a button without its picture is left out";
    EXPECT_EQ(labelNamed("profile-level"), "Cấp 10");

    // Called directly, since the button that would open the panel was left out with its picture.
    dialog->openRenameDialog();
    ASSERT_NE(dialog->renameField(), nullptr);
    EXPECT_EQ(item("profile-rename-confirm"), nullptr);
    dialog->closeRenameDialog();

    dialog->openLogoutConfirm();
    ASSERT_NE(dialog->logoutConfirm(), nullptr);
    EXPECT_EQ(dialog->logoutConfirmButton(), nullptr);
    // The logout confirmation is still open here, so this one close has to take it away together
    // with the hub.
    closeAndSettle();
    EXPECT_EQ(scene->getChildByName(ProfileDialog::kLogoutConfirmName), nullptr);
    EXPECT_EQ(find(scene, ProfileDialog::kPanelName), nullptr);
}

TEST_F(MissingArt, MissingCaptionsFallBackToTheirTexts)
{
    // Only these pictures are refused. The buttons keep their own, so they are still built and
    // carry a text label instead of a caption picture.
    makeWithout({"/assets/kernal/digit10.bin", "/assets/imgs/img9971.bin", "/assets/imgs/img9972.bin",
                 "/assets/imgs/img90019.bin"});
    profile.vipLevel = 7;
    open();
    // The VIP number comes from the glyph strip helper instead of cut sprites.
    EXPECT_NE(dynamic_cast<ui::KernalNumber*>(find(scene, "profile-vip-number")), nullptr);
    dialog->openRenameDialog();
    const struct {
        const char* button;
        const char* text;
    } cases[] = {{"profile-rename-cancel", "Hủy"}, {"profile-rename-confirm", "Xác nhận"}};
    for (const auto& c : cases)
        EXPECT_EQ(labelText(find(scene, c.button)), c.text) << c.button;
    dialog->closeRenameDialog();
    dialog->openLogoutConfirm();
    EXPECT_EQ(labelText(dialog->logoutCancelButton()), "Hủy");
    EXPECT_EQ(labelText(dialog->logoutConfirmButton()), "Đồng ý");
    dialog->closeLogoutConfirm();
}

} // namespace
} // namespace qarn::lobby
