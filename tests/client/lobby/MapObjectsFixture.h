#pragma once
// The map objects' fixture: the lobby fixture's local state and stepped clock with a plain running
// scene whose map layer is the scene's child at the origin, plain textures of a given size, and
// portal animations drawn by the content tool into the decoded-animation cache.
#include <atomic>
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "ClickOnlySounds.h"
#include "LobbyFixture.h"
#include "anim/AnimationWriter.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "ui/GameNotification.h"

namespace lobbytest {

// A white texture of that size, kept by the texture cache under a key of its own.
inline cocos2d::Texture2D* plainTexture(int width, int height)
{
    static std::atomic<int> serial{0};
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    auto* image = new cocos2d::Image();
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8);
    cocos2d::Texture2D* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(
        image, "memory-texture://map-objects/" + std::to_string(++serial));
    image->release();
    return texture;
}

class MapObjectsTest : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        audio().setAssetSource(clickOnlySounds([this] { return dataRoot; }));
        audio().initialize();
        scene = cocos2d::Scene::create();
        mapLayer = cocos2d::Node::create();
        scene->addChild(mapLayer);
        harness->runScene(scene);
        harness->step();
    }

    void TearDown() override
    {
        qarn::animation::BinAnimationPlayer::clearMemoryCache();
        audio().shutdown();
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        LobbyTest::TearDown();
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    // UI clicks played so far.
    size_t clicks() const
    {
        size_t n = 0;
        for (int id : backend->voices())
            n += backend->voice(id)->bytes == "click";
        return n;
    }

    // Decodes an animation drawn by the content tool under "/assets/ani/<id>.bin".
    static void cacheAnimation(const std::string& id)
    {
        namespace anim = qarn::tools::anim;
        anim::AnimationSpec spec;
        spec.id = id;
        spec.width = 64;
        spec.height = 64;
        spec.frames = 2;
        anim::BuiltAnimation built;
        std::string error;
        ASSERT_TRUE(anim::drawAnimation(spec, &built, &error)) << error;
        qarn::assets::MaterializedAsset asset;
        asset.assetId = asset.bundleId = id;
        asset.kind = "animation";
        asset.sourceGroup = "ani";
        asset.logicalPath = "/assets/ani/" + id + ".bin";
        const std::string name = id + ".animation";
        asset.files[name] =
            qarn::assets::AssetBinFile{name, "animation", "application/octet-stream", anim::animationFile(built)};
        asset.roles["animation"] = name;
        ASSERT_TRUE(qarn::animation::BinAnimationPlayer::preload(asset, &error)) << error;
    }

    std::string toastText() const
    {
        cocos2d::Node* toast = scene->getChildByName(qarn::ui::GameNotification::kNodeName);
        return toast ? firstText(toast) : std::string();
    }

    static std::string firstText(cocos2d::Node* node)
    {
        if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && !label->getString().empty())
            return label->getString();
        for (cocos2d::Node* child : node->getChildren())
            if (std::string text = firstText(child); !text.empty())
                return text;
        return {};
    }

    // A touch that begins at one point and ends at another, a frame apart.
    void drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to)
    {
        harness->touchBegan(from);
        harness->step();
        harness->touchEnded(to);
        harness->step();
    }

    cocos2d::Scene* scene = nullptr;
    cocos2d::Node* mapLayer = nullptr;
};

} // namespace lobbytest
