// Fates on the pet screen: when a fate is supported and owned, its icon, the checks before an
// activation, the activation against the stand-in, the popup's rows and cost, and the handbook's
// read-only preview.
#include "PetWornFixture.h"
#include "CascadeCheck.h"

#include "2d/CCMenuItem.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UIScrollView.h"

namespace qarn::features {
// Declared by hand instead of through a header, so it must match the definition. The handbook test
// at the end calls it to have the fate preview factory installed.
void registerPet();
}

namespace pettest {
namespace {

// Each test describes a profile, builds the screen with make (hidden, not presented) or open
// (presented), then calls the screen directly or through its named nodes. The `dialog` member
// always points at the latest screen, because make drops the one before it. Tests that reach the
// server start from signedIn, and the others use the made-up profile below.
class PetFates : public PetWornTest {
protected:
    // One pet (template 11102) wearing template 3708 in position 5 and 3808 in position 7.
    CharacterProfile wornProfile()
    {
        // The pet's own template 11102 and the collected 11201 differ on purpose, so that either
        // way of owning a target can be tested alone. 1101 lies in position 0 to show that merely
        // being in the item list does not count as worn.
        CharacterProfile profile = makeProfile(1);
        profile.petCollections = {11201};
        profile.pets[0].itemBody = {{3708, 5, 31}, {3808, 7, 32}, {1101, 0, 33}};
        return profile;
    }
    // Counts whatever the API client's queue has in flight, not just activations, so a zero means
    // the screen sent nothing at all.
    int fateRequests() { return static_cast<int>(api().requestQueue().inFlight()); }
};

// The two answers are independent, and an activation needs both. A requirement without target ids
// counts as owned, since no target is left unmet, yet it is unsupported; a fate without any
// requirement is neither.
TEST_F(PetFates, SupportedAndOwnedByRequirementKind)
{
    ASSERT_NE(make(wornProfile()), nullptr);
    // Kind 2 is met by a collected or owned pet template, and kind 4 by a piece in position 5
    // alone: 3708 passes, while 3808 in position 7 fails. One unknown kind spoils the whole fate,
    // even beside a requirement that is met.
    const struct {
        const char* what;
        std::vector<CharacterPetFateRequirement> requirements;
        bool supported, owned;
    } cases[] = {
        {"no requirement", {}, false, false},
        {"a collected pet", {requirement(2, {11201})}, true, true},
        {"an owned pet's template", {requirement(2, {11102})}, true, true},
        {"a pet not collected", {requirement(2, {11201, 52132})}, true, false},
        {"pet id 0", {requirement(2, {0})}, true, false},
        {"a piece worn in slot 5", {requirement(4, {3708})}, true, true},
        {"a piece worn in position 7", {requirement(4, {3808})}, true, false},
        {"a piece worn in position 0", {requirement(4, {1101})}, true, false},
        {"both kinds met", {requirement(2, {11201}), requirement(4, {3708})}, true, true},
        {"kind 3", {requirement(3, {11201})}, false, false},
        {"kind 3 beside a met kind", {requirement(2, {11201}), requirement(3, {1})}, false, false},
        {"no target ids", {requirement(2, {})}, false, true},
    };
    for (const auto& c : cases) {
        const CharacterPetFate f = fate(1, c.requirements);
        EXPECT_EQ(dialog->fateUsesSupportedRequirements(f), c.supported) << c.what;
        EXPECT_EQ(dialog->ownsFateRequirements(f), c.owned) << c.what;
    }
}

// Needs no fixture, because fateIconAsset is static and reads only the fate it is given.
TEST(PetFateRules, TheIconFollowsKindNameAndStat)
{
    // Neither name, stat nor kind decides alone. HP gives img7337 with the charm's name but
    // img7335 with "Duyen", and the worn "Duyen" fate with VatThu still gets img7338. In each row
    // the inactive picture is numbered six above the active one, such as 7337 and 7343.
    const struct {
        const char* name;
        const char* stat;
        bool worn;
        const char* active;
        const char* inactive;
    } cases[] = {
        {"Bùa Hộ Mệnh", "HP", true, "img7337", "img7343"}, {"Cánh Rồng", "TocDo", true, "img7337", "img7343"},
        {"Cánh", "Cong", false, "img7336", "img7342"},     {"Duyen", "HP", false, "img7335", "img7341"},
        {"Duyen", "VatThu", true, "img7338", "img7344"},   {"Duyen", "TocDo", false, "img7340", "img7346"},
        {"Duyen", "MaThu", false, "img7339", "img7345"},
    };
    for (const auto& c : cases) {
        CharacterPetFate f = fate(1, {requirement(c.worn ? 4 : 2, {1})}, c.name, c.stat);
        EXPECT_EQ(PetDialog::fateIconAsset(f), c.inactive) << c.name << " " << c.stat;
        // The same fate is flipped rather than made anew, so that the flag is the only difference
        // between the two checks.
        f.active = true;
        EXPECT_EQ(PetDialog::fateIconAsset(f), c.active) << c.name << " " << c.stat;
    }
}

TEST_F(PetFates, ActivationChecksInOrder)
{
    CharacterProfile profile = wornProfile();
    // Exactly the usual cost of a fate, so fate 6 at 4501 is refused for a single missing coin.
    profile.coins = 4500;
    CharacterPetFate active = fate(5, {requirement(2, {11201})});
    active.active = true;
    CharacterPetFate dear = fate(6, {requirement(2, {11201})});
    dear.activationCoinCost = 4501;
    // Fates 1 and 2 fail both the support and the ownership check, so the toast they give proves
    // that support is tested first. Fate 3 is supported but its piece sits in position 7, and fate
    // 6 fails on its price alone.
    profile.pets[0].fates = {fate(1, {}),
                             fate(2, {requirement(3, {1})}),
                             fate(3, {requirement(4, {3808})}),
                             fate(4, {requirement(2, {11201})}),
                             active,
                             dear};
    ASSERT_NE(open(profile), nullptr);
    // Ids 0 and 9 match no fate and 5 is already active; these end without a toast, while the
    // refusals a player can act on or should know about are spoken.
    const struct {
        int fateId;
        const char* toast; // empty: silent
    } cases[] = {
        {0, ""},
        {9, ""},
        {5, ""},
        {1, "Huyết thống yêu cầu vật phẩm chưa thể kích hoạt."},
        {2, "Huyết thống yêu cầu vật phẩm chưa thể kích hoạt."},
        {3, "Chưa sở hữu đủ T.linh hoặc chưa mặc đúng Bùa/Cánh yêu cầu."},
        {6, "Không đủ vàng."},
    };
    for (const auto& c : cases) {
        // Clears the toast of the case before, which would otherwise be read as the result of a
        // silent one.
        qarn::ui::GameNotification::dismiss(dialog);
        dialog->activateFate(c.fateId);
        EXPECT_EQ(toastText(), c.toast) << c.fateId;
        EXPECT_FALSE(dialog->isBusy()) << c.fateId;
        EXPECT_EQ(fateRequests(), 0) << c.fateId;
    }
    qarn::ui::GameNotification::dismiss(dialog);
    PetFatesTestAccess::setPreview(dialog, true);
    // Fate 6 has just produced the coin toast, so silence here shows that the preview check comes
    // ahead of the coin check.
    dialog->activateFate(6);
    EXPECT_EQ(toastText(), "") << "a preview never activates";
    PetFatesTestAccess::setPreview(dialog, false);

    // Replaces the screen with one whose character has no pets; the fate id no longer matters, as
    // there is no selected pet to look it up on.
    ASSERT_NE(make(makeProfile(0)), nullptr);
    dialog->activateFate(1);
    EXPECT_EQ(toastText(), "Chưa chọn T.linh.");
}

// The names of the requirement slots drawn in the bloodline list, in drawing order.
std::vector<std::string> slotStates(cocos2d::Node* list)
{
    std::vector<std::string> out;
    // A null or foreign node yields an empty list, so the caller's comparison fails instead of the
    // test crashing.
    auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(list);
    if (!scroll)
        return out;
    for (cocos2d::Node* child : scroll->getInnerContainer()->getChildren()) {
        // The prefix "pet-bloodline-" is 14 characters long, so what remains is "met" or "unmet".
        // Other children of the list are passed over.
        if (child->getName() == "pet-bloodline-met" || child->getName() == "pet-bloodline-unmet")
            out.push_back(child->getName().substr(14));
    }
    return out;
}

TEST_F(PetFates, TheBloodlineRowsShowAtMostFourSlotsAndTheirAction)
{
    CharacterProfile profile = wornProfile();
    CharacterPetFate active = fate(2, {requirement(2, {11201})});
    active.active = true;
    // Fate 1 has six targets over three requirements: 11201 met, 52132 unmet, 3708 met, 3808
    // unmet, then 11102 and 11303, which fall past the limit of four. Fates 2 and 3 add one met
    // slot each and fate 4 none, which makes six slots in all.
    profile.pets[0].fates = {
        fate(1, {requirement(2, {11201, 52132}), requirement(4, {3708, 3808}), requirement(2, {11102, 11303})}), active,
        fate(3, {requirement(4, {3708})}), fate(4, {})};
    ASSERT_NE(open(profile), nullptr);
    dialog->selectTab(Tab::Bloodline);
    cocos2d::Node* list = findNamed(dialog->detail(), "pet-bloodline-list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(slotStates(list), (std::vector<std::string>{"met", "unmet", "met", "unmet", "met", "met"}))
        << "four of the first fate's six targets, then one each";
    // Rows that cannot be activated carry a text item, whose caption is returned. Anything else,
    // an absent item included, gives the placeholder.
    const auto caption = [&](int id) {
        auto* item =
            dynamic_cast<cocos2d::MenuItemLabel*>(findNamed(list, "pet-bloodline-action-" + std::to_string(id)));
        auto* label = item ? dynamic_cast<cocos2d::Label*>(item->getLabel()) : nullptr;
        return label ? label->getString() : std::string("(a button)");
    };
    EXPECT_EQ(caption(1), "Chi tiết") << "not owned";
    EXPECT_EQ(caption(2), "Đã K.Hoạt");
    EXPECT_EQ(caption(3), "(a button)") << "activatable";
    EXPECT_EQ(caption(4), "Chi tiết") << "no requirement";
    ASSERT_TRUE(tap(list, "pet-bloodline-action-1"));
    EXPECT_NE(fatePopup(), nullptr) << "every row opens the popup";

    profile.pets[0].fates.clear();
    // makeProfile stamps every profile "s1", so changed content gets a stamp of its own before it
    // is handed to the screen.
    profile.contentStamp = "s2";
    dialog->setProfile(profile);
    dialog->selectTab(Tab::Bloodline);
    auto* empty = dynamic_cast<cocos2d::Label*>(findNamed(dialog->detail(), "pet-bloodline-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getString(), "Huyết thống");
    EXPECT_EQ(empty->getOpacity(), 150);
}

TEST_F(PetFates, ABloodlineSlotWithoutTargetsTakesTheOwnedPetsIcon)
{
    // An empty icon falls back to the pet's template id, a bare id is turned into a path, and a
    // full path is kept as it is; all three must end at the same file.
    const struct {
        const char* iconPet;
        const char* path;
    } cases[] = {
        {"", "/assets/icons/11102.bin"},
        {"11102", "/assets/icons/11102.bin"},
        {"/assets/icons/11102.bin", "/assets/icons/11102.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconPet);
        CharacterProfile profile = wornProfile();
        profile.pets[0].iconPet = c.iconPet;
        // The target is the owned pet's own template, so the slot is met and can be found under
        // the "met" name below.
        profile.pets[0].fates = {fate(1, {requirement(2, {11102})})};
        ASSERT_NE(open(profile), nullptr);
        dialog->selectTab(Tab::Bloodline);
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(findNamed(dialog->detail(), "pet-bloodline-list"));
        ASSERT_NE(list, nullptr);
        auto* slot = dynamic_cast<qarn::ui::CollectionSlotVisual*>(
            list->getInnerContainer()->getChildByName("pet-bloodline-met"));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->data().iconPath, c.path);
        // The path is only data; this checks that a node was really made from it.
        EXPECT_NE(slot->icon(), nullptr) << "the icon is drawn";
    }
}

TEST_F(PetFates, ASkillWithoutDetailsIsNamedByItsId)
{
    ASSERT_NE(open(makeProfile(1)), nullptr);
    // 901 is not among the skills makePet gives, so the popup has to build its title from the
    // number.
    dialog->showSkillInfo(901);
    ASSERT_TRUE(qarn::pet::PetSkillInfoDialog::isOpen(dialog));
    // A std::function because the lambda calls itself, which it can do only through a named
    // variable captured by reference. The search starts at the scene, so it does not depend on
    // which node holds the popup.
    const std::function<bool(cocos2d::Node*)> named = [&](cocos2d::Node* node) {
        if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && label->getString() == "Kỹ năng 901")
            return true;
        for (cocos2d::Node* child : node->getChildren()) {
            if (named(child))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(named(scene));
    qarn::pet::PetSkillInfoDialog::close(dialog);
}

TEST_F(PetFates, AnActivationPaysTheCostAndTheRebuiltPopupShowsItActive)
{
    const CharacterProfile start = signedIn(20000);
    ASSERT_NE(open(start), nullptr);
    const CharacterPet* pet = dialog->selectedPet();
    ASSERT_NE(pet, nullptr);
    ASSERT_EQ(pet->petTemplateId, 11102);
    dialog->selectTab(Tab::Bloodline);
    ASSERT_NE(findNamed(dialog->detail(), "pet-bloodline-action-1"), nullptr);
    dialog->showFateDialog(1);
    ASSERT_NE(fatePopup(), nullptr);
    auto* action = dynamic_cast<cocos2d::MenuItem*>(findNamed(fatePopup(), PetDialog::kFateActionName));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->activate();
    // Nothing has stepped the harness since the tap, so the request is still out and the screen
    // must be locked. settle then steps until the queue is empty.
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_TRUE(settle());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->currentProfile().coins, start.coins - 4500);
    EXPECT_EQ(refreshed().coins, start.coins - 4500) << "the server took them";
    EXPECT_TRUE(dialog->selectedPet()->fates.at(0).active);
    EXPECT_EQ(toastText(), "Kích hoạt huyết thống thành công.");
    ASSERT_NE(fatePopup(), nullptr) << "rebuilt in place";
    // The rebuild may have replaced the button, so it is looked up again and the earlier pointer
    // is not reused.
    action = dynamic_cast<cocos2d::MenuItem*>(findNamed(fatePopup(), PetDialog::kFateActionName));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
    // The dimmed look belongs to a fate that is already active; a button disabled for lack of
    // coins stays at 255, as the popup test checks.
    EXPECT_EQ(action->getOpacity(), 115);
    // Filled by the callback that present hands to the screen: one activation must report exactly
    // once, and never a loss of power.
    ASSERT_EQ(powerReports.size(), 1u);
    EXPECT_GE(powerReports[0], 0);
}

TEST_F(PetFates, TooFewCoinsSendNothingAndAWornPieceMeetsAKindFourFate)
{
    // One coin short of the 4500 that the fate costs.
    const CharacterProfile start = signedIn(4499);
    ASSERT_NE(open(start), nullptr);
    dialog->activateFate(1);
    EXPECT_EQ(toastText(), "Không đủ vàng.");
    EXPECT_EQ(fateRequests(), 0);
    EXPECT_FALSE(dialog->isBusy());

    // Fate 300 asks that the pet wear the starting charm 3708: equip everything, then activate.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "coins", 9000, true); });
    // The grant changed only the server's copy, so the screen has to be given the new profile
    // before it can see the coins.
    dialog->setProfile(refreshed());
    // Refers into the screen's own profile, which equipping and activating change. It is used only
    // up to the ownership check, and the list is fetched again as `after` once the activation is
    // done.
    const auto& fates = dialog->selectedPet()->fates;
    const auto charmFate =
        std::find_if(fates.begin(), fates.end(), [](const CharacterPetFate& f) { return f.id == 300; });
    ASSERT_NE(charmFate, fates.end());
    EXPECT_FALSE(dialog->ownsFateRequirements(*charmFate));
    PetFatesTestAccess::changeAll(dialog, false);
    EXPECT_TRUE(settle());
    // settle steps with zero time, so this moves the clock by three short frames and lets anything
    // that waits on it finish before the next request.
    advance(0.05f, 0.017f);
    ASSERT_FALSE(dialog->isBusy());
    dialog->activateFate(300);
    EXPECT_TRUE(settle());
    EXPECT_EQ(toastText(), "Kích hoạt huyết thống thành công.");
    // The exact sum shows that the grant set the balance instead of adding to it, and that
    // equipping was free: 9000 - 4500 leaves 4500, whatever was left of the first 4499.
    EXPECT_EQ(dialog->currentProfile().coins, 9000 - 4500);
    const auto& after = dialog->selectedPet()->fates;
    EXPECT_TRUE(
        std::any_of(after.begin(), after.end(), [](const CharacterPetFate& f) { return f.id == 300 && f.active; }));
}

TEST_F(PetFates, PopupRowsCostAndButton)
{
    CharacterProfile profile = wornProfile();
    profile.coins = 100;
    // 123 is neither owned nor collected, so fate 1 stays unowned although its other targets are
    // met. Fate 2 leaves 123 out and is owned.
    CharacterPetFateRequirement pets = requirement(2, {123, 11201});
    CharacterPetFateRequirement worn = requirement(4, {3708});
    // Gives the piece a name for its row title; pet 123 has no such details and is titled by its
    // number. Rows are numbered across requirements, so the two pets are rows 0 and 1 and the
    // charm is row 2.
    worn.targets.push_back({3708, "Bùa Hộ Mệnh", "", "3708", "A", 4});
    profile.pets[0].fates = {fate(1, {pets, worn}), fate(2, {requirement(2, {11201}), worn})};
    ASSERT_NE(open(profile), nullptr);
    dialog->showFateDialog(1);
    ASSERT_NE(fatePopup(), nullptr);
    EXPECT_EQ(labelText(fatePopup(), "pet-fate-row-title-0"), "T.linh 123(Chưa K.Hoạt)");
    EXPECT_EQ(labelText(fatePopup(), "pet-fate-row-detail-0"), "Nơi sinh:\nMáy quay bóng");
    EXPECT_EQ(labelText(fatePopup(), "pet-fate-row-title-1").find("(Đã K.Hoạt)") != std::string::npos, true);
    EXPECT_EQ(labelText(fatePopup(), "pet-fate-row-title-2"), "Bùa Hộ Mệnh");
    EXPECT_EQ(labelText(fatePopup(), "pet-fate-row-detail-2"), "Nguồn gốc:\nTrang bị huyết thống");
    EXPECT_EQ(findNamed(fatePopup(), "pet-fate-coins-short"), nullptr) << "not owned: no coin line";
    dialog->showFateDialog(2);
    // Owned and supported, 100 coins of 4500: red amount, a disabled button at full opacity.
    auto* amount = dynamic_cast<cocos2d::Label*>(findNamed(fatePopup(), "pet-fate-cost-amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "x4500");
    EXPECT_EQ(amount->getTextColor(), cocos2d::Color4B(210, 70, 55, 255));
    auto* action = dynamic_cast<cocos2d::MenuItem*>(findNamed(fatePopup(), PetDialog::kFateActionName));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
    // Full opacity tells "too few coins" apart from "already active", where the button is dimmed
    // to 115.
    EXPECT_EQ(action->getOpacity(), 255);
    EXPECT_NE(findNamed(fatePopup(), "pet-fate-coins-short"), nullptr);

    // Enough coins: white, enabled, no shortfall line. A new profile closes the popup; a rebuild
    // keeps the one popup.
    profile.coins = 4500;
    profile.contentStamp = "s2";
    dialog->setProfile(profile);
    EXPECT_EQ(fatePopup(), nullptr);
    dialog->showFateDialog(2);
    // Kept to compare identity after the second showFateDialog, which must refill this node and
    // not put another beside it.
    cocos2d::Node* popup = fatePopup();
    ASSERT_NE(popup, nullptr);
    amount = dynamic_cast<cocos2d::Label*>(findNamed(fatePopup(), "pet-fate-cost-amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getTextColor(), cocos2d::Color4B::WHITE);
    EXPECT_EQ(findNamed(fatePopup(), "pet-fate-coins-short"), nullptr);
    action = dynamic_cast<cocos2d::MenuItem*>(findNamed(fatePopup(), PetDialog::kFateActionName));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    dialog->showFateDialog(2);
    EXPECT_EQ(fatePopup(), popup) << "rebuilt in place";
    // A rebuild that left the old content in place would raise this count.
    EXPECT_EQ(fatePopup()->getChildrenCount(), 3u) << "shade, blocker and one content";

    // Changing tab closes it.
    dialog->selectTab(Tab::Bloodline);
    EXPECT_EQ(fatePopup(), nullptr);
}

// A fate with far more targets than the game data's fates have draws a bounded list.
TEST_F(PetFates, AHostileTargetCountDrawsABoundedList)
{
    CharacterProfile profile = wornProfile();
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 50000; ++id)
        ids.push_back(id);
    // The first requirement alone exceeds the limit, so the worn piece gets no row.
    profile.pets[0].fates = {fate(1, {requirement(2, ids), requirement(4, {3708})})};
    ASSERT_NE(open(profile), nullptr);
    dialog->showFateDialog(1);
    ASSERT_NE(fatePopup(), nullptr);
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(findNamed(fatePopup(), "pet-fate-requirements"));
    ASSERT_NE(list, nullptr);
    size_t titles = 0;
    for (cocos2d::Node* child : list->getInnerContainer()->getChildren())
        titles += child->getName().rfind("pet-fate-row-title-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(titles, 32u);
    // Bounds all nodes, not just titles: at most four for each of the 32 rows, or 128.
    EXPECT_LE(list->getInnerContainer()->getChildrenCount(), 4 * 32);
    // Rows count from 0 and the ids from 1, so the last row, 31, shows target 32.
    EXPECT_EQ(labelText(fatePopup(), "pet-fate-row-title-31"), "T.linh 32(Chưa K.Hoạt)");
    qarn::test::expectCascaded(list);
}

TEST_F(PetFates, ThePreviewIsReadOnlyAndClosingItRemovesIt)
{
    CharacterProfile owner = makeProfile(1);
    // The owner holds 11201 while the previewed pet is 11102, so a met row for 11201 can come only
    // from the owner's pets.
    owner.pets[0].petTemplateId = 11201;
    CharacterPet shown = makePet(77);
    shown.petTemplateId = 11102;
    shown.fates = {fate(1, {requirement(2, {11201, 11303})})};
    EXPECT_EQ(PetDialog::createFatePreview(shown, owner, 9), nullptr) << "an unknown fate";

    PetDialog* preview = PetDialog::createFatePreview(shown, owner, 1);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getName(), PetDialog::kFatePreviewName);
    // The preview is not the fixture's `dialog`, which stays null here; the scene keeps it alive
    // until its close button removes it.
    scene->addChild(preview, 300);
    cocos2d::Node* popup = preview->getChildByName(PetDialog::kFateDialogName);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(findNamed(popup, PetDialog::kFateActionName), nullptr);
    EXPECT_EQ(findNamed(popup, "pet-fate-cost"), nullptr);
    EXPECT_EQ(labelText(popup, "handbook-fate-description"), "Mo ta");
    // The owner's pets count as collected in the preview, others do not.
    EXPECT_NE(labelText(popup, "pet-fate-row-title-0").find("(Đã K.Hoạt)"), std::string::npos);
    EXPECT_NE(labelText(popup, "pet-fate-row-title-1").find("(Chưa K.Hoạt)"), std::string::npos);
    ASSERT_TRUE(tap(popup, "pet-fate-close"));
    // Asked of the scene, because `preview` and `popup` may be dangling once the preview is
    // removed.
    EXPECT_EQ(scene->getChildByName(PetDialog::kFatePreviewName), nullptr);
}

TEST_F(PetFates, TheHandbookMakesItsFatePreviewThroughThePetFeature)
{
    // The preview factory and the dialog registry outlive a test, so a destructor resets them even
    // when a failed ASSERT leaves the body early.
    struct Restore {
        ~Restore()
        {
            qarn::pet::PetHandbookPreviewDialog::setFatePreviewFactory(nullptr);
            qarn::lobby::FeatureDialogRegistry::instance().clear();
        }
    } restore;
    qarn::features::registerPet();
    CharacterPet shown = makePet(0);
    shown.fates = {fate(1, {requirement(2, {11201})})};
    // Static so that the entry outlives the handbook however the test ends.
    static const qarn::pet::PetHandbookEntry entry(11102, "Meo", "Meo", 2, "B", 2, "", 1.f);
    auto* handbook = qarn::pet::PetHandbookPreviewDialog::create(entry, makeProfile(1));
    ASSERT_NE(handbook, nullptr);
    // Answers at once from a captured copy, so the handbook gets its pet without a request to the
    // server. The pet's template matches the entry's 11102.
    handbook->setTemplateLoader([shown](const auto& reply) { reply(true, shown, qarn::network::ApiError()); });
    handbook->show(scene, 100);
    advance(0.3f);
    handbook->showFatePreview(1);
    // Looked for directly under the handbook, which is the preview's parent here, not the scene.
    auto* preview = dynamic_cast<PetDialog*>(handbook->getChildByName(PetDialog::kFatePreviewName));
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->getChildByName(PetDialog::kFateDialogName), nullptr);
    handbook->removeFromParent();
}

} // namespace
} // namespace pettest
