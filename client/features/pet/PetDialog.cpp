// The screen's frame: creation and layout, showing and closing, profile application, tab switching,
// pet selection, the storage purchase and the item information touch areas.
#include "features/pet/PetDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/FeaturedPetRigs.h"
#include "animation/PetRosterOrder.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/BaseDialog.h"
#include "ui/GameNotification.h"
#include "ui/ItemInfoDialog.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// Both arrays are indexed by Tab, in the order Attribute, Upgrade, Ascension, Star, Bloodline. A
// new tab needs an entry in each along with a larger kTabCount, since entries left out would be
// null pointers.
const char* const ActiveTabLabels[PetDialog::kTabCount] = {"img9950", "img9949", "img9946", "img90000", "img9947"};
const char* const InactiveTabLabels[PetDialog::kTabCount] = {"img9951", "img9952", "img9955", "img9999", "img9954"};
constexpr float kTabWidth = 132;

const char* text(int index) { return localization::localVi[index]; }

} // namespace

PetDialog* PetDialog::create(const network::CharacterProfile& profile, ProfileCallback profileCallback)
{
    auto* dialog = new (std::nothrow) PetDialog();
    if (dialog && dialog->initWithProfile(profile, std::move(profileCallback))) {
        dialog->autorelease();
        return dialog;
    }
    // The dialog is not autoreleased yet, so it is deleted directly. The destructor may therefore
    // run on a half-built dialog.
    delete dialog;
    return nullptr;
}

PetDialog::~PetDialog()
{
    // Null when Node::init failed, because the state is made after it. Whoever still shares the
    // state sees a null dialog from here on.
    if (asyncState)
        asyncState->dialog = nullptr;
    textureRegistry.clear();
}

bool PetDialog::initWithProfile(const network::CharacterProfile& initial, ProfileCallback callback)
{
    if (!Node::init())
        return false;
    setName(kNodeName);
    asyncState = std::make_shared<AsyncState>();
    asyncState->dialog = this;
    // The profile and the selected pet are set before buildDialog, which ends by drawing
    // everything from them.
    profile = initial;
    profileCallback = std::move(callback);
    selectedPetId = firstRosterPetId(profile);
    preloadLevelUpSound();
    return buildDialog() && panel;
}

void PetDialog::preloadLevelUpSound() { audio::AudioService::instance().preloadEffect(kLevelUpSound, nullptr); }

bool PetDialog::buildDialog()
{
    // The backdrop and the touch blocker cover the whole visible area, while the panel is sized
    // and centred by the safe area.
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& v = viewport.visible;
    const cocos2d::Rect& s = viewport.safe;
    backdrop = cocos2d::LayerColor::create(cocos2d::Color4B(16, 18, 27, 150), v.size.width, v.size.height);
    if (backdrop) {
        backdrop->setPosition(v.origin);
        addChild(backdrop, 0);
    }
    touchBlocker = cocos2d::ui::Layout::create();
    if (touchBlocker) {
        touchBlocker->setContentSize(v.size);
        touchBlocker->setPosition(v.origin);
        // Lies above the backdrop and below the panel, so touches the panel does not take stop
        // here instead of reaching the nodes behind the dialog.
        touchBlocker->setTouchEnabled(true);
        touchBlocker->setSwallowTouches(true);
        addChild(touchBlocker, 1);
    }
    // Fits a 1425 by 789 design into the safe area less 12 units, and never enlarges it. A safe
    // area of 1280 by 720 gives 1268 / 1425 = 0.890 and 708 / 789 = 0.897, so the scale is 0.890.
    // The 0.1 floor keeps the scale positive on a tiny area.
    panelScale =
        std::min({1.f, std::max(0.1f, s.size.width - 12) / 1425.f, std::max(0.1f, s.size.height - 12) / 789.f});
    panel = cocos2d::Node::create();
    // The backdrop and blocker may be missing, but the panel may not: the rest of the screen hangs
    // from it.
    if (!panel)
        return false;
    panel->setName(kRootName);
    panel->setPosition(s.getMidX() + 18 * panelScale, s.getMidY());
    panel->setScale(panelScale);
    addChild(panel, 2);
    if (cocos2d::Sprite* background = createSprite(imagePath("img7301"))) {
        ui::stretch(background, 1278, 580);
        background->setPosition(37.5f, 84.5f);
        panel->addChild(background, 0);
    }
    content = cocos2d::Node::create();
    content->setPosition(-39.5f, 10);
    content->setScale(1.05f);
    panel->addChild(content, 1);
    if (cocos2d::Sprite* footer = createSprite(imagePath("img7316"))) {
        ui::stretch(footer, 1278, 166);
        footer->setPosition(37.5f, -286.5f);
        content->addChild(footer, 0);
    }
    createImageButton(imagePath("img1356"), 78, cocos2d::Vec2(656.5f, 354.5f), [this] { dismiss(); });
    headerLayer = cocos2d::Node::create();
    panel->addChild(headerLayer, 3);
    detailLayer = cocos2d::Node::create();
    detailLayer->setPosition(100, 0);
    panel->addChild(detailLayer, 3);
    buildTabs();
    buildRoster();
    renderAll();
    return true;
}

