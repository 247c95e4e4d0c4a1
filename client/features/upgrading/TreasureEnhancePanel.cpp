// The enhancement panel: dim layer and blocker, the fitted panel, the treasure with its bar and
// percent options, the four slots, the exp and fee rows, the buttons, the effect players and the
// dialog's textures.
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/TreasureDrawing.h"
#include "features/upgrading/TreasureEnhanceDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using enchant::imagePath;
using treasure::design;
using treasure::placeLabel;

namespace {

const cocos2d::Color3B kBrown(109, 81, 71);
const cocos2d::Color3B kOptionBrown(92, 68, 57);

// Builds a stopped-at-the-end effect player in two attempts: the preloaded animation first, and
// the materialized asset only when that gives nothing. Returns null when both fail, so callers
// have to check.
animation::BinAnimationPlayer* enhancementEffect(const std::string& path, float size)
{
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path);
    if (player == nullptr) {
        assets::MaterializedAsset asset;
        if (treasure::materializeAnimation(path, &asset))
            player = animation::BinAnimationPlayer::create(asset);
    }
    if (player == nullptr)
        return nullptr;
    // With a centred anchor that is not ignored, setting the player's position places its middle,
    // so an effect can be put straight on the centre of a slot or the treasure.
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    player->setDisplaySize(cocos2d::Size(size, size));
    player->setFitVisibleBounds(true);
    player->setLoop(false);
    return player;
}

} // namespace

cocos2d::Texture2D* TreasureEnhanceDialog::loadTexture(const std::string& path)
{
    return _textureCache.load(path);
}

cocos2d::Sprite* TreasureEnhanceDialog::createSprite(const std::string& path)
{
    return _textureCache.sprite(path);
}

cocos2d::MenuItem* TreasureEnhanceDialog::createImageButton(const std::string& path, float width,
                                                            const cocos2d::Vec2& position,
                                                            std::function<void()> callback, cocos2d::Node* parent)
{
    // The parent falls back in order: the given node, then the content node, then the panel. A
    // button that must outlive a rebuild of the content therefore needs an explicit parent.
    return _textureCache.createImageButton(path, width, position, std::move(callback),
                                           parent ? parent : (_content ? _content : _panel));
}

// Stacks the dialog in three layers: the dim at 0, the touch blocker at 1 and the panel at 2. The
// content node sits inside the panel on its own, so it can be emptied and drawn again without
// touching the layers or the panel's scale.
void TreasureEnhanceDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(16, 18, 27, 143), viewport.visible.size.width,
                                            viewport.visible.size.height);
    dim->setPosition(viewport.visible.origin);
    addChild(dim, 0);
    _touchBlocker = cocos2d::ui::Layout::create();
    _touchBlocker->setContentSize(viewport.visible.size);
    _touchBlocker->setPosition(viewport.visible.origin);
    // The blocker covers the whole visible area and swallows touches, so nothing beneath the
    // dialog reacts while it is open.
    _touchBlocker->setTouchEnabled(true);
    _touchBlocker->setSwallowTouches(true);
    _touchBlocker->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        // Taps are ignored while a request or its effects run and once closing has begun, so
        // dismiss is not started from here at those times.
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || _busy || _panel == nullptr)
            return;
        const cocos2d::Vec2 end = _touchBlocker->getTouchEndPosition();
        // The panel's position is in its parent's space, while the touch end is in world space, so
        // it is converted before the two are compared.
        const cocos2d::Vec2 centre = _panel->getParent()->convertToWorldSpace(_panel->getPosition());
        // The panel is a plain node without a content size, so its rectangle is rebuilt from the
        // design size around the centre. At scale 0.5 it measures 260 by 325 units. Only the end
        // point of the touch counts, not where it began.
        const cocos2d::Rect rect(centre.x - 260 * _panelScale, centre.y - 325 * _panelScale, 520 * _panelScale,
                                 650 * _panelScale);
        if (!rect.containsPoint(end))
            dismiss();
    });
    addChild(_touchBlocker, 1);
    const cocos2d::Size safe = viewport.safe.size;
    // Fits the panel into the safe area with 6 units free on each side, and does not enlarge it.
    // For a safe area of 402 by 800 the candidates are 1, 390 / 520 = 0.75 and 788 / 650 = 1.21,
    // so 0.75 is used. The inner limit of 0.1 keeps the scale positive when the area is smaller
    // than the margin.
    _panelScale = std::min({1.0f, std::max(0.1f, safe.width - 12) / 520.0f, std::max(0.1f, safe.height - 12) / 650.0f});
    _panel = cocos2d::Node::create();
    if (_panel == nullptr)
        return;
    _panel->setPosition(viewport.safe.getMidX(), viewport.safe.getMidY());
    _panel->setScale(_panelScale);
    addChild(_panel, 2);
    _content = cocos2d::Node::create();
    _panel->addChild(_content, 0);
    renderContent();
}

