/*
 * Plays a full-screen show of one pet upgrade in two stages: _stage 0 while a cast animation runs,
 * 1 once the result is up. initPreview copies the pet before and after and calls showCast, which
 * goes straight to showResult in the two modes without a cast. Otherwise the end of the cast, a
 * tap or a fallback timer leads there. Result pieces that take time are counted by beginResultTask
 * and finishResultTask; at zero the close button is enabled and the completion callback runs.
 * close fades the node out, removes it and then reports the closing.
 */
#include "features/pet-details/PetEnhancementPreview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/AssetPaths.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

using cocos2d::Color4B;
using cocos2d::Size;
using cocos2d::Vec2;
using Mode = PetEnhancementPreview::Mode;

const Color4B ResultLabelColor(237, 169, 91, 255);
const Color4B ResultValueColor(245, 231, 207, 255);
const Color4B ResultTalentValueColor(255, 241, 108, 255);
const Color4B ResultAccentColor(255, 178, 45, 255);

namespace vi = localization::vi;

// What differs by mode. A null cast marks a mode that has no cast stage, and titleText is the
// index in localVi of the text shown when the title animation can't be made.
struct ModeLook {
    const char* cast;
    Size castSize;
    const char* title;
    int titleText;
};

ModeLook lookOf(Mode mode)
{
    switch (mode) {
    case Mode::Ascension: return {"/assets/ani/71105.bin", Size(735, 680), "/assets/ani/71141.bin", 730};
    case Mode::Star: return {"/assets/ani/71113.bin", Size(760, 680), "/assets/ani/71143.bin", 731};
    case Mode::Breakthrough: return {nullptr, Size(), "/assets/ani/71176.bin", 732};
    case Mode::TitleAscension: return {nullptr, Size(), "/assets/ani/71208.bin", 733};
    }
    return {nullptr, Size(), nullptr, 730};
}

// The label is already a child of the parent, at z 5, when this returns. A null result means no
// label was made, so callers test it before styling or animating.
cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& text, float size, const Vec2& position,
                         const Color4B& colour)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->setPosition(position);
    parent->addChild(label, 5);
    return label;
}

cocos2d::Label* addResultLabel(cocos2d::Node* parent, const std::string& text, float size, const Vec2& position,
                               const Color4B& colour, const Vec2& anchor)
{
    cocos2d::Label* label = addLabel(parent, text, size, position, colour);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->enableOutline(Color4B(55, 37, 34, 185), 1);
    return label;
}

void placeMiddle(cocos2d::Node* node, const Vec2& position)
{
    // Some node types ignore their anchor and are placed by the lower left corner. Switching that
    // off makes the position mean the middle for every type passed in.
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(position);
}

// The order HP, attack, physical defence, magic defence, speed is shared with talentStats and with
// the stat names that addStatRows reads by index; change all three together.
std::array<double, 5> infoStats(const network::CharacterPet& pet)
{
    const network::CharacterPetInfo& i = pet.info;
    return {double(i.hp), double(i.attack), double(i.physicalDefense), double(i.magicDefense), double(i.speed)};
}

std::array<double, 5> talentStats(const network::CharacterPet& pet)
{
    const network::CharacterPetAscensionStats& s = pet.ascensionStats;
    return {s.hp, s.attack, s.physicalDefense, s.magicDefense, s.speed};
}

// Ascension shows the power bonus alone, the other modes the pet's full power. A negative value
// counts as 0.
int64_t powerOf(const network::CharacterPet& pet, Mode mode)
{
    return std::max<int64_t>(0, mode == Mode::Ascension ? pet.ascensionStats.powerBonus : pet.info.power);
}

bool contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