void PetDialog::buildTabs()
{
    // Filled with nulls first, so an index still matches its Tab when a button or caption could
    // not be made. styleTabButton skips the null ones.
    tabButtons.assign(kTabCount, nullptr);
    tabLabels.assign(kTabCount, nullptr);
    for (int i = 0; i < kTabCount; ++i) {
        cocos2d::MenuItemSprite* button =
            createImageButton(imagePath(i == 0 ? "img7314" : "img7315"), kTabWidth,
                              cocos2d::Vec2(-652, 298.5f - 100 * i), [this, i] { selectTab(static_cast<Tab>(i)); });
        if (!button)
            continue;
        // The order is set on the button's parent, since the button's own order would count only
        // among its siblings there.
        button->getParent()->setLocalZOrder(2);
        tabButtons[i] = button;
        if (cocos2d::Sprite* caption = createSprite(imagePath(i == 0 ? ActiveTabLabels[i] : InactiveTabLabels[i]))) {
            caption->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            button->addChild(caption, 2);
            tabLabels[i] = caption;
        }
        styleTabButton(i, i == 0);
    }
}

void PetDialog::styleTabButton(int i, bool selected)
{
    cocos2d::MenuItemSprite* button = tabButtons[i];
    if (!button)
        return;
    if (cocos2d::Texture2D* texture = loadTexture(imagePath(selected ? "img7314" : "img7315")))
        setMenuTexture(button, texture);
    ui::fitWidth(button, kTabWidth);
    cocos2d::Sprite* caption = tabLabels[i];
    if (!caption)
        return;
    if (cocos2d::Texture2D* texture = loadTexture(imagePath(selected ? ActiveTabLabels[i] : InactiveTabLabels[i]))) {
        caption->setTexture(texture);
        // setTexture leaves the old texture rectangle in place, so a caption of another size would
        // be cut or padded without this.
        caption->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
    }
    const cocos2d::Size size = button->getContentSize();
    // Back to natural size, so the fit starts from the new texture and not from the previous
    // scale. The position is in the button's own unscaled space, 2 units below its centre.
    caption->setScale(1);
    ui::fitWidth(caption, 0.8f * size.width);
    caption->setPosition(size.width / 2, size.height / 2 - 2);
}

// --- Showing and closing ---