// Nulls every pointer that renderContent may set. This has to accompany the removal of the
// content's children: renderContent leaves some pointers as they were when an image is not
// available, so an old one would otherwise point to a removed node.
void TreasureEnhanceDialog::forgetContentWidgets()
{
    _treasureSlot = nullptr;
    _expBar = nullptr;
    _expProgressLabel = nullptr;
    _expValueLabel = nullptr;
    _feeValueLabel = nullptr;
    _enhanceButton = nullptr;
    _slotHolders.fill(nullptr);
    _slotButtons.fill(nullptr);
}

// Only adds nodes, so the content must be empty before it is called again. The labels and slots
// start with placeholders, and the two refresh calls at the end fill in the real values.
void TreasureEnhanceDialog::renderContent()
{
    if (_content == nullptr)
        return;
    namespace vi = localization::vi;
    // Passing this loader makes the slot visual take its pictures through the dialog's own texture
    // cache.
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    if (cocos2d::Sprite* background = createSprite(imagePath("img5710"))) {
        ui::stretch(background, 520, 650);
        background->setOpacity(250);
        _content->addChild(background, 0);
    }
    if (cocos2d::MenuItem* close = createImageButton(imagePath("img1356"), 70, design(510, 12), [this] { dismiss(); },
                                                     _content))
        close->setName("treasure-enhance-close");
    _treasureSlot =
        ui::addCollectionSlotVisual(_content, ui::collectionSlotData(_treasure), 100, design(105, 87), loader, 2);
    if (cocos2d::Label* name = placeLabel(_content, _treasure.name, 29, cocos2d::Vec2(0, 0.5f), design(174, 58),
                                          cocos2d::Color3B(39, 152, 166), 4)) {
        name->setName("treasure-enhance-name");
        const float width = name->getContentSize().width;
        // Long names are shrunk to 265 units instead of being cut, so they end at x 439 at the
        // latest. A name 530 units wide gets scale 0.5; shorter ones keep their size.
        if (width > 265)
            name->setScale(265 / width);
    }
    // A level below 1 is shown as 1.
    if (cocos2d::Label* level =
            placeLabel(_content, std::string(localization::localVi[localization::vi::kLevelDotPrefix]) + std::to_string(std::max(1, _treasure.level)),
                       25, cocos2d::Vec2(0, 0.5f), design(174, 112), kBrown, 4))
        level->setName("treasure-enhance-level");
    if (cocos2d::Sprite* frame = createSprite(imagePath("img9003"))) {
        ui::stretch(frame, 210, 22);
        frame->setPosition(design(364, 112));
        _content->addChild(frame, 1);
    }
    if (cocos2d::Sprite* fill = createSprite(imagePath("img9004"))) {
        _expBar = cocos2d::ProgressTimer::create(fill);
        _expBar->setType(cocos2d::ProgressTimer::Type::BAR);
        // The midpoint at the left edge and a change rate in x only make the bar grow from left to
        // right at full height.
        _expBar->setMidpoint(cocos2d::Vec2(0, 0.5f));
        _expBar->setBarChangeRate(cocos2d::Vec2(1, 0));
        ui::stretch(_expBar, 210, 22);
        _expBar->setPosition(design(364, 112));
        _content->addChild(_expBar, 2);
    }
    // Shares its centre with the bar and lies above it in z order, so the text stays readable over
    // both the frame and the fill.
    _expProgressLabel =
        placeLabel(_content, "0/0", 18, cocos2d::Vec2(0.5f, 0.5f), design(364, 112), cocos2d::Color3B::WHITE, 4);
    if (_expProgressLabel)
        _expProgressLabel->enableOutline(cocos2d::Color4B(65, 42, 28, 220), 1);
    if (cocos2d::Sprite* divider = createSprite(imagePath("img9503"))) {
        ui::stretch(divider, 430, 16);
        divider->setPosition(design(260, 168));
        _content->addChild(divider, 2);
    }
    renderOptionRows();
    for (int i = 0; i < 4; ++i) {
        // The centres lie at x 80, 200, 320 and 440, evenly around the panel's middle at 260. The
        // index is captured by value, so each button opens its own slot.
        cocos2d::MenuItem* button = createImageButton(imagePath("img7326"), 92, design(80 + 120.0f * i, 385),
                                                      [this, i] { openMaterialSelector(i); }, _content);
        // Without a button the slot's holder stays null, and refreshMaterialSlots passes over it.
        if (button == nullptr)
            continue;
        button->setName("treasure-enhance-slot-" + std::to_string(i));
        _slotButtons[i] = button;
        auto* holder = cocos2d::Node::create();
        button->addChild(holder, 2);
        _slotHolders[i] = holder;
    }
    // Draws a caption with its bar and returns the value label, which the caller stores so that
    // the summary can write into it later. A missing bar image does not prevent the labels.
    const auto row = [this](float y, std::size_t caption) {
        if (cocos2d::Sprite* bar = createSprite(imagePath("img7329"))) {
            ui::stretch(bar, 340, 42);
            bar->setPosition(design(260, y));
            _content->addChild(bar, 1);
        }
        placeLabel(_content, localization::localVi[caption], 23, cocos2d::Vec2(0, 0.5f), design(155, y), kBrown, 4);
        return placeLabel(_content, "0", 23, cocos2d::Vec2(0.5f, 0.5f), design(345, y), kBrown, 4);
    };
    _expValueLabel = row(475, vi::kTreasureExpCaption);
    _feeValueLabel = row(525, vi::kTreasureFeeCaption);
    // The title is the name of an image, not a text; it becomes a caption picture on the shared
    // button background.
    const auto button = [this](float x, const char* title, const char* name, std::function<void()> action) {
        cocos2d::MenuItem* item = createImageButton(imagePath("img7328"), 135, design(x, 592), std::move(action), _content);
        if (item) {
            item->setName(name);
            enchant::addCaption(item, createSprite(imagePath(title)), 0.76f);
        }
        return item;
    };
    button(170, "img9985", "treasure-enhance-auto", [this] { autoSelectMaterials(); });
    _enhanceButton = button(350, "img9957", "treasure-enhance-submit", [this] { submitEnhancement(); });
    // The slots come first because this call may clear selections, and the summary after it has to
    // count what is left.
    refreshMaterialSlots();
    refreshSelectionSummary();
}

