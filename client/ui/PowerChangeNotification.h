#pragma once
// The combat power banner: a title, the new total counting from the old value and the signed
// difference sliding away from it. Changes that arrive while a dialog holds the banner back are
// coalesced (first old value to latest new value) and shown once nothing holds them. Holders and
// the scene are watched, not retained: a holder that leaves its scene or is destroyed stops
// holding, and a freed scene is forgotten. Game thread only.
#include <cstdint>
#include <map>

#include "2d/CCNode.h"
#include "renderer/CCGroupCommand.h"

namespace cocos2d {
class Scene;
}

namespace qarn::ui {

// The process-wide pending change.
struct PendingPowerChange {
    cocos2d::Scene* scene = nullptr; // weak: cleared when that scene is destroyed
    std::map<cocos2d::Node*, bool> holders; // holder -> released; a holder leaves on exit or destruction
    bool hasChange = false;
    int64_t oldPower = 0;
    int64_t newPower = 0;

    void reset();
};

class PowerChangeNotification {
public:
    struct Options {
        int64_t currentPower; // the new total; negative hides the total
        float seconds; // hold of the difference; the banner stays 0.3 s longer
        float yOffset;
        Options(int64_t currentPower = -1, float seconds = 1.8f, float yOffset = 0.f)
            : currentPower(currentPower)
            , seconds(seconds)
            , yOffset(yOffset)
        {
        }
    };

    static constexpr const char* kNodeName = "__qarn_power_change_notification__";
    static constexpr int kZOrder = 10000;
    static constexpr float kGlobalZOrder = 2000000.f;
    static constexpr const char* kBackdropPath = "/assets/imgs/img9452.bin";
    static constexpr const char* kTitlePath = "/assets/imgs/img9453.bin";
    static constexpr const char* kIncreaseStrip = "/assets/kernal/digit6.bin";
    static constexpr const char* kDecreaseStrip = "/assets/kernal/digit5.bin";
    static constexpr const char* kTotalStrip = "/assets/kernal/digit9.bin";

    static void preload();
    static void enqueue(cocos2d::Node* node, int64_t oldPower, int64_t newPower);
    static void beginHold(cocos2d::Node* node);
    static void pulseHold(cocos2d::Node* node);
    static void endHold(cocos2d::Node* node);
    static void clearPending(cocos2d::Node* node);
    static void show(cocos2d::Node* node, int64_t delta, const Options& options);
    static void dismiss(cocos2d::Node* node);

    // Shows the pending change unless a holder still holds it; every holder then holds again.
    static void flush();

    static PendingPowerChange& pending();
};

// Draws its whole subtree as one render group at its own global z order.
class PowerNotificationLayer : public cocos2d::Node {
public:
    CREATE_FUNC(PowerNotificationLayer);
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

private:
    cocos2d::GroupCommand _group;
};

} // namespace qarn::ui