void PetDialog::present(ProfileCallback onProfile, PowerCallback onPower)
{
    closeFatePopup();
    profileCallback = std::move(onProfile);
    powerCallback = std::move(onPower);
    cancelPendingPowerReport();
    cancelEquipmentWaits();
    // Both flags are cleared before applyHeldProfile, which would refuse while busy is set. An
    // experience or storage request that is still out keeps its own flag, and then the profile
    // stays held.
    closing = false;
    busy = false;
    pendingPetLevelUps = 0;
    petLevelUpFeedbackPlaying = false;
    // A profile held back for a request whose flag was just cleared is not left waiting.
    applyHeldProfile();

    // Read after the held profile went in, so the first pet comes from the newest roster. Both
    // comparisons must come before the fields are overwritten, as they decide what is redrawn
    // below.
    const int64_t first = firstRosterPetId(profile);
    const bool petChanged = selectedPetId != first;
    const bool tabChanged = selectedTab != Attribute;
    selectedTab = Attribute;
    selectedPetId = first;

    if (rosterView)
        rosterView->jumpToLeft();
    // Must follow applyHeldProfile, which on a hidden dialog ends in setRuntimeActive(false).
    setRuntimeActive(true);
    setVisible(true);
    if (touchBlocker)
        touchBlocker->setTouchEnabled(true);

    bool detailDrawn = false;
    // A profile that arrived while the dialog was hidden was stored but not drawn. Tab and pet are
    // already reset, so this draws the first pet's attributes, and the roster is rebuilt only if
    // its look changed.
    if (profilePending) {
        profilePending = false;
        preloadLevelUpSound();
        if (rosterPending)
            renderAll();
        else {
            renderHeader();
            renderDetail();
        }
        rosterPending = false;
        detailDrawn = true;
    }
    // selectedTab is already Attribute here; the call is for the button styles. It also redraws
    // the detail, so the pet branch below skips that when the tab changed.
    if (tabChanged) {
        selectTab(Attribute);
        detailDrawn = true;
    }
    if (petChanged) {
        refreshRosterSelection();
        renderHeader();
        if (!tabChanged)
            renderDetail();
    }
    (void)detailDrawn;
    if (panel) {
        // Stops a closing animation that is still running. Its last step would hide the dialog
        // just reopened, and the callback of that close is dropped with it.
        panel->stopAllActions();
        panel->setScale(0.92f * panelScale);
        panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, panelScale)));
    }
}

void PetDialog::dismiss()
{
    // A second close during the animation is ignored, so the callback runs once per close. Of the
    // request flags only busy blocks closing; an experience or storage request does not.
    if (closing || busy)
        return;
    cancelPendingPowerReport();
    PetSkillInfoDialog::close(this);
    closeFatePopup();
    closing = true;
    pendingPetLevelUps = 0;
    petLevelUpFeedbackPlaying = false;
    stopActionByTag(kEquipmentRedrawTag);
    cancelEquipmentWaits();
    if (touchBlocker)
        touchBlocker->setTouchEnabled(false);
    // A copy, because the callback may call present, which replaces the member while the function
    // is still running.
    ProfileCallback callback = profileCallback;
    auto finish = [this, callback] {
        // The dialog is hidden and no longer closing before the callback runs. A callback that
        // hands in a profile thus meets a hidden dialog, and one that presents again is not undone
        // afterwards.
        setVisible(false);
        setRuntimeActive(false);
        closing = false;
        // The animation ends at 0.88 of the panel's scale, so the full scale is put back.
        if (panel)
            panel->setScale(panelScale);
        if (callback)
            callback(profile);
    };
    if (!panel) {
        finish();
        return;
    }
    panel->stopAllActions();
    panel->runAction(
        cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, 0.88f * panelScale)),
                                  cocos2d::CallFunc::create(finish), nullptr));
}

void PetDialog::setRuntimeActive(bool active)
{
    ui::setNodeTreeRuntimeActive(this, active);
    // A pet card or popup closing over the dialog leaves rather than freezes with it.
    if (!active)
        ui::resumeClosingDialogs(this);
}

// --- Profiles ---

bool PetDialog::requestInFlight() const { return busy || expRequestInFlight || storageExpansionInFlight; }

