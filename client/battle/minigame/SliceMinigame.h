#pragma once
// The element-slice minigame shown over the battle when the player's pet casts its special skill:
// seven targets fall (five of the pet's element, the 3rd and the 6th bombs) and every element cut
// with one finger earns a star. The game lives in its own layer; the battle scene only starts it,
// keeps its finish step for the skip button and receives the star count once.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
class Sprite;
} // namespace cocos2d

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::battle {

inline constexpr const char* kSliceGameNodeName = "battle-element-slice-game";
inline constexpr const char* kSliceElementNodeName = "battle-slice-element";
inline constexpr const char* kSliceBombNodeName = "battle-slice-bomb";
inline constexpr const char* kSliceUpdateKey = "element-slice-update";

inline constexpr int32_t kSliceTargetCount = 7;
inline constexpr int32_t kSliceMaxScore = 5;
inline constexpr float kSliceSpawnInterval = 0.42f;
inline constexpr float kSliceMaxFrameStep = 0.05f;
inline constexpr float kSliceGravity = -450.0f;
inline constexpr float kSliceHitRadius = 52.32f;
inline constexpr int kSliceGameZ = 36;
inline constexpr int kSliceTargetZ = 8;
inline constexpr int kSliceEffectZ = 18;
inline constexpr int kSliceTrailZ = 20;
inline constexpr int kSliceBonusLabelZ = 22;

// Where the game's pictures and effects come from. The scene passes its own effect builder (it
// prefers the preloaded animations); the defaults read the remote asset store.
struct SliceGameAssets {
    // A sprite of the picture at a logical path, or null when it cannot be loaded.
    std::function<cocos2d::Sprite*(const std::string& logicalPath)> sprite;
    // A one-shot player of the animation at a logical path, shown as a square of displaySize at
    // position and already added to parent; null (having logged why) when it cannot be built.
    std::function<animation::BinAnimationPlayer*(const std::string& logicalPath, float displaySize,
                                                 const cocos2d::Vec2& position, cocos2d::Node* parent)>
        effect;
};
SliceGameAssets defaultSliceGameAssets();

// Uniform in [0, 1); the game draws three values per target (x, horizontal, vertical speed).
using SliceRandom = std::function<float()>;
// A deterministic source for a seed (the same seed gives the same game).
SliceRandom seededSliceRandom(uint32_t seed);

struct SliceTarget {
    cocos2d::Node* node = nullptr; // null once sliced or fallen out
    cocos2d::Vec2 velocity; // points per second
    float hitRadius = kSliceHitRadius;
    bool bomb = false;
};

// What the battle scene hands the game when it opens it.
struct SliceGameSetup {
    cocos2d::Node* parent = nullptr; // the scene
    cocos2d::Size viewSize;
    cocos2d::Vec2 viewCenter;
    int32_t elementClass = 0;
    float timeScale = 1.0f; // of the battle speed, taken once
    float speedMultiplier = 1.0f;
    int32_t bonusPercent = 0; // damage bonus per star; shown over each cut element when above 0
    SliceRandom random;
    SliceGameAssets assets;
    // The scene forgets the finish step it keeps for the skip button.
    std::function<void()> clearFinishHook;
};

// One game, shared by every step of it (the update, the touch handlers, the actions on the root).
struct SliceGameState {
    cocos2d::Node* root = nullptr; // cleared when the root goes away
    std::vector<SliceTarget> targets; // in spawn order
    std::array<cocos2d::Sprite*, kSliceMaxScore> filledStars{};
    cocos2d::Vec2 lastPoint;
    float spawnTimer = kSliceSpawnInterval; // the first target comes on the first frame
    int32_t spawnedCount = 0;
    int32_t score = 0;
    int32_t activeTouchId = -1;
    bool finished = false;
    std::function<void(int32_t)> onFinished;

    SliceGameSetup setup;
    std::string elementImagePath;
};

// The element token of an element class (1..4), or empty for any other class.
std::string sliceElementImagePath(int32_t elementClass);

// Squared distance from p to the segment [a, b].
float distanceSquaredToSegment(const cocos2d::Vec2& p, const cocos2d::Vec2& a, const cocos2d::Vec2& b);

// Opens the game in setup.parent. For an element class outside 1..4 (or no parent) nothing is shown,
// onFinished(0) runs at once and the result is null. onFinished runs exactly once, after the game's
// layer has left the scene.
std::shared_ptr<SliceGameState> showElementSliceMinigame(SliceGameSetup setup, std::function<void(int32_t)> onFinished);

// The steps of a running game.
void updateSliceGame(const std::shared_ptr<SliceGameState>& state, float dt);
void spawnSliceTarget(const std::shared_ptr<SliceGameState>& state);
// Ends the game at once with the stars so far (the skip button); a second call does nothing.
void finishSliceGame(const std::shared_ptr<SliceGameState>& state);
// The finish step as the scene keeps it: it does not keep the game alive.
std::function<void()> sliceFinishStep(const std::shared_ptr<SliceGameState>& state);

} // namespace qarn::battle