namespace preview {

std::string groupThousands(int64_t value)
{
    // The sign is dropped in unsigned arithmetic because negating the smallest int64_t would
    // overflow; this way it gives 9223372036854775808.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in wherever the digits still to come are a multiple of three: 1234567 has six
        // left at index 1 and three left at index 4, which gives 1.234.567. The i > 0 test keeps
        // 123 from starting with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string formatStat(double value)
{
    // A value that is no number (or none an integer holds) shows as 0 rather than overflowing.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        value = 0.0;
    const double r = std::round(value);
    // Close to a whole number, or from 100 up, the decimal is dropped: 12.04 shows as 12 and 123.4
    // as 123, while 12.34 goes on to become 12,3.
    if (std::fabs(value - r) < 0.05 || std::fabs(value) >= 100.0)
        return groupThousands(static_cast<int64_t>(r));
    std::string out = localization::formatText("%.1f", std::round(value * 10.0) / 10.0);
    // The decimal mark is a comma because groupThousands uses the dot between thousands.
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

void animateLabel(cocos2d::Label* label, double from, double to, bool asStat)
{
    if (!label)
        return;
    // asStat keeps the one decimal of formatStat; otherwise the value is rounded to a whole
    // number. llround has no defined result for a value that is not finite, so 0 stands in.
    const auto textOf = [asStat](double v) {
        const float f = static_cast<float>(v);
        return asStat ? formatStat(f) : groupThousands(std::llround(std::isfinite(f) ? f : 0.f));
    };
    label->setString(textOf(from));
    // Holds the first value for 0.18 s, counts for 0.68 s, then sets the end text, 0.86 s in all.
    // The bare label pointer is valid in the lambdas because the label itself runs the action.
    label->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(0.18f),
        cocos2d::EaseSineOut::create(
            cocos2d::ActionFloat::create(0.68f, static_cast<float>(from), static_cast<float>(to),
                                         [label, textOf](float v) { label->setString(textOf(v)); })),
        cocos2d::CallFunc::create([label, textOf, to] { label->setString(textOf(to)); }), nullptr));
}

void addCelebration(cocos2d::Node* parent)
{
    constexpr float kDegree = 3.14159265358979f / 180.f;
    auto* rays = cocos2d::DrawNode::create(2.f);
    // Nine rays at 0, 40, up to 320 degrees, each 10 degrees wide and 450 long, drawn about the
    // zero point so that the rotation below turns them around the middle of the panel.
    for (int i = 0; i <= 16; i += 2) {
        const float a = i * 20.f * kDegree;
        const float d = 5.f * kDegree;
        rays->drawTriangle(Vec2::ZERO, Vec2(std::cos(a - d), std::sin(a - d)) * 450.f,
                           Vec2(std::cos(a + d), std::sin(a + d)) * 450.f, cocos2d::Color4F(1.f, 0.88f, 0.45f, 0.065f));
    }
    // At z -2 the rays lie under the sparks at -1 and the result panel at 0, so just the parts
    // reaching past the panel show.
    parent->addChild(rays, -2);
    rays->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(13.f, 360.f)));

    for (int i = 0; i < 12; ++i) {
        // Twelve sparks 30 degrees apart fly from radius 70 to 410. The panel reaches 215 up and
        // 510 sideways, so sparks going up come out from behind it and those going straight
        // sideways stay hidden.
        const float a = i * 30.f * kDegree;
        const Vec2 start = Vec2(std::cos(a), std::sin(a)) * 70.f;
        const Vec2 end = Vec2(std::cos(a), std::sin(a)) * 410.f;
        auto* spark = cocos2d::DrawNode::create(2.f);
        spark->drawSolidCircle(Vec2::ZERO, 3.5f, 0.f, 12, cocos2d::Color4F(1.f, 0.94f, 0.55f, 1.f));
        spark->setPosition(start);
        spark->setOpacity(0);
        parent->addChild(spark, -1);
        // Needed on every round: MoveTo and ScaleTo have fixed targets, so without going back to
        // the start a spark would stand still from the second round on.
        auto* reset = cocos2d::CallFunc::create([spark, start] {
            spark->setPosition(start);
            spark->setScale(0.55f);
            spark->setOpacity(0);
        });
        // The three tracks last 1.35 s each; the fades add up as 0.18 + 0.55 + 0.62.
        auto* flight = cocos2d::Spawn::create(
            cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(1.35f, end)),
            cocos2d::Sequence::create(cocos2d::FadeIn::create(0.18f), cocos2d::DelayTime::create(0.55f),
                                      cocos2d::FadeOut::create(0.62f), nullptr),
            cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(1.35f, 1.25f)), nullptr);
        // The wait before and the wait after add up to 0.9 s, so each spark has the same 2.25 s
        // round and the stagger never drifts. Spark 4 waits 0.3 s before and 0.6 s after. From
        // index 13 on the first wait would pass 0.9 s and that spark's round would grow longer.
        spark->runAction(cocos2d::RepeatForever::create(
            cocos2d::Sequence::create(cocos2d::DelayTime::create(i * 0.075f), reset, flight,
                                      cocos2d::DelayTime::create(std::max(0.f, 0.9f - i * 0.075f)), nullptr)));
    }
}

// Makes the item but places it nowhere: addCloseButton sizes it, positions it and puts it into a
// menu. An empty callback leaves just the click sound.
cocos2d::MenuItemSprite* makeButton(cocos2d::Texture2D* texture, const std::function<void()>& callback)
{
    if (!texture)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(220, 220, 220));
    return cocos2d::MenuItemSprite::create(normal, selected, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
}

