// The battle's heads-up display: the header with the rounds, names, levels, elements and both
// rosters, a panel per side with the active pet and its layered HP bar, the element advantage
// banner, the bottom controls, and the read-only card of a roster pet. The replay keeps it current
// through the refresh calls.
#include <algorithm>
#include <string>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "base/CCDirector.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "battle/PetInfoDialog.h"
#include "cocostudio/CCArmature.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/PopupPresenters.h"
#include "ui/UILayout.h"

namespace qarn::battle {

namespace {

using cocos2d::Vec2;

// These are positions in the localized text table, so they must stay in step with its order.
constexpr int kTextLevel = 371;
constexpr int kTextBotName = 632;
constexpr int kTextAdvantageSuffix = 809;
constexpr int kTextAdvantagePrefix = 810;
constexpr int kTextHpSeparator = 1105;
constexpr int kTextPlayerName = 1140;
// The length a full HP layer is scaled to, whatever its texture's width; the HP text is centred on
// half of it.
constexpr float kHpBarLength = 336.607f;
constexpr float kRosterSpacing = 77.76f;
// The header draws this many frames per side even for a smaller team, and pets past the fifth are
// not drawn.
constexpr int kRosterSlots = 5;
// Nodes with a higher global Z are drawn after those left at the default of 0, whatever their
// place in the tree.
constexpr int kPetInfoLayerGlobalZ = 1000003;

std::string text(int index) { return localization::localVi[index]; }

// Either sign is enough, so a pet at zero HP counts as down even before its dead flag is set.
bool isDown(const BattlePetState& pet) { return pet.dead || pet.hp < 1; }

std::string petIconPath(const BattlePetTemplate& entry)
{
    return entry.iconPath.empty() ? assets::iconAssetPath(entry.templateId) : entry.iconPath;
}

// A missing pet and a level below 1 both read as level 1.
std::string levelText(const BattlePetState* pet)
{
    return text(kTextLevel) + std::to_string(std::max(1, pet ? pet->level : 1));
}

// The HP shown and the base its layers are measured against.
int64_t shownHp(const BattlePetState& pet) { return pet.dead ? 0 : std::max<int64_t>(0, pet.hp); }
// The base is the initial maximum, not the current one, and is at least 1 so that it can be
// divided by.
int64_t hpBase(const BattlePetState& pet) { return std::max<int64_t>(1, pet.initialMaxHp); }

// Layer k keeps its share of the texture width: the player's from the left, the opponent's from the right.
void applyHpLayer(cocos2d::Sprite* layer, double fill, bool opponent)
{
    // An empty layer is only hidden, so a later refresh with more HP can show it again.
    layer->setVisible(fill > 0);
    if (fill <= 0 || !layer->getTexture())
        return;
    // The size comes from the texture because the sprite's own size shrinks with each crop. For a
    // texture 400 wide and a fill of 0.25, the player's layer shows 0 to 100 and the opponent's
    // 300 to 400.
    const cocos2d::Size size = layer->getTexture()->getContentSize();
    const float width = static_cast<float>(size.width * fill);
    layer->setTextureRect(cocos2d::Rect(opponent ? size.width - width : 0.0f, 0.0f, width, size.height));
}

cocos2d::Label* outlinedLabel(const std::string& value, float size, const cocos2d::Color4B& outline)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    if (label)
        label->enableOutline(outline, 1);
    return label;
}

// Here a is half the visible width. At a = 640 the player's slot 0 lies at -483 and slot 1 at
// -405.24, and the opponent's at 483 and 405.24, so both rosters grow toward the middle.
float rosterX(bool opponent, int index, float a)
{
    const float x = static_cast<float>(index) * kRosterSpacing - (a - 157.0f);
    return opponent ? -x : x;
}

// The card's pet: the view data as the pet records hold it (the title level is the title
// promotion; the HP shown is the maximum).
network::CharacterPet petCardPet(const PetInfoViewData& data)
{
    // Fields not set below keep the record's defaults. The active and passive lists are copied as
    // showPetInfo sorted them.
    network::CharacterPet pet;
    pet.id = data.petId;
    pet.petTemplateId = data.templateId;
    pet.name = data.name;
    pet.nameEnglish = data.displayName;
    pet.rank = data.rank;
    pet.rankId = data.rankId;
    pet.classId = data.elementClass;
    pet.assetUrl = data.rigPath;
    pet.armatureAnimationSpeed = data.animationSpeed;
    pet.iconPet = data.iconPath;
    pet.info.level = data.level;
    pet.info.ascensionLevel = data.plusLevel;
    pet.info.starLevel = data.starLevel;
    pet.info.thangTuoc = data.titleLevel;
    pet.info.hp = data.maxHp;
    pet.info.attack = data.attack;
    pet.info.physicalDefense = data.physicalDefense;
    pet.info.magicDefense = data.magicDefense;
    pet.info.speed = data.speed;
    pet.info.activeSkillIds = data.activeSkillIds;
    pet.info.passiveSkillIds = data.passiveSkillIds;
    pet.skillIds = data.skillIds;
    pet.skillDetails = data.skills;
    return pet;
}

} // namespace

