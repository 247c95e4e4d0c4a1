/*
 * Shows an account's guardian with its rig, orbs, costs and stats, and runs its upgrades against
 * the game API. States arrive from the session, from setProfile or from reconcile, pass through
 * applyState and are drawn by refresh. An upgrade starts in upgradeOrb and, once confirmed, plays
 * as a chain of scheduled steps from beginConfirmedUpgrade to completeUpgrade. _busy blocks taps
 * and pushed profiles during that time, _generation makes late answers void, and _closing stops
 * the later steps. _synced tells whether _current may be shown, while _unsynced offers a retry
 * after a failed load.
 */
#include "GuardianDialog.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "GuardianPersonalityDialog.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/PowerChangeNotification.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
namespace vi = qarn::localization::vi;

namespace qarn::guardian {

namespace {

const char* text(size_t index) { return localization::localVi[index]; }

const Color4B kWhite(255, 255, 255, 255);
const Color4B kGold(255, 222, 99, 255);
const Color4B kBonusGreen(98, 246, 112, 255);
const Color3B kStageCurrent(255, 233, 85);
const Color3B kStageOther(201, 218, 226);
// Panel positions of the three orb slots: 0 is the lit orb on the left, 1 the raised one in the
// centre that can be tapped, 2 the waiting one on the right. An upgrade moves orbs from right to
// left through these slots.
const Vec2 kOrbPositions[3] = {Vec2(326, 277), Vec2(435, 299), Vec2(544, 277)};
const char* kUpgradeOrbAnimation = "71089";
const char* kRayAnimation = "71090";
const char* kBurstAnimation = "71091";
const char* kEmptyOrbImage = "img7408";
const Size kPanelSize(870, 569);

// Returns null when the label cannot be created, so callers test the result before they use it.
// With a null parent the label is returned without being added anywhere.
Label* label(Node* parent, const std::string& value, float fontSize, const Vec2& position, const Color4B& colour)
{
    Label* l = ui::createGameLabel(value, fontSize);
    if (!l)
        return nullptr;
    l->setTextColor(colour);
    l->enableOutline(Color4B(14, 24, 32, 255), 1);
    l->setPosition(position);
    if (parent)
        parent->addChild(l, 5);
    return l;
}

std::string format(const char* pattern, long long a, long long b = 0)
{
    return localization::formatText(pattern, a, b);
}

// The order counts: the same costs listed in another order are taken as a change, which only leads
// to a fuller redraw in applyState.
bool sameItems(const std::vector<network::GuardianItemCost>& a, const std::vector<network::GuardianItemCost>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].templateId != b[i].templateId || a[i].iconId != b[i].iconId || a[i].quantity != b[i].quantity)
            return false;
    }
    return true;
}

// Stats and personality bonuses are left out on purpose of the comparison, because applyState
// redraws them through refreshStats even when this returns true.
bool sameShownState(const network::GuardianState& a, const network::GuardianState& b)
{
    return a.level == b.level && a.availableStars == b.availableStars && a.requiredStars == b.requiredStars &&
        a.coins == b.coins && sameItems(a.items, b.items) && a.isMaxLevel == b.isMaxLevel;
}

// The % operator keeps the sign of its left operand, so -1 % 5 is -1; adding 5 and reducing again
// gives 4. The result is always from 0 to 4, which orbLookForLitIndex can index with.
int32_t positiveMod5(int32_t value) { return ((value % 5) + 5) % 5; }

// The downloaded store, else the application's own (before any download, or for a shipped copy).
bool materializeAnimation(const std::string& path, assets::MaterializedAsset* out)
{
    std::string error;
    return assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, &error) ||
        assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, &error);
}

} // namespace

OrbLook orbLookForLitIndex(int32_t litIndex)
{
    // Each animation is paired with the still image that replaces it when it cannot be loaded. The
    // image numbers do not follow the index (2 has img7406, 4 has img7405), so the pairs must be
    // kept together.
    static const OrbLook kLooks[5] = {
        {"71092", "img7403"}, {"71093", "img7404"}, {"71094", "img7406"}, {"71095", "img7407"}, {"71096", "img7405"}};
    // An index outside the table, such as the -1 for no lit orb, gives an empty look; animation()
    // answers null for its empty id.
    if (litIndex < 0 || litIndex > 4)
        return {};
    return kLooks[litIndex];
}

int32_t litOrbIndexForProgress(int32_t stageProgress)
{
    // Progress 0 and 1 have no lit orb. From there the five looks repeat: progress 2 gives 0, 6
    // gives 4 and 7 gives 0 again.
    return stageProgress < 2 ? -1 : positiveMod5(stageProgress - 2);
}