// Holds the same table as drawing::skillFrame, so a new rank has to go into both. It returns the
// bare key, and addNewSkill adds the folder and the extension.
const char* skillFrameAsset(const std::string& rank)
{
    static const char* const kFrames[][2] = {{"C", "img90022"}, {"B", "img90023"},  {"A", "img90024"},
                                             {"S", "img90025"}, {"SS", "img90026"}, {"SSS", "img90027"}};
    for (const auto& frame : kFrames) {
        if (rank == frame[0])
            return frame[1];
    }
    return "img90021";
}

std::string starTierAsset(int value) { return ui::equipmentStarTierAsset(value); }

} // namespace preview

using namespace preview;

PetEnhancementPreview::~PetEnhancementPreview() = default;

PetEnhancementPreview* PetEnhancementPreview::create(const network::CharacterPet& before,
                                                     const network::CharacterPet& after, Mode mode,
                                                     const SourceNodeFactory& sourceNodeFactory,
                                                     std::function<void()> onResultComplete,
                                                     std::function<void()> onClosed)
{
    auto* overlay = new (std::nothrow) PetEnhancementPreview();
    return cocos2d::detail::finishCreate(overlay,
                                         overlay &&
                                             overlay->initPreview(before, after, mode, sourceNodeFactory,
                                                                  std::move(onResultComplete), std::move(onClosed)));
}

bool PetEnhancementPreview::initPreview(const network::CharacterPet& before, const network::CharacterPet& after,
                                        Mode mode, const SourceNodeFactory& sourceNodeFactory,
                                        std::function<void()> onResultComplete, std::function<void()> onClosed)
{
    if (!Node::init())
        return false;
    // Both pets are copied because the result is usually built long after create has returned. The
    // source node factory is not stored, as showCast uses it during this call.
    _beforePet = before;
    _afterPet = after;
    _mode = mode;
    _onResultComplete = std::move(onResultComplete);
    _onClosed = std::move(onClosed);

    const ui::ViewportLayout viewport = ui::currentViewport();
    setContentSize(viewport.visible.size);
    setPosition(viewport.visible.origin);
    // Lets the fade in close, which runs on this node, dim the children too; by default a node's
    // opacity stays its own.
    setCascadeOpacityEnabled(true);
    _safeSize = viewport.safe.size;

    addChild(
        cocos2d::LayerColor::create(Color4B(7, 11, 24, 222), viewport.visible.size.width, viewport.visible.size.height),
        0);
    // Lies between the dark layer and the content and swallows touches, so nothing underneath
    // reacts. A tap released during stage 0 skips the cast; from stage 1 on it does nothing.
    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setName("pet-enhancement-blocker");
    blocker->setContentSize(viewport.visible.size);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    blocker->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED && _stage == 0)
            skipCastAnimation();
    });
    addChild(blocker, 1);

    _contentNode = cocos2d::Node::create();
    _contentNode->setName("pet-enhancement-content");
    _contentNode->setCascadeOpacityEnabled(true);
    // The node itself sits at the visible origin, so that is taken off again. Content positions
    // then count from the centre of the safe area.
    _contentNode->setPosition(viewport.safeCenter - viewport.visible.origin);
    addChild(_contentNode, 2);

    // Comes last because it may build the result at once, which needs the pets, the mode, the safe
    // size and the content node.
    showCast(sourceNodeFactory);
    return true;
}

