/*
 * Builds a card for one pet out of a copied data record. Creation initialises the base dialog,
 * stores the record and then runs setupUi, which lays out the picture, portrait, text rows and
 * close button from that copy. The panel pointer also carries the outcome: it stays null when a
 * picture fails to load, and creation takes that as failure. Both the button and the back key
 * leave through dismiss.
 */
#include "battle/PetInfoDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/ViewportLayout.h"

namespace qarn::battle {

namespace {

constexpr float kPanelWidth = 620.f;
constexpr float kPanelHeight = 440.f;
// Text table rows of the statistics' names and the skills' heading.
constexpr int kTextLevel = 371;
constexpr int kTextHp = 378;
constexpr int kTextAttack = 379;
constexpr int kTextPhysicalDefense = 380;
constexpr int kTextMagicDefense = 381;
constexpr int kTextSpeed = 382;
constexpr int kTextSkills = 739;

} // namespace

PetInfoDialog* PetInfoDialog::create(const PetInfoViewData& data, const PetInfoDialogOptions&)
{
    auto* dialog = new (std::nothrow) PetInfoDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    // The record has to be in place before setupUi, which fills the rows once from _data; a later
    // change to _data would not reach the labels.
    dialog->_data = data;
    dialog->setupUi();
    return cocos2d::detail::finishCreate(dialog, dialog->_panel != nullptr);
}

void PetInfoDialog::setupUi()
{
    setName(kNodeName);
    cocos2d::Texture2D* backgroundTexture = loadTextureSafe(kBackgroundPath, "main", nullptr);
    cocos2d::Texture2D* closeTexture = loadTextureSafe(kClosePath, "main", nullptr);
    // Both pictures are checked before any node is made, so an early return leaves _panel null for
    // create to see.
    if (!backgroundTexture || !closeTexture)
        return;
    const auto text = [](int index) { return std::string(localization::localVi[index]); };

    const ui::ViewportLayout viewport = ui::currentViewport();
    _panel = cocos2d::Node::create();
    _panel->setName("pet-info-panel");
    _panel->setContentSize(cocos2d::Size(kPanelWidth, kPanelHeight));
    _panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    _panel->setIgnoreAnchorPointForPosition(false);
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    _content->addChild(_panel);

    auto* background = cocos2d::Sprite::createWithTexture(backgroundTexture);
    const cocos2d::Size t = backgroundTexture->getContentSize();
    // Each axis has its own scale, so the picture fills the panel whatever its proportions: 310 x
    // 440 gives 2 and 1. The test avoids dividing by zero.
    if (t.width > 0 && t.height > 0) {
        background->setScaleX(kPanelWidth / t.width);
        background->setScaleY(kPanelHeight / t.height);
    }
    background->setPosition(kPanelWidth / 2, kPanelHeight / 2);
    _panel->addChild(background, 0);

    ui::CollectionSlotData slot;
    slot.templateId = _data.templateId;
    slot.iconPath = _data.iconPath;
    slot.rank = _data.rank;
    slot.rankId = _data.rankId;
    slot.isPet = true;
    // The same floor of 1 is used in the level row, so portrait and text agree for a record with
    // level 0.
    slot.level = std::max(1, _data.level);
    slot.star = _data.starLevel;
    slot.ascension = _data.plusLevel;
    slot.titleLevel = _data.titleLevel;
    ui::addCollectionSlotVisual(
        _panel, slot, 120.f, cocos2d::Vec2(110, kPanelHeight - 110),
        [this](const std::string& path) -> cocos2d::Sprite* {
            cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
            return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
        },
        1);

    // Places a line by its left edge and vertical middle; a label that can't be made is skipped
    // and the other rows keep their places.
    const auto addLine = [this](const std::string& line, float size, const cocos2d::Vec2& at, const char* name) {
        cocos2d::Label* label = ui::applyDialogBodyStyle(ui::createGameLabel(line, size));
        if (!label)
            return;
        label->setName(name);
        label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        label->setPosition(at);
        _panel->addChild(label, 2);
    };
    std::string title = _data.name;
    if (!_data.rank.empty())
        title += " [" + _data.rank + "]";
    addLine(title, 28, cocos2d::Vec2(200, kPanelHeight - 70), "pet-info-name");
    std::string level = text(kTextLevel) + std::to_string(std::max(1, _data.level));
    if (_data.plusLevel > 0)
        level += " +" + std::to_string(_data.plusLevel);
    addLine(level, 22, cocos2d::Vec2(200, kPanelHeight - 110), "pet-info-level");

    const std::pair<int, int64_t> stats[] = {{kTextHp, _data.maxHp},
                                             {kTextAttack, _data.attack},
                                             {kTextPhysicalDefense, _data.physicalDefense},
                                             {kTextMagicDefense, _data.magicDefense},
                                             {kTextSpeed, _data.speed}};
    // Five rows 34 apart, from y 250 down to 114; their node names run from pet-info-stat-0 for HP
    // to pet-info-stat-4 for speed.
    float y = kPanelHeight - 190;
    int index = 0;
    for (const auto& [row, value] : stats) {
        const std::string name = "pet-info-stat-" + std::to_string(index++);
        addLine(text(row) + ": " + std::to_string(value), 22, cocos2d::Vec2(50, y), name.c_str());
        y -= 34;
    }

    addLine(text(kTextSkills), 24, cocos2d::Vec2(330, kPanelHeight - 190), "pet-info-skills-title");
    float skillY = kPanelHeight - 226;
    int shown = 0;
    for (const network::CharacterPetSkill& skill : _data.skills) {
        // At most five skills are listed, at y 214 down to 94; later ones in the record are left
        // out.
        if (shown == 5)
            break;
        // A skill without a name still gets a readable row: id 57 shows as #57.
        std::string line = skill.name.empty() ? "#" + std::to_string(skill.skillId) : skill.name;
        if (!skill.rank.empty())
            line += " [" + skill.rank + "]";
        const std::string name = "pet-info-skill-" + std::to_string(shown++);
        addLine(line, 20, cocos2d::Vec2(330, skillY), name.c_str());
        skillY -= 30;
    }

    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(closeTexture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(closeTexture);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* close = cocos2d::MenuItemSprite::create(normal, pressed, [this](cocos2d::Ref*) {
        // A tap that arrives while the dialog is already closing gives no second click sound or
        // dismissal.
        if (isDismissing())
            return;
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });
    close->setName("pet-info-close");
    close->setPosition(cocos2d::Vec2(kPanelWidth - 24, kPanelHeight - 24));
    if (close->getContentSize().width > 0)
        close->setScale(56.f / close->getContentSize().width);
    auto* menu = cocos2d::Menu::create(close, nullptr);
    // Menu::create puts the menu at the middle of the window; zero makes the close item's position
    // count from the panel's corner.
    menu->setPosition(cocos2d::Vec2::ZERO);
    _panel->addChild(menu, 10);

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            return;
        event->stopPropagation();
        dismiss(nullptr);
    };
    // Scene graph priority ties the listener to this node, which removes it when it goes, so the
    // captured this doesn't outlive the dialog.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

} // namespace qarn::battle
