// The versus card before the battle: each side's power and avatar slide in, the titles tell who is
// stronger, the versus animation plays, and the card clears away at fixed durations (the battle
// speed does not apply) before the battle content is built.
#include <algorithm>
#include <memory>
#include <string>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "ui/AvatarView.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"

namespace qarn::battle {

namespace {

using cocos2d::Vec2;

// Builds a screen-centred card comparing the two sides' power, animates it in and out, then hands
// over to the battle content. showBattleIntro creates the nodes in one call and leaves the rest to
// timed actions. A shared IntroParts record carries the node pointers to the exit, which starts
// from the versus animation's completion or, without that animation, from a timer. The exit fades
// the parts in turn and ends in finishBattleIntro, which removes the layer. _introLayer links the
// steps: the exit starts only while it still points at this card.
constexpr const char* kIntroDigits = "/assets/kernal/digit9.bin";
constexpr float kIntroGlyphHeight = 49.0f;
constexpr float kSlideSeconds = 0.42f;
// How long the card stays before its exit when the versus animation could not be created, counted
// from the start of the slide.
constexpr float kNoEffectSeconds = 1.55f;

// The nodes the exit sequence clears, any of which may be missing.
struct IntroParts {
    // Index 0 is the attacker, drawn on the left, and index 1 the defender, on the right. The
    // pointers do not own the nodes, so they are good only while the card's layer lives.
    cocos2d::Node* panels[2] = {nullptr, nullptr};
    cocos2d::Node* titles[2] = {nullptr, nullptr};
    cocos2d::Node* badge = nullptr;
    cocos2d::Node* effect = nullptr;
    // Kept here rather than in the exit lambda, because the lambda is copied into callbacks and
    // the copies must share one flag.
    bool outroStarted = false;
};

} // namespace

void BattleScene::showBattleIntro()
{
    // One card per scene. A second call would overwrite _introLayer, and the first card's exit
    // would then refuse to run.
    if (_introShown)
        return;
    _introShown = true;
    const float w = _visibleSize.width;
    const float h = _visibleSize.height;

    _introLayer = cocos2d::Node::create();
    _introLayer->setCascadeOpacityEnabled(true);
    _introLayer->setContentSize(_visibleSize);
    // With the layer's origin at the middle of the screen, children use centre-based coordinates,
    // and the two sides mirror by the sign of x alone.
    _introLayer->setPosition(w / 2, h / 2);
    addChild(_introLayer, 20);
    cocos2d::Node* intro = _introLayer;

    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(4, 21, 43, 62), w, h);
    // Moved back by half the screen, because the layer's origin is the centre while the shade is
    // drawn from its lower left corner.
    shade->setPosition(-w / 2, -h / 2);
    intro->addChild(shade, 0);

    // The result is used directly as a row of titleNames, so it must stay within 0 to 2. Result 0
    // later raises the attacker's title, 1 raises the defender's, and 2 leaves both level and adds
    // the badge.
    const int result = compareBattleIntroPower(_payload.attacker.power, _payload.defender.power);
    auto parts = std::make_shared<IntroParts>();

    cocos2d::Node* groups[2];
    for (int side = 0; side < 2; ++side) {
        groups[side] = cocos2d::Node::create();
        // Without cascading, the fade set on a group would not reach the panel and title below it.
        groups[side]->setCascadeOpacityEnabled(true);
        groups[side]->setOpacity(0);
        groups[side]->setPosition(side == 0 ? -145.0f : 145.0f, 0.0f);
        intro->addChild(groups[side], 2);
    }

    const auto makeTitle = [this](cocos2d::Node* parent, const std::string& name, float x) -> cocos2d::Node* {
        cocos2d::Sprite* title = createSprite(drawing::imagePath(name));
        if (!title)
            return nullptr;
        ui::fitWidth(title, 350.0f);
        title->setPosition(x, 125.0f);
        parent->addChild(title, 4);
        return title;
    };
    const char* titleNames[3][2] = {{"img16001", "img16003"}, {"img16002", "img16004"}, {"img16001", "img16004"}};
    parts->titles[0] = makeTitle(groups[0], titleNames[result][0], -335.0f);
    parts->titles[1] = makeTitle(groups[1], titleNames[result][1], 335.0f);
    if (result == 2) {
        if (cocos2d::Sprite* badge = createSprite(drawing::imagePath("img16007"))) {
            ui::fitWidth(badge, 378.0f);
            badge->setPosition(0.0f, -25.0f);
            // Order 11 puts the badge above the versus animation, which is placed at 10.
            intro->addChild(badge, 11);
            parts->badge = badge;
        }
    }

