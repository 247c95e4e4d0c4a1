// The ascension tab: the tier now and next, five growth values before and after, the skill the
// next tiers open, and the cost with the auto-sweep and ascend buttons, or why the pet cannot rise;
// and the auto sweep for VIP players, whose rewards are read leniently from the raw reply.
#include <algorithm>
#include <cmath>
#include <rapidjson/document.h>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCScheduler.h"
#include "core/SafeRef.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/pet/PetDialog.h"
#include "features/pet/StatComparisonRows.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/VipGate.h"
#include "ui/WaitingOverlays.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

const char* petAscensionText(int index) { return localization::localVi[index]; }

// The order must match the now and next arrays in renderAscension, since one loop index reads all
// three. A swap here would put a stat's name beside another stat's numbers.
constexpr std::size_t kStatNames[5] = {vi::kStatHp, vi::kStatAttack, vi::kStatPhysicalDefense, vi::kStatMagicDefense,
                                        vi::kStatSpeed};
// In seconds, as scheduleOnce counts its delay. Running out only frees the dialog; the request
// itself is not cancelled, and its reply is still handled.
constexpr float kAutoSweepTimeout = 5;
const cocos2d::Color4B kShort(211, 68, 52, 255);
const cocos2d::Color4B kEnough(58, 143, 62, 255);
const cocos2d::Color4B kMaxText(205, 84, 46, 255);

// Rounds to the nearest whole number, halves away from zero, so 12.5 gives "13". The cast to an
// integer matters because std::to_string on a double would print six decimals.
std::string roundedText(double value) { return std::to_string(static_cast<long long>(std::llround(value))); }

// A negative tier is drawn as "+0". The current and the next number share one node name, so a
// lookup by that name cannot tell them apart.
void addTierNumber(cocos2d::Node* layer, int tier, float x)
{
    if (auto* number = ui::KernalNumber::create("/assets/kernal/digit0.bin", "+" + std::to_string(std::max(0, tier)),
                                                34)) {
        number->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        number->setPosition(x, 310);
        number->setName("pet-ascension-tier");
        layer->addChild(number, 3);
    }
}

// The name of the first skill of category 4 in the order of the pet's skill ids that is not passive.
std::string unlockedSkillName(const network::CharacterPet& pet)
{
    const std::vector<int32_t>& passive = pet.info.passiveSkillIds;
    // The outer loop runs over skillIds, so their order decides and not the order of skillDetails.
    // With skillIds {7, 9}, both of category 4, and 7 in the passive list, the result is the name
    // of 9. An id without matching details is passed over.
    for (int32_t id : pet.skillIds) {
        const auto skill =
            std::find_if(pet.skillDetails.begin(), pet.skillDetails.end(), [id](const network::CharacterPetSkill& s) {
                return s.skillId == id && s.categoryId == 4;
            });
        if (skill != pet.skillDetails.end() && std::find(passive.begin(), passive.end(), id) == passive.end())
            return skill->name;
    }
    // Empty means no skill qualifies, and renderAscension then leaves the unlock line out.
    return std::string();
}