cocos2d::Texture2D* PetEnhancementPreview::loadTexture(const std::string& path)
{
    std::string error;
    // The reason for a failure goes to the log here, so callers just test for null and choose a
    // fallback.
    cocos2d::Texture2D* texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    if (!texture && !error.empty())
        cocos2d::log("Pet enhancement preview texture unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

cocos2d::Sprite* PetEnhancementPreview::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

animation::BinAnimationPlayer* PetEnhancementPreview::createAnimation(const std::string& path, const Size& displaySize)
{
    // A preloaded player is used if there is one; otherwise the asset has to be materialized
    // first, and either step can fail. The display size is set on both routes, and null comes back
    // after the reason is logged.
    if (auto* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path)) {
        player->setDisplaySize(displaySize);
        return player;
    }
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
        cocos2d::log("Pet enhancement preview animation unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::create(asset, &error);
    if (!player) {
        cocos2d::log("Pet enhancement preview animation failed (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    player->setDisplaySize(displaySize);
    return player;
}

void PetEnhancementPreview::showCast(const SourceNodeFactory& sourceNodeFactory)
{
    if (!_contentNode)
        return;
    _contentNode->removeAllChildren();
    // Fits a 760 by 680 stage into the safe area less 20 units and never enlarges it. For 800 by
    // 400 the height decides: 380 / 680 is about 0.56. The inner floor of 1 keeps the scale above
    // zero.
    _contentNode->setScale(
        std::min({1.f, std::max(1.f, _safeSize.width - 20) / 760.f, std::max(1.f, _safeSize.height - 20) / 680.f}));
    // These modes have a null cast in lookOf, and createAnimation takes a std::string, which must
    // not be built from null. Returning here keeps them away from that call.
    if (_mode == Mode::Breakthrough || _mode == Mode::TitleAscension) {
        _stage = 1;
        _castFinished = true;
        showResult();
        return;
    }
    // Both an empty factory and a null node are accepted; the cast then plays without a figure
    // behind it.
    if (sourceNodeFactory) {
        if (cocos2d::Node* source = sourceNodeFactory()) {
            source->setPosition(Vec2(0, -185));
            _contentNode->addChild(source, 1);
        }
    }
    if (auto* sparkles = createAnimation("/assets/ani/71129.bin", Size(576, 576))) {
        sparkles->setName("pet-cast-sparkles-71129");
        placeMiddle(sparkles, Vec2::ZERO);
        // Loops until showResult removes all children of the content node.
        sparkles->setLoop(true);
        _contentNode->addChild(sparkles, 3);
    }
    const ModeLook look = lookOf(_mode);
    animation::BinAnimationPlayer* cast = createAnimation(look.cast, look.castSize);
    if (cast) {
        cast->setName("pet-cast");
        placeMiddle(cast, Vec2::ZERO);
        if (_mode == Mode::Star)
            cast->setBlendFunc(cocos2d::BlendFunc::ADDITIVE);
        cast->setPlaybackSpeed(0.52f);
        cast->setLoop(false);
        // The normal way to the result. It fires once the animation ends, which is why the loop is
        // off.
        cast->setCompletionCallback([this] { castEnded(); });
        _contentNode->addChild(cast, 5);
    }
    _contentNode->setOpacity(0);
    _contentNode->runAction(cocos2d::FadeIn::create(0.12f));
    // Without a cast no completion would ever arrive, so a timer of 1.75 s for Star or 2.35 s
    // otherwise takes its place. It runs on this node, where skipCastAnimation can stop it.
    if (!cast) {
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(_mode == Mode::Star ? 1.75f : 2.35f),
                                            cocos2d::CallFunc::create([this] {
                                                if (!_castFinished)
                                                    showResult();
                                            }),
                                            nullptr));
    }
}

void PetEnhancementPreview::castEnded()
{
    // Copied into both steps below and asked again after each wait, since a tap may have shown the
    // result or close may have begun in the meantime.
    const auto stale = [this] { return _closing || !_contentNode || _castFinished; };
    if (stale())
        return;
    _contentNode->runAction(
        cocos2d::Sequence::create(cocos2d::FadeOut::create(0.18f), cocos2d::CallFunc::create([this, stale] {
                                      if (stale())
                                          return;
                                      // showResult stops the actions of the content node, so this
                                      // short hop onto the preview's own actions keeps it from
                                      // being called inside one of them. The fade before it
                                      // likewise means the cast is not removed from within its own
                                      // completion callback.
                                      runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.01f),
                                                                          cocos2d::CallFunc::create([this, stale] {
                                                                              if (!stale())
                                                                                  showResult();
                                                                          }),
                                                                          nullptr));
                                  }),
                                  nullptr));
}

void PetEnhancementPreview::skipCastAnimation()
{
    if (_closing || _stage != 0 || _castFinished)
        return;
    // Set before anything is stopped, so a step of castEnded that still gets to run finds itself
    // stale.
    _castFinished = true;
    _stage = 1;
    // Ends the fallback timer, and the line below ends a fade in progress. The opacity that fade
    // leaves behind doesn't matter, as showResult sets it anew.
    stopAllActions();
    if (_contentNode)
        _contentNode->stopAllActions();
    showResult();
}