// Builds the header and controls behind a transparent stage, fades the stage in, then brings on
// the rigs, the player's pet, the opponent's pet and the first replay event. Each step starts from
// the previous one's completion, so the order holds however long an entrance takes.
void BattleScene::buildBattleContent()
{
    if (_contentBuilt || !_stageNode)
        return;
    // The flag is set before anything is built, so a second call cannot add the content twice.
    _contentBuilt = true;
    // Without cascading, the stage's opacity would not reach its children and the fade would show
    // nothing.
    _stageNode->setCascadeOpacityEnabled(true);
    _stageNode->setOpacity(0);
    buildTopHeader();
    buildBottomAction();
    if (_guardianLayer)
        _guardianLayer->setVisible(true);

    // Without an entrance the pet is simply shown.
    const auto appear = [this](bool opponent, std::function<void()> done) {
        // The hook takes over the completion callback and must call it, or the chain stops before
        // the first event.
        if (_hudHooks.playPetAppear) {
            _hudHooks.playPetAppear(opponent, std::move(done));
            return;
        }
        const int side = opponent ? kSideDefender : kSideAttacker;
        if (_sideNodes[side])
            _sideNodes[side]->setVisible(true);
        if (_activeRigs[side])
            _activeRigs[side]->setVisible(true);
        done();
    };
    // The helper is captured by value because this runs after the fade, when the locals of this
    // method are gone.
    const auto start = [this, appear] {
        buildStageRigs();
        appear(false, [this, appear] {
            appear(true, [this] {
                // The player's panel already came with the header. The opponent's is held back
                // until its pet has entered, and then fades in.
                buildActivePetHud(true, true);
                _nextEventIndex = 0;
                if (_hudHooks.playNextBattleEvent)
                    _hudHooks.playNextBattleEvent();
            });
        });
    };
    _stageNode->runAction(
        cocos2d::Sequence::create(cocos2d::FadeIn::create(0.18f), cocos2d::CallFunc::create(start), nullptr));
}