// The rewards of a raw sweep reply: each object with a string "rewardType" and an integer
// "quantity"; optional keys only when of their type; anything else skipped.
std::vector<network::AdventureBattleReward> sweepRewards(const std::string& body)
{
    // A reply that cannot be parsed, has no "rewards" array or holds no usable entry ends in an
    // empty list. The caller cannot tell these cases apart: it opens no reward dialog but still
    // refreshes the profile.
    std::vector<network::AdventureBattleReward> rewards;
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    // The object test has to come before FindMember, which rapidjson permits only on an object.
    if (doc.HasParseError() || !doc.IsObject())
        return rewards;
    const auto list = doc.FindMember("rewards");
    if (list == doc.MemberEnd() || !list->value.IsArray())
        return rewards;
    for (const rapidjson::Value& entry : list->value.GetArray()) {
        if (!entry.IsObject())
            continue;
        const auto type = entry.FindMember("rewardType");
        const auto quantity = entry.FindMember("quantity");
        // Each MemberEnd test stands before the read of its value, since the end iterator must not
        // be dereferenced. IsInt64 is strict: 3 passes, while 3.5 and "3" drop the whole entry.
        // Zero and negative quantities are kept.
        if (type == entry.MemberEnd() || !type->value.IsString() || quantity == entry.MemberEnd() ||
            !quantity->value.IsInt64())
            continue;
        network::AdventureBattleReward reward;
        reward.rewardType = type->value.GetString();
        reward.quantity = quantity->value.GetInt64();
        // A missing key or one of another type leaves the field at its default, so a bad optional
        // value does not cost the player the sight of the reward.
        const auto string = [&](const char* key, std::string& out) {
            const auto m = entry.FindMember(key);
            if (m != entry.MemberEnd() && m->value.IsString())
                out = m->value.GetString();
        };
        // IsInt also refuses whole numbers outside the 32-bit range, so a large id leaves the
        // default instead of being cut down.
        const auto integer = [&](const char* key, int32_t& out) {
            const auto m = entry.FindMember(key);
            if (m != entry.MemberEnd() && m->value.IsInt())
                out = m->value.GetInt();
        };
        string("name", reward.name);
        string("iconPath", reward.iconPath);
        integer("templateId", reward.templateId);
        integer("rankId", reward.rankId);
        // The JSON key "type" fills itemType; it is separate from the required "rewardType" read
        // above.
        integer("type", reward.itemType);
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

} // namespace

// Only adds nodes to detailLayer and removes none. The tiers, growth rows and skill line are drawn
// for each pet; after that a pet at its maximum gets a message or banner and the method returns,
// while others get the cost, the level requirement and the two buttons.
void PetDialog::renderAscension(const network::CharacterPet& pet)
{
    if (!detailLayer)
        return;
    const network::CharacterPetAscensionUpgrade& upgrade = pet.ascensionUpgrade;
    const int tier = pet.info.ascensionLevel;
    addTierNumber(detailLayer, tier, 140);
    if (cocos2d::Sprite* arrow = createSprite(imagePath("img6518"))) {
        ui::stretch(arrow, 38, 25);
        arrow->setPosition(260, 310);
        detailLayer->addChild(arrow, 2);
    }
    // At the maximum both sides show the same tier: tier 5 gives +5 and +5 there, and +5 and +6
    // otherwise.
    addTierNumber(detailLayer, upgrade.isMaxLevel ? tier : tier + 1, 380);

    const network::CharacterPetAscensionStats& a = pet.ascensionStats;
    const network::CharacterPetAscensionStats& b = pet.nextAscensionStats;
    const double now[5] = {a.hp, a.attack, a.physicalDefense, a.magicDefense, a.speed};
    const double next[5] = {b.hp, b.attack, b.physicalDefense, b.magicDefense, b.speed};
    std::vector<StatComparisonRow> rows;
    for (int i = 0; i < 5; ++i) {
        // The rows go down in steps of 29, at y 277, 248, 219, 190 and 161.
        const float y = 277 - 29 * static_cast<float>(i);
        const std::string name =
            localization::formatText(petAscensionText(vi::kPetGrowthStatLine), petAscensionText(kStatNames[i]));
        // The right-hand anchor makes x 180 the end of the name, so names of different lengths
        // line up on their right edge.
        if (cocos2d::Label* label =
                addLabel(detailLayer, name, 27, cocos2d::Vec2(180, y), cocos2d::Color4B(103, 67, 49, 255)))
            label->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
        cocos2d::Label* value =
            addLabel(detailLayer, roundedText(now[i]), 27, cocos2d::Vec2(270, y), cocos2d::Color4B(91, 64, 55, 255));
        if (value)
            value->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
        cocos2d::Sprite* arrow = createSprite(imagePath("img6518"));
        if (arrow) {
            ui::stretch(arrow, 35, 23);
            arrow->setPosition(300, y);
            detailLayer->addChild(arrow, 2);
        }
        cocos2d::Label* raised =
            addLabel(detailLayer, roundedText(next[i]), 27, cocos2d::Vec2(330, y), cocos2d::Color4B(124, 38, 29, 255));
        if (raised)
            raised->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        // The row is added even if one of its nodes could not be created, so its pointers may be
        // null. The nodes already belong to detailLayer; the row only refers to them.
        rows.emplace_back(value, arrow, raised);
    }
    // Has to follow the loop because it takes all five rows together. The 180 is the x where the
    // stat names end.
    arrangeStatComparisonRows(rows, 180, 490);

    const std::string skill = unlockedSkillName(pet);
    if (!skill.empty()) {
        const std::string line = localization::formatText(petAscensionText(vi::kPetSkillUnlockLine), skill);
        if (cocos2d::Label* label =
                addLabel(detailLayer, line, 27, cocos2d::Vec2(260, 120), cocos2d::Color4B(124, 38, 29, 255)))
            label->setName("pet-ascension-skill");
    }

    if (upgrade.isMaxLevel) {
        const int cap = network::petGrowthCap(pet.rankId);
        // The title message needs all three conditions. With a cap of 10, a rank-eligible pet at
        // tier 8 and thangTuoc 0 gets the message; at tier 10 it gets the banner, or the plain
        // text if the banner image cannot be loaded.
        if (pet.titleAscensionUpgrade.rankEligible && pet.info.thangTuoc < 1 && tier < cap) {
            if (cocos2d::Label* message =
                    addLabel(detailLayer, petAscensionText(vi::kPetAscensionTitleNeeded), 27, cocos2d::Vec2(260, -20), kMaxText)) {
                message->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
                message->setName("pet-ascension-title-message");
            }
        } else if (cocos2d::Sprite* banner = createSprite(imagePath("img7362"))) {
            ui::fitWidth(banner, 368);
            banner->setPosition(260, -20);
            banner->setName("pet-ascension-max");
            detailLayer->addChild(banner, 2);
        } else if (cocos2d::Label* message =
                       addLabel(detailLayer, petAscensionText(vi::kPetMaxLevel), 28, cocos2d::Vec2(260, -20), kMaxText)) {
            message->setName("pet-ascension-max");
        }
        // Keeps the cost slots and both buttons off the tab, since there is no further tier to pay
        // for.
        return;
    }

    if (cocos2d::Sprite* separator = createSprite(imagePath("img7313"))) {
        ui::stretch(separator, 454, 3);
        separator->setPosition(260, 85);
        detailLayer->addChild(separator, 1);
    }
    if (cocos2d::Label* heading = addLabel(detailLayer, petAscensionText(vi::kPetAscensionCostHeading), 26, cocos2d::Vec2(33, 60),
                                           cocos2d::Color4B(103, 67, 49, 255)))
        heading->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // Slots start at x 100 and move right by 110 for each item: 100, 210, 320 and so on. The
    // picture, count and touch area of an item all use the same x.
    float x = 100;
    for (const network::CharacterPetUpgradeItem& item : upgrade.items) {
        ui::CollectionSlotData data;
        data.templateId = item.itemTemplateId;
        data.itemType = item.itemType;
        data.rankId = item.rankId;
        ui::addCollectionSlotVisual(detailLayer, data, 90, cocos2d::Vec2(x, -3), loader, 2);
        const int owned = inventoryQuantity(item.itemTemplateId);
        // Only the printed need is clamped to zero; the colour compares the raw quantity. Owning 3
        // of 5 prints "3/5" in kShort, owning 5 prints "5/5" in kEnough.
        const std::string count = localization::formatText("%d/%d", owned, std::max(0, item.quantity));
        if (cocos2d::Label* label =
                addLabel(detailLayer, count, 22, cocos2d::Vec2(x, -63), owned < item.quantity ? kShort : kEnough))
            label->setName("pet-ascension-count");
        addItemInfoTouch(detailLayer, cocos2d::Vec2(x, -3), cocos2d::Size(94, 94), item.itemTemplateId, item.name,
                         item.rankId);
        x += 110;
    }
    if (cocos2d::Label* requirement = addLabel(detailLayer, formatInt(petAscensionText(vi::kPetRequirementLine),
                                                                      upgrade.requiredPetLevel),
                                               24, cocos2d::Vec2(-10, -138),
                                               pet.info.level < upgrade.requiredPetLevel
                                                   ? kShort
                                                   : cocos2d::Color4B(77, 121, 59, 255))) {
        requirement->setName("pet-ascension-requirement");
        requirement->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        const float width = requirement->getContentSize().width;
        // Shrinks a long translation to fit 198 units and never enlarges a short one: a width of
        // 264 gets the scale 0.75. The left anchor, set before, keeps the line's start in place.
        if (width > 198)
            requirement->setScale(198 / width);
    }
    // The button is there for every player below the maximum tier. The VIP check runs on the tap,
    // inside autoSweepAscension.
    if (cocos2d::MenuItemSprite* sweep = createImageButton(
            imagePath("img7705"), 148, cocos2d::Vec2(282, -138), [this] { autoSweepAscension(); }, detailLayer)) {
        sweep->setName("pet-ascension-sweep");
        const cocos2d::Size size = sweep->getContentSize();
        if (cocos2d::Sprite* caption = createSprite(imagePath("img9938"))) {
            // The caption is a child of the button, so its size and place are worked out from the
            // button's own content size and not in detailLayer coordinates.
            ui::fitWidth(caption, 0.64f * size.width);
            caption->setPosition(0.5f * size.width, 0.5f * size.height + 1);
            sweep->addChild(caption, 2);
        }
    }
    cocos2d::MenuItemSprite* ascend = createImageButton(
        imagePath("img7328"), 148, cocos2d::Vec2(448, -138), [this] { ascendSelectedPet(); }, detailLayer);
    if (!ascend)
        return;
    ascend->setName("pet-ascension-action");
    decoratePriceButton(ascend, imagePath("img9946"), upgrade.coins, "pet-ascension-price");
}

// Locks the dialog, starts a timeout and sends the sweep. Whichever comes first, timeout or reply,
// unlocks it; a good reply then shows the rewards and fetches the profile. The serial number ties
// each callback to the run that started it.
void PetDialog::autoSweepAscension()
{
    const network::CharacterPet* pet = selectedPet();
    if (busy || !pet)
        return;
    // Must stay ahead of busy = true: a refusal returns at once, and nothing would clear the lock
    // or the overlay.
    if (!ui::requireVip(this, profile.vipLevel, 5))
        return;
    busy = true;
    // Suppose run 1 times out and run 2 starts. The late reply of run 1 carries serial 1 against
    // the stored 2, so it cannot stop the timer or remove the overlay of run 2.
    const int serial = ++autoSweepSerial;
    ui::setDataLoading(this, kAutoSweepLoadingName, true);
    memory::SafeRef<PetDialog> timerHold(this);
    scheduleOnce(
        [timerHold, serial](float) {
            PetDialog* dialog = timerHold.get();
            // The timeout leaves the serial as it is, so without a newer run a late reply still
            // counts as current.
            if (dialog->autoSweepSerial != serial)
                return;
            dialog->busy = false;
            ui::setDataLoading(dialog, kAutoSweepLoadingName, false);
            dialog->applyHeldProfile();
        },
        kAutoSweepTimeout, kAutoSweepTimeoutKey);
    memory::SafeRef<PetDialog> self(this);
    // The pet's id and tier are read now, and the callbacks do not use the pet pointer, because a
    // new profile may replace the pets before the reply arrives.
    network::GameApiClient::instance().sweepPetAscension(
        pet->id, pet->info.ascensionLevel,
        [self, serial](bool ok, const std::string& body, const network::ApiError& error) {
            PetDialog* dialog = self.get();
            // A dialog that has left the running scene ignores the reply entirely, including the
            // profile refresh.
            if (!dialog->isRunning())
                return;
            const bool current = dialog->autoSweepSerial == serial;
            if (current) {
                dialog->unschedule(kAutoSweepTimeoutKey);
                dialog->busy = false;
                ui::setDataLoading(dialog, kAutoSweepLoadingName, false);
            }
            if (!ok) {
                dialog->showError(error.displayMessage());
                if (current)
                    dialog->applyHeldProfile();
                return;
            }
            const std::vector<network::AdventureBattleReward> rewards = sweepRewards(body);
            // Rewards are shown even when the reply belongs to an older run; the serial guards
            // only the lock, the timer and the profile.
            if (!rewards.empty()) {
                if (auto* grid = adventure::SweepRewardDialog::create(rewards, nullptr, true, std::string()))
                    dialog->addChild(grid, kSweepRewardZ);
            }
            network::GameApiClient::instance().refreshCharacterProfile(
                dialog->profile.accountId,
                [self, serial](bool refreshed, const network::CharacterProfile& next, const network::ApiError& e) {
                    PetDialog* d = self.get();
                    // Tested again because a new sweep may have begun during the refresh. Its own
                    // refresh will bring the profile, so this one is dropped.
                    if (!d->isRunning() || d->autoSweepSerial != serial)
                        return;
                    if (!refreshed) {
                        d->showError(e.displayMessage());
                        return;
                    }
                    // The new profile with the swept pet kept selected.
                    const int64_t kept = d->selectedPetId;
                    // The pending mark is cleared first, as the profile just fetched takes the
                    // place of the held one.
                    d->heldProfilePending = false;
                    d->applyProfile(next);
                    // Acts only if applyProfile moved the selection and the old pet still exists.
                    // If 41 was selected, applyProfile chose 12 and 41 is in the new list, 41 is
                    // restored. If 41 is gone, 12 stays. The id is set directly, so roster, header
                    // and detail have to be redrawn here.
                    if (kept != d->selectedPetId && std::any_of(next.pets.begin(), next.pets.end(),
                                                                [kept](const auto& p) { return p.id == kept; })) {
                        d->selectedPetId = kept;
                        d->refreshRosterSelection();
                        d->renderHeader();
                        d->renderDetail();
                    }
                });
        });
}

} // namespace qarn::pet
