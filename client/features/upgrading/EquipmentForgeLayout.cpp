// The equipment forge's widgets: the dim layer, background and bands, the centre art, the row of
// the three craft panels, the resource header and the close button, with the dialog's own
// texture cache and button factories.
#include "features/upgrading/EquipmentForgeDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::forge {

namespace {

std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

// Both states share one texture; the pressed one is only tinted, its red cut to 220/255 (about
// 86%). A null texture gives a null item, so the button factories below return null too and add
// nothing to the scene.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(cocos2d::Color3B(220, 240, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected);
    ui::attachActionButtonHover(item, normal);
    return item;
}

// Placed, clicking then acting, in a menu of its own at z 10 of the parent.
void placeInMenu(cocos2d::MenuItemSprite* item, const cocos2d::Vec2& position, std::function<void()> action,
                 cocos2d::Node* parent)
{
    item->setPosition(position);
    // The action is moved into the callback, so the menu item owns it. The click sound plays even
    // when the action is empty.
    item->setCallback([action = std::move(action)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    // The trailing nullptr ends the variadic item list. A new Menu places itself at the middle of
    // the window, so it is moved back to zero to make the item's position count in the parent's
    // own coordinates.
    auto* menu = cocos2d::Menu::create(item, nullptr);
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 10);
}

// Adds one text at z 3 of the parent, the same level addIcon uses. It returns null when the label
// can't be made, and the panel builders store that null in _labels as it is.
cocos2d::Label* gameLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Color4B& colour,
                          const cocos2d::Vec2& anchor, const cocos2d::Vec2& position, bool bold)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    if (bold)
        label->enableBold();
    parent->addChild(label, 3);
    return label;
}

const cocos2d::Color4B kGold(255, 190, 45, 255);
const cocos2d::Vec2 kMiddle(0.5f, 0.5f);
const cocos2d::Vec2 kMiddleLeft(0.f, 0.5f);
const cocos2d::Vec2 kMiddleRight(1.f, 0.5f);

} // namespace

// Textures are fetched through _textures, so warmTextures and the widget builders share one cache.
cocos2d::Texture2D* EquipmentForgeDialog::loadTexture(const std::string& path)
{
    return _textures.load(path);
}

cocos2d::Sprite* EquipmentForgeDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Loads ahead of time the images that the builders below place, so that building the dialog finds
// them in the cache. The results are ignored: a texture that fails here is asked for again by its
// builder, which copes with null. An image newly used in this layout belongs in this list as well.
void EquipmentForgeDialog::warmTextures()
{
    for (const char* name : {"img1356", "img6924", "img9405", "img9406", "img9407", "img9408", "img9409", "img9411"})
        loadTexture(imagePath(name));
    for (int i = 11001; i <= 11021; ++i)
        loadTexture(imagePath("img" + std::to_string(i)));
}

// Scales the image evenly until it is as wide as asked: a 136 wide texture with a width of 68 gets
// scale 0.5, and the height follows. A null parent means the dialog itself. The position is in
// that parent's coordinates.
cocos2d::MenuItemSprite* EquipmentForgeDialog::createImageButton(const std::string& path, float width,
                                                                 const cocos2d::Vec2& position,
                                                                 std::function<void()> action, cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(path));
    if (item == nullptr)
        return nullptr;
    // A zero width would divide by zero, so such an item keeps scale 1.
    if (item->getContentSize().width > 0)
        item->setScale(width / item->getContentSize().width);
    placeInMenu(item, position, std::move(action), parent ? parent : this);
    return item;
}

// Unlike createImageButton, this stretches width and height separately to fill the size exactly.
// The caption is a child of the item, so it takes on the same stretch and the same taps.
cocos2d::MenuItemSprite* EquipmentForgeDialog::createCraftButton(const std::string& path, const std::string& labelPath,
                                                                 const cocos2d::Size& size,
                                                                 const cocos2d::Vec2& position,
                                                                 std::function<void()> action, cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(path));
    if (item == nullptr)
        return nullptr;
    // setScale leaves the content size alone, so this unscaled size also serves to centre the
    // caption, which lives in the item's unscaled coordinates.
    const cocos2d::Size own = item->getContentSize();
    if (own.width > 0 && own.height > 0) {
        item->setScaleX(size.width / own.width);
        item->setScaleY(size.height / own.height);
    }
    if (cocos2d::Sprite* label = createSprite(labelPath)) {
        // buildAdvancedCraftPanel looks the caption up by this name; change both together.
        label->setName("craft-label");
        label->setPosition(own.width / 2, own.height / 2);
        item->addChild(label, 2);
    }
    placeInMenu(item, position, std::move(action), parent ? parent : this);
    return item;
}

