/*
 * Picks a card's frame from rank and title level and builds the player that shows it. preloadAll
 * decodes both animations ahead of time, and createAnimation looks for such a decoded timeline
 * first, falling back to the downloaded asset and then to the shipped one. A null path or an
 * unusable size gives null, which callers must accept as a card without an animated frame.
 */
#include "animation/PetStarFrameEffect.h"

#include <algorithm>
#include <string>

#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"

namespace qarn::pet {

namespace {

constexpr const char* kRankSevenFrame = "/assets/ani/71109.bin";
constexpr const char* kTitleFrame = "/assets/ani/5800.bin";

const char* const kTitleFrameAssets[] = {"img2083", "img2084", "img2085", "img2086", "img2087",
                                         "img2088", "img2089", "img2090", "img2091", "img2092"};

} // namespace

const char* PetStarFrameEffect::animationPathForRank(int rankId)
{
    return rankId == 7 ? kRankSevenFrame : nullptr;
}

const char* PetStarFrameEffect::animationPathForPet(int rankId, int titleLevel)
{
    // The title level outranks the rank: rank 7 with title level 1 gets the title frame, rank 7
    // with level 0 the rank frame, and rank 6 with level 0 none.
    return titleLevel > 0 ? kTitleFrame : animationPathForRank(rankId);
}

cocos2d::Node* PetStarFrameEffect::createAnimation(const char* path, const cocos2d::Size& size)
{
    // The negated comparisons also reject NaN, which a test for <= 0 would let through.
    if (!path || !(size.width > 0) || !(size.height > 0))
        return nullptr;
    std::string error;
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path, &error);
    if (!player) {
        assets::MaterializedAsset asset;
        error.clear();
        if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
            std::string bootstrapError;
            if (!assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &bootstrapError)) {
                cocos2d::log("Pet rank frame animation unavailable (%s): %s", path,
                             (error.empty() ? bootstrapError : error + "; " + bootstrapError).c_str());
                return nullptr;
            }
        }
        // The shipped copy is a substitute for a file that could not be obtained, not for one that
        // fails to decode; that case returns null.
        player = animation::BinAnimationPlayer::create(asset, &error);
        if (!player)
            return nullptr;
    }
    // Fractions of a unit are raised to 1, so a size of 0.4 x 50 is displayed as 1 x 50.
    player->setDisplaySize(cocos2d::Size(std::max(1.0f, size.width), std::max(1.0f, size.height)));
    player->setFillVisibleFrame(true, false);
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    return player;
}

cocos2d::Node* PetStarFrameEffect::createForProgression(int rankId, int titleLevel, const cocos2d::Size& size)
{
    return createAnimation(animationPathForPet(rankId, titleLevel), size);
}

// Level 1 reads index 0, and level 14 is capped to 10 and reads index 9, the last entry.
const char* PetStarFrameEffect::frameAssetForTitleLevel(int titleLevel)
{
    if (titleLevel < 1)
        return nullptr;
    return kTitleFrameAssets[std::min(titleLevel, 10) - 1];
}

bool PetStarFrameEffect::preloadAll()
{
    bool all = true;
    for (const char* path : {kRankSevenFrame, kTitleFrame}) {
        assets::MaterializedAsset asset;
        std::string error;
        bool done = false;
        if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
            // A downloaded asset that does not decode is not replaced by the shipped one.
            done = animation::BinAnimationPlayer::preload(asset, &error);
        } else {
            assets::MaterializedAsset shipped;
            std::string shippedError;
            if (assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &shipped, &shippedError))
                done = animation::BinAnimationPlayer::preload(shipped, &shippedError);
            // Both reasons are joined for the log line below, which is written only if the shipped
            // copy did not load either.
            error += (error.empty() ? "" : "; ") + shippedError;
        }
        if (!done) {
            cocos2d::log("Pet rank frame preload failed (%s): %s", path, error.c_str());
            all = false;
        }
    }
    return all;
}

void PetStarFrameEffect::setRunning(cocos2d::Node* node, bool running)
{
    // The cast gives null for a null node as well as for another node type, so neither needs its
    // own check.
    if (auto* player = dynamic_cast<animation::BinAnimationPlayer*>(node))
        player->setPaused(!running);
}

} // namespace qarn::pet