// Clears the stage, builds the whole result, then opens the timed task and pops the content in.
// Nothing is reported while it builds, because _resultBuilt stays false until the end.
void PetEnhancementPreview::showResult()
{
    if (_closing || !_contentNode)
        return;
    _stage = 1;
    _castFinished = true;
    stopAllActions();
    _contentNode->stopAllActions();
    _contentNode->removeAllChildren();
    // removeAllChildren has just dropped the old button, so the pointer must not outlive it. The
    // counter and both flags start over with the new content.
    _closeButton = nullptr;
    _pendingResultTasks = 0;
    _resultBuilt = false;
    _resultCompleteNotified = false;

    // The result is laid out for 1020 by 430. A safe area 800 wide gives 776 / 1020, about 0.76,
    // if its height allows that much.
    const float fitScale =
        std::min({1.f, std::max(1.f, _safeSize.width - 24) / 1020.f, std::max(1.f, _safeSize.height - 24) / 430.f});
    addCelebration(_contentNode);

    if (cocos2d::Sprite* panel = createSprite("/assets/imgs/img6710.bin")) {
        ui::stretch(panel, 1020, 430);
        panel->setPosition(Vec2::ZERO);
        _contentNode->addChild(panel, 0);
    } else {
        auto* plain = cocos2d::LayerColor::create(Color4B(38, 51, 82, 255), 1020, 430);
        // The plain layer is placed by its lower left corner, so half its size to the left and
        // down centres it like the picture it replaces.
        plain->setPosition(Vec2(-510, -215));
        _contentNode->addChild(plain, 0);
    }

    const ModeLook look = lookOf(_mode);
    if (auto* title = createAnimation(look.title, Size(700, 300))) {
        title->setName("pet-result-title");
        placeMiddle(title, Vec2(0, 224));
        title->setLoop(false);
        // Counted before the callback is set, so the close button waits for the title to play out.
        // The text shown in its place is still and needs no task.
        beginResultTask();
        title->setCompletionCallback([this] { finishResultTask(); });
        _contentNode->addChild(title, 2);
    } else if (cocos2d::Label* text = addResultLabel(_contentNode, localization::localVi[look.titleText], 38,
                                                     Vec2(0, 180), Color4B(255, 184, 50, 255), Vec2(0.5f, 0.5f))) {
        text->setName("pet-result-title-text");
        text->enableOutline(Color4B(118, 48, 12, 255), 2);
    }

    const int64_t powerBefore = powerOf(_beforePet, _mode);
    const int64_t powerAfter = powerOf(_afterPet, _mode);
    // Begins at the old power and counts to the new one after the same 0.18 s pause as the stat
    // labels. If the digit font can't be made, a plain label counts through animateLabel.
    if (auto* power = ui::KernalNumber::create("/assets/kernal/digit9.bin", std::to_string(powerBefore), 64)) {
        power->setName("pet-result-power");
        placeMiddle(power, Vec2(0, 120));
        _contentNode->addChild(power, 5);
        power->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(0.18f),
            cocos2d::EaseSineOut::create(cocos2d::ActionFloat::create(
                0.76f, static_cast<float>(powerBefore), static_cast<float>(powerAfter),
                [power](float v) { power->setValue(std::to_string(std::max<long long>(0, std::llround(v)))); })),
            nullptr));
    } else if (cocos2d::Label* label = addResultLabel(_contentNode, groupThousands(powerBefore), 54, Vec2(0, 120),
                                                      Color4B(255, 222, 72, 255), Vec2(0.5f, 0.5f))) {
        label->setName("pet-result-power-text");
        animateLabel(label, double(powerBefore), double(powerAfter), false);
    }

    addNameRow();
    addStatRows();
    if (_mode == Mode::Ascension)
        addNewSkill();
    addCloseButton();

    // A task of fixed length that outlasts the counting: the labels take 0.86 s and the power 0.94
    // s, against 0.96 s here. It also gives a result without title or skill animation one task
    // whose end reports completion.
    beginResultTask();
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.96f),
                                        cocos2d::CallFunc::create([this] { finishResultTask(); }), nullptr));

    // Starts at 84 percent of the fitted size and springs a little past it before settling, while
    // the fade lifts the content from invisible.
    _contentNode->setScale(fitScale * 0.84f);
    _contentNode->setOpacity(0);
    _contentNode->runAction(
        cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.52f, fitScale)),
                               cocos2d::FadeIn::create(0.32f), nullptr));
    // From here on a finished task may report. The timed task just opened still keeps the count
    // above zero, so the call below returns and the last finishResultTask does the reporting.
    _resultBuilt = true;
    notifyResultCompleteIfReady();
}