// Stretches to the exact size given, whatever the texture's own proportions. addIcon is the
// counterpart that is given a width alone and always uses z 3.
cocos2d::Sprite* EquipmentForgeDialog::addImage(cocos2d::Node* parent, const std::string& name,
                                                const cocos2d::Size& size, const cocos2d::Vec2& position, int z)
{
    cocos2d::Sprite* sprite = createSprite(imagePath(name));
    if (sprite == nullptr)
        return nullptr;
    ui::stretch(sprite, size.width, size.height);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

cocos2d::Sprite* EquipmentForgeDialog::addIcon(cocos2d::Node* parent, const std::string& name, float width,
                                               const cocos2d::Vec2& position)
{
    cocos2d::Sprite* sprite = createSprite(imagePath(name));
    if (sprite == nullptr)
        return nullptr;
    ui::fitWidth(sprite, width);
    sprite->setPosition(position);
    parent->addChild(sprite, 3);
    return sprite;
}

// Can be called again to rebuild: the old children are removed first, and the builders then point
// the member fields at the new nodes. The order matters. _contentRoot and _contentScale must be
// set before the centre art and the panels use them, and refreshValues comes last because it needs
// the labels that the panels and the header create.
void EquipmentForgeDialog::buildDialog()
{
    removeAllChildren();
    const ui::ViewportLayout viewport = ui::currentViewport();
    _dimLayer = cocos2d::ui::Layout::create();
    _dimLayer->setContentSize(viewport.visible.size);
    _dimLayer->setPosition(viewport.visible.origin);
    _dimLayer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _dimLayer->setBackGroundColor(cocos2d::Color3B::BLACK);
    _dimLayer->setBackGroundColorOpacity(200);
    // The layer takes and swallows touches over the whole visible area, so a tap that misses the
    // forge's own widgets does not reach what lies beneath the dialog.
    _dimLayer->setTouchEnabled(true);
    _dimLayer->setSwallowTouches(true);
    addChild(_dimLayer, 0);
    buildBackground();
    _contentRoot = cocos2d::Node::create();
    _contentRoot->setName(kContentRootName);
    addChild(_contentRoot, 10);
    const cocos2d::Size safe = viewport.safe.size;
    // The layout is drawn for 1120 by 680 and is shrunk to fit the safe area, never enlarged. A
    // safe area of 960 by 640 gives min(1, 0.857, 0.941) = 0.857; one of 1280 by 720 stays at 1.
    _contentScale = std::min({1.f, safe.width / 1120.f, safe.height / 680.f});
    buildForgeCenter();
    buildPanels();
    buildHeader();
    refreshValues();
}

// Uses the visible area rather than the safe one, so the art runs to the screen's edges. Among the
// dialog's children the z order is dim layer 0, background 1, bottom band 2, centre art 3 and 4,
// top band 5, panels 10 and resource items 15.
void EquipmentForgeDialog::buildBackground()
{
    const cocos2d::Rect visible = ui::currentViewport().visible;
    if (cocos2d::Sprite* background = createSprite(imagePath("img6924"))) {
        background->setName("equipment-forge-background");
        ui::fitSpriteFull(background, visible);
        addChild(background, 1);
    }
    if (cocos2d::Sprite* top = createSprite(imagePath("img11003"))) {
        // Only the width is scaled, so the band spans the screen and keeps its height. The top
        // band may be squeezed as well as widened.
        if (top->getContentSize().width > 0)
            top->setScaleX(visible.size.width / top->getContentSize().width);
        top->setAnchorPoint(cocos2d::Vec2(0.5f, 1.f));
        top->setPosition(visible.getMidX(), visible.getMaxY());
        addChild(top, 5);
    }
    if (cocos2d::Sprite* bottom = createSprite(imagePath("img11001"))) {
        // The bottom band is widened when it is too narrow but never squeezed: art wider than the
        // screen keeps its size and, being anchored at its middle, overhangs both sides equally.
        if (bottom->getContentSize().width > 0)
            bottom->setScaleX(std::max(1.f, visible.size.width / bottom->getContentSize().width));
        bottom->setAnchorPoint(cocos2d::Vec2(0.5f, 0.f));
        bottom->setPosition(visible.getMidX(), visible.getMinY());
        addChild(bottom, 2);
    }
}

// Places three art pieces around one shared point. They are added to the dialog and not to
// _contentRoot, which keeps them below the top band and the panels, so each node has to carry
// _contentScale itself.
void EquipmentForgeDialog::buildForgeCenter()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Vec2 at(viewport.visible.getMidX(),
                           ((viewport.safe.getMinY() + 333.f * _contentScale) + (viewport.safe.getMaxY() - 68.f)) / 2);
    struct Art {
        int z;
        const char* image;
        cocos2d::Size size;
        cocos2d::Vec2 position;
    };
    // Sizes and offsets are in unscaled units around the shared point; the node's scale applies to
    // both.
    const Art arts[3] = {{4, "img11005", {505, 409}, {0, 40}},
                         {3, "img11002", {358, 261}, {0, -170}},
                         {4, "img11004", {344, 444}, {320, -130}}};
    for (int i = 0; i < 3; ++i) {
        auto* node = cocos2d::Node::create();
        node->setName("equipment-forge-art-" + std::to_string(i));
        node->setPosition(at);
        node->setScale(_contentScale);
        // With cascading on, an opacity set on the node also reaches its sprite and is multiplied
        // with the sprite's own, such as the 210 given to the first piece below.
        node->setCascadeOpacityEnabled(true);
        addChild(node, arts[i].z);
        _centreArtNodes[i] = node;
        cocos2d::Sprite* sprite = addImage(node, arts[i].image, arts[i].size, arts[i].position, 0);
        if (sprite && i == 0)
            sprite->setOpacity(210);
    }
}

