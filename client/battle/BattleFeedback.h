// The floating HP numbers of the battle: the timing of one number, the per-side queue that keeps
// numbers readable, and the choreography of a number, of a replaced number and of a critical burst.
// Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace cocos2d {
class Node;
}

namespace qarn::battle::feedback {

struct HpNumberTiming {
    float startScale = 0.48f;
    float popScale = 1.25f;
    float settleScale = 1.0f;
    float popInSeconds = 0.16f;
    float settleSeconds = 0.12f;
    float fadeInSeconds = 0.08f;
    float holdSeconds = 0.78f;
    float fadeOutSeconds = 0.2f;
    float echoSeconds = 0.3f;
    float echoStartScale = 0.4f;
    float echoEndScale = 1.05f;
    uint8_t echoOpacity = 110;
    float startOffsetY = -32.0f;
    float echoStartOffsetY = -58.0f;
    float echoEndOffsetY = -12.0f;
    float holdRise = 18.0f;
    float fadeRise = 64.0f;
    float retireSeconds = 0.24f;
    float retireRise = 76.0f;

    float lifetimeSeconds() const { return popInSeconds + settleSeconds + holdSeconds + fadeOutSeconds; }
    // How long the number keeps its side's queue: its whole life, or only its pop-in and settle.
    float readableSeconds(bool full) const { return full ? lifetimeSeconds() : popInSeconds + settleSeconds; }
};

HpNumberTiming hpNumberTiming(bool healing);
// The numbers of a critical burst: faster, with a short hold for every number but the last.
HpNumberTiming criticalHpNumberTiming(bool moreToCome);

struct HpNumberCue {
    float delay = 0.0f;
    float duration = 0.0f;
};

struct CriticalNumberTiming {
    float stepSeconds = 0.1f;
    float extraSeconds = 0.1f;
};

// Per side (the player's, the enemy's), the steady-clock second from which its next number may start.
class HpNumberQueue {
public:
    void reset(bool opponent) { readyAt[opponent ? 1 : 0] = 0.0; }
    double pendingDelay(bool opponent, double now) const;
    // A change of 0 gives an empty cue and leaves the queue as it was.
    HpNumberCue schedule(bool opponent, int64_t delta, double now, float timeScale);

    std::array<double, 2> readyAt{};
};

// Pops, settles, holds and floats away the main number, with the echo behind it; the container
// removes itself at the end of the number's life. Every duration is multiplied by the time scale.
void animateHpNumber(cocos2d::Node* container, cocos2d::Node* mainNumber, cocos2d::Node* echoNumber,
                     const HpNumberTiming& timing, float timeScale);
// Pushes a number out upwards when a newer one takes its place.
void retireHpNumber(cocos2d::Node* container, float timeScale, const HpNumberTiming& timing);
// Shows the values one after another, the last with an echo and the long hold, then removes the
// container. Not scaled by the battle speed. A factory that gives null shows nothing for that value.
void animateCriticalNumberBurst(cocos2d::Node* container, const std::vector<int64_t>& values,
                                std::function<cocos2d::Node*(int64_t)> makeNumber, float initialDelay);

} // namespace qarn::battle::feedback
