/*
 * Takes reward ids, an icon path and a name and opens a matching popup, or takes a list of granted
 * rewards and shows toasts and a grid. A tap on the area made by bindRewardInfo carries its copied
 * slot data into showRewardInfo, which chooses between the pet preview and the item dialog.
 * showActivityClaimRewards filters and converts an activity's rewards, then hands them to
 * showItemRewardPresentation. Open popups are tracked by node name on the parent, so the names set
 * here are what stops a second one. The pet preview and the grid come from callbacks in
 * popupPresenters(); where one is not set, that piece is skipped.
 */
#include "ui/RewardInfoPopups.h"

#include <algorithm>
#include <set>

#include "animation/PetHandbook.h"
#include "core/audio/AudioService.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "records/BattleRoom.h"
#include "records/DailyActivityState.h"
#include "ui/BaseDialog.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"
#include "ui/RewardNotification.h"
#include "ui/UILayout.h"

namespace qarn::ui {

namespace {

namespace vi = localization::vi;
using localization::localVi;

constexpr const char* kPetPreviewName = "pet-handbook-preview";

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The name of a currency reward that came without one, by its icon.
std::string currencyName(const std::string& iconPath)
{
    // The slash and the extension keep "/1.bin" from matching a path such as "/11.bin"; the img
    // names match anywhere in the path. A path that matches no case gives an empty name.
    if (contains(iconPath, "/1.bin") || contains(iconPath, "img9407"))
        return localVi[vi::kCurrencyDiamond];
    if (contains(iconPath, "/2.bin") || contains(iconPath, "img9408"))
        return localVi[vi::kCurrencyCoin];
    if (contains(iconPath, "/6.bin") || contains(iconPath, "img9405"))
        return localVi[vi::kRewardStamina];
    if (contains(iconPath, "img9406"))
        return localVi[vi::kRewardWill];
    return {};
}

// Handbook entries hold texts of static lifetime; the names of pets the handbook lacks are kept
// for the run, once each, so a preview may keep its entry.
const char* lastingText(const std::string& text)
{
    static std::set<std::string> s_texts;
    // A set never moves its elements, so the pointer stays valid while later names are added. A
    // repeated name finds the stored copy and returns the same pointer.
    return s_texts.insert(text).first->c_str();
}

const pet::PetHandbookEntry* handbookEntry(int32_t templateId)
{
    for (const pet::PetHandbookEntry& entry : pet::allHandbookPets())
        if (entry.templateId == templateId)
            return &entry;
    return nullptr;
}

} // namespace

void showRewardInfo(cocos2d::Node* parent, int32_t templateId, int32_t itemType, bool isPet, int32_t rankId,
                    const std::string& iconPath, const std::string& name)
{
    if (!parent || parent->getChildByName(kPetPreviewName) || parent->getChildByName(ItemInfoDialog::kNodeName))
        return;
    // Starts at 600 and rises above the highest child: a child at z 800 puts the popup at 801.
    int z = 600;
    for (cocos2d::Node* child : parent->getChildren())
        z = std::max(z, child->getLocalZOrder() + 1);
    const network::CharacterProfile& profile = network::GameApiClient::instance().session().profile;

    bool pet = isPet;
    // A reward not flagged as a pet still counts as one when its item type is 0 and the handbook
    // knows its template id.
    if (!pet && itemType == 0 && templateId > 0 && handbookEntry(templateId))
        pet = true;
    // A pet without a positive template id cannot be looked up and goes on to the item dialog.
    // Every other pet ends in this branch, whether or not a preview was made.
    if (pet && templateId > 0) {
        const pet::PetHandbookEntry* known = handbookEntry(templateId);
        // For a pet the handbook lacks, the entry is built from the reward itself, its name
        // filling both text fields through lastingText, because the entry holds bare pointers and
        // name may be gone while the preview is open.
        const pet::PetHandbookEntry entry = known ? *known
                                                  : pet::PetHandbookEntry(templateId, lastingText(name),
                                                                          lastingText(name), rankId, "", 0, "", 1.0f);
        const auto& presenter = popupPresenters().petHandbookPreview;
        if (BaseDialog* preview = presenter ? presenter(entry, profile) : nullptr) {
            // A name the presenter has already given the dialog is kept.
            if (preview->getName().empty())
                preview->setName(kPetPreviewName);
            preview->show(parent, z);
        }
        return;
    }

    std::string displayName = name;
    if (templateId < 1 && displayName.empty())
        displayName = currencyName(iconPath);
    // Local copies, because the resolver below receives pointers and may replace the type, rank
    // and icon. The petId and rank outputs are not read afterwards.
    int32_t type = itemType;
    int32_t resolvedRank = rankId;
    std::string resolvedIcon = iconPath;
    int32_t petId = 0;
    std::string rank;
    resolveCanonicalSlotItemMetadata(templateId, false, &type, &petId, &resolvedRank, &rank, &resolvedIcon);

    ItemInfoData data =
        ItemInfoDialog::fromProfile(profile, templateId, displayName, resolvedRank, resolvedIcon, std::string());
    // Only a positive type replaces the one fromProfile put into the data.
    if (type > 0)
        data.itemType = type;
    // Without a template id there is no item to count in the profile, as with a plain currency, so
    // the owned details are hidden.
    if (templateId < 1) {
        data.showOwnedDetails = false;
        data.ownedCount = -1;
    }
    ItemInfoDialog* dialog = ItemInfoDialog::create(data, nullptr, nullptr);
    if (!dialog)
        return;
    // The check at the top of this function looks for this name.
    dialog->setName(ItemInfoDialog::kNodeName);
    dialog->setAdventureSourceProfile(profile);
    parent->addChild(dialog, z);
    dialog->present();
}

void bindRewardInfo(cocos2d::Node* slotParent, cocos2d::Node* host, float size, const cocos2d::Vec2& position,
                    const CollectionSlotData& data, const std::string& name)
{
    if (!slotParent || !host)
        return;
    auto* hit = cocos2d::ui::Layout::create();
    hit->setName("reward-info-hit");
    hit->setContentSize(cocos2d::Size(size, size));
    hit->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    hit->setPosition(position);
    hit->setTouchEnabled(true);
    hit->setSwallowTouches(false);
    hit->setPropagateTouchEvents(true);
    // data and name are copied into the listener, but host is kept as a plain pointer, so host
    // must still exist whenever the slot can be tapped.
    hit->addTouchEventListener(
        [host, data, name](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
            auto* widget = dynamic_cast<cocos2d::ui::Widget*>(sender);
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED || !widget)
                return;
            // Tells a tap from a scroll: a finger moving by (4, 4) travels about 5.7 points and
            // opens the popup, one moving by (6, 8) travels 10 and does not.
            if (widget->getTouchEndPosition().distance(widget->getTouchBeganPosition()) > 8.0f)
                return;
            audio::AudioService::instance().playUiClick();
            showRewardInfo(host, data.templateId, data.itemType, data.isPet, data.rankId, data.iconPath, name);
        });
    slotParent->addChild(hit, 100);
}

