// Refilling a pooled grid: setData on 500 item slots, swapping between two items (icon, rank frame
// and a row of three stars change each time), paired with the same texture and visibility updates
// made directly on the same slots built bare (bench/NodeMirror.h). It fails when the two grids'
// node counts differ after a refill.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "NodeMirror.h"
#include "PairTiming.h"
#include "SameCounts.h"
#include "Smoke.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"

namespace {

constexpr int kSlots = 500;
constexpr int kStars = 5;

cocos2d::Texture2D* solidTexture(unsigned char shade)
{
    const std::vector<unsigned char> pixels(32 * 32 * 4, shade);
    auto* texture = new cocos2d::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                          cocos2d::Texture2D::PixelFormat::RGBA8888, 32, 32, cocos2d::Size(32, 32));
    return texture;
}

// One texture per picture path, as a screen's texture registry would hand out.
struct Pictures {
    std::map<std::string, cocos2d::Texture2D*> textures;
    cocos2d::Texture2D* of(const std::string& path)
    {
        cocos2d::Texture2D*& t = textures[path];
        if (!t)
            t = solidTexture(static_cast<unsigned char>(40 + textures.size() * 20));
        return t;
    }
    ~Pictures()
    {
        for (auto& [path, texture] : textures)
            texture->release();
    }
};

qarn::ui::CollectionSlotData item(int which)
{
    qarn::ui::CollectionSlotData d;
    d.templateId = which == 0 ? 1010 : 1011;
    d.rankId = which == 0 ? 3 : 2;
    d.star = which == 0 ? 0 : 3;
    return d;
}

// "ratio": 500 slots refilled by setData over the same picture swaps and star visibility on bare
// sprites (icon and frame retextured, three stars shown or hidden, every layer placed and scaled).
void BM_CollectionSlotRefill(benchmark::State& state)
{
    cocos2d::Director::getInstance();
    Pictures pictures;
    cocos2d::Node* grid = cocos2d::Node::create();
    grid->retain();
    const qarn::ui::CollectionSlotVisual::SpriteLoader loader = [&pictures](const std::string& path) {
        return cocos2d::Sprite::createWithTexture(pictures.of(path));
    };
    std::vector<qarn::ui::CollectionSlotVisual*> slots;
    for (int i = 0; i < kSlots; ++i)
        slots.push_back(qarn::ui::addCollectionSlotVisual(grid, item(1), 94, cocos2d::Vec2::ZERO, loader, 0));

    // The bare grid: the slots mirrored once (bench/NodeMirror.h); each slot's icon, frame and stars
    // found at their index in it.
    const qarn::bench::NodeMirror gridMirror(grid);
    cocos2d::Node* bareGrid = gridMirror.build();
    bareGrid->retain();
    std::vector<cocos2d::Node*> productNodes, bareNodes;
    qarn::bench::NodeMirror::flatten(grid, productNodes);
    qarn::bench::NodeMirror::flatten(bareGrid, bareNodes);
    std::unordered_map<const cocos2d::Node*, cocos2d::Sprite*> bareOf;
    for (size_t i = 0; i < productNodes.size() && i < bareNodes.size(); ++i)
        bareOf[productNodes[i]] = dynamic_cast<cocos2d::Sprite*>(bareNodes[i]);
    struct BareSlot {
        cocos2d::Sprite* icon;
        cocos2d::Sprite* frame;
        std::vector<cocos2d::Sprite*> stars;
    };
    std::vector<BareSlot> bare;
    for (qarn::ui::CollectionSlotVisual* slot : slots) {
        BareSlot b{bareOf[slot->icon()], bareOf[slot->frame()], {}};
        for (int s = 0; s < kStars; ++s)
            if (cocos2d::Node* star = slot->getChildByName("slot-star-" + std::to_string(s)))
                b.stars.push_back(bareOf[star]);
        bare.push_back(b);
    }
    const auto missing = [](const BareSlot& b) {
        bool none = !b.icon || !b.frame;
        for (cocos2d::Sprite* s : b.stars)
            none = none || !s;
        return none;
    };
    if (productNodes.size() != bareNodes.size() || std::any_of(bare.begin(), bare.end(), missing)) {
        grid->release();
        bareGrid->release();
        state.SkipWithError("the bare grid does not hold the slots' pictures");
        return;
    }
    const std::array<std::string, 2> icons{"/assets/icons/1010.bin", "/assets/icons/1011.bin"};
    const std::array<std::string, 2> frames{"/assets/imgs/img2069.bin", "/assets/imgs/img2068.bin"};

    const auto retexture = [](cocos2d::Sprite* sprite, cocos2d::Texture2D* texture, float side) {
        sprite->setTexture(texture);
        sprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
        sprite->setVisible(true);
        sprite->setPosition(47, 47);
        sprite->setScale(side / 32.0f);
    };
    int which = 0;
    qarn::bench::SameCounts counts;
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        which = 1 - which;
        const qarn::ui::CollectionSlotData data = item(which);
        int productCount = 0, bareCount = 0;
        pair.run(
            [&] {
                cocos2d::AutoreleasePool pool;
                for (qarn::ui::CollectionSlotVisual* slot : slots)
                    slot->setData(data);
            },
            [&] {
                cocos2d::AutoreleasePool pool;
                for (BareSlot& b : bare) {
                    retexture(b.icon, pictures.of(icons[which]), 90);
                    retexture(b.frame, pictures.of(frames[which]), 94);
                    for (size_t s = 0; s < b.stars.size(); ++s) {
                        b.stars[s]->setVisible(static_cast<int>(s) < data.star);
                        if (static_cast<int>(s) < data.star) {
                            b.stars[s]->setPosition(10.84f + 16.92f * static_cast<float>(s), 13.16f);
                            b.stars[s]->setScale(21.68f / 32.0f);
                        }
                    }
                }
            },
            [&](bool product) {
                (product ? productCount : bareCount) = qarn::bench::NodeMirror::count(product ? grid : bareGrid);
            });
        counts.compare("nodes", bareCount, productCount, "grid");
    }
    if (counts.check(state))
        pair.report(state);
    grid->release();
    bareGrid->release();
}
BENCHMARK(BM_CollectionSlotRefill)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

} // namespace