// While a request is out, each new profile replaces the held one, so only the newest is applied
// later.
void PetDialog::setProfile(const network::CharacterProfile& next)
{
    if (requestInFlight()) {
        heldProfile = next;
        heldProfilePending = true;
        return;
    }
    applyProfile(next);
}

void PetDialog::applyHeldProfile()
{
    if (!heldProfilePending || requestInFlight())
        return;
    // The flag and the store are emptied before applying, so a held profile is applied once.
    heldProfilePending = false;
    const network::CharacterProfile next = std::move(heldProfile);
    heldProfile = network::CharacterProfile();
    applyProfile(next);
}

// Applies at once without asking whether a request is out, which setProfile does. A visible dialog
// is redrawn here; a hidden one only records what the next present must draw.
void PetDialog::applyProfile(const network::CharacterProfile& next)
{
    // An empty stamp never counts as a match, so an unstamped profile is applied each time. The
    // level is compared as well, so a new level under the same stamp still gets through.
    if (!next.contentStamp.empty() && next.contentStamp == profile.contentStamp && next.level == profile.level)
        return;
    // Compared while the member still holds the old profile; after the assignment below there
    // would be no difference to find.
    const bool sameRoster = sameRosterPresentation(profile, next);
    if (panel)
        panel->removeChildByName("equipment-picker");
    closeFatePopup();
    cancelPendingPowerReport();
    profile = next;
    // The selection survives if its pet is still there. With pet 7 selected and only pets 3 and 5
    // in the new profile, it moves to 3; with no pets it becomes 0 and the detail stays empty.
    const bool selectedKept = std::any_of(profile.pets.begin(), profile.pets.end(),
                                          [this](const network::CharacterPet& p) { return p.id == selectedPetId; });
    if (!selectedKept)
        selectedPetId = profile.pets.empty() ? 0 : profile.pets.front().id;
    if (isVisible()) {
        profilePending = false;
        rosterPending = false;
        preloadLevelUpSound();
        renderHeader();
        renderDetail();
        if (!sameRoster)
            renderRoster();
        return;
    }
    profilePending = true;
    // Stays set once set. If a hidden dialog gets a changed roster and then a second profile with
    // that same roster, the second compares equal, yet the cards on screen are still the oldest
    // ones.
    rosterPending = rosterPending || !sameRoster;
    setRuntimeActive(false);
}

// --- Tabs and selection ---

const network::CharacterPet* PetDialog::selectedPet() const
{
    for (const network::CharacterPet& pet : profile.pets) {
        if (pet.id == selectedPetId)
            return &pet;
    }
    // Reached with an empty roster or an id the profile does not hold, so callers must test for
    // null.
    return nullptr;
}

void PetDialog::renderAll()
{
    renderHeader();
    renderDetail();
    renderRoster();
}

void PetDialog::selectTab(Tab tab)
{
    // The tab stays as it is while busy, so the detail is not replaced under a running operation.
    if (busy)
        return;
    closeFatePopup();
    selectedTab = tab;
    for (int i = 0; i < kTabCount && i < static_cast<int>(tabButtons.size()); ++i)
        styleTabButton(i, i == tab);
    renderDetail();
}

void PetDialog::renderDetail()
{
    if (!detailLayer)
        return;
    clearUpgradeViews();
    // Scroll views are stopped before they are removed, so none goes while still scrolling by
    // itself.
    for (cocos2d::Node* child : detailLayer->getChildren()) {
        if (auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(child))
            scroll->stopAutoScroll();
    }
    detailLayer->removeAllChildren();
    const network::CharacterPet* pet = selectedPet();
    if (!pet)
        return;
    // The other tabs are drawn by the growth and fate tabs of the screen, built apart.
    if (selectedTab == Attribute)
        renderAttribute(*pet);
    else if (selectedTab == Bloodline)
        renderBloodline(*pet);
    else if (selectedTab == Upgrade)
        renderUpgrade(*pet);
    else if (selectedTab == Ascension)
        renderAscension(*pet);
    else if (selectedTab == Star)
        renderStar(*pet);
}