void BattleScene::buildTopHeader()
{
    if (!_stageNode)
        return;
    // Half the visible width and height. Positions on the stage are measured from its centre, so x
    // runs from -a to a and the top edge is at b.
    const float a = _visibleSize.width / 2;
    const float b = _visibleSize.height / 2;

    if (cocos2d::Sprite* emblem = createSprite(drawing::imagePath("img8917"))) {
        ui::fitWidth(emblem, 136.0f);
        emblem->setPosition(0.0f, b - 80.0f);
        _stageNode->addChild(emblem, 5);
    }
    // The counter never starts below 1, even if the payload reports no rounds left.
    _roundCounter = ui::KernalNumber::create("/assets/kernal/digit23.bin",
                                             std::to_string(std::max(1, _payload.remainingRounds)), 52.0f);
    if (_roundCounter) {
        _roundCounter->setAnchorPoint(Vec2(0.5f, 0.5f));
        _roundCounter->setPosition(0.0f, b - 68.0f);
        _stageNode->addChild(_roundCounter, 6);
    }
    for (int side = 0; side < 2; ++side) {
        cocos2d::Sprite* plate = createSprite(drawing::imagePath("img8909"));
        if (!plate)
            continue;
        ui::fitWidth(plate, 455.04f);
        // The plate is mirrored by negating the horizontal scale, which keeps the size that the
        // fit has just set.
        if (side == 1)
            plate->setScaleX(-plate->getScaleX());
        plate->setPosition(side == 0 ? -(a - 232.52f) : a - 232.52f, b - 65.0f);
        _stageNode->addChild(plate, 3);
    }
    buildActivePetHud(false, false);

    for (int side = 0; side < 2; ++side) {
        const bool opponent = side == 1;
        const BattleTeamData& team = teamOf(_payload, opponent);
        const BattlePetState* pet = activePetState(team);
        const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
        // Mirrors a horizontal position: the player's side is negative, the opponent's positive.
        const float s = opponent ? 1.0f : -1.0f;
        // Cleared first because a pet without a template gets no icon, and the identity refresh
        // tests this pointer.
        _elementIcons[side] = nullptr;
        if (entry) {
            if (cocos2d::Sprite* icon = createSprite(drawing::imagePath(elementAssetForClass(entry->classId)))) {
                ui::fitWidth(icon, 47.04f);
                icon->setPosition(s * (a - 143.0f), b - 34.0f);
                _stageNode->addChild(icon, 5);
                _elementIcons[side] = icon;
            }
        }
        const std::string name = opponent
            ? activePetDisplayName(team, entry, text(kTextBotName), _payload.mode == "arena")
            : activePetDisplayName(team, entry, text(kTextPlayerName), false);
        _nameLabels[side] = outlinedLabel(name, 25.92f, cocos2d::Color4B::BLACK);
        if (_nameLabels[side]) {
            // Each name is anchored at its outer end, so a long one grows toward the middle. At a
            // = 640 the player's starts at -471.08 and the opponent's ends at 471.08.
            _nameLabels[side]->setAnchorPoint(Vec2(opponent ? 1.0f : 0.0f, 0.5f));
            _nameLabels[side]->setPosition(s * ((a - 143.0f) - 25.92f), b - 29.0f);
            _stageNode->addChild(_nameLabels[side], 6);
        }

        const float levelX = s * (a - 60.0f);
        if (cocos2d::Sprite* badge = createSprite(drawing::imagePath("img8916"))) {
            ui::fitWidth(badge, 91.2f);
            if (opponent)
                badge->setScaleX(-badge->getScaleX());
            badge->setPosition(levelX, b - 140.0f);
            _stageNode->addChild(badge, 4);
        }
        _levelLabels[side] = outlinedLabel(levelText(pet), 26.88f, cocos2d::Color4B::BLACK);
        if (_levelLabels[side]) {
            _levelLabels[side]->setAnchorPoint(Vec2(0.5f, 0.5f));
            _levelLabels[side]->setPosition(levelX, b - 140.0f);
            _stageNode->addChild(_levelLabels[side], 5);
        }

        for (int i = 0; i < kRosterSlots; ++i) {
            const Vec2 at(rosterX(opponent, i, a), b - 134.0f);
            // Slots beyond the team's size have no pet and get a bare, slightly narrower frame.
            const BattlePetState* slotPet = static_cast<std::size_t>(i) < team.pets.size() ? &team.pets[i] : nullptr;
            if (cocos2d::Sprite* frame = createSprite(drawing::imagePath("img7326"))) {
                ui::fitWidth(frame, slotPet ? 73.92f : 72.96f);
                frame->setPosition(at);
                _stageNode->addChild(frame, 4);
            }
            const BattlePetTemplate* slotTemplate =
                slotPet ? findPetTemplate(_payload, slotPet->petTemplateId) : nullptr;
            // Without a template there is nothing to show or to open, so the slot keeps its frame
            // but gets no icon, dead mark or touch area.
            if (!slotTemplate)
                continue;
            ui::CollectionSlotData data;
            data.isPet = true;
            data.templateId = slotTemplate->templateId;
            data.iconPath = petIconPath(*slotTemplate);
            data.rank = slotTemplate->rank;
            data.level = slotPet->level;
            data.star = slotPet->starLevel;
            data.ascension = slotPet->ascensionLevel;
            data.titleLevel = slotPet->titleLevel;
            ui::CollectionSlotVisual* visual = ui::addCollectionSlotVisual(
                _stageNode, data, 76.8768f, at, [this](const std::string& path) { return createSprite(path); }, 5);
            if (visual) {
                // Only the icon is flipped to face the other side; mirroring the whole visual
                // would turn its level text around as well.
                if (opponent && visual->icon())
                    visual->icon()->setFlippedX(true);
                visual->ensurePetRankEffect(ui::PetFrameLayout::Compact);
            }
            if (isDown(*slotPet))
                addRosterDeadMark(opponent, i);
            // An invisible square over the slot takes the touch. It lies above the icon at 5 and
            // the dead mark at 9, so a fallen pet can be opened too.
            auto* area = cocos2d::ui::Layout::create();
            area->setName(std::string("battle-pet-info-click-") + (opponent ? "opponent-" : "player-") +
                          std::to_string(i));
            area->setContentSize(cocos2d::Size(73.92f, 73.92f));
            area->setAnchorPoint(Vec2(0.5f, 0.5f));
            area->setPosition(at);
            area->setTouchEnabled(true);
            area->setSwallowTouches(true);
            // The side and index are captured, not the pet, so the card is filled from the team's
            // state at the moment of the tap.
            area->addTouchEventListener([this, opponent, i](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
                if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
                    showPetInfo(opponent, i);
            });
            _stageNode->addChild(area, 10);
        }
    }
}