void PetEnhancementPreview::addNameRow()
{
    constexpr float y = 62;
    // The title mode shows a fixed caption. The other modes prefer nameEnglish and use name when
    // that is empty.
    const std::string name = _mode == Mode::TitleAscension ? localization::localVi[vi::kPetPreviewTitleLevel]
        : _afterPet.nameEnglish.empty()                    ? _afterPet.name
                                                           : _afterPet.nameEnglish;
    cocos2d::Label* label = addResultLabel(_contentNode, name, 25, Vec2(0, y), ResultAccentColor, Vec2(0.5f, 0.5f));
    if (label)
        label->setName("pet-result-name");

    cocos2d::Node* suffix = nullptr;
    switch (_mode) {
    case Mode::Star: {
        // Held to 0 through 25. At 0 the case ends with no suffix and the name stands alone in the
        // middle.
        const int n = std::clamp(_afterPet.info.starLevel, 0, 25);
        if (n <= 0)
            break;
        // A level of 12 gives (12 - 1) % 5 + 1 = 2 stars of its tier. They are 29 wide and 25
        // apart, so two take 25 + 29 = 54 units, the width set below.
        const int count = (n - 1) % 5 + 1;
        suffix = cocos2d::Node::create();
        suffix->setContentSize(Size((count - 1) * 25 + 29, 29));
        const std::string path = "/assets/imgs/" + starTierAsset(n) + ".bin";
        for (int i = 0; i < count; ++i) {
            if (cocos2d::Sprite* star = createSprite(path)) {
                ui::fitInside(star, 29, 29);
                star->setPosition(Vec2(i * 25 + 14.5f, 14.5f));
                suffix->addChild(star);
            }
        }
        break;
    }
    case Mode::Breakthrough:
        suffix = ui::KernalNumber::create("/assets/kernal/digit8.bin",
                                          "+" + std::to_string(std::max(0, _afterPet.info.dotPha)), 25);
        break;
    case Mode::Ascension:
        suffix = ui::KernalNumber::create("/assets/kernal/digit0.bin",
                                          "+" + std::to_string(std::max(0, _afterPet.info.ascensionLevel)), 25);
        break;
    case Mode::TitleAscension: {
        suffix = cocos2d::Node::create();
        auto* a = ui::KernalNumber::create("/assets/kernal/digit9.bin",
                                           std::to_string(std::max(0, _beforePet.info.thangTuoc)), 27);
        auto* b = ui::KernalNumber::create("/assets/kernal/digit9.bin",
                                           std::to_string(std::max(0, _afterPet.info.thangTuoc)), 27);
        cocos2d::Label* arrow = addResultLabel(suffix, localization::localVi[vi::kPetPreviewArrow], 24, Vec2::ZERO,
                                               ResultAccentColor, Vec2(0.5f, 0.5f));
        // A missing number takes no room, but a missing arrow still keeps 22. The extra 14 is a
        // gap of 7 on each side of the arrow: with widths 30, 22 and 30 the whole is 96, the
        // arrow's middle is at 48 and the second number starts at 66.
        const float wA = a ? a->getContentSize().width : 0.f;
        const float wB = b ? b->getContentSize().width : 0.f;
        const float wArrow = arrow ? arrow->getContentSize().width : 22.f;
        suffix->setContentSize(Size(wA + wArrow + wB + 14, 30));
        if (a) {
            a->setName("pet-result-title-before");
            a->setAnchorPoint(Vec2(0, 0.5f));
            a->setPosition(Vec2(0, 15));
            suffix->addChild(a, 5);
        }
        if (arrow)
            arrow->setPosition(Vec2(wA + 7 + wArrow / 2, 15));
        if (b) {
            b->setName("pet-result-title-after");
            b->setAnchorPoint(Vec2(0, 0.5f));
            b->setPosition(Vec2(wA + wArrow + 14, 15));
            suffix->addChild(b, 5);
        }
        break;
    }
    }
    // Centres name and suffix as one piece. A name 100 wide with a suffix of 54 and the gap of 8
    // makes 162: the name covers -81 to 19 and the suffix 27 to 81. Without a suffix the gap goes
    // too and the name stays at 0.
    const float nameWidth = label ? label->getContentSize().width : 0.f;
    const float suffixWidth = suffix ? suffix->getContentSize().width : 0.f;
    const float total = nameWidth + (suffix ? 8.f : 0.f) + suffixWidth;
    if (label)
        label->setPosition(Vec2(nameWidth / 2 - total / 2, y));
    if (suffix) {
        suffix->setName("pet-result-suffix");
        // The suffix joins the content node here, after its final width is known. Its own children
        // were placed from its lower left corner, which the middle anchor does not change.
        placeMiddle(suffix, Vec2(total / 2 - suffixWidth / 2, y));
        _contentNode->addChild(suffix, 5);
    }
}