// Ignores ids below 1, the pet already selected and ids the profile does not hold, so
// selectedPetId only moves to a pet that exists.
void PetDialog::selectPet(int64_t petId)
{
    if (busy || petId <= 0 || petId == selectedPetId)
        return;
    if (std::none_of(profile.pets.begin(), profile.pets.end(),
                     [petId](const network::CharacterPet& p) { return p.id == petId; }))
        return;
    closeFatePopup();
    selectedPetId = petId;
    refreshRosterSelection();
    // The roster marker moves at once, but the header and detail follow 0.01 seconds later.
    // Stopping the earlier action by its tag means quick taps across several cards lead to one
    // redraw, for the last pet.
    stopActionByTag(kSelectRedrawTag);
    auto* redraw =
        cocos2d::Sequence::create(cocos2d::DelayTime::create(0.01f), cocos2d::CallFunc::create([this, petId] {
                                      // The selection may have changed by another way in the
                                      // meantime, such as a new profile or a reopening, and that
                                      // path does its own drawing.
                                      if (closing || selectedPetId != petId)
                                          return;
                                      renderHeader();
                                      renderDetail();
                                  }),
                                  nullptr);
    redraw->setTag(kSelectRedrawTag);
    runAction(redraw);
}

// --- Storage ---

int64_t PetDialog::storageExpansionPrice(int32_t maxPet)
{
    // Widened first, so the subtraction cannot overflow for any 32-bit capacity.
    const int64_t m = maxPet;
    // Each 10 slots begun above 50 add 100 to a base of 100. A capacity of 50 gives 9 / 10 = 0 and
    // costs 100, 51 and 60 both give 1 and cost 200, and 61 gives 2 and costs 300. Below 50 the
    // maximum with 0 keeps the price at 100.
    return (std::max<int64_t>(0, (m - 50 + 9) / 10) + 1) * 100;
}

void PetDialog::showStorageExpansionConfirmation()
{
    // Allows one confirmation at a time and none while a purchase is out. The name set on the box
    // below is what this looks for.
    if (storageExpansionInFlight || getChildByName(kStorageConfirmName))
        return;
    ::AssetUpdateDialog::Content box;
    box.title = text(vi::kPetStorageTitle);
    // The price is worked out here for the message only; the request sends the account and the
    // storage kind, not the amount.
    box.message = inventory::formatUtf8(256, text(vi::kPetStorageMessage),
                                        static_cast<long long>(storageExpansionPrice(profile.maxPet)));
    box.actionText = text(vi::kAgree);
    box.cancelText = text(vi::kCancel);
    box.gameConfirmationStyle = true;
    box.defaultCaptionAssets = true;
    auto* confirm = ::AssetUpdateDialog::create(
        box,
        [this] {
            removeChildByName(kStorageConfirmName);
            // Tested again because a request may have started since the box was opened.
            if (storageExpansionInFlight)
                return;
            storageExpansionInFlight = true;
            // Holds a reference until the reply, so the dialog still exists then even if it was
            // taken off the scene.
            memory::SafeRef<PetDialog> self(this);
            network::GameApiClient::instance().expandStorage(
                profile.accountId, "pet",
                [self](bool ok, const network::CharacterProfile& next, const network::ApiError& error) {
                    PetDialog* dialog = self.get();
                    // Cleared before anything else, because applyHeldProfile below refuses while
                    // this flag is set.
                    dialog->storageExpansionInFlight = false;
                    // The dialog has left the scene, so the reply and any held profile are dropped
                    // without drawing.
                    if (!dialog->isRunning()) {
                        dialog->heldProfilePending = false;
                        return;
                    }
                    if (ok) {
                        // Goes straight to applyProfile, as setProfile would hold the reply back
                        // if another request were out. The power callback gets a change of 0
                        // because more slots do not alter power.
                        dialog->applyProfile(next);
                        if (dialog->powerCallback)
                            dialog->powerCallback(next, 0);
                    } else {
                        dialog->showError(error.displayMessage());
                    }
                    // Runs after success and failure alike. A profile handed in during the request
                    // thus goes on top of the reply, or keeps waiting if another request is still
                    // out.
                    dialog->applyHeldProfile();
                });
        },
        [this] { removeChildByName(kStorageConfirmName); });
    if (!confirm)
        return;
    confirm->setName(kStorageConfirmName);
    addChild(confirm, 2600);
}

