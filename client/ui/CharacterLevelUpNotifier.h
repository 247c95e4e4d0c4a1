#pragma once
// Queues every rise of the character's level the profile commit reports and shows, for each in
// turn, the level-up popup on the running scene once that scene is stable and no other level-up
// popup is open. A repeating scheduler step runs only while something is queued. Game thread only.
#include <cstdint>
#include <deque>

namespace qarn::ui {

class CharacterLevelUpPreview;

struct LevelChange {
    int64_t sequence = 0;
    int64_t accountId = 0;
    int64_t characterId = 0;
    int32_t fromLevel = 0;
    int32_t toLevel = 0;
    int32_t battleSlotCount = 0;
};

struct PendingLevelChanges {
    std::deque<LevelChange> queue; // oldest first; the front stays while its popup is shown
    CharacterLevelUpPreview* activePreview = nullptr; // retained
    int64_t nextSequence = 1;
    int64_t accountId = 0;
    int64_t characterId = 0;
    int32_t knownLevel = 0;
    bool pumping = false;
};

class CharacterLevelUpNotifier {
public:
    static constexpr const char* kPumpKey = "character-level-up-preview-pump";
    static constexpr const char* kAutoPreviewName = "character-level-up-auto-preview";
    static constexpr float kPumpInterval = 0.05f;

    // Makes the profile commit report to this notifier (network/LevelUpNoticeHooks.h).
    static void install();
    static void onProfileCommitted(int64_t accountId, int64_t characterId, int32_t previousLevel, int32_t newLevel,
                                   int32_t battleSlotCount);
    static void clear();

    // The two reward amounts shown for the levels after `fromLevel` up to `toLevel`.
    static void rewardSums(int32_t fromLevel, int32_t toLevel, int32_t* first, int32_t* second);

    static PendingLevelChanges& pending();

private:
    static void startPump();
    static void stopPump();
    static void pump(float dt);
    static void releaseActive();
};

} // namespace qarn::ui
