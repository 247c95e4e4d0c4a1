// Refilling a pooled grid: setData on 500 item slots, swapping between two items (icon, rank frame
// and a row of three stars change each time), paired with the same texture and visibility updates
// made directly on bare sprites.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "PairTiming.h"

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

    struct Bare {
        cocos2d::Sprite* icon;
        cocos2d::Sprite* frame;
        std::array<cocos2d::Sprite*, kStars> stars;
    };
    std::vector<Bare> bare;
    cocos2d::Node* bareGrid = cocos2d::Node::create();
    bareGrid->retain();
    const std::array<std::string, 2> icons{"/assets/icons/1010.bin", "/assets/icons/1011.bin"};
    const std::array<std::string, 2> frames{"/assets/imgs/img2069.bin", "/assets/imgs/img2068.bin"};
    cocos2d::Texture2D* star = pictures.of("/assets/imgs/img7324.bin");
    for (int i = 0; i < kSlots; ++i) {
        Bare b{cocos2d::Sprite::createWithTexture(pictures.of(icons[1])),
               cocos2d::Sprite::createWithTexture(pictures.of(frames[1])),
               {}};
        bareGrid->addChild(b.icon);
        bareGrid->addChild(b.frame);
        for (auto& s : b.stars) {
            s = cocos2d::Sprite::createWithTexture(star);
            bareGrid->addChild(s);
        }
        bare.push_back(b);
    }

    const auto retexture = [](cocos2d::Sprite* sprite, cocos2d::Texture2D* texture, float side) {
        sprite->setTexture(texture);
        sprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
        sprite->setVisible(true);
        sprite->setPosition(47, 47);
        sprite->setScale(side / 32.0f);
    };
    int which = 0;
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        which = 1 - which;
        const qarn::ui::CollectionSlotData data = item(which);
        pair.run(
            [&] {
                cocos2d::AutoreleasePool pool;
                for (qarn::ui::CollectionSlotVisual* slot : slots)
                    slot->setData(data);
            },
            [&] {
                cocos2d::AutoreleasePool pool;
                for (Bare& b : bare) {
                    retexture(b.icon, pictures.of(icons[which]), 90);
                    retexture(b.frame, pictures.of(frames[which]), 94);
                    for (int s = 0; s < kStars; ++s) {
                        b.stars[s]->setVisible(s < data.star);
                        if (s < data.star) {
                            b.stars[s]->setPosition(10.84f + 16.92f * s, 13.16f);
                            b.stars[s]->setScale(21.68f / 32.0f);
                        }
                    }
                }
            });
    }
    pair.report(state);
    grid->release();
    bareGrid->release();
}
BENCHMARK(BM_CollectionSlotRefill)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

} // namespace