// --- Item information, skills and toasts ---

void PetDialog::addItemInfoTouch(cocos2d::Node* parent, const cocos2d::Vec2& position, const cocos2d::Size& size,
                                 int32_t itemTemplateId, const std::string& name, int32_t rankId)
{
    // Template ids start at 1, so an empty slot with id 0 gets no touch area.
    if (!parent || itemTemplateId < 1)
        return;
    auto* area = cocos2d::ui::Layout::create();
    area->setContentSize(size);
    area->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    area->setPosition(position);
    area->setTouchEnabled(true);
    area->setSwallowTouches(true);
    // The name is captured by value, since the caller's string may be gone by the time of the tap.
    area->addClickEventListener(
        [this, itemTemplateId, name, rankId](cocos2d::Ref*) { showItemInfo(itemTemplateId, name, rankId); });
    parent->addChild(area, 12);
}

void PetDialog::showItemInfo(int32_t itemTemplateId, const std::string& name, int32_t rankId)
{
    // Removes the box already open, so repeated taps do not stack them.
    removeChildByName(ui::ItemInfoDialog::kNodeName);
    const ui::ItemInfoData data = ui::ItemInfoDialog::fromProfile(profile, itemTemplateId, name, rankId, "", "");
    ui::ItemInfoDialog* dialog = ui::ItemInfoDialog::create(data, nullptr, nullptr);
    if (!dialog)
        return;
    dialog->setAdventureSourceProfile(profile);
    addChild(dialog, 600);
    dialog->present();
}

void PetDialog::showSkillInfo(int skillId)
{
    const network::CharacterPet* pet = selectedPet();
    if (skillId <= 0 || !pet)
        return;
    network::CharacterPetSkill skill;
    const auto found = std::find_if(pet->skillDetails.begin(), pet->skillDetails.end(),
                                    [skillId](const network::CharacterPetSkill& s) { return s.skillId == skillId; });
    // A skill the pet has no details for still opens, with the pet's own rank and a name made from
    // the skill id.
    if (found != pet->skillDetails.end()) {
        skill = *found;
    } else {
        skill.skillId = skillId;
        skill.rank = pet->rank;
        skill.name = formatInt(text(vi::kPetSkillFallbackName), skillId);
    }
    audio::AudioService::instance().playUiClick();
    PetSkillInfoDialog::show(this, skill, 1200);
}

void PetDialog::showError(const std::string& message)
{
    ui::GameNotification::show(this, message, ui::GameNotification::Options(0, 2.6f, 100.f));
}

uint64_t PetDialog::featuredRigCount(const network::CharacterProfile& p, uint64_t limit)
{
    return animation::featuredRigCount(p, limit);
}

bool PetDialog::preloadFeaturedRig(const network::CharacterProfile& p, uint64_t index, uint64_t limit)
{
    return animation::preloadFeaturedRig(p, index, limit);
}

// --- Seams of the growth, fate and equipment tabs, which own these states ---

void PetDialog::closeFatePopup() { closeFateDialog(); }

void PetDialog::cancelPendingPowerReport()
{
    // Drops a waiting report instead of sending it. The sum is zeroed too, so the dropped change
    // is not counted in a later report.
    unschedule(PetExpPowerNotificationKey);
    pendingExpPowerChange = 0;
}

} // namespace qarn::pet