// The definitions decide which rows exist and in what order; the current and next values are then
// looked up by stat id, so the three lists need not be in the same order.
void TreasureEnhanceDialog::renderOptionRows()
{
    const std::vector<treasure::PercentOptionDefinition> definitions =
        treasure::parsePercentDefinitions(_treasure.option2s);
    const std::vector<treasure::PercentOptionValue> current =
        treasure::parsePercentValues(_treasure.treasureEnhancementOptions);
    const std::vector<treasure::PercentOptionValue> next =
        treasure::parsePercentValues(_treasure.treasureEnhancementNextOptions);
    // At most three rows are drawn, at y 210, 246 and 282, which keeps them above the material
    // slots at 385. Further definitions are not shown.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, definitions.size()); ++i) {
        const float y = 210 + 36.0f * i;
        const int32_t stat = definitions[i].statId;
        const std::optional<std::string> now = treasure::percentValue(current, stat);
        const std::optional<std::string> then = treasure::percentValue(next, stat);
        // A stat without a current value shows "--" in place of a percentage.
        const std::string left = treasure::statName(stat) + ":  " + (now ? "+" + *now + "%" : std::string("--"));
        if (cocos2d::Label* label =
                placeLabel(_content, left, 22, cocos2d::Vec2(0, 0.5f), design(118, y), kOptionBrown, 4))
            label->setName("treasure-enhance-option-" + std::to_string(i));
        cocos2d::Label* right = nullptr;
        // The arrow and the next value need both numbers. With 5 now and 7 next the row reads
        // "+5%", arrow, "+7%". If either is missing, the fixed text appears instead, even when the
        // other one is known.
        if (now && then) {
            if (cocos2d::Sprite* arrow = createSprite(imagePath("img6518"))) {
                ui::fitWidth(arrow, 33);
                arrow->setPosition(design(315, y));
                _content->addChild(arrow, 3);
            }
            right = placeLabel(_content, "+" + *then + "%", 22, cocos2d::Vec2(0, 0.5f), design(380, y),
                               kOptionBrown, 4);
        } else {
            right = placeLabel(_content, localization::localVi[localization::vi::kTreasureOptionReceived], 21,
                               cocos2d::Vec2(0, 0.5f), design(350, y), cocos2d::Color3B(168, 69, 68), 4);
        }
        if (right)
            right->setName("treasure-enhance-option-next-" + std::to_string(i));
    }
}