// Uses the same position formula as the roster slots, so the two must change together. It does not
// look for an earlier mark, so one call per fallen pet is enough.
void BattleScene::addRosterDeadMark(bool opponent, int index)
{
    if (!_stageNode || index < 0 || index >= kRosterSlots)
        return;
    cocos2d::Sprite* mark = createSprite("/assets/imgs/3039.bin");
    if (!mark)
        return;
    ui::fitWidth(mark, 60.6144f);
    mark->setPosition(rosterX(opponent, index, _visibleSize.width / 2), _visibleSize.height / 2 - 134.0f);
    _stageNode->addChild(mark, 9);
}

// Builds a side's panel only when there is none, so a caller that wants a new one must first
// remove the old node and clear its pointer. Nothing is built without an active pet and its
// template.
void BattleScene::buildActivePetHud(bool opponent, bool fadeIn)
{
    const int side = opponent ? 1 : 0;
    if (!_stageNode || _hudPanels[side])
        return;
    const BattlePetState* pet = activePetState(teamOf(_payload, opponent));
    const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
    if (!entry)
        return;
    const float a = _visibleSize.width / 2;
    const float b = _visibleSize.height / 2;
    const float s = opponent ? 1.0f : -1.0f;

    auto* panel = cocos2d::Node::create();
    // The panel's name records which pet it was built for; refreshActivePetHud compares it to
    // choose between updating and rebuilding.
    panel->setName(hudPanelKey(*pet));
    panel->setCascadeOpacityEnabled(true);
    if (fadeIn)
        panel->setOpacity(0);
    _stageNode->addChild(panel, 4);
    _hudPanels[side] = panel;

    const Vec2 portraitAt(s * (a - 59.0f), b - 64.0f);
    // Level and stars are not filled in for the portrait; the level has its own badge in the
    // header.
    ui::CollectionSlotData data;
    data.isPet = true;
    data.templateId = entry->templateId;
    data.iconPath = petIconPath(*entry);
    data.rank = entry->rank;
    data.titleLevel = pet->titleLevel;
    ui::CollectionSlotVisual* portrait = ui::addCollectionSlotVisual(
        panel, data, 93.8496f, portraitAt, [this](const std::string& path) { return createSprite(path); }, 0);
    if (portrait) {
        if (opponent && portrait->icon())
            portrait->icon()->setFlippedX(true);
        portrait->ensurePetRankEffect(ui::PetFrameLayout::Compact);
    }
    if (isDown(*pet)) {
        if (cocos2d::Sprite* mark = createSprite("/assets/imgs/3039.bin")) {
            ui::fitWidth(mark, 73.9968f);
            mark->setPosition(portraitAt);
            panel->addChild(mark, 2);
        }
    }

    const int64_t base = hpBase(*pet);
    const int64_t hp = shownHp(*pet);
    // The outer end of the bar. At a = 640 it is 521.539 for the opponent and -521.539 for the
    // player, and the nudge moves both 4 units further out.
    const float edge = opponent ? (a - 5.0f) - 113.461f : -(a - 5.0f) + 113.461f;
    const float nudge = opponent ? 4.0f : -4.0f;
    // The five layers lie on the same spot, and hpLayerFill decides how much of each is visible.
    // Their names let the refresh find them again.
    for (int k = 0; k < 5; ++k) {
        cocos2d::Sprite* layer = createSprite(drawing::imagePath(hpAssetForLayer(k)));
        if (!layer)
            continue;
        layer->setName("battle-hp-layer-" + std::to_string(k));
        // The scale is taken from the full texture, before the crop. A layer filled to 0.5 is
        // therefore about 168.3 long, half of the bar.
        const float textureWidth = layer->getTexture()->getContentSize().width;
        if (textureWidth > 0)
            layer->setScale(kHpBarLength / textureWidth);
        // Anchored at the outer end, a cropped layer stays put there and shortens from the middle
        // of the screen outward.
        layer->setAnchorPoint(Vec2(opponent ? 1.0f : 0.0f, 0.5f));
        layer->setPosition(edge + nudge, b - 65.0f);
        applyHpLayer(layer, hpLayerFill(hp, base, k), opponent);
        panel->addChild(layer, 0);
    }
    const std::string value = std::to_string(hp) + text(kTextHpSeparator) + std::to_string(base);
    if (cocos2d::Label* label = outlinedLabel(value, 29.0f, cocos2d::Color4B(45, 25, 18, 230))) {
        label->setName("battle-hp-value");
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Half a bar inward from the outer end: at a = 640 the opponent's text is centred near
        // 357.2 and the player's near -357.2.
        label->setPosition(edge + (opponent ? -kHpBarLength / 2 : kHpBarLength / 2) + nudge, b - 65.0f);
        panel->addChild(label, 1);
    }
    if (fadeIn)
        panel->runAction(cocos2d::FadeIn::create(0.18f));
}

