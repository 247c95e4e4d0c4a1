// Animations arrive in downloaded packages: the ANIBIN1 reader must refuse, never crash, and a
// timeline it accepts must lay out and play whatever numbers its header holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "math/CCGeometry.h"

// Wraps the input as the single file of an asset, builds a player from it and, if accepted, runs
// the layout setters and a few updates.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qarn::animation::BinAnimationPlayer;
    {
        // Autoreleased objects are freed when this block ends, before the cache is cleared below.
        cocos2d::AutoreleasePool pool;
        qarn::assets::MaterializedAsset asset;
        asset.assetId = "fuzz";
        asset.bundleId = "fuzz";
        asset.sourceGroup = "ani";
        asset.logicalPath = "/assets/ani/fuzz.bin";
        asset.files["animation.bin"] = qarn::assets::AssetBinFile{
            "animation.bin", "animation", "application/octet-stream", std::vector<uint8_t>(data, data + size)};
        // The role must name a key of the files map, here the entry filled just above.
        asset.roles["animation"] = "animation.bin";
        std::string error;
        if (BinAnimationPlayer* player = BinAnimationPlayer::create(asset, &error)) {
            player->setDisplaySize(cocos2d::Size(64, 48));
            player->getVisibleBoundsCenterOffset();
            player->setFillVisibleFrame(true, true);
            player->setRotate180(true);
            player->setFitVisibleBounds(true);
            player->getVisibleBoundsAnchorPosition(cocos2d::Vec2(0.5f, 1));
            player->setLoop(false);
            // Four steps of 0.25 play one second with looping off.
            for (int i = 0; i < 4; ++i)
                player->update(0.25f);
        }
    }
    // The cache is static and the asset ids repeat for every input, so it is emptied between runs.
    BinAnimationPlayer::clearMemoryCache();
    return 0;
}