    // Negative power is shown as 0, so a minus sign never counts as a digit in the scaling below.
    const std::string powerTexts[2] = {std::to_string(std::max<int64_t>(0, _payload.attacker.power)),
                                       std::to_string(std::max<int64_t>(0, _payload.defender.power))};
    const std::string avatars[2] = {introAvatarPath(_payload, false), introAvatarPath(_payload, true)};

    const auto makePanel = [this](cocos2d::Node* group, bool opponent, const std::string& power,
                                  ui::KernalNumber** number, const std::string& avatarPath) -> cocos2d::Node* {
        // Mirrors the x offsets: -1 for the attacker's panel on the left, 1 for the defender's on
        // the right.
        const float s = opponent ? 1.0f : -1.0f;
        auto* panel = cocos2d::Node::create();
        panel->setCascadeOpacityEnabled(true);
        group->addChild(panel, 0);
        if (cocos2d::Sprite* frame = createSprite(drawing::imagePath(opponent ? "img16006" : "img16005"))) {
            ui::fitWidth(frame, 465.0f);
            frame->setPosition(340.0f * s, -25.0f);
            frame->setOpacity(218);
            panel->addChild(frame, 0);
        }
        if (cocos2d::Sprite* plate = createSprite(drawing::imagePath("img9453"))) {
            ui::fitWidth(plate, 190.0f);
            plate->setPosition(290.0f * s, 15.0f);
            panel->addChild(plate, 2);
        }
        *number = ui::KernalNumber::create(kIntroDigits, power, kIntroGlyphHeight);
        // The number is handed back through the out parameter and stays null if it could not be
        // created. Its position is set later, since its scale depends on the longer of the two
        // texts.
        if (*number) {
            (*number)->setCascadeOpacityEnabled(true);
            panel->addChild(*number, 3);
        }
        if (!avatarPath.empty()) {
            if (ui::AvatarView* avatar = ui::AvatarView::create(avatarPath, 0.0f)) {
                ui::fitWidth(avatar, 92.0f);
                avatar->setPosition(155.0f * s, -25.0f);
                panel->addChild(avatar, 3);
            }
        }
        return panel;
    };
    ui::KernalNumber* numbers[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side)
        parts->panels[side] = makePanel(groups[side], side == 1, powerTexts[side], &numbers[side], avatars[side]);

    float referenceWidth = 240.0f;
    // Six zeros are measured only for their width and never added to the card. If that fails, 240
    // stands in.
    if (ui::KernalNumber* reference = ui::KernalNumber::create(kIntroDigits, "000000", kIntroGlyphHeight))
        referenceWidth = reference->getContentSize().width;
    const std::size_t digits = std::max(powerTexts[0].size(), powerTexts[1].size());
    // Both numbers share one scale, taken from the longer text, so their digits stay the same
    // height. With 8 digits against 5, both are drawn at 6 / 8 = 0.75.
    const float numberScale = digits <= 6 ? 1.0f : 6.0f / static_cast<float>(digits);
    if (numbers[0]) {
        // The number is anchored at its inner edge and grows outwards. At a reference width of 240
        // that edge lies at 120 - 340 = -220, so a six-digit number is centred on -340, like the
        // frame.
        numbers[0]->setAnchorPoint(Vec2(1.0f, 0.5f));
        numbers[0]->setPosition(referenceWidth / 2 - 340.0f, -43.0f);
        numbers[0]->setScale(numberScale);
    }
    if (numbers[1]) {
        numbers[1]->setAnchorPoint(Vec2(0.0f, 0.5f));
        numbers[1]->setPosition(340.0f - referenceWidth / 2, -43.0f);
        numbers[1]->setScale(numberScale);
    }

