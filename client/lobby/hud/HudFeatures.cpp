/*
 * Holds the icon tables of the four HUD regions and decides what a tap on an icon leads to.
 * hudFeatureSlots hands out a region's table and findHudFeatureSlot searches those same tables by
 * key. The slot carries the fallback level and flag, which answerFeatureTap and hudFeatureOpen
 * pass to the server catalogue together with the character's level. The first turns the result
 * into a launch or a notice, the second into a plain yes or no.
 */
#include "lobby/hud/HudFeatures.h"

#include "core/ServerCatalogStorage.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"

namespace qarn::lobby {

namespace {

using localization::localVi;

HudFeatureSlot slot(const char* key, const char* icon, const char* title, int32_t level, bool implemented, float size)
{
    return HudFeatureSlot{key, icon, title, level, implemented, size};
}

} // namespace

const std::vector<HudFeatureSlot>& hudFeatureSlots(HudRegion region)
{
    // All four tables are built on the first call, whichever region is asked for, and stay
    // unchanged until the program ends. References and slot pointers into them can therefore be
    // kept. The titles are copied at that moment.
    static const std::vector<HudFeatureSlot> kTop = {
        slot("top_up", "img9422", localVi[localization::vi::kTopUp], 1, true, 88.f),
        slot("shop", "img9419", localVi[localization::vi::kShop], 1, true, 88.f),
        slot("leaderboard", "img9425", localVi[localization::vi::kLeaderboard], 1, true, 88.f),
        slot("announcement", "img9423", localVi[localization::vi::kAnnouncements], 1, false, 88.f),
        slot("activities", "img9424", localVi[localization::vi::kActivities], 1, true, 88.f),
        slot("social", "img9426", localVi[localization::vi::kSocial], 1, true, 88.f),
        slot("seven_day_event", "img9478", localVi[localization::vi::kSevenDayEvent], 1, true, 88.f),
    };
    static const std::vector<HudFeatureSlot> kLeft = {
        slot("ball_machine", "img9418", localVi[localization::vi::kBallMachine], 1, true, 96.f),
        slot("duck_incubator", "img9420", localVi[localization::vi::kDuckIncubator], 11, true, 92.f),
        slot("equipment_forge", "img9468", localVi[localization::vi::kForge], 23, true, 92.f),
        slot("garden", "img13024", localVi[localization::vi::kGarden], 21, false, 92.f),
    };
    static const std::vector<HudFeatureSlot> kRight = {
        slot("pets", "img9439", localVi[localization::vi::kSpirits], 1, true, 92.f),
        slot("inventory", "img9442", localVi[localization::vi::kBag], 1, true, 92.f),
        slot("guardian", "img9440", localVi[localization::vi::kGuardianPet], 13, true, 96.f),
        slot("quest", "img9431", localVi[localization::vi::kQuests], 3, true, 96.f),
        slot("pet_formation", "img9446", localVi[localization::vi::kFormation], 1, true, 92.f),
        slot("alchemy", "img9434", "Luyện kim", 14, true, 108.f),
    };
    static const std::vector<HudFeatureSlot> kBottom = {
        slot("arena", "img9444", localVi[localization::vi::kArena], 12, true, 96.f),
        slot("clan", "img9499", localVi[localization::vi::kClan], 24, true, 96.f),
        slot("challenge", "img9445", localVi[localization::vi::kChallenge], 1, true, 96.f),
        slot("adventure", "img9443", localVi[localization::vi::kAdventure], 1, true, 96.f),
    };
    switch (region) {
    case HudRegion::Top: return kTop;
    case HudRegion::Left: return kLeft;
    case HudRegion::Right: return kRight;
    // Bottom leaves the switch and shares the final return with a value outside the enum, so every
    // path returns a table.
    case HudRegion::Bottom: break;
    }
    return kBottom;
}

const HudFeatureSlot* findHudFeatureSlot(const std::string& key)
{
    for (HudRegion region : {HudRegion::Top, HudRegion::Left, HudRegion::Right, HudRegion::Bottom}) {
        // The loop variable has to be a reference: the address returned below must point into the
        // static table, not at a copy that dies with the loop.
        for (const HudFeatureSlot& s : hudFeatureSlots(region)) {
            if (s.key == key)
                return &s;
        }
    }
    return nullptr;
}

std::string hudIconName(HudRegion region, const std::string& key)
{
    switch (region) {
    case HudRegion::Top: return "lobby-top-action-" + key;
    case HudRegion::Left: return "lobby-left-action-" + key;
    case HudRegion::Right: return "lobby-right-action-" + key;
    case HudRegion::Bottom: break;
    }
    return "lobby-bottom-action-" + key;
}

const char* featurePendingText() { return localVi[localization::vi::kFeatureInProgress]; }

FeatureTapAnswer answerFeatureTap(const HudFeatureSlot& slot, int32_t level)
{
    // Starts as no launch with an empty notice; each path below sets one of the two before it
    // returns.
    FeatureTapAnswer answer;
    // The shop, and the clan list behind its own gate, always launch.
    if (slot.key == "shop" || slot.key == "clan") {
        answer.launch = true;
        return answer;
    }
    const server::ServerFeatureAccess access = server::ServerCatalogStorage::instance().featureAccess(
        slot.key, level, slot.fallbackUnlockLevel, slot.implemented, slot.implemented);
    // Tested before the level, so a feature that is not ready gives the pending notice even to a
    // character far above its unlock level.
    if (!access.implemented || !access.enabled) {
        answer.notice = featurePendingText();
        return answer;
    }
    if (access.levelReached) {
        answer.launch = true;
        return answer;
    }
    // The catalogue's own message takes precedence over the sentence built below.
    if (!access.message.empty()) {
        answer.notice = access.message;
        return answer;
    }
    // With an unlock level of 3 and no message, a level 2 character reads "Cấp 3 mở " followed by
    // the slot's title.
    answer.notice = localization::formatText("Cấp %d mở %s.", access.unlockLevel, slot.title);
    return answer;
}

// Has no shortcut for "shop" and "clan", so it can answer false for a slot whose tap still
// launches.
bool hudFeatureOpen(const HudFeatureSlot& slot, int32_t level)
{
    return server::ServerCatalogStorage::instance()
        .featureAccess(slot.key, level, slot.fallbackUnlockLevel, slot.implemented, slot.implemented)
        .canOpen();
}

} // namespace qarn::lobby
