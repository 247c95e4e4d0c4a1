/*
 * Implements the menu entries that a Menu drives: a plain item that holds the callback and the
 * flags, a label that zooms when pressed, and a sprite item that switches between up to three
 * images. The usual order of calls is selected(), unselected(), then activate(), and the
 * subclasses add their visual change around the base calls. The _enabled flag is shared by them:
 * it gates the callback and the label's zoom, and decides which image a sprite item rests on.
 * Image items load their files into sprites and leave the rest to the sprite item.
 */
#include "2d/CCMenuItem.h"

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/ccUTF8.h"

namespace cocos2d {

namespace {
const int kZoomActionTag = 0xc0c05002;
const int kNormalTag = 0x1;
const int kSelectedTag = 0x2;
const int kDisableTag = 0x3;

// Builds a T and runs the given init on it; the && keeps init from being called when the
// allocation gave null. Callers spell out Args, because a callback passed by value and the init's
// const reference would deduce to different types.
template <typename T, typename... Args>
T* createWith(bool (T::*init)(Args...), Args... args)
{
    auto* ret = new (std::nothrow) T();
    return cocos2d::detail::finishCreate(ret, ret && (ret->*init)(args...));
}
} // namespace

// ---- MenuItem

MenuItem* MenuItem::create() { return MenuItem::create(ccMenuCallback()); }

MenuItem* MenuItem::create(const ccMenuCallback& callback)
{
    return createWith<MenuItem, const ccMenuCallback&>(&MenuItem::initWithCallback, callback);
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Position less the anchor's share of the size: a 100x40 item at (200, 100) with anchor (0.5, 0.5)
// gives the corner (150, 80). Scale and rotation are not counted.
Rect MenuItem::rect() const
{
    return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
                _contentSize.width, _contentSize.height);
}

void MenuItem::activate()
{
    if (_enabled && _callback)
        _callback(this);
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

std::string MenuItem::getDescription() const { return StringUtils::format("<MenuItem | tag = %d>", _tag); }

// ---- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback)
{
    return createWith<MenuItemLabel, Node*, const ccMenuCallback&>(&MenuItemLabel::initWithLabel, label, callback);
}

MenuItemLabel* MenuItemLabel::create(Node* label) { return MenuItemLabel::create(label, ccMenuCallback()); }

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    setDisabledColor(Color3B(126, 126, 126));
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The item takes the label's size, which is also its touch area. The label must not have a parent
// yet, since addChild leaves such a node out. A null label removes the old one and keeps the
// item's size.
void MenuItemLabel::setLabel(Node* label)
{
    if (label == _label)
        return;
    if (label) {
        addChild(label);
        // With its anchor at the corner and its position at (0,0), the label covers the item's
        // rectangle exactly.
        label->setAnchorPoint(Vec2(0, 0));
        setContentSize(label->getContentSize());
    }
    if (_label)
        removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& label)
{
    auto* text = dynamic_cast<Label*>(_label);
    if (!text)
        return;
    text->setString(label);
    // New text changes the label's size; without this the touch area would stay that of the old
    // text.
    setContentSize(text->getContentSize());
}

std::string MenuItemLabel::getString() const
{
    auto* text = dynamic_cast<Label*>(_label);
    return text ? text->getString() : std::string();
}

void MenuItemLabel::activate()
{
    if (!_enabled)
        return;
    // The Menu calls unselected() just before, which starts the zoom back. It is cut short here
    // and the scale set at once, so the callback sees the item at its resting size. Other actions
    // running on the item stop too.
    stopAllActions();
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!_enabled)
        return;
    MenuItem::selected();
    // A zoom still running means the present scale is a passing value, so the resting scale saved
    // earlier is kept. Pressed again at 1.1 on the way back to 1.0, the item aims at 1.2 and not
    // at 1.32. With no zoom running, the present scale is the resting one.
    if (Action* action = getActionByTag(kZoomActionTag))
        stopAction(action);
    else
        _originalScale = getScale();
    Action* zoom = ScaleTo::create(0.1f, _originalScale * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected()
{
    if (!_enabled)
        return;
    MenuItem::unselected();
    // The zoom in must go first, or two actions would set the scale at once. The new one carries
    // the same tag, so the next selected() can find it.
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(0.1f, _originalScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Acts on a real change only: disabling twice would save the disabled colour as the backup and
    // lose the label's own. The base call comes last because this test needs the old flag.
    if (_enabled != enabled && _label) {
        if (!enabled) {
            _colorBackup = _label->getColor();
            _label->setColor(_disabledColor);
        } else {
            _label->setColor(_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite)
{
    return MenuItemSprite::create(normalSprite, selectedSprite, disabledSprite, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback)
{
    return MenuItemSprite::create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback)
{
    return createWith<MenuItemSprite, Node*, Node*, Node*, const ccMenuCallback&>(
        &MenuItemSprite::initWithNormalSprite, normalSprite, selectedSprite, disabledSprite, callback);
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback)
{
    // Must run before the setters below: it turns _enabled on, and updateImagesVisibility(), which
    // they call, reads that flag to choose the image.
    MenuItem::initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Swaps the normal image and takes its size. Null removes the old image but leaves the size as it
// was.
void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == _normalImage)
        return;
    if (image) {
        addChild(image, 0, kNormalTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_normalImage)
        removeChild(_normalImage, true);
    _normalImage = image;
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

// Swaps the pressed image without changing the item's size, which follows the normal image. Even
// while the item is pressed, the update at the end goes back to the resting look until the next
// selected().
void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _selectedImage)
        return;
    if (image) {
        addChild(image, 0, kSelectedTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_selectedImage)
        removeChild(_selectedImage, true);
    _selectedImage = image;
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _disabledImage)
        return;
    if (image) {
        addChild(image, 0, kDisableTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_disabledImage)
        removeChild(_disabledImage, true);
    _disabledImage = image;
    // A new node starts out visible, so this hides it again while the item is enabled.
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    // Without a normal image the item just records that it is pressed and leaves the other images
    // as they are.
    if (!_normalImage)
        return;
    if (_disabledImage)
        _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

// Goes back to the enabled look, with the normal image alone showing.
void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (_normalImage) {
        _normalImage->setVisible(true);
        if (_selectedImage)
            _selectedImage->setVisible(false);
        if (_disabledImage)
            _disabledImage->setVisible(false);
    }
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    // The flag is stored first because updateImagesVisibility() picks the image by it.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Shows one image for the resting state and hides the others: the normal one when enabled, the
// disabled one when disabled, and the normal one again when there is no disabled image. The
// pressed state is left to selected() and unselected().
void MenuItemSprite::updateImagesVisibility()
{
    if (_enabled) {
        if (_normalImage)
            _normalImage->setVisible(true);
        if (_selectedImage)
            _selectedImage->setVisible(false);
        if (_disabledImage)
            _disabledImage->setVisible(false);
    } else if (_disabledImage) {
        if (_normalImage)
            _normalImage->setVisible(false);
        if (_selectedImage)
            _selectedImage->setVisible(false);
        _disabledImage->setVisible(true);
    } else {
        if (_normalImage)
            _normalImage->setVisible(true);
        if (_selectedImage)
            _selectedImage->setVisible(false);
    }
}

// ---- MenuItemImage

namespace {
// A sprite of the named file; empty names are no image, a failed load is logged.
Sprite* spriteOfFile(const std::string& name)
{
    if (name.empty())
        return nullptr;
    Sprite* sprite = Sprite::create(name);
    if (!sprite)
        log("MenuItemImage: cannot load '%s'", name.c_str());
    return sprite;
}
} // namespace

MenuItemImage* MenuItemImage::create()
{
    auto* ret = new (std::nothrow) MenuItemImage();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage)
{
    return MenuItemImage::create(normalImage, selectedImage, "", ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage)
{
    return MenuItemImage::create(normalImage, selectedImage, disabledImage, ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback)
{
    return MenuItemImage::create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback)
{
    auto* ret = new (std::nothrow) MenuItemImage();
    return cocos2d::detail::finishCreate(
        ret, ret && ret->initWithNormalImage(normalImage, selectedImage, disabledImage, callback));
}

bool MenuItemImage::init() { return initWithNormalImage("", "", "", ccMenuCallback()); }

// Loads the three images apart from each other. One that fails comes back null, which the sprite
// item accepts, so a missing file does not make the init fail.
bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback)
{
    return initWithNormalSprite(spriteOfFile(normalImage), spriteOfFile(selectedImage), spriteOfFile(disabledImage),
                                callback);
}

// Wraps the frame in a new sprite that replaces the old image; a null frame removes the image.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

} // namespace cocos2d
