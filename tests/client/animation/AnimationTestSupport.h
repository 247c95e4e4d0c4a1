#pragma once
// Fixtures of the animation and rig tests: assets made by the content tool, a running scene on
// the virtual clock, and a teardown that empties the shared caches the tests touch.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "anim/AnimationWriter.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "rig/RigRecipe.h"
#include "rig/RigWriter.h"
#include "testing/EngineHarness.h"

namespace animtest {

namespace anim = qarn::tools::anim;
namespace rig = qarn::tools::rig;
using qarn::animation::BinAnimationPlayer;
using qarn::assets::MaterializedAsset;

// A name no other test of the process uses: caches keyed by name never mix tests.
inline std::string uniqueName(const std::string& tag)
{
    static std::atomic<int> counter{0};
    return tag + std::to_string(++counter);
}

inline MaterializedAsset assetWithFiles(const std::string& id, const std::string& sourceGroup,
                                        const std::vector<std::pair<std::string, std::vector<uint8_t>>>& roles,
                                        const std::string& logicalPath = "")
{
    MaterializedAsset asset;
    asset.assetId = id;
    asset.bundleId = id;
    asset.sourceGroup = sourceGroup;
    asset.logicalPath = logicalPath;
    for (const auto& [role, bytes] : roles) {
        const std::string name = id + "." + role;
        asset.files[name] = qarn::assets::AssetBinFile{name, role, "application/octet-stream", bytes};
        asset.roles[role] = name;
    }
    return asset;
}

inline MaterializedAsset animationAsset(const std::string& id, const std::vector<uint8_t>& bytes,
                                        const std::string& logicalPath = "")
{
    MaterializedAsset asset = assetWithFiles(id, "ani", {{"animation", bytes}}, logicalPath);
    asset.kind = "animation";
    return asset;
}

inline std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

inline rig::RigSpec templateRig(const std::string& templateName, const std::string& name)
{
    rig::RigSpec spec;
    std::string error;
    EXPECT_TRUE(rig::templateRig(templateName, name, &spec, &error)) << error;
    return spec;
}

// A rig bundle as the stores hand it out: bundle id = rig name, source group = its folder.
inline MaterializedAsset rigBundle(const rig::RigSpec& spec, const std::string& sourceGroup = "pets")
{
    rig::RigFiles files;
    std::string error;
    EXPECT_TRUE(rig::buildRig(spec, files, &error)) << error;
    MaterializedAsset bundle =
        assetWithFiles(spec.name, sourceGroup,
                       {{"atlas", files.atlasPng}, {"plist", bytesOf(files.plist)}, {"xml", bytesOf(files.xml)}},
                       "/assets/" + sourceGroup + "/" + spec.name + ".pet.bin");
    bundle.kind = "rig";
    return bundle;
}

// One solid part per block, standing on its own bone: `x`, `y` place the part's bottom centre in
// armature space (y up), scaled by `scaleY`; "stand" holds that pose.
struct Block {
    int width, height;
    float x, y;
    float scaleY = 1.0f;
};

inline rig::RigSpec blockRig(const std::string& name, const std::vector<Block>& blocks)
{
    rig::RigSpec spec;
    spec.name = name;
    rig::RigMovement stand;
    stand.name = "stand";
    stand.duration = 2;
    stand.durationTween = 2;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        const std::string part = name + "_block" + std::to_string(i);
        rig::RigPart p;
        p.name = part;
        p.width = b.width;
        p.height = b.height;
        p.red = 200, p.green = 120, p.blue = 40;
        p.pivotX = b.width / 2.0f;
        p.pivotY = static_cast<float>(b.height);
        spec.parts.push_back(p);
        spec.bones.push_back({"block" + std::to_string(i), "", static_cast<int>(i), {part + ".png"}});
        rig::RigFrame f;
        f.x = b.x;
        f.y = -b.y;
        f.scaleY = b.scaleY;
        f.duration = 2;
        f.z = static_cast<int>(i);
        stand.bones.push_back({"block" + std::to_string(i), {f}});
    }
    spec.movements = {stand};
    return spec;
}

inline void replaceRole(MaterializedAsset& asset, const std::string& role, const std::vector<uint8_t>& bytes)
{
    asset.files[asset.roles.at(role)].bytes = bytes;
}

inline anim::AnimationSpec smallSpec(const std::string& id, int frames = 4)
{
    anim::AnimationSpec spec;
    spec.id = id;
    spec.width = 32;
    spec.height = 32;
    spec.frames = frames;
    spec.frameRate = 20;
    return spec;
}

inline anim::BuiltAnimation built(const anim::AnimationSpec& spec)
{
    anim::BuiltAnimation out;
    std::string error;
    EXPECT_TRUE(anim::drawAnimation(spec, &out, &error)) << error;
    return out;
}

inline std::vector<uint8_t> fileOf(const anim::AnimationSpec& spec,
                                   anim::AnimationFault fault = anim::AnimationFault::None)
{
    return anim::animationFile(built(spec), fault);
}

// A file with a header of the test's own over a small atlas drawn by the tool.
inline std::vector<uint8_t> fileWithHeader(const std::string& header)
{
    static const anim::BuiltAnimation atlas = built(smallSpec("atlas", 1));
    return anim::packAnimation(header, atlas.atlasPng);
}

inline std::string textureKeyOf(const MaterializedAsset& asset)
{
    return "memory-animation://" + asset.sourceGroup + "/" + asset.bundleId;
}

inline cocos2d::Texture2D* cachedTexture(const std::string& key)
{
    return cocos2d::Director::getInstance()->getTextureCache()->getTextureForKey(key);
}

inline cocos2d::Sprite* innerSprite(BinAnimationPlayer* player)
{
    for (cocos2d::Node* child : player->getChildren())
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
            return sprite;
    return nullptr;
}

// Which frame entry of the tool's output the player shows, found by its atlas rectangle.
inline int shownEntry(BinAnimationPlayer* player, const anim::BuiltAnimation& animation)
{
    cocos2d::Sprite* sprite = innerSprite(player);
    if (!sprite || !sprite->getSpriteFrame())
        return -1;
    const cocos2d::Rect& rect = sprite->getSpriteFrame()->getRect();
    for (size_t i = 0; i < animation.frames.size(); ++i)
        if (animation.frames[i].x == rect.origin.x && animation.frames[i].y == rect.origin.y)
            return static_cast<int>(i);
    return -1;
}

// A running scene on the virtual clock; the shared animation cache is emptied afterwards.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step(0);
    }
    void TearDown() override { BinAnimationPlayer::clearMemoryCache(); }

    cocos2d::testing::EngineHarness harness;
    cocos2d::Scene* scene = nullptr;
};

} // namespace animtest