// Puts the three panels in one scaled row, so that everything inside them can use unscaled
// coordinates measured from the centre of each plate.
void EquipmentForgeDialog::buildPanels()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* row = cocos2d::Node::create();
    row->setName("equipment-forge-panels");
    // 166.5 is half the plate height of 333, so the plates stand exactly on the bottom of the safe
    // area at any scale.
    row->setPosition(viewport.visible.getMidX(), viewport.safe.getMinY() + 166.5f * _contentScale);
    row->setScale(_contentScale);
    _contentRoot->addChild(row, 5);
    // The distance between panel centres, in the row's unscaled units, hence the division by the
    // scale. It is half the width left beside one 285 wide plate, less a margin of 12, held
    // between 309 and 355. A safe width of 1280 at scale 1 gives 485.5, which is capped to 355 and
    // leaves 70 between plates; the lower limit would leave 24.
    const float d = std::max(309.f, std::min(355.f, (viewport.safe.size.width / _contentScale - 285.f) * 0.5f - 12.f));
    buildCommonCraftPanel({-d, 0}, row);
    buildAdvancedCraftPanel({0, 0}, row);
    buildSuperCraftPanel({d, 0}, row);
}

// Lays out one row at height y: a caption ending at -35, the material icon, the amount centred at
// 42 and a second icon at 96. The amount starts empty and its label is handed back through owned,
// which must not be null.
void EquipmentForgeDialog::addOwnedLine(cocos2d::Node* panel, float y, const std::string& icon, cocos2d::Label** owned)
{
    gameLabel(panel, localization::localVi[localization::vi::kForgeOwned], 20, kGold, kMiddleRight, {-35, y}, false);
    addIcon(panel, icon, 40, {-12, y});
    *owned = gameLabel(panel, "", 21, cocos2d::Color4B::WHITE, kMiddle, {42, y}, true);
    addIcon(panel, "img9411", 36, {96, y});
}

// The panel is a node without size whose origin is the plate's centre, so x runs from -142.5 to
// 142.5 and y from -166.5 to 166.5 across the plate. The title, 96 high and centred at 194.5,
// straddles the upper edge from 146.5 to 242.5 and therefore sits above the plate and the banner
// in z.
cocos2d::Node* EquipmentForgeDialog::addCraftPanel(cocos2d::Node* parent, const cocos2d::Vec2& position,
                                                   const std::string& name, const std::string& title, float titleWidth,
                                                   const std::string& banner, float bannerWidth)
{
    auto* panel = cocos2d::Node::create();
    panel->setName(name);
    panel->setPosition(position);
    parent->addChild(panel, 10);
    addImage(panel, "img11006", {285, 333}, {0, 0}, 1);
    addImage(panel, title, {titleWidth, 96}, {0, 194.5f}, 5);
    addImage(panel, banner, {bannerWidth, 30}, {0, 135}, 3);
    return panel;
}

