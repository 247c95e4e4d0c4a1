// One lobby frame on the offscreen GL (the scene's frame update, then visit, render and glFinish):
// the map of 16 ground tiles and 15 props in its two layers, four clouds, the own character, the
// follower pet and 50 other players as sprites on the remote players layer. Its pair is the bare
// engine floor: a plain scene holding the same sprites with the same textures, sizes and
// positions in the same layers, stepped and drawn the same way. "ratio" is the lobby's frame over
// the floor's; "budget" is the lobby's frame over the 60 fps budget of 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCDirector.h"
#include "lobby/LobbyScene.h"
#include "lobby/MapLayout.h"
#include "renderer/CCGL.h"
#include "renderer/CCTexture2D.h"
#include "testing/EngineHarness.h"
#include "OffscreenContext.h"

using namespace cocos2d;

namespace {

constexpr int kRemotePlayers = 50;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

Texture2D* makeAtlas()
{
    std::vector<unsigned char> pixels(1024 * 1024 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(i / 4 % 251);
        pixels[i + 1] = static_cast<unsigned char>(i / 4096 % 241);
        pixels[i + 2] = 160;
        pixels[i + 3] = 255;
    }
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888, 1024,
                          1024, Size(1024, 1024));
    return texture;
}

// The map document of the development lobby in shape: tiles of 250 x 325 at scale 2 over 4000 x
// 1300, props behind and bushes in front.
qarn::lobby::MapLayout benchLayout(Texture2D* atlas)
{
    auto* cache = SpriteFrameCache::getInstance();
    qarn::lobby::MapLayout layout;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "bench-tile-" + std::to_string(i) + ".png";
        cache->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect((i % 4) * 252.f, (i / 4) * 200.f, 250, 190)),
                              name);
        layout.pieces.push_back({name, (i % 8) * 500.f, (i / 8) * 650.f, 2.f, 0.f, false});
    }
    for (int i = 0; i < 15; ++i) {
        const std::string name = "bench-prop-" + std::to_string(i) + ".png";
        cache->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect(i * 60.f, 820, 58, 120)), name);
        layout.pieces.push_back({name, 200.f + i * 250.f, i % 4 == 0 ? 1170.f : 700.f, 1.f, 0.f, i % 4 == 0});
    }
    for (int i = 0; i < 4; ++i)
        cache->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect(i * 200.f, 950, 200, 70)),
                              "340" + std::to_string(5 + i) + ".png");
    return layout;
}

Sprite* figure(Texture2D* atlas, float x, float y)
{
    Sprite* s = Sprite::createWithTexture(atlas, Rect(900, 0, 96, 160));
    s->setPosition(x, y);
    return s;
}

// The floor: the same sprites in the same layer stack of a plain scene; `remoteCopy` gets the
// copy of the remote players layer and `followerCopy` that of the follower.
Scene* floorScene(LobbyScene* lobby, Node* follower, Node** remoteCopy, Sprite** followerCopy)
{
    Scene* scene = Scene::create();
    const auto twinOf = [](Sprite* sprite) {
        Sprite* twin = Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
        twin->setPosition(sprite->getPosition());
        twin->setScale(sprite->getScaleX(), sprite->getScaleY());
        twin->setOpacity(sprite->getOpacity());
        return twin;
    };
    for (Node* layer : lobby->getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(layer)) {
            Sprite* twin = twinOf(sprite);
            if (layer == follower)
                *followerCopy = twin;
            scene->addChild(twin, layer->getLocalZOrder());
            continue;
        }
        Node* copy = Node::create();
        copy->setPosition(layer->getPosition());
        copy->setScale(layer->getScale());
        copy->setContentSize(layer->getContentSize());
        for (Node* child : layer->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                copy->addChild(twinOf(sprite), sprite->getLocalZOrder());
        if (layer == lobby->remotePlayersLayer())
            *remoteCopy = copy;
        scene->addChild(copy, layer->getLocalZOrder());
    }
    return scene;
}