CollectionSlotVisual* addRewardSlotVisual(cocos2d::Node* parent, int32_t templateId, int32_t itemType, int32_t petId,
                                          int32_t rankId, bool isPet, const std::string& iconPath, float displaySize,
                                          const CollectionSlotVisual::SpriteLoader& spriteLoader)
{
    // Fields not assigned here, such as level and quantityText, keep their defaults.
    CollectionSlotData data;
    data.templateId = templateId;
    data.itemType = itemType;
    data.petId = petId;
    data.rankId = rankId;
    data.isPet = isPet;
    data.iconPath = iconPath;
    return addCollectionSlotVisual(parent, data, displaySize, cocos2d::Vec2::ZERO, spriteLoader, 1);
}

void showItemRewardPresentation(cocos2d::Node* parent, const std::vector<network::AdventureBattleReward>& rewards,
                                const std::string& nodeName)
{
    if (!parent || rewards.empty() || parent->getChildByName(nodeName))
        return;
    // The toasts do not depend on the presenter, so they appear even when no grid can be made.
    RewardNotification::show(parent, rewards);
    const auto& presenter = popupPresenters().sweepRewards;
    if (cocos2d::Node* grid = presenter ? presenter(rewards, nullptr, false, std::string()) : nullptr) {
        // While a grid with this name is on the parent, a further call returns early and shows no
        // toasts either.
        grid->setName(nodeName);
        parent->addChild(grid, 800);
    }
}

void showActivityClaimRewards(cocos2d::Node* parent, const network::DailyActivity& activity)
{
    std::vector<network::AdventureBattleReward> list;
    for (const network::DailyActivity::Reward& reward : activity.rewards) {
        if (reward.quantity <= 0)
            continue;
        network::AdventureBattleReward granted;
        granted.rewardType = reward.rewardType;
        granted.quantity = reward.quantity;
        granted.templateId = reward.templateId;
        granted.itemType = reward.itemType;
        granted.petId = reward.petId;
        granted.rankId = reward.rankId;
        granted.name = reward.name;
        granted.iconPath = reward.iconPath;
        list.push_back(granted);
    }
    // If every reward was dropped above, the list is empty and the call shows nothing.
    showItemRewardPresentation(parent, list, "vip-reward-dialog");
}

} // namespace qarn::ui