// The label is anchored at its left edge, so a longer number grows away from the icon and does not
// run over it. It starts empty and is returned for the caller to keep in _labels.
cocos2d::Label* EquipmentForgeDialog::addCost(cocos2d::Node* panel, const std::string& icon, float iconWidth,
                                              float iconX, float labelX)
{
    addIcon(panel, icon, iconWidth, {iconX, -5});
    return gameLabel(panel, "", 22, cocos2d::Color4B::WHITE, kMiddleLeft, {labelX, -5}, false);
}

// Binds the kind and the count into the tap, so one startCraft serves the buttons of all three
// panels. Buttons are centred at y -92; with a height of 106 they reach down to -145, inside the
// plate.
cocos2d::MenuItemSprite* EquipmentForgeDialog::addCraft(cocos2d::Node* panel, int kind, int32_t count,
                                                        const std::string& button, const std::string& label,
                                                        const cocos2d::Size& size, float x)
{
    cocos2d::MenuItemSprite* item = createCraftButton(imagePath(button), imagePath(label), size, {x, -92},
                                                      [this, kind, count] { startCraft(kind, count); }, panel);
    // A walk finds the button it taps by this name.
    if (item)
        item->setName("equipment-forge-craft-" + std::to_string(kind) + "-" + std::to_string(count));
    return item;
}

// The two costs sit above their buttons, which are centred at -65 and 65: the single craft on the
// left, the ten on the right. Both are paid in the material that the owned line counts, as the
// shared icon shows.
void EquipmentForgeDialog::buildCommonCraftPanel(const cocos2d::Vec2& position, cocos2d::Node* parent)
{
    cocos2d::Node* panel = addCraftPanel(parent, position, "equipment-forge-basic", "img11007", 125, "img11015", 250);
    addOwnedLine(panel, 65, "img11011", &_labels.basicOwned);
    _labels.basicSingleCost = addCost(panel, "img11011", 40, -83, -63);
    _labels.basicTenCost = addCost(panel, "img11011", 40, 43, 67);
    addCraft(panel, Basic, 1, "img11012", "img11018", {108, 106}, -65);
    addCraft(panel, Basic, 10, "img11012", "img11019", {108, 106}, 65);
}

// Has no owned line: the countdown and the pity text take that space, and the cost icon is the one
// whose balance buildHeader shows at the top.
void EquipmentForgeDialog::buildAdvancedCraftPanel(const cocos2d::Vec2& position, cocos2d::Node* parent)
{
    cocos2d::Node* panel =
        addCraftPanel(parent, position, "equipment-forge-advanced", "img11008", 125, "img11016", 255);
    _labels.freeCountdown = gameLabel(panel, "", 19, cocos2d::Color4B(120, 230, 255, 255), kMiddle, {0, 78}, true);
    _labels.advancedPity = gameLabel(panel, "", 19, kGold, kMiddle, {0, 48}, false);
    _labels.advancedSingleCost = addCost(panel, "img9407", 40, -87, -67);
    _labels.advancedTenCost = addCost(panel, "img9407", 40, 37, 57);
    // Keeps the single button's caption sprite within reach after the build. If the caption image
    // was not available the lookup finds nothing and the field becomes null.
    if (cocos2d::MenuItemSprite* single = addCraft(panel, Advanced, 1, "img11012", "img11018", {108, 106}, -65))
        _freeCraftLabelSprite = dynamic_cast<cocos2d::Sprite*>(single->getChildByName("craft-label"));
    addCraft(panel, Advanced, 10, "img11012", "img11019", {108, 106}, 65);
}

// Offers a single craft only, so its cost and button are centred. The owned line sits at 78,
// higher than the 65 of the basic panel, to leave room for the pity text at 48.
void EquipmentForgeDialog::buildSuperCraftPanel(const cocos2d::Vec2& position, cocos2d::Node* parent)
{
    cocos2d::Node* panel = addCraftPanel(parent, position, "equipment-forge-super", "img11009", 128, "img11017", 275);
    addOwnedLine(panel, 78, "img11014", &_labels.superOwned);
    _labels.superPity = gameLabel(panel, "", 19, kGold, kMiddle, {0, 48}, false);
    _labels.superSingleCost = addCost(panel, "img11014", 44, -16, 6);
    addCraft(panel, Super, 1, "img11013", "img11020", {124, 106}, 0);
}