void BM_LobbyFrame(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no offscreen GL: " + gl.error()).c_str());
        return;
    }
    auto harness = std::make_unique<cocos2d::testing::EngineHarness>();
    Texture2D* atlas = makeAtlas();
    qarn::network::CharacterProfile profile;
    profile.name = "Bench";
    LobbyScene* lobby = LobbyScene::createScene(profile);
    if (!lobby) {
        state.SkipWithError("the lobby could not be built");
        atlas->release();
        return;
    }
    lobby->retain();
    const qarn::lobby::MapLayout layout = benchLayout(atlas);
    Rect bounds;
    layout.bounds(&bounds);
    lobby->placeMap(layout, bounds, atlas);
    lobby->characterNode()->addChild(figure(atlas, 0, 80));
    lobby->setWalkPosition(0.3f);
    Sprite* follower = figure(atlas, 0, 0);
    lobby->addChild(follower, LobbyScene::kFollowerPetZ);
    for (int i = 0; i < kRemotePlayers; ++i)
        lobby->remotePlayersLayer()->addChild(figure(atlas, 20.f + i * 23.f, 90.f + (i % 5) * 12.f));
    // Each frame moves the follower and the other players, as their own updates would.
    float phase = 0.f;
    lobby->setFrameStep(LobbyScene::FrameSlot::FollowerPet, [&](float step, float) {
        phase += step;
        follower->setPosition(lobby->characterNode()->getPosition() + Vec2(-90.f + 4.f * (phase - int(phase)), 0));
    });
    lobby->setFrameStep(LobbyScene::FrameSlot::RemotePlayers, [&](float step, float) {
        for (Node* player : lobby->remotePlayersLayer()->getChildren())
            player->setPositionX(player->getPositionX() + (step * 30.f));
    });
    Node* bareRemote = nullptr;
    Sprite* bareFollower = nullptr;
    Scene* bare = floorScene(lobby, follower, &bareRemote, &bareFollower);
    bare->retain();
    // The floor moves the same sprites each frame.
    float barePhase = 0.f;
    const Vec2 bareFollowerBase = bareFollower ? bareFollower->getPosition() : Vec2::ZERO;
    bare->schedule(
        [&](float dt) {
            barePhase += dt;
            if (bareFollower)
                bareFollower->setPosition(bareFollowerBase + Vec2(4.f * (barePhase - int(barePhase)), 0));
            if (bareRemote)
                for (Node* player : bareRemote->getChildren())
                    player->setPositionX(player->getPositionX() + dt * 30.f);
        },
        "bench-floor");

    // Each timed frame runs on a scene that has been shown for a frame already: switching is not timed.
    const auto timedFrame = [&](Scene* scene) {
        if (Director::getInstance()->getRunningScene() != scene) {
            harness->runScene(scene);
            harness->step(1.0f / 60.0f);
            harness->step(1.0f / 60.0f);
            // Their drawing must be done before the clock starts, or it lands in the timed frame.
            glFinish();
        }
        const auto start = std::chrono::steady_clock::now();
        harness->step(1.0f / 60.0f);
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double lobbySeconds = 0, bareSeconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        // The order flips every round so that neither side always meets the warmer caches.
        if (rounds % 2 == 0) {
            lobbySeconds += timedFrame(lobby);
            lobbySeconds += timedFrame(lobby);
            bareSeconds += timedFrame(bare);
            bareSeconds += timedFrame(bare);
        } else {
            bareSeconds += timedFrame(bare);
            bareSeconds += timedFrame(bare);
            lobbySeconds += timedFrame(lobby);
            lobbySeconds += timedFrame(lobby);
        }
        ++rounds;
    }
    if (rounds > 0 && bareSeconds > 0) {
        const double frames = 2.0 * rounds;
        state.counters["ratio"] = lobbySeconds / bareSeconds;
        state.counters["product_ms"] = 1e3 * lobbySeconds / frames;
        state.counters["bare_ms"] = 1e3 * bareSeconds / frames;
        state.counters["budget"] = 1e3 * lobbySeconds / frames / kFrameBudgetMs;
    }
    harness.reset();
    bare->release();
    lobby->release();
    atlas->release();
}

} // namespace

BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMillisecond);