// While the same pet stays active, its layers and text are updated in place. For another pet the
// panel is thrown away and rebuilt without a fade; with no active pet it is just removed.
void BattleScene::refreshActivePetHud(bool opponent)
{
    const int side = opponent ? 1 : 0;
    const BattlePetState* pet = activePetState(teamOf(_payload, opponent));
    const std::string key = pet ? hudPanelKey(*pet) : std::string();
    cocos2d::Node* panel = _hudPanels[side];
    if (panel && pet && panel->getName() == key) {
        const int64_t base = hpBase(*pet);
        const int64_t hp = shownHp(*pet);
        for (int k = 0; k < 5; ++k) {
            // A layer whose image could not be created has no node under this name and is skipped.
            if (auto* layer =
                    dynamic_cast<cocos2d::Sprite*>(panel->getChildByName("battle-hp-layer-" + std::to_string(k))))
                applyHpLayer(layer, hpLayerFill(hp, base, k), opponent);
        }
        if (auto* label = dynamic_cast<cocos2d::Label*>(panel->getChildByName("battle-hp-value"))) {
            const std::string value = std::to_string(hp) + text(kTextHpSeparator) + std::to_string(base);
            // The text is set only when it differs, so a refresh without a change leaves the label
            // alone.
            if (label->getString() != value)
                label->setString(value);
        }
        return;
    }
    // The pointer must be cleared before the rebuild, because buildActivePetHud returns at once
    // while it is set.
    if (panel) {
        panel->removeFromParent();
        _hudPanels[side] = nullptr;
    }
    buildActivePetHud(opponent, false);
}

