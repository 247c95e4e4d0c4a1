// The drawing functions every tab of the screen uses: textures of the screen's own cache, image
// buttons, fitting, labels, asset names by rank and element, and the pet's rig.

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "assets/AssetPaths.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "core/audio/AudioService.h"
#include "features/pet/PetDialog.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"

namespace qarn::pet {

namespace {

// Turns asset paths into textures, sprites, menu items and labels, and ranks, classes or
// categories into asset names. An image button passes through loadTexture, makeImageMenuItem and
// createImageButton, which adds size, click sound and a menu of its own. A texture that cannot be
// loaded turns into null at the first step and stays null to the end, so callers test the result.
// The name lookups load nothing and answer unknown input with a default entry.
std::string byRankLetter(const std::string& rank, const char* const (&names)[7])
{
    static const char* const kLetters[6] = {"C", "B", "A", "S", "SS", "SSS"};
    for (int i = 0; i < 6; ++i) {
        // Entry 0 is the fallback, so the letters start at entry 1: in rankBadge "C" gives img2076
        // and "SSS" gives img2081.
        if (rank == kLetters[i])
            return names[i + 1];
    }
    // Reached by "D", an empty rank and any spelling not in the list; the comparison is exact, so
    // "ss" lands here too.
    return names[0];
}

} // namespace

cocos2d::Texture2D* PetDialog::loadTexture(const std::string& path)
{
    // An empty path is refused without a log line; a failed load is logged with its reason.
    if (path.empty())
        return nullptr;
    std::string error;
    cocos2d::Texture2D* texture = textureRegistry.loadOrGet(path, "main", &error);
    if (!texture && !error.empty())
        cocos2d::log("Pet dialog asset unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

cocos2d::Sprite* PetDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItemSprite* PetDialog::makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (!texture)
        return nullptr;
    // Two sprites over one texture, because a node can have just one parent and the item needs a
    // normal and a pressed image.
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !pressed)
        return nullptr;
    pressed->setColor(cocos2d::Color3B(220, 240, 255));
    cocos2d::MenuItemSprite* item = cocos2d::MenuItemSprite::create(normal, pressed);
    if (item)
        ui::attachActionButtonHover(item, normal);
    return item;
}

void PetDialog::setMenuTexture(cocos2d::MenuItemSprite* item, cocos2d::Texture2D* texture)
{
    if (!item || !texture)
        return;
    // setTexture keeps the sprite's old rectangle, so a texture of another size would be cut or
    // overrun unless the rectangle is set as well.
    const cocos2d::Rect rect(cocos2d::Vec2::ZERO, texture->getContentSize());
    for (cocos2d::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(image)) {
            sprite->setTexture(texture);
            sprite->setTextureRect(rect);
        }
    }
    // Keeps the touch area in step with the image. The item's scale is left alone, so a texture
    // twice as wide is also shown twice as wide.
    item->setContentSize(rect.size);
}

cocos2d::MenuItemSprite* PetDialog::createImageButton(const std::string& path, float width,
                                                      const cocos2d::Vec2& position, std::function<void()> callback,
                                                      cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(path));
    if (!item)
        return nullptr;
    // Avoids a division by zero. Width 76 on a 152 wide texture gives scale 0.5, and the height
    // follows in proportion.
    if (item->getContentSize().width > 0)
        item->setScale(width / item->getContentSize().width);
    item->setPosition(position);
    // The callback runs last because it may remove the very button that holds this lambda, as the
    // picker's close button does. An empty callback still plays the click.
    item->setCallback([callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    // Each button brings its own menu, set to zero so that position is in the parent's
    // coordinates. Without a parent it goes on panel, which must then exist.
    cocos2d::Menu* menu = cocos2d::Menu::create(item, nullptr);
    menu->setPosition(cocos2d::Vec2::ZERO);
    (parent ? parent : panel)->addChild(menu, 10);
    return item;
}

cocos2d::Label* PetDialog::addLabel(cocos2d::Node* parent, const std::string& value, float fontSize,
                                    const cocos2d::Vec2& position, const cocos2d::Color4B& colour)
{
    cocos2d::Label* label = ui::createGameLabel(value, fontSize);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->setPosition(position);
    // With no parent the label is returned unattached and the caller has to add it to a node.
    if (parent)
        parent->addChild(label, 4);
    return label;
}

std::string PetDialog::imagePath(const std::string& name) { return assets::imageAssetPath(name); }

std::string PetDialog::iconPath(int id) { return assets::iconAssetPath(std::max(0, id)); }

std::string PetDialog::formatInt(const char* format, long long value)
{
    return localization::formatText(format, value);
}

std::string PetDialog::elementBadge(int classId)
{
    // Class 2 has no case of its own and shares img7348 with unknown classes.
    switch (classId) {
    case 1: return "img7347";
    case 3: return "img7349";
    case 4: return "img7350";
    default: return "img7348";
    }
}

std::string PetDialog::rankBadge(const std::string& rank)
{
    static const char* const kBadges[7] = {"img2075", "img2076", "img2077", "img2078", "img2079", "img2080", "img2081"};
    return byRankLetter(rank, kBadges);
}

std::string PetDialog::skillFrame(const std::string& rank)
{
    static const char* const kFrames[7] = {"img90021", "img90022", "img90023", "img90024",
                                           "img90025", "img90026", "img90027"};
    return byRankLetter(rank, kFrames);
}

std::string PetDialog::passiveSkillFrame(int category)
{
    return category == 2 ? "img2048" : category == 3 ? "img2049" : "img2047";
}

cocostudio::Armature* PetDialog::createPetArmature(const network::CharacterPet& pet, std::string* error)
{
    const std::string name = animation::petRigName(pet.assetUrl);
    if (pet.assetUrl.empty() || name.empty()) {
        // error may be null; showEnhancementResult passes nullptr.
        if (error)
            *error = "no rig";
        return nullptr;
    }
    return animation::LegacyRigLoader::loadAsset(pet.assetUrl, name, error, false);
}

} // namespace qarn::pet
