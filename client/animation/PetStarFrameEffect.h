#pragma once
// The decoration of a pet card for its progression: the animated frame of the highest rank or of
// any title level, and the still frame image of each title level. Static functions only; game
// thread only.

#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
}

namespace qarn::pet {

class PetStarFrameEffect {
public:
    PetStarFrameEffect() = delete;

    // "/assets/ani/71109.bin" for rank 7, else null.
    static const char* animationPathForRank(int rankId);
    // "/assets/ani/5800.bin" with a title level above 0, else the rank's; null: no animated frame.
    static const char* animationPathForPet(int rankId, int titleLevel);
    // A centred animation player of the path at the size, or null.
    static cocos2d::Node* createAnimation(const char* path, const cocos2d::Size& size);
    static cocos2d::Node* createForProgression(int rankId, int titleLevel, const cocos2d::Size& size);
    // The frame image key of title levels 1..10 ("img2083".."img2092", above 10 the tenth); null below 1.
    static const char* frameAssetForTitleLevel(int titleLevel);
    // Decodes both animations into the shared cache; false when either failed (both are tried).
    static bool preloadAll();
    // Pauses or resumes an animation player; any other node, and null, is left alone.
    static void setRunning(cocos2d::Node* node, bool running);
};

} // namespace qarn::pet