// Brings level, element icon and name in line with the side's active pet, reusing the header's
// nodes. A node that the header could not create stays absent.
void BattleScene::refreshActivePetIdentity(bool opponent)
{
    const int side = opponent ? 1 : 0;
    // The advantage depends on both active pets, so it is worked out anew whichever side changed.
    refreshElementAdvantage();
    const BattleTeamData& team = teamOf(_payload, opponent);
    const BattlePetState* pet = activePetState(team);
    const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
    if (_levelLabels[side])
        _levelLabels[side]->setString(levelText(pet));
    if (_elementIcons[side]) {
        cocos2d::Texture2D* texture =
            entry ? loadTexture(drawing::imagePath(elementAssetForClass(entry->classId))) : nullptr;
        if (texture)
            _elementIcons[side]->setTexture(texture);
        // The icon is hidden, not removed, when there is no texture for the element, so a later
        // pet can bring it back.
        _elementIcons[side]->setVisible(texture != nullptr);
    }
    if (_nameLabels[side]) {
        // The name follows the same rule as in buildTopHeader, so a change to one must be made in
        // the other.
        _nameLabels[side]->setString(
            opponent ? activePetDisplayName(team, entry, text(kTextBotName), _payload.mode == "arena")
                     : activePetDisplayName(team, entry, text(kTextPlayerName), false));
    }
}