void EquipmentForgeDialog::buildHeader()
{
    const cocos2d::Rect safe = ui::currentViewport().safe;
    const char* const icons[4] = {"img9405", "img9406", "img9407", "img9408"};
    // The plates are 162.4 wide and 211.12 apart. The first centre is -397.88 + 81.2 = -316.68
    // from the middle and the last is +316.68, so the row is symmetrical. The items are added to
    // the dialog itself and so do not shrink with _contentScale.
    for (int i = 0; i < 4; ++i)
        addResourceItem(this, imagePath(icons[i]), "",
                        {safe.getMidX() - 397.88f + 81.2f + static_cast<float>(i) * 211.12f, safe.getMaxY() - 37.12f},
                        162.4f);
    if (cocos2d::MenuItemSprite* close =
            createImageButton(imagePath("img1356"), 68, ui::topRight(safe, 66, 62), [this] { dismiss(); }, this))
        close->setName("equipment-forge-close");
}

// Builds one balance plate around its centre, with the icon on the left end and the plus on the
// right. The icon's path also decides which _labels field receives the text and whether the plus
// can be tapped, so changing a header icon means changing the matches below too.
void EquipmentForgeDialog::addResourceItem(cocos2d::Node* parent, const std::string& iconPath, const std::string& text,
                                           const cocos2d::Vec2& position, float width)
{
    auto* item = cocos2d::Node::create();
    item->setPosition(position);
    parent->addChild(item, 15);
    if (cocos2d::Sprite* plate = createSprite(imagePath("img9409"))) {
        ui::stretch(plate, width, 39.44f);
        item->addChild(plate, 1);
    }
    if (cocos2d::Sprite* icon = createSprite(iconPath)) {
        ui::fitWidth(icon, 58);
        icon->setPosition(-width / 2, 0);
        item->addChild(icon, 3);
    }
    if (cocos2d::Sprite* plus = createSprite(imagePath("img9411"))) {
        ui::fitWidth(plus, 46.4f);
        plus->setPosition(width / 2, 0);
        item->addChild(plus, 3);
    }
    const bool stamina = iconPath.find("img9405") != std::string::npos;
    const bool will = iconPath.find("img9406") != std::string::npos;
    // Only these two resources open a purchase prompt. For the others the plus is just a picture.
    if (stamina || will) {
        item->setName(stamina ? "equipment-forge-stamina" : "equipment-forge-will");
        auto* hit = cocos2d::ui::Layout::create();
        hit->setName("equipment-forge-purchase");
        // The touch area is wider than the 46.4 wide plus, which makes it easier to hit. A Layout
        // is anchored at its lower left corner by default, so the anchor is moved to centre it on
        // the plus.
        hit->setContentSize(cocos2d::Size(62.4f, 51.44f));
        hit->setAnchorPoint(kMiddle);
        hit->setPosition(cocos2d::Vec2(width / 2, 0));
        hit->setTouchEnabled(true);
        hit->setSwallowTouches(true);
        const ui::RecoverableResource resource = stamina ? ui::RecoverableResource::Stamina : ui::RecoverableResource::Will;
        hit->addTouchEventListener([this, resource](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            // ENDED arrives when the finger is lifted on the widget; sliding off before lifting
            // gives CANCELED and opens nothing.
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            audio::AudioService::instance().playUiClick();
            ui::showResourcePurchasePrompt(this, resource,
                                           [this](const network::CharacterProfile& profile) { adoptFromPurchase(profile); });
        });
        item->addChild(hit, 20);
    }
    cocos2d::Label* label = ui::createGameLabel(text, 20.88f);
    if (label == nullptr)
        return;
    label->setTextColor(cocos2d::Color4B::WHITE);
    label->enableOutline(cocos2d::Color4B(57, 58, 48, 220), 1);
    item->addChild(label, 4);
    // The label is remembered by resource so that later updates can change its text without
    // rebuilding the header.
    if (stamina)
        _labels.stamina = label;
    else if (will)
        _labels.will = label;
    else if (iconPath.find("img9407") != std::string::npos)
        _labels.diamonds = label;
    else if (iconPath.find("img9408") != std::string::npos)
        _labels.coins = label;
}

} // namespace qarn::forge