    for (cocos2d::Node* group : groups) {
        // Both groups start 145 units off centre and slide to zero, while the fade ends sooner,
        // after 0.42 * 0.78, or about 0.33 seconds.
        group->runAction(
            cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(kSlideSeconds, Vec2::ZERO)),
                                   cocos2d::FadeIn::create(kSlideSeconds * 0.78f), nullptr));
    }
    if (result != 2) {
        // Side 0 moves by dy and side 1 by its opposite. For result 1, dy is -28, so the
        // attacker's title sinks 28 units and the defender's rises 28.
        const float dy = result == 0 ? 28.0f : -28.0f;
        for (int side = 0; side < 2; ++side) {
            if (!parts->titles[side])
                continue;
            parts->titles[side]->runAction(cocos2d::Sequence::create(
                cocos2d::DelayTime::create(kSlideSeconds),
                cocos2d::EaseSineOut::create(cocos2d::MoveBy::create(0.28f, Vec2(0.0f, side == 0 ? dy : -dy))),
                nullptr));
        }
    }

    // The exit: once, and only while the card is still there.
    const auto outro = [this, intro, parts] {
        // Comparing with the captured pointer drops a late completion once the card has been
        // removed.
        if (parts->outroStarted || _introLayer != intro)
            return;
        parts->outroStarted = true;
        const auto fadePanels = cocos2d::CallFunc::create([parts] {
            for (int side = 0; side < 2; ++side) {
                if (!parts->panels[side])
                    continue;
                parts->panels[side]->runAction(cocos2d::Spawn::create(
                    cocos2d::FadeOut::create(0.18f),
                    cocos2d::EaseSineIn::create(cocos2d::MoveBy::create(0.18f, Vec2(side == 0 ? -35.0f : 35.0f, 0))),
                    nullptr));
            }
            if (parts->badge)
                parts->badge->runAction(cocos2d::FadeOut::create(0.18f));
        });
        const auto fadeTitles = cocos2d::CallFunc::create([parts] {
            // By now the panels have had their 0.18 seconds of fading, so they are hidden outright
            // before the titles go.
            for (cocos2d::Node* panel : parts->panels)
                if (panel)
                    panel->setVisible(false);
            for (cocos2d::Node* title : parts->titles)
                if (title)
                    title->runAction(cocos2d::FadeOut::create(0.16f));
        });
        const auto fadeEffect = cocos2d::CallFunc::create([parts] {
            if (parts->effect)
                parts->effect->runAction(cocos2d::Spawn::create(
                    cocos2d::FadeOut::create(0.22f),
                    cocos2d::EaseSineIn::create(cocos2d::ScaleTo::create(0.22f, 1.08f)), nullptr));
        });
        // Each wait after a fade matches that fade's length: panels go at 0.2 s, titles at 0.38 s,
        // the effect at 0.54 s, and the card is removed at 0.76 s. The last step removes the very
        // layer running this sequence, so nothing may follow it.
        intro->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(0.2f), fadePanels, cocos2d::DelayTime::create(0.18f), fadeTitles,
            cocos2d::DelayTime::create(0.16f), fadeEffect, cocos2d::DelayTime::create(0.22f),
            cocos2d::CallFunc::create([this] { finishBattleIntro(); }), nullptr));
    };

    animation::BinAnimationPlayer* versus =
        drawing::createBattleEffectAnimation("/assets/ani/71164.bin", 720.0f, Vec2(0.0f, 12.0f), 1.0f, false, intro);
    if (versus) {
        versus->setLocalZOrder(10);
        versus->setCascadeOpacityEnabled(true);
        versus->setPlaybackSpeed(0.72f);
        // Held paused and hidden until the groups have arrived, so its opening frames are not
        // spent during the slide.
        versus->setPaused(true);
        versus->setVisible(false);
        versus->setCompletionCallback(outro);
        // Set after the exit lambda was made. The exit still sees it, because it holds the shared
        // record and not a copy of the pointers.
        parts->effect = versus;
        intro->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kSlideSeconds),
                                                   cocos2d::CallFunc::create([versus] {
                                                       versus->setVisible(true);
                                                       versus->setPaused(false);
                                                   }),
                                                   nullptr));
    } else {
        // Without the animation no completion would ever arrive, so a timer starts the exit. The
        // battle content then follows at about 1.55 + 0.76 = 2.31 seconds.
        intro->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kNoEffectSeconds),
                                                   cocos2d::CallFunc::create(outro), nullptr));
    }
}

void BattleScene::finishBattleIntro()
{
    if (_introLayer) {
        _introLayer->removeFromParent();
        _introLayer = nullptr;
    }
    // Runs even when there is no layer to remove, so the battle is built either way.
    buildBattleContent();
}

} // namespace qarn::battle