// Redraws the banner from nothing on each call. The container is kept, and leaving it empty is how
// the banner disappears when neither pet has an advantage.
void BattleScene::refreshElementAdvantage()
{
    if (!_stageNode)
        return;
    if (!_advantageNode) {
        _advantageNode = cocos2d::Node::create();
        _advantageNode->setName("battle-advantage");
        _stageNode->addChild(_advantageNode, 4);
    }
    _advantageNode->removeAllChildren();

    const BattlePetState* mine = activePetState(_payload.attacker);
    const BattlePetState* theirs = activePetState(_payload.defender);
    const BattlePetTemplate* mineTemplate = mine ? findPetTemplate(_payload, mine->petTemplateId) : nullptr;
    const BattlePetTemplate* theirTemplate = theirs ? findPetTemplate(_payload, theirs->petTemplateId) : nullptr;
    // Each pet is measured against the other's template, so the two values are independent and
    // both may be positive.
    const int32_t p = elementAdvantage(mine, theirTemplate);
    const int32_t q = elementAdvantage(theirs, mineTemplate);
    if (p < 1 && q < 1)
        return;
    // The player goes first when both qualify: with p = 20 and q = 30 the banner stands on the
    // player's side and shows 20.
    const bool playerHasIt = p >= 1;
    const float b = _visibleSize.height / 2;
    // The row sits 49 units above the bottom edge; at a visible height of 720 that is y = -311.
    const float y0 = 49.0f - b;
    const float x = playerHasIt ? -265.0f : 265.0f;

    if (cocos2d::Sprite* banner = createSprite(drawing::imagePath("img8929"))) {
        ui::fitWidth(banner, 270.0f);
        banner->setFlippedX(!playerHasIt);
        banner->setPosition(x, y0 - 6.0f);
        _advantageNode->addChild(banner, 4);
        const std::string words =
            text(kTextAdvantagePrefix) + std::to_string(playerHasIt ? p : q) + text(kTextAdvantageSuffix);
        if (cocos2d::Label* label = ui::createGameLabel(words, 27.0f)) {
            label->setName("battle-advantage-text");
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setPosition(x, y0 - 6.0f);
            _advantageNode->addChild(label, 5);
        }
    }
    // Draws one side's medallion with its element badge on top. An unknown pet, or a class without
    // a badge image, leaves the medallion bare.
    const auto medallion = [this, y0](const char* image, float mx, const BattlePetTemplate* entry) {
        cocos2d::Sprite* sprite = createSprite(drawing::imagePath(image));
        if (!sprite)
            return;
        ui::fitWidth(sprite, 76.0f);
        sprite->setPosition(mx, y0 + 20.0f);
        _advantageNode->addChild(sprite, 4);
        const std::string badgeName = entry ? battleEffectElementAssetForClass(entry->classId) : std::string();
        if (badgeName.empty())
            return;
        if (cocos2d::Sprite* badge = createSprite(drawing::imagePath(badgeName))) {
            ui::fitWidth(badge, 52.0f);
            badge->setPosition(mx, y0 + 20.0f);
            _advantageNode->addChild(badge, 5);
        }
    };
    // The side with the advantage gets img8919 and the other img8918, so the two calls swap images
    // while the pets keep their sides.
    medallion(playerHasIt ? "img8919" : "img8918", -105.0f, mineTemplate);
    if (cocos2d::Sprite* sign = createSprite(drawing::imagePath(playerHasIt ? "img8920" : "img8921"))) {
        ui::fitWidth(sign, 124.0f);
        sign->setPosition(0.0f, y0 + 20.0f);
        _advantageNode->addChild(sign, 5);
    }
    medallion(playerHasIt ? "img8918" : "img8919", 105.0f, theirTemplate);
}

void BattleScene::buildBottomAction()
{
    const cocos2d::Vec2 origin = cocos2d::Director::getInstance()->getVisibleOrigin();
    // The controls hang on the scene instead of the stage, so the opening fade does not touch
    // them. The root is placed at the centre of the visible area, which gives them the same
    // centred coordinates as the stage.
    _controlsRoot = cocos2d::Node::create();
    _controlsRoot->setName("battle-controls-root");
    _controlsRoot->setPosition(origin + Vec2(_visibleSize.width / 2, _visibleSize.height / 2));
    addChild(_controlsRoot, 100);
    const float a = _visibleSize.width / 2;
    const float y = 59.0f - _visibleSize.height / 2;

    // The normalized index picks the picture: 0 gives img9101 and 2 gives img9103.
    const int speed = normalizedBattleSpeedIndex(_speedIndex);
    _speedButton = createButton(
        drawing::imagePath("img910" + std::to_string(1 + speed)), BattleActionButtonSize, Vec2(65.0f - a, y),
        [this] {
            // The hook is looked up at the tap, so it may be set after the button is built, and a
            // tap without one does nothing.
            if (_hudHooks.toggleSpeed)
                _hudHooks.toggleSpeed();
        },
        _controlsRoot);
    // Cleared first because the button may not be made: an arena battle has no skip unless it is a
    // replay.
    _skipButton = nullptr;
    if (_payload.mode != "arena" || _payload.isReplay) {
        _skipButton = createButton(
            "/assets/imgs/img9104.bin", BattleActionButtonSize, Vec2(a - 65.0f, y),
            [this] {
                if (_hudHooks.skipBattle)
                    _hudHooks.skipBattle();
            },
            _controlsRoot);
        if (_skipButton)
            _skipButton->setName("battle-skip-button");
    }
    // The header does not draw the advantage banner, so its first version comes from here.
    refreshElementAdvantage();
}