void PetEnhancementPreview::addStatRows()
{
    const std::array<double, 5> before = infoStats(_beforePet);
    const std::array<double, 5> after = infoStats(_afterPet);
    for (int i = 0; i < 5; ++i) {
        // Relies on the five stat texts standing in a row from kStatHp in the same order as the
        // arrays.
        const std::string stat = localization::localVi[vi::kStatHp + i];
        const std::string index = std::to_string(i);
        if (_mode != Mode::Ascension) {
            // Rows are 34 apart, from 4 down to -132, which stays within the panel's lower edge at
            // -215.
            const float y = 4 - 34.f * i;
            addResultLabel(_contentNode, stat + ":", 25, Vec2(-5, y), ResultLabelColor, Vec2(1, 0.5f));
            cocos2d::Label* value =
                addResultLabel(_contentNode, formatStat(before[i]), 26, Vec2(3, y), ResultValueColor, Vec2(0, 0.5f));
            if (!value)
                continue;
            value->setName("pet-result-stat-" + index);
            // In a breakthrough a stat that moves by 0.01 or less keeps its still text, so just
            // the raised ones count up. The other modes animate all five.
            if (!(_mode == Mode::Breakthrough && std::fabs(after[i] - before[i]) <= 0.01))
                animateLabel(value, before[i], after[i], false);
            continue;
        }
        // Ascension needs two columns: the talent values on the left, animated with asStat so they
        // keep their decimal, and the full stats near the middle. That leaves the right side free
        // for addNewSkill.
        const std::array<double, 5> talentBefore = talentStats(_beforePet);
        const std::array<double, 5> talentAfter = talentStats(_afterPet);
        const float y = 3 - 34.f * i;
        addResultLabel(_contentNode, stat + " T.T:", 24, Vec2(-256, y), ResultLabelColor, Vec2(1, 0.5f));
        if (cocos2d::Label* talent = addResultLabel(_contentNode, formatStat(talentBefore[i]), 25, Vec2(-246, y),
                                                    ResultTalentValueColor, Vec2(0, 0.5f))) {
            talent->setName("pet-result-talent-" + index);
            animateLabel(talent, talentBefore[i], talentAfter[i], true);
        }
        addResultLabel(_contentNode, stat + ":", 24, Vec2(16, y), ResultLabelColor, Vec2(1, 0.5f));
        if (cocos2d::Label* main =
                addResultLabel(_contentNode, formatStat(before[i]), 25, Vec2(26, y), ResultValueColor, Vec2(0, 0.5f))) {
            main->setName("pet-result-stat-" + index);
            animateLabel(main, before[i], after[i], false);
        }
    }
}

void PetEnhancementPreview::addNewSkill()
{
    const network::CharacterPetSkill* skill = nullptr;
    // Takes the first category 4 skill whose id is among the passive ids after the upgrade but not
    // before it. With none, nothing is drawn and no task is opened. The pointer stays good because
    // _afterPet is not changed after initPreview.
    for (const network::CharacterPetSkill& s : _afterPet.skillDetails) {
        if (s.categoryId == 4 && contains(_afterPet.info.passiveSkillIds, s.skillId) &&
            !contains(_beforePet.info.passiveSkillIds, s.skillId)) {
            skill = &s;
            break;
        }
    }
    if (!skill)
        return;
    constexpr float x = 344;
    if (cocos2d::Sprite* icon = createSprite(assets::iconAssetPath(skill->skillId))) {
        icon->setName("pet-result-skill-icon");
        ui::fitInside(icon, 88, 88);
        icon->setPosition(Vec2(x, 0));
        _contentNode->addChild(icon, 4);
    }
    if (cocos2d::Sprite* frame = createSprite(std::string("/assets/imgs/") + skillFrameAsset(skill->rank) + ".bin")) {
        ui::fitInside(frame, 96, 96);
        frame->setPosition(Vec2(x, 0));
        _contentNode->addChild(frame, 5);
    }
    animation::BinAnimationPlayer* flash = createAnimation("/assets/ani/71086.bin", Size(250, 250));
    if (flash) {
        flash->setName("pet-result-skill-flash");
        placeMiddle(flash, Vec2(x, 0));
        flash->setPlaybackSpeed(0.46f);
        flash->setLoop(false);
        _contentNode->addChild(flash, 6);
    }
    cocos2d::Sprite* banner = createSprite("/assets/imgs/img7358.bin");
    if (banner) {
        banner->setName("pet-result-skill-banner");
        ui::fitInside(banner, 250, 38);
        banner->setPosition(Vec2(x, -92));
        _contentNode->addChild(banner, 5);
    }
    cocos2d::Label* name =
        addResultLabel(_contentNode, skill->name, 23, Vec2(x, -137), Color4B(217, 170, 255, 255), Vec2(0.5f, 0.5f));
    if (name)
        name->setName("pet-result-skill-name");
    // Without the flash nothing would reveal the banner and the name later, so they stay visible
    // at full size and no task is counted.
    if (!flash)
        return;
    if (banner) {
        banner->setOpacity(0);
        // fitInside has already scaled the banner, so its present scale is multiplied and the
        // reveal uses ScaleBy 1 / 0.62 to return to it: 0.5 becomes 0.31 and then 0.5 again. The
        // name starts from 1 and can use ScaleTo.
        banner->setScale(banner->getScaleX() * 0.62f, banner->getScaleY() * 0.62f);
    }
    if (name) {
        name->setOpacity(0);
        name->setScale(0.62f);
    }
    beginResultTask();
    // The bare pointers hold because flash, banner and name are all children of the content node
    // and go away together.
    flash->setCompletionCallback([this, flash, banner, name] {
        flash->setVisible(false);
        if (banner) {
            banner->runAction(cocos2d::Spawn::create(
                cocos2d::FadeIn::create(0.22f),
                cocos2d::EaseBackOut::create(cocos2d::ScaleBy::create(0.22f, 1.f / 0.62f)), nullptr));
        }
        if (name) {
            name->runAction(cocos2d::Sequence::create(
                cocos2d::DelayTime::create(0.25f),
                cocos2d::Spawn::create(cocos2d::FadeIn::create(0.25f),
                                       cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.25f, 1.f)), nullptr),
                nullptr));
        }
        // Waits out the name's 0.25 s delay and 0.25 s reveal before the task ends, so the close
        // button comes on after the skill is fully shown.
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.52f),
                                            cocos2d::CallFunc::create([this] { finishResultTask(); }), nullptr));
    });
}