GuardianDialog* GuardianDialog::create(std::function<void()> onClosed, network::GameApiClient* api, RandomSource random)
{
    auto* dialog = new GuardianDialog();
    if (dialog->initialize(std::move(onClosed), api, std::move(random))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool GuardianDialog::initialize(std::function<void()> onClosed, network::GameApiClient* api, RandomSource random)
{
    if (!BaseDialog::init())
        return false;
    // The API, the random source and the close callback are stored before setupUi runs, since it
    // already picks the greeting and reads the session.
    _api = api ? api : &network::GameApiClient::instance();
    _random = std::move(random);
    _onClosed = std::move(onClosed);
    setName(kName);
    setupUi();
    // setupUi returns nothing itself. _rigReady, which it sets from the first replaceRig, carries
    // the outcome, so a rig that fails to load makes create delete the dialog and return null.
    return _rigReady;
}

Sprite* GuardianDialog::sprite(const std::string& name, float width, const Vec2& position, int z, Node* parent)
{
    Texture2D* texture = loadTextureSafe("/assets/imgs/" + name + ".bin", "main", nullptr);
    if (!texture)
        return nullptr;
    Sprite* s = Sprite::createWithTexture(texture);
    if (!s)
        return nullptr;
    // The width is in the parent's units and the height follows in proportion: a texture 435 wide
    // asked for at 870 gets scale 2. A texture without width keeps its scale, which avoids a
    // division by zero.
    if (texture->getContentSize().width > 0)
        s->setScale(width / texture->getContentSize().width);
    s->setPosition(position);
    (parent ? parent : _panel)->addChild(s, z);
    return s;
}

void GuardianDialog::setupUi()
{
    if (!_content)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    _panel = Node::create();
    _panel->setContentSize(kPanelSize);
    _panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _panel->setName("guardian-panel");
    // safeCenter is converted because the panel is placed in the coordinates of _content; the
    // panel then sits 10 units below that centre.
    _panel->setPosition(_content->convertToNodeSpace(viewport.safeCenter) - Vec2(0, 10));
    // Leaves a margin of 18 on each side and never enlarges beyond 1.12. A safe area of 1236 by
    // 632 gives 1200 / 900 = 1.33 and 596 / 596 = 1, so the scale is 1.
    _panel->setScale(
        std::min({(viewport.safe.size.width - 36) / 900.f, (viewport.safe.size.height - 36) / 596.f, 1.12f}));
    _content->addChild(_panel);

    // The background is required. The other decorations below may be missing, as sprite() then
    // returns null and nothing is added.
    if (!sprite("img7401", 870, Vec2(435, 284.5f), 0))
        return;
    sprite("img7411", 228, Vec2(435, 562), 8);
    sprite("img7409", 194, Vec2(140, 516), 2);
    sprite("img7324", 27, Vec2(255, 516), 2);
    _heldStarsLabel = label(_panel, "...", 22, Vec2(296, 516), kWhite);
    const size_t greetings[3] = {vi::kGuardianGreeting1, vi::kGuardianGreeting2, vi::kGuardianGreeting3};
    int32_t pick = 0;
    if (_random) {
        // A supplied source is asked for a number below 3, and the clamp keeps any other answer
        // inside the greetings array.
        pick = std::clamp(_random(3), 0, 2);
    } else {
        std::random_device device;
        pick = static_cast<int32_t>(std::uniform_int_distribution<int>(0, 2)(device));
    }
    label(_panel, text(greetings[pick]), 24, Vec2(462, 492), kGold);
    if (Sprite* line = sprite("img7402", 443, Vec2(435, 313), 1))
        line->setName("guardian-electric-line");

    // The host stays for the life of the panel while rigs are exchanged inside it. The orbs get a
    // node of their own too, apart from the menu, so refreshOrbs can clear them without removing
    // the buttons.
    _rigHost = Node::create();
    _rigHost->setName("guardian-rig-host");
    _rigHost->setPosition(Vec2(446, 304));
    _panel->addChild(_rigHost, 3);
    _orbsNode = Node::create();
    _orbsNode->setName("guardian-orbs");
    _panel->addChild(_orbsNode, 6);
    _menu = Menu::create();
    _menu->setName("guardian-actions");
    _menu->setPosition(Vec2::ZERO);
    _panel->addChild(_menu, 10);

    const size_t stageNames[5] = {vi::kGuardianStageIncubating, vi::kGuardianStageNewborn, vi::kGuardianStageChild,
                                  vi::kGuardianStageGrown, vi::kGuardianStageMolted};
    for (int i = 0; i < 5; ++i) {
        Label* l = ui::createGameLabel(text(stageNames[i]), 23);
        if (!l)
            continue;
        l->enableOutline(Color4B(15, 24, 30, 255), 1);
        // The click sounds only when selectStage accepts the stage.
        auto* item = MenuItemLabel::create(l, [this, i](Ref*) {
            if (selectStage(i))
                audio::AudioService::instance().playUiClick();
        });
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(Vec2(117, 415 - 32.f * i));
        item->setName("guardian-stage-" + std::to_string(i));
        _menu->addChild(item);
        _stageLabels[i] = item;
    }
    for (int i = 0; i < 3; ++i) {
        // A plain MenuItem draws nothing: it is just the touch area over the orb slot. It stays in
        // place while the orb nodes move and are replaced.
        auto* item = MenuItem::create([this, i](Ref*) { upgradeOrb(i); });
        item->setContentSize(Size(82, 82));
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(kOrbPositions[i]);
        item->setName("guardian-orb-button-" + std::to_string(i));
        _menu->addChild(item);
        _orbButtons[i] = item;
    }
    _statusLabel = label(_panel, "", 23, Vec2(435, 233), kWhite);

    _costsNode = Node::create();
    _costsNode->setName("guardian-costs");
    _costsNode->setPosition(Vec2(0, 184));
    _panel->addChild(_costsNode, 5);
    // Anchored at its right edge, so that a longer translation grows to the left, away from the
    // star icon.
    if (Label* l = label(_costsNode, text(vi::kGuardianRequiredStars), 24, Vec2(285, 0), kWhite))
        l->setAnchorPoint(Vec2(1, 0.5f));
    sprite("img7324", 32, Vec2(309, 0), 2, _costsNode);
    _requiredStarsLabel = label(_costsNode, "...", 24, Vec2(353, 0), kWhite);
    if (Label* l = label(_costsNode, text(vi::kGuardianCost), 24, Vec2(500, 0), kWhite))
        l->setAnchorPoint(Vec2(1, 0.5f));
    _costItems = Node::create();
    _costItems->setName("guardian-cost-items");
    _costsNode->addChild(_costItems, 5);

    // The personality and close buttons are required: without them the dialog cannot be used.
    Texture2D* personality = loadTextureSafe("/assets/imgs/img7328.bin", "main", nullptr);
    Texture2D* personalityIcon = loadTextureSafe("/assets/imgs/img7426.bin", "main", nullptr);
    Texture2D* close = loadTextureSafe("/assets/imgs/img1356.bin", "main", nullptr);
    if (!personality || !personalityIcon || !close)
        return;
    Sprite* selected = Sprite::createWithTexture(personality);
    selected->setColor(Color3B(210, 232, 255));
    auto* personalityButton = MenuItemSprite::create(Sprite::createWithTexture(personality), selected, [this](Ref*) {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        openPersonalityPreview();
    });
    personalityButton->setName("guardian-personality");
    personalityButton->setPosition(Vec2(748, 244));
    Sprite* icon = Sprite::createWithTexture(personalityIcon);
    icon->setPosition(Vec2(personalityButton->getContentSize() / 2));
    personalityButton->addChild(icon, 2);
    _menu->addChild(personalityButton);
    auto* closeButton =
        MenuItemSprite::create(Sprite::createWithTexture(close), Sprite::createWithTexture(close), [this](Ref*) {
            if (_closing)
                return;
            audio::AudioService::instance().playUiClick();
            dismiss({});
        });
    closeButton->setName("guardian-close");
    closeButton->setPosition(Vec2(845, 543));
    _menu->addChild(closeButton);

    if (Sprite* title = sprite("img7410", 238, Vec2(168, 136), 2))
        title->setName("guardian-stats-title");
    const size_t statNames[5] = {vi::kGuardianStatHp, vi::kGuardianStatAttack, vi::kGuardianStatPhysicalDefense,
                                 vi::kGuardianStatMagicDefense, vi::kGuardianStatSpeed};
    // Three stats stand in the upper row and two in the lower one, in the same order as the names
    // here and the value arrays in refreshStats.
    const Vec2 statPositions[5] = {Vec2(255, 102), Vec2(515, 102), Vec2(775, 102), Vec2(255, 70), Vec2(515, 70)};
    for (int i = 0; i < 5; ++i) {
        Node* row = Node::create();
        row->setName("guardian-stat-" + std::to_string(i));
        row->setPosition(statPositions[i]);
        _panel->addChild(row, 5);
        _statNames[i] = label(row, text(statNames[i]), 21, Vec2(-84, 0), kGold);
        _statValues[i] = label(row, "0", 21, Vec2(-80, 0), kWhite);
        _statBonuses[i] = label(row, "+0", 21, Vec2(-80, 0), kBonusGreen);
        for (Label* l : {_statNames[i], _statValues[i], _statBonuses[i]}) {
            // Names end at -84 and values begin at -80, which leaves a gap of 4 whatever their
            // lengths. The bonus shares the value's start only until refreshStats moves it behind
            // the value.
            if (l)
                l->setAnchorPoint(l == _statNames[i] ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
        }
    }

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (code != EventKeyboard::KeyCode::KEY_ESCAPE || _closing)
            return;
        // Escape closes the topmost layer first. A personality panel that is already closing no
        // longer counts, so the key then closes this dialog.
        auto* panel = dynamic_cast<GuardianPersonalityDialog*>(getChildByName(kPersonalityDialogName));
        if (panel && !panel->isClosing()) {
            audio::AudioService::instance().playUiClick();
            panel->dismiss();
            return;
        }
        audio::AudioService::instance().playUiClick();
        dismiss({});
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    const network::GameSession& session = api().session();
    // The owner is fixed here. Later profiles and the session are compared with it, so the data of
    // another account is not shown in a dialog opened for this one.
    _owner = session.accountId;
    const bool hasGuardian = session.hasCharacter && session.profile.hasGuardian;
    // Without a guardian the rig of stage 0 stands in, since the dialog cannot be created without
    // one.
    _rigReady = replaceRig(hasGuardian ? session.profile.guardian.stage : 0);

    audio::AudioService::instance().preloadUiClick({});
    // Loads the upgrade and orb animations ahead of their use, so the first upgrade need not fetch
    // them between its steps. A failure here is not final: animation() tries again when the id is
    // needed.
    for (const char* id : {"71089", "71090", "71091", "71092", "71093", "71094", "71095", "71096"}) {
        const std::string path = std::string("/assets/ani/") + id + ".bin";
        assets::MaterializedAsset asset;
        if (materializeAnimation(path, &asset))
            _animationCache.emplace(path, std::move(asset));
    }
    refreshOrbs();
    refresh();
}

bool GuardianDialog::replaceRig(int32_t stage)
{
    if (!_rigHost)
        return false;
    // Rig names count from 1 while stages count from 0, so stage 0 loads tianshidan1.
    const std::string name = "tianshidan" + std::to_string(stage + 1);
    assets::MaterializedAsset asset;
    std::string error;
    // The stage rigs ship with the application; downloads never replace them.
    if (!assets::BootstrapAssetManager::instance().materializeByLogicalPath(
            "/assets/creatures/" + name + ".creature.bin", &asset, &error))
        return false;
    cocostudio::Armature* armature = animation::LegacyRigLoader::loadFromMemory(asset, name, &error);
    if (!armature)
        return false;
    _rigHost->addChild(armature);
    animation::CharacterRigPresentationOptions options;
    options.targetHeight = 239;
    options.maxSize = Size(414, 262);
    options.playbackSpeed = 1.0f;
    options.groundPoint = Vec2::ZERO;
    options.mirror = true;
    options.calibrate = false;
    options.measureStandCycle = true;
    // The old rig is still in place here. If the new one cannot be presented it is taken out again
    // and the dialog keeps showing the old one.
    if (!animation::CharacterRigPresentation::presentStanding(armature, options)) {
        armature->removeFromParent();
        return false;
    }
    // Set after presentStanding, which was given a playback speed of 1.0, so that this slower pace
    // is the one that remains.
    if (armature->getAnimation())
        armature->getAnimation()->setSpeedScale(0.35f);
    // applyState compares this name with state.rig to decide whether the rig must be replaced, so
    // it has to stay the plain rig name.
    armature->setName(name);
    if (_rig)
        _rig->removeFromParent();
    _rig = armature;
    // A stage change soon after another could find the last pop still running; two scale actions
    // on the host would work against each other.
    _rigHost->stopAllActions();
    _rigHost->setScale(0.96f);
    _rigHost->runAction(EaseSineOut::create(ScaleTo::create(0.18f, 1.0f)));
    return true;
}

// Makes a new player at each call, from data that is loaded once and kept in _animationCache. Null
// means an empty id, data that could not be loaded or a player that could not be created. Failed
// loads are not cached, so a later call can succeed.
animation::BinAnimationPlayer* GuardianDialog::animation(const std::string& id)
{
    if (id.empty())
        return nullptr;
    const std::string path = "/assets/ani/" + id + ".bin";
    auto found = _animationCache.find(path);
    if (found == _animationCache.end()) {
        assets::MaterializedAsset asset;
        std::string error;
        if (!materializeAnimation(path, &asset))
            return nullptr;
        found = _animationCache.emplace(path, std::move(asset)).first;
    }
    return animation::BinAnimationPlayer::create(found->second);
}

// Builds the orb for slot 0, 1 or 2; the index goes straight into kOrbPositions. The centre orb
// has full size and lies in front, the side ones are drawn at 0.75.
Node* GuardianDialog::createOrb(int32_t index, const std::string& animationId, const std::string& image)
{
    Node* node = Node::create();
    node->setContentSize(Size(72, 72));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(kOrbPositions[index]);
    node->setScale(index == 1 ? 1.0f : 0.75f);
    // Without cascading, fading the orb node would leave the visual inside it fully opaque.
    node->setCascadeOpacityEnabled(true);
    node->setName("guardian-orb-" + std::to_string(index));
    _orbsNode->addChild(node, index == 1 ? 2 : 1);
    setOrbVisual(node, animationId, image, 0);
    return node;
}

// Exchanges what an orb shows while keeping its node, so position, scale and slot are untouched. A
// fade of 0 swaps at once; a positive one lets the old visual fade out while the new one fades in
// above it.
void GuardianDialog::setOrbVisual(Node* node, const std::string& animationId, const std::string& image, float fade)
{
    if (!node)
        return;
    if (fade > 0) {
        for (Node* child : node->getChildren()) {
            child->stopAllActions();
            // RemoveSelf runs in a later action step, not inside this loop, so the list of
            // children does not change while it is walked.
            child->runAction(Sequence::create(FadeOut::create(fade), RemoveSelf::create(), nullptr));
        }
    } else {
        node->removeAllChildren();
    }
    Node* visual = nullptr;
    if (animation::BinAnimationPlayer* player = animation(animationId)) {
        // The upgrade animation is shown at twice the orb's 72 unit box, centred on it, so it
        // reaches 36 units beyond each edge.
        const float side = animationId == kUpgradeOrbAnimation ? 144.f : 72.f;
        player->setDisplaySize(Size(side, side));
        player->setFitVisibleBounds(true);
        player->setAnchorPoint(Vec2(0.5f, 0.5f));
        player->setPosition(Vec2(36, 36));
        player->setLoop(true);
        player->setName("guardian-orb-ani-" + animationId);
        visual = player;
    } else if (Texture2D* texture = loadTextureSafe("/assets/imgs/" + image + ".bin", "main", nullptr)) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(Vec2(36, 36));
        if (texture->getContentSize().width > 0)
            s->setScale(72.f / texture->getContentSize().width);
        s->setName(image);
        visual = s;
    }
    // With neither animation nor image the orb node stays empty but valid, and the upgrade steps
    // can still move it.
    if (!visual)
        return;
    visual->setCascadeOpacityEnabled(true);
    node->addChild(visual);
    if (fade > 0) {
        visual->setOpacity(0);
        visual->runAction(FadeIn::create(fade));
    }
}

void GuardianDialog::refreshOrbs()
{
    if (!_orbsNode)
        return;
    _orbsNode->removeAllChildren();
    // The nodes have just been removed, so the pointers must not outlive them. _leavingOrb is a
    // child of the same node and goes with them.
    for (Node*& slot : _orbs)
        slot = nullptr;
    _leavingOrb = nullptr;
    // Without a lit orb, slot 0 stays null; the upgrade steps test each slot before they use it.
    if (_litOrbIndex >= 0) {
        const OrbLook look = orbLookForLitIndex(_litOrbIndex);
        _orbs[0] = createOrb(0, look.animation, look.image);
    }
    _orbs[1] = createOrb(1, kUpgradeOrbAnimation, kEmptyOrbImage);
    _orbs[2] = createOrb(2, "", kEmptyOrbImage);
}

// Takes a state as the one to show. When nothing visible but the stats can have changed, it leaves
// the costs, labels and orbs alone. While _synced is false it goes the full way, even for an equal
// state, because the display may hold placeholders or half-moved orbs.
void GuardianDialog::applyState(const network::GuardianState& state)
{
    if (_synced && sameShownState(state, _current)) {
        _current = state;
        refreshStats();
        return;
    }
    // Must be worked out before _current is overwritten. If only coins or stars changed, the orbs
    // are kept and their looping animations do not start over.
    const bool rebuildOrbs = !_synced || state.level != _current.level;
    _current = state;
    _synced = true;
    _displayedStage = state.stage;
    _displayedProgress = state.stageProgress;
    if (!_rig || _rig->getName() != state.rig)
        replaceRig(state.stage);
    if (rebuildOrbs) {
        _litOrbIndex = litOrbIndexForProgress(state.stageProgress);
        refreshOrbs();
    }
    refresh();
}

void GuardianDialog::refresh()
{
    if (_statusLabel) {
        // The order sets the priority: a running request hides an earlier failure, and the
        // maturity is shown only when neither applies. Before the first state arrives the syncing
        // text is shown as well.
        if (_syncing)
            _statusLabel->setString(text(vi::kGuardianSyncing));
        else if (_unsynced)
            _statusLabel->setString(text(vi::kGuardianUnsynced));
        else if (_synced)
            _statusLabel->setString(format(text(vi::kGuardianMaturity), _current.level, kMaxMaturity));
        else
            _statusLabel->setString(text(vi::kGuardianSyncing));
    }
    if (_heldStarsLabel)
        _heldStarsLabel->setString(_synced ? "x" + std::to_string(_current.availableStars) : "...");
    if (_requiredStarsLabel)
        _requiredStarsLabel->setString(_synced ? "x" + std::to_string(_current.requiredStars) : "...");
    if (_costItems) {
        _costItems->removeAllChildren();
        // Adds one cost: a 40 unit icon centred on x and its amount from x + 28. For x = 535 the
        // icon covers 515 to 555 and the text starts at 563. If the icon cannot be loaded the
        // amount still appears.
        auto entry = [this](const std::string& iconPath, const char* name, int64_t quantity, float x) {
            Node* node = Node::create();
            node->setContentSize(Size(40, 40));
            node->setAnchorPoint(Vec2(0.5f, 0.5f));
            node->setPosition(Vec2(x, 0));
            node->setName(name);
            if (Texture2D* texture = loadTextureSafe(iconPath, "main", nullptr)) {
                Sprite* icon = Sprite::createWithTexture(texture);
                if (texture->getContentSize().width > 0)
                    icon->setScale(40.f / texture->getContentSize().width);
                icon->setPosition(Vec2(20, 20));
                node->addChild(icon);
            }
            _costItems->addChild(node, 2);
            if (Label* l = label(_costItems, format("x%lld", quantity), 24, Vec2(x + 28, 0), kWhite))
                l->setAnchorPoint(Vec2(0, 0.5f));
        };
        if (_synced && !_current.isMaxLevel) {
            entry("/assets/icons/2.bin", "guardian-coin-icon", _current.coins, 535);
            if (!_current.items.empty())
                entry(assets::iconAssetPath(_current.items.front().iconId),
                      "guardian-extra-cost-icon", _current.items.front().quantity, 716);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (!_orbButtons[i])
            continue;
        // The centre orb has two uses, so it is open in two cases: when an upgrade can be asked
        // for, and after a failed load, when a tap makes upgradeOrb load the profile again. The
        // side orbs stay disabled.
        const bool centreOpen =
            !_closing && !_busy && (_unsynced || (_synced && !_syncRequired && !_current.isMaxLevel));
        _orbButtons[i]->setEnabled(i == 1 && centreOpen);
    }
    refreshStats();
}

void GuardianDialog::refreshStats()
{
    for (int i = 0; i < 5; ++i) {
        if (!_stageLabels[i])
            continue;
        // A disabled label item shows its disabled colour: the stage's colour is that one.
        const Color3B colour = i == _displayedStage ? kStageCurrent : kStageOther;
        _stageLabels[i]->setDisabledColor(colour);
        _stageLabels[i]->setEnabled(false);
        if (Node* l = _stageLabels[i]->getLabel())
            l->setColor(colour);
    }
    const network::GuardianStats& s = _current.stats;
    const network::GuardianStats& b = _current.personalityBonus;
    const int64_t values[5] = {s.hp, s.attack, s.physicalDefense, s.magicDefense, s.speed};
    const int64_t bonuses[5] = {b.hp, b.attack, b.physicalDefense, b.magicDefense, b.speed};
    for (int i = 0; i < 5; ++i) {
        if (!_statValues[i] || !_statBonuses[i])
            continue;
        // Zeros stand in while unsynced, so the numbers of a former state are not taken for
        // current ones.
        _statValues[i]->setString(std::to_string(_synced ? values[i] : 0));
        _statBonuses[i]->setString("+" + std::to_string(_synced ? bonuses[i] : 0));
        const float valueWidth = _statValues[i]->getContentSize().width;
        const float bonusWidth = _statBonuses[i]->getContentSize().width;
        // Value and bonus share 132 units. Widths of 100 and 65 give 132 / 165 = 0.8, and the
        // bonus then starts at -80 + 80 = 0. Content sizes do not include the scale, so repeated
        // calls do not shrink the text further. The inner max prevents a division by zero.
        const float scale = std::min(1.f, 132.f / std::max(1.f, valueWidth + bonusWidth));
        _statValues[i]->setScale(scale);
        _statBonuses[i]->setScale(scale);
        _statBonuses[i]->setPositionX(-80 + valueWidth * scale);
    }
}

bool GuardianDialog::selectStage(int32_t) { return false; }

void GuardianDialog::endHold()
{
    ui::PowerChangeNotification::endHold(this);
}

// Takes a profile pushed from outside. For the owner's guardian it is dropped while a request or
// an upgrade presentation runs, or when its level is below the one known here, since it would turn
// the display back. A profile of another account, or without a guardian, clears the display to
// placeholders and closes the orb.
void GuardianDialog::setProfile(const network::CharacterProfile& profile)
{
    if (_closing)
        return;
    if (profile.accountId == _owner && profile.hasGuardian) {
        if (_busy || profile.guardian.level < _current.level)
            return;
        _syncRequired = false;
        _unsynced = false;
        applyState(profile.guardian);
        return;
    }
    _synced = false;
    _unsynced = false;
    refresh();
}

// Loads the owner's profile again and makes it the shown state. It serves as the retry after a
// failure, as the follow-up to an upgrade that asks for one, and as the catch-up on re-entry.
void GuardianDialog::reconcile()
{
    if (_closing || _owner <= 0)
        return;
    // Another account is signed in now: nothing may be requested for the old owner, so any running
    // state is dropped and placeholders are shown.
    if (api().session().accountId != _owner) {
        _synced = false;
        _busy = false;
        _syncing = false;
        _unsynced = false;
        endHold();
        refresh();
        return;
    }
    // Raising the number makes the answers of earlier requests void. The weak callback covers a
    // dialog that is gone; the number covers one that still lives but has moved on.
    const uint64_t generation = ++_generation;
    _synced = false;
    _unsynced = false;
    _busy = true;
    _syncing = true;
    refresh();
    api().refreshCharacterProfile(
        _owner,
        memory::makeWeakCallback(
            this, [this, generation](bool ok, const network::CharacterProfile& profile, const network::ApiError&) {
                if (_closing || generation != _generation)
                    return;
                _busy = false;
                _syncing = false;
                endHold();
                // A profile below the known level counts as a failure: with level 12 shown, an
                // answer with level 11 is not applied.
                if (ok && profile.accountId == _owner && profile.hasGuardian &&
                    profile.guardian.level >= _current.level) {
                    _syncRequired = false;
                    applyState(profile.guardian);
                    return;
                }
                _synced = false;
                // _unsynced opens the centre orb again, so the player can retry. _syncRequired is
                // left as it was, and only an accepted profile clears it.
                _unsynced = true;
                refresh();
                ui::GameNotification::show(this, text(vi::kGuardianUnsynced),
                                           ui::GameNotification::Options(0, 2.6f, 0));
            }));
}

// Handles a tap on the centre orb: an upgrade when a state is synced, a new load after a failed
// one. _busy is set before the request goes out, so a second tap cannot send another.
void GuardianDialog::upgradeOrb(int32_t index)
{
    if (_closing || _busy || index != 1 || _owner <= 0)
        return;
    if (_synced) {
        if (_syncRequired || _current.isMaxLevel)
            return;
        if (api().session().accountId != _owner) {
            reconcile();
            return;
        }
        const uint64_t generation = ++_generation;
        _busy = true;
        _syncing = true;
        // This hold spans the request and the presentation that follows. A failure,
        // completeUpgrade, onExit and dismiss end it through endHold.
        ui::PowerChangeNotification::beginHold(this);
        refresh();
        audio::AudioService::instance().playUiClick();
        api().upgradeGuardian(
            _owner, _current.level,
            memory::makeWeakCallback(
                this,
                [this, generation](bool ok, const network::GuardianState& guardian, const network::ApiError& error) {
                    if (_closing || generation != _generation)
                        return;
                    _syncing = false;
                    if (ok) {
                        // A success may still carry an error code. The upgrade is then presented
                        // as usual, but the orb stays closed until a reload brings an accepted
                        // profile. _busy remains true until completeUpgrade.
                        _syncRequired = !error.code.empty();
                        beginConfirmedUpgrade(guardian);
                        return;
                    }
                    _busy = false;
                    endHold();
                    // The report is a child of the dialog and stays open while reconcile reloads
                    // the state beneath it.
                    showUpgradeFailure(error, 0);
                    reconcile();
                }));
        return;
    }
    if (_unsynced) {
        audio::AudioService::instance().playUiClick();
        reconcile();
    }
}

// Collects missing item names before it shows one report. For a coin shortage followed by items 7
// and 9, neither cached, it skips the coin, asks for 7, resumes at 2, asks for 9 and resumes at 3,
// where the message is built. Since start only grows, a lookup that fails cannot repeat without
// end.
void GuardianDialog::showUpgradeFailure(const network::ApiError& error, size_t start)
{
    // Also reached from item answers, which can arrive after closing has begun.
    if (_closing)
        return;
    for (size_t i = start; i < error.missing.size(); ++i) {
        const network::ResourceShortage& shortage = error.missing[i];
        network::ItemTemplateInfo info;
        if (shortage.kind == "Item" && !api().tryGetCachedItemTemplateInfo(shortage.templateId, &info)) {
            // Names one at a time, in list order; whatever the answer, the next one follows.
            api().getItemTemplateInfo(_owner, shortage.templateId,
                                      memory::makeWeakCallback(this, [this, error, i](bool, const auto&, const auto&) {
                                          showUpgradeFailure(error, i + 1);
                                      }));
            return;
        }
    }
    std::string message;
    // Runs over the whole list, not from start, as the earlier calls only fetched names. An item
    // whose name is still unknown is listed by its template id.
    for (const network::ResourceShortage& shortage : error.missing) {
        std::string name;
        if (shortage.kind == "Coin") {
            name = text(vi::kGuardianCoinName);
        } else if (shortage.kind == "AdventureStars") {
            name = text(vi::kGuardianStarsName);
        } else {
            network::ItemTemplateInfo info;
            if (api().tryGetCachedItemTemplateInfo(shortage.templateId, &info) && !info.name.empty())
                name = info.name;
            else
                name = format(text(vi::kGuardianMaterialFallback), shortage.templateId);
        }
        if (!message.empty())
            message += "\n";
        message += localization::formatText(text(vi::kGuardianShortage), name, shortage.missingQuantity);
    }
    // The error listed no shortages, so its own message is shown.
    if (message.empty())
        message = error.displayMessage();
    showUpgradeReport(message);
}

void GuardianDialog::showUpgradeReport(const std::string& message)
{
    // Keeps at most one report open: a new failure replaces the old text instead of stacking on
    // it.
    removeChildByName(kReportName);
    AssetUpdateDialog::Content content;
    content.message = message;
    content.actionText = text(vi::kConfirm);
    content.gameConfirmationStyle = true;
    auto* report = AssetUpdateDialog::create(content, [this] { removeChildByName(kReportName); }, {});
    if (!report)
        return;
    report->setName(kReportName);
    addChild(report, 100);
}

void GuardianDialog::openPersonalityPreview()
{
    // The panel is found by its name, so a second tap does not open another one over it.
    if (_closing || getChildByName(kPersonalityDialogName))
        return;
    auto loader = [this](const std::string& path) { return loadTextureSafe(path, "main", nullptr); };
    GuardianPersonalityDialog* panel = GuardianPersonalityDialog::create(loader, {}, _api);
    if (!panel) {
        ui::GameNotification::show(this, text(vi::kGuardianEffectsMissing), ui::GameNotification::Options(0, 2.6f, 0));
        return;
    }
    panel->setName(kPersonalityDialogName);
    addChild(panel, 120);
    // Without an owner the panel is only shown, not connected. The callback handed over reloads
    // the profile, which brings the stats and bonuses here up to date.
    if (_owner > 0)
        panel->connectServer(_owner, [this] { reconcile(); });
    panel->present();
}

void GuardianDialog::onEnter()
{
    BaseDialog::onEnter();
    if (_closing)
        return;
    // onExit dropped a request or a pending reload, so the session's copy may be behind and the
    // profile is loaded anew. In the other cases the session is used directly if it holds the
    // owner's guardian, without a request.
    if (_resumeSyncOnEnter) {
        _resumeSyncOnEnter = false;
        reconcile();
        return;
    }
    const network::GameSession& session = api().session();
    if (_owner > 0 && session.accountId == _owner && session.hasCharacter && session.profile.hasGuardian) {
        applyState(session.profile.guardian);
    } else if (_owner > 0) {
        reconcile();
    }
}

// Cuts off whatever is running, so that nothing continues while the dialog is out of the scene.
// With _synced cleared, the next state takes the full path through applyState, which rebuilds orbs
// left halfway through a move.
void GuardianDialog::onExit()
{
    // Has to be read before _syncing is cleared below. An upgrade request in flight may still
    // succeed on the server although its answer is dropped here.
    _resumeSyncOnEnter = _syncing || _syncRequired;
    ++_generation;
    unscheduleAllCallbacks();
    if (_panel) {
        // Removing the two players also ends their completion callbacks, which would otherwise
        // schedule the next step of the upgrade.
        _panel->removeChildByName("guardian-upgrade-ray");
        _panel->removeChildByName("guardian-upgrade-burst");
    }
    for (Node* orb : _orbs) {
        if (orb)
            orb->stopAllActions();
    }
    if (_leavingOrb)
        _leavingOrb->stopAllActions();
    _busy = false;
    _syncing = false;
    _synced = false;
    endHold();
    BaseDialog::onExit();
}

void GuardianDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    // Set before anything else, as the request callbacks and presentation steps test it and then
    // do nothing. The raised generation drops answers that are still on their way.
    _closing = true;
    unscheduleAllCallbacks();
    removeChildByName(kPersonalityDialogName);
    ++_generation;
    endHold();
    if (_content)
        _content->stopAllActions();
    if (_dimLayer)
        _dimLayer->stopAllActions();
    for (MenuItem* button : _orbButtons) {
        // refresh is not called on this path, so the buttons are disabled directly.
        if (button)
            button->setEnabled(false);
    }
    BaseDialog::dismiss(onDismissed);
}

void GuardianDialog::onDismissed()
{
    if (_onClosed)
        _onClosed();
}

// --- The presentation of a confirmed upgrade ---

void GuardianDialog::beginConfirmedUpgrade(const network::GuardianState& state)
{
    if (_closing)
        return;
    // Only stored for now: _current keeps the old level and costs until changeOrbAfterRay, so the
    // numbers change when the ray has hit the orb.
    _confirmed = state;
    // Uses the progress before the upgrade. From 3 to 4 this gives 2, the same look that
    // litOrbIndexForProgress(4) returns.
    const OrbLook lit = orbLookForLitIndex(positiveMod5(_displayedProgress - 1));
    animation::BinAnimationPlayer* ray = animation(kRayAnimation);
    // Probes the needed animations before anything moves, so the presentation does not begin and
    // then stall halfway. The probing players get no parent and are released by the autorelease
    // pool.
    const bool complete =
        ray && animation(kBurstAnimation) && animation(kUpgradeOrbAnimation) && animation(lit.animation);
    if (!complete) {
        // Cleared before applyState, whose refresh would otherwise keep the centre orb disabled.
        _busy = false;
        applyState(state);
        endHold();
        if (_syncRequired)
            reconcile();
        return;
    }
    refresh();
    ray->setDisplaySize(Size(630, 196));
    ray->setFitVisibleBounds(true);
    ray->setLoop(false);
    // Puts the anchor on the middle of the visible right edge, so that this end lies on the centre
    // orb and the rotation turns around it. With a content size of 630 by 196 and a point at (567,
    // 98) the anchor is (0.9, 0.5). Display size and fitting are set first because the bounds
    // depend on them.
    const Vec2 rightMiddle = ray->getVisibleBoundsAnchorPosition(Vec2(1, 0.5f));
    const Size size = ray->getContentSize();
    if (size.width > 0 && size.height > 0)
        ray->setAnchorPoint(Vec2(rightMiddle.x / size.width, rightMiddle.y / size.height));
    ray->setPosition(kOrbPositions[1]);
    ray->setRotation(55);
    ray->setName("guardian-upgrade-ray");
    ray->setCompletionCallback([this, ray] {
        ray->setVisible(false);
        // The next step removes the ray, so it is put off to the scheduler instead of destroying
        // the player inside its own callback. Being scheduled on the dialog, it is also cancelled
        // by onExit and dismiss.
        scheduleOnce([this](float) { changeOrbAfterRay(1); }, 0, "guardian-ray-finished");
    });
    _panel->addChild(ray, 20);
}

void GuardianDialog::changeOrbAfterRay(int32_t index)
{
    if (_closing)
        return;
    _panel->removeChildByName("guardian-upgrade-ray");
    // Must be read from the old progress, before it is replaced two lines below.
    _litOrbIndex = positiveMod5(_displayedProgress - 1);
    _current = _confirmed;
    _displayedProgress = _confirmed.stageProgress;
    const OrbLook look = orbLookForLitIndex(_litOrbIndex);
    setOrbVisual(_orbs[1], look.animation, look.image, 0);
    // Shows the new level and costs. _busy is still true, so the orb stays closed.
    refresh();
    animation::BinAnimationPlayer* burst = animation(kBurstAnimation);
    // The burst is only an ornament at this point; without it the chain goes on directly.
    if (!burst) {
        finishUpgrade(index);
        return;
    }
    burst->setDisplaySize(Size(128, 128));
    burst->setFitVisibleBounds(true);
    burst->setAnchorPoint(Vec2(0.5f, 0.5f));
    burst->setPosition(kOrbPositions[1]);
    burst->setLoop(false);
    burst->setName("guardian-upgrade-burst");
    burst->setCompletionCallback([this, burst, index] {
        burst->setVisible(false);
        scheduleOnce([this, index](float) { finishUpgrade(index); }, 0, "guardian-burst-finished");
    });
    _panel->addChild(burst, 20);
}

void GuardianDialog::finishUpgrade(int32_t)
{
    if (_closing)
        return;
    _panel->removeChildByName("guardian-upgrade-burst");
    // The old lit orb gives up slot 0 but must stay reachable through _leavingOrb until its fade
    // ends, for beginOrbAdvance to remove it or onExit to stop it.
    _leavingOrb = _orbs[0];
    _orbs[0] = nullptr;
    if (_leavingOrb)
        _leavingOrb->runAction(FadeOut::create(0.13f));
    // Waits just as long as the fade. With no orb to fade, as on the first lit one of a stage, the
    // advance starts on the next tick.
    scheduleOnce([this](float) { beginOrbAdvance(); }, _leavingOrb ? 0.13f : 0.f, "guardian-orb-advance-start");
}

// Moves the freshly lit orb from the centre to the left and the waiting one from the right to the
// centre, exchanging size and depth on the way. The slots in _orbs change only in
// finishOrbAdvance.
void GuardianDialog::beginOrbAdvance()
{
    if (_closing)
        return;
    if (_leavingOrb) {
        _leavingOrb->removeFromParent();
        _leavingOrb = nullptr;
    }
    if (_orbs[1]) {
        _orbs[1]->setLocalZOrder(1);
        _orbs[1]->runAction(Spawn::create(EaseSineOut::create(MoveTo::create(0.36f, kOrbPositions[0])),
                                          EaseSineOut::create(ScaleTo::create(0.36f, 0.75f)), nullptr));
    }
    if (_orbs[2]) {
        _orbs[2]->setLocalZOrder(2);
        // Both moves take 0.36 seconds, so the end of this one stands for both. finishOrbAdvance
        // is scheduled because it stops the actions of this same orb, whose sequence is still
        // running in the callback.
        _orbs[2]->runAction(Sequence::create(Spawn::create(EaseSineOut::create(MoveTo::create(0.36f, kOrbPositions[1])),
                                                           EaseSineOut::create(ScaleTo::create(0.36f, 1.0f)), nullptr),
                                             CallFunc::create([this] {
                                                 scheduleOnce([this](float) { finishOrbAdvance(); }, 0,
                                                              "guardian-orb-advance-finished");
                                             }),
                                             nullptr));
    } else {
        scheduleOnce([this](float) { finishOrbAdvance(); }, 0, "guardian-orb-advance-finished");
    }
}

void GuardianDialog::finishOrbAdvance()
{
    if (_closing)
        return;
    if (_leavingOrb) {
        _leavingOrb->removeFromParent();
        _leavingOrb = nullptr;
    }
    // Shifts from left to right so that no pointer is lost: slots (empty, lit, waiting) become
    // (lit, waiting, empty), and the empty third one is refilled below.
    _orbs[0] = _orbs[1];
    _orbs[1] = _orbs[2];
    _orbs[2] = nullptr;
    for (int slot : {0, 1}) {
        Node* orb = _orbs[slot];
        if (!orb)
            continue;
        // Sets the exact end values, so small leftovers of the actions do not add up over repeated
        // upgrades, and renames each orb after its new slot.
        orb->stopAllActions();
        orb->setPosition(kOrbPositions[slot]);
        orb->setScale(slot == 1 ? 1.0f : 0.75f);
        orb->setLocalZOrder(slot == 1 ? 2 : 1);
        orb->setOpacity(255);
        orb->setName("guardian-orb-" + std::to_string(slot));
    }
    // The waiting orb turns into the next one to tap by a cross-fade, while its successor fades in
    // on the right over the same 0.16 seconds.
    setOrbVisual(_orbs[1], kUpgradeOrbAnimation, kEmptyOrbImage, 0.16f);
    _orbs[2] = createOrb(2, "", kEmptyOrbImage);
    _orbs[2]->setOpacity(0);
    _orbs[2]->runAction(Sequence::create(
        FadeIn::create(0.16f),
        CallFunc::create([this] { scheduleOnce([this](float) { completeUpgrade(); }, 0, "guardian-orb-settled"); }),
        nullptr));
}

void GuardianDialog::completeUpgrade()
{
    if (_closing)
        return;
    // A new stage gets its own rig and starts without a lit orb, so the orbs are rebuilt instead
    // of keeping the one that just moved to the left.
    if (_displayedStage != _confirmed.stage) {
        _displayedStage = _confirmed.stage;
        replaceRig(_displayedStage);
        _litOrbIndex = -1;
        refreshOrbs();
    }
    // Cleared before refresh so that it can open the centre orb again. The hold ends after the new
    // values are drawn, and a reload that was asked for comes last, since reconcile sets _busy
    // once more.
    _busy = false;
    refresh();
    endHold();
    if (_syncRequired)
        reconcile();
}

} // namespace qarn::guardian