void BattleScene::showPetInfo(bool opponent, int index)
{
    // A dialog still on the overlay blocks a second one. An overlay whose dialog has gone is
    // reused below.
    cocos2d::Node* layer = getChildByName(kPetInfoLayerName);
    if (layer && layer->getChildByName(kPetInfoDialogName))
        return;
    const BattleTeamData& team = teamOf(_payload, opponent);
    if (index < 0 || static_cast<std::size_t>(index) >= team.pets.size())
        return;
    const BattlePetState& pet = team.pets[index];
    const BattlePetTemplate* entry = findPetTemplate(_payload, pet.petTemplateId);
    if (!entry)
        return;

    // The card gets a copy: species data such as name, rank and rig from the template, levels and
    // stats from the battle's pet. Its HP is the pet's current maximum, while the HUD bar measures
    // against the initial one.
    PetInfoViewData data;
    data.petId = pet.petId;
    data.templateId = entry->templateId;
    data.name = entry->name;
    data.displayName = entry->name;
    data.rank = entry->rank;
    data.rankId = entry->rankId;
    data.elementClass = entry->classId;
    data.rigPath = entry->rigPath;
    data.animationSpeed = entry->animationSpeed;
    data.iconPath = petIconPath(*entry);
    data.level = pet.level;
    data.plusLevel = pet.ascensionLevel;
    data.starLevel = pet.starLevel;
    data.titleLevel = pet.titleLevel;
    data.maxHp = pet.maxHp;
    data.attack = pet.attack;
    data.physicalDefense = pet.physicalDefense;
    data.magicDefense = pet.magicDefense;
    data.speed = pet.speed;
    data.skillIds = pet.skillIds;
    data.skills = pet.skills;
    // When the pet carries no skill details, they are rebuilt from the template. A list of owned
    // ids filters them: with ids 11 and 12 and template skills 11, 12 and 13, the last is left
    // out. An empty list lets them all through.
    if (data.skills.empty()) {
        for (const BattlePetSkillRef& ref : entry->skills) {
            if (!pet.skillIds.empty() &&
                std::find(pet.skillIds.begin(), pet.skillIds.end(), ref.skillId) == pet.skillIds.end())
                continue;
            network::CharacterPetSkill skill;
            skill.skillId = ref.skillId;
            skill.categoryId = ref.categoryId;
            skill.rank = entry->rank;
            skill.rankId = entry->rankId;
            data.skills.push_back(skill);
        }
    }
    // Categories 1 to 3 count as active and 4 as passive. A skill of another category stays in the
    // details but joins neither list.
    for (const network::CharacterPetSkill& skill : data.skills) {
        if (skill.categoryId >= 1 && skill.categoryId <= 3)
            data.activeSkillIds.push_back(skill.skillId);
        else if (skill.categoryId == 4)
            data.passiveSkillIds.push_back(skill.skillId);
    }

    // The pet card of the pet feature when it is registered, else the battle's reduced card. The
    // battle hands no items, so the card leaves its equipment section out.
    ui::BaseDialog* dialog = nullptr;
    if (const auto& petCard = ui::popupPresenters().petCard)
        dialog = petCard(petCardPet(data), false);
    else
        dialog = PetInfoDialog::create(data, PetInfoDialogOptions());
    if (!dialog)
        return;
    // The overlay is made only once there is a dialog to put on it, so a failed card does not
    // leave an empty layer over the battle.
    if (!layer) {
        BattleOverlayLayer* overlay = BattleOverlayLayer::create();
        if (!overlay)
            return;
        overlay->setName(kPetInfoLayerName);
        overlay->setGlobalZOrder(kPetInfoLayerGlobalZ);
        addChild(overlay, 1000);
        layer = overlay;
    }
    // The click sounds only when the card is about to open, not for taps that were turned away
    // above.
    audio::AudioService::instance().playUiClick();
    dialog->show(layer, 1);
}

} // namespace qarn::battle