void PetEnhancementPreview::addCloseButton()
{
    auto* menu = cocos2d::Menu::create();
    menu->setPosition(Vec2::ZERO);
    menu->setName("pet-result-close-menu");
    _closeButton = makeButton(loadTexture("/assets/imgs/img1356.bin"), [this] { close(); });
    cocos2d::MenuItem* item = _closeButton;
    if (_closeButton) {
        // Guards the division: a picture 152 wide is scaled by 0.5 to the wanted 76, and one
        // without width keeps its scale.
        const float width = _closeButton->getContentSize().width;
        if (width > 0)
            _closeButton->setScale(76.f / width);
        _closeButton->setPosition(Vec2(548, 191));
    } else if (cocos2d::Label* text = ui::createGameLabel(localization::localVi[vi::kClose], 26)) {
        // Without its picture the result still needs a way out.
        text->enableOutline(Color4B(55, 37, 34, 185), 1);
        item = cocos2d::MenuItemLabel::create(text, [this](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            close();
        });
        item->setPosition(Vec2(548, 191));
    }
    if (!item)
        return;
    // notifyResultCompleteIfReady finds the item by this name, because the text version is never
    // stored in _closeButton. It stays disabled until then, so the result can't be closed halfway
    // through its animations.
    item->setName("pet-result-close");
    item->setEnabled(false);
    menu->addChild(item);
    _contentNode->addChild(menu, 10);
}

void PetEnhancementPreview::beginResultTask() { ++_pendingResultTasks; }

void PetEnhancementPreview::finishResultTask()
{
    // Never falls below zero, so one finish too many can't cancel out a task opened later.
    if (_pendingResultTasks > 0)
        --_pendingResultTasks;
    notifyResultCompleteIfReady();
}

void PetEnhancementPreview::notifyResultCompleteIfReady()
{
    // Reports only when the panel is fully built, no task is open, nothing was reported for this
    // result yet and no closing is under way.
    if (!_resultBuilt || _pendingResultTasks > 0 || _resultCompleteNotified || _closing)
        return;
    // Set before the callback, so a call that comes back in here from it can't report twice.
    _resultCompleteNotified = true;
    if (_contentNode) {
        if (auto* item = dynamic_cast<cocos2d::MenuItem*>(cocos2d::utils::findChild(_contentNode, "pet-result-close")))
            item->setEnabled(true);
    }
    // A local copy keeps the function alive while it runs, even if it leads to this node being
    // deleted.
    const std::function<void()> complete = _onResultComplete;
    if (complete)
        complete();
}

void PetEnhancementPreview::close()
{
    if (_closing)
        return;
    // From here castEnded, showResult and the completion report all return early, and stopping the
    // actions drops any timer still waiting on this node.
    _closing = true;
    stopAllActions();
    runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.13f), cocos2d::CallFunc::create([this] {
                                            const std::function<void()> closed = _onClosed;
                                            // Removing the node may drop its last reference, so it
                                            // is held until the callback has returned. The
                                            // callback is copied first and runs after the removal,
                                            // when the preview has already left its parent.
                                            retain();
                                            removeFromParent();
                                            if (closed)
                                                closed();
                                            release();
                                        }),
                                        nullptr));
}

} // namespace qarn::pet