// Redraws the slot pictures from the selections and also tidies the selections: one that no longer
// finds its material is cleared. Call it before refreshSelectionSummary for that reason.
void TreasureEnhanceDialog::refreshMaterialSlots()
{
    const bool hidden = _state && _state->materialsHidden;
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    for (int i = 0; i < 4; ++i) {
        cocos2d::Node* holder = _slotHolders[i];
        if (holder == nullptr)
            continue;
        holder->setVisible(true);
        holder->removeAllChildren();
        // The lookup is skipped while the materials are hidden, which makes the slots look empty
        // without any statement about the selections.
        const std::optional<network::CharacterInventoryItem> material =
            hidden ? std::nullopt : findMaterial(_selections[i]);
        cocos2d::Node* button = holder->getParent();
        if (button == nullptr)
            continue;
        // This is the button's own unscaled size. The holder is a child of the button, so
        // everything placed in it follows the button's scale.
        const cocos2d::Size size = button->getContentSize();
        const cocos2d::Vec2 centre(size.width / 2, size.height / 2);
        if (material) {
            ui::CollectionSlotData data = ui::collectionSlotData(*material);
            // For an item with a negative level the picture shows "1" instead of the stack's
            // count, since a slot stands for a single unit.
            if (data.level < 0)
                data.quantityText = "1";
            ui::addCollectionSlotVisual(holder, data, size.width, centre, loader, 1);
            continue;
        }
        // Needed because an empty lookup has two causes. Only a material that is really gone may
        // clear the slot; a hidden one must keep its selection.
        if (!hidden)
            _selections[i].clear();
        if (cocos2d::Sprite* empty = createSprite(imagePath("img7311"))) {
            empty->setName("treasure-material-empty");
            ui::fitWidth(empty, size.width * 0.42f);
            empty->setPosition(centre);
            holder->addChild(empty, 2);
        }
    }
}

// Recomputes all numbers from the profile, the treasure, the selections and the busy flag, and so
// has to be called after a change to any of them. It changes none of them itself, and each widget
// is checked because it may not have been built.
void TreasureEnhanceDialog::refreshSelectionSummary()
{
    const treasure::EnhanceSummary summary = treasure::enhanceSummary(_profile, _treasure, _selections, _busy);
    if (_expValueLabel)
        _expValueLabel->setString(std::to_string(summary.experience));
    if (_feeValueLabel)
        _feeValueLabel->setString(std::to_string(summary.coinCost));
    if (_expProgressLabel)
        _expProgressLabel->setString(std::to_string(summary.current) + "/" + std::to_string(summary.maximum));
    if (_expBar)
        _expBar->setPercentage(summary.percent);
    if (_enhanceButton)
        _enhanceButton->setEnabled(summary.enhanceEnabled);
}

// Creates the effect players ahead of time, so that starting an effect needs no loading. It adds
// to the panel directly, so buildDialog must have run.
void TreasureEnhanceDialog::prepareEnhancementEffects()
{
    _effectsLayer = cocos2d::Node::create();
    _effectsLayer->setName("treasure-enhancement-effects");
    _effectsLayer->setVisible(false);
    // At z 50 in the panel the effects are drawn above the content, which sits at 0.
    _panel->addChild(_effectsLayer, 50);
    struct Effect {
        const char* path;
        float size;
        std::string name;
    };
    // The first animation is listed four times because each copy needs its own position and
    // playback; their numbers run from 0 to 3 like the slots.
    const Effect effects[] = {
        {"/assets/ani/71081.bin", 128, "material-effect-71081-0"},
        {"/assets/ani/71081.bin", 128, "material-effect-71081-1"},
        {"/assets/ani/71081.bin", 128, "material-effect-71081-2"},
        {"/assets/ani/71081.bin", 128, "material-effect-71081-3"},
        {"/assets/ani/71082.bin", 146, "treasure-effect-71082"},
        {"/assets/ani/5801.bin", 56, "enhancement-response-waiting"},
    };
    for (const Effect& effect : effects) {
        animation::BinAnimationPlayer* player = enhancementEffect(effect.path, effect.size);
        // An animation that cannot be loaded is left out, and the layer then has no child of that
        // name.
        if (player == nullptr)
            continue;
        player->setName(effect.name);
        // Players wait paused and hidden within a hidden layer, so showing one takes three steps:
        // the layer, the player and its playback.
        player->setPaused(true);
        player->setVisible(false);
        _effectsLayer->addChild(player);
    }
}

} // namespace qarn::inventory
