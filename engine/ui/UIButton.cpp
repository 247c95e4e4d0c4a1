/*
 * Draws a button from three stacked Scale9Sprites, for the normal, pressed and disabled looks,
 * plus a title label made when first needed. Loading an image fills its sprite, records the
 * image's size and repeats the state change that applies, so visibility and scale stay in step
 * with what is loaded. The normal image, or the title without one, supplies the size the button
 * takes when it ignores a hand-set one, and adaptRenderers() then lays everything out over the
 * content size. The loaders and cap inset setters use the sprites unchecked, so initRenderer()
 * must have run before them.
 */
#include "ui/UIButton.h"

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "ui/UILabelFont.h"
#include "ui/UIScale9Sprite.h"

namespace cocos2d::ui {

namespace {
// The images can share one z because each state method leaves a single one visible; the title sits
// one above them.
const int kNormalRendererZ = -2;
const int kPressedRendererZ = -2;
const int kDisabledRendererZ = -2;
const int kTitleRendererZ = -1;
const float kZoomActionTime = 0.05f;
} // namespace

Button::Button() = default;

Button::~Button() = default;

Button* Button::create()
{
    auto* ret = new (std::nothrow) Button();
    // When the allocation fails, ret is null and init() is not called.
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType)
{
    auto* ret = new (std::nothrow) Button();
    return cocos2d::detail::finishCreate(ret, ret && ret->init(normalImage, selectedImage, disableImage, texType));
}

bool Button::init() { return init("", "", "", TextureResType::LOCAL); }

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType)
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    // Relies on Widget::init() having made the three sprites.
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

std::string Button::getDescription() const { return StringUtils::format("<Button | Tag = %d>", _tag); }

void Button::initRenderer()
{
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    // Slicing starts off here; setupRenderer() later applies the button's own setting with each
    // image.
    for (Scale9Sprite* r : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer})
        r->setScale9Enabled(false);
    addProtectedChild(_buttonNormalRenderer, kNormalRendererZ, -1);
    addProtectedChild(_buttonClickedRenderer, kPressedRendererZ, -1);
    addProtectedChild(_buttonDisabledRenderer, kDisabledRendererZ, -1);
}

// Finds a named frame in the sprite frame cache, or loads a file and wraps its whole texture in a
// new frame. A miss is logged and gives null, which the loaders treat as no image, so a wrong name
// blanks that state instead of keeping the old picture.
SpriteFrame* Button::frameFor(const std::string& name, TextureResType texType)
{
    if (texType == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame)
            log("Button: no sprite frame named '%s'", name.c_str());
        return frame;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name);
    if (!texture) {
        log("Button: cannot load '%s'", name.c_str());
        return nullptr;
    }
    const Size size = texture->getContentSize();
    return SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

void Button::setupRenderer(Scale9Sprite* renderer, SpriteFrame* frame, const Rect& capInsets)
{
    renderer->setSpriteFrame(frame, capInsets);
    renderer->setScale9Enabled(_scale9Enabled);
}

// An empty name clears that state's image, so to change one image and keep the others, call its
// own loader.
void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    loadTextureNormal(normal.empty() ? nullptr : frameFor(normal, texType));
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    loadTexturePressed(selected.empty() ? nullptr : frameFor(selected, texType));
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    loadTextureDisabled(disabled.empty() ? nullptr : frameFor(disabled, texType));
}

// Of the three loaders this one alone resizes the button; the other two just lay their sprite out
// again.
void Button::loadTextureNormal(SpriteFrame* frame)
{
    if (frame) {
        setupRenderer(_buttonNormalRenderer, frame, _capInsetsNormal);
        _normalTextureSize = _buttonNormalRenderer->getOriginalSize();
        _normalTextureLoaded = true;
    } else {
        _buttonNormalRenderer->init();
        // Set again so that the sprite matches the button whatever init() leaves behind.
        _buttonNormalRenderer->setScale9Enabled(_scale9Enabled);
        _normalTextureSize = Size::ZERO;
        _normalTextureLoaded = false;
    }
    // Asks for the virtual size rather than the image's, since after clearing the image a title
    // may now set the size.
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    // A state shown before the image came must be shown again with it.
    if (!_bright)
        onPressStateChangedToDisabled();
    else if (_highlight)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Button::loadTexturePressed(SpriteFrame* frame)
{
    if (frame) {
        setupRenderer(_buttonClickedRenderer, frame, _capInsetsPressed);
        _pressedTextureSize = _buttonClickedRenderer->getOriginalSize();
        _pressedTextureLoaded = true;
    } else {
        _buttonClickedRenderer->init();
        _buttonClickedRenderer->setScale9Enabled(_scale9Enabled);
        _pressedTextureSize = Size::ZERO;
        _pressedTextureLoaded = false;
    }
    adaptRenderers();
    // A button held down switches here from the zoomed normal image to the new pressed one. A
    // disabled button needs no refresh, as its look never uses the pressed image.
    if (_bright && _highlight)
        onPressStateChangedToPressed();
    else if (_bright)
        onPressStateChangedToNormal();
}

void Button::loadTextureDisabled(SpriteFrame* frame)
{
    if (frame) {
        setupRenderer(_buttonDisabledRenderer, frame, _capInsetsDisabled);
        _disabledTextureSize = _buttonDisabledRenderer->getOriginalSize();
        _disabledTextureLoaded = true;
    } else {
        _buttonDisabledRenderer->init();
        _buttonDisabledRenderer->setScale9Enabled(_scale9Enabled);
        _disabledTextureSize = Size::ZERO;
        _disabledTextureLoaded = false;
    }
    adaptRenderers();
    // A disabled button swaps between its own image and the greyed normal one here; an enabled one
    // just keeps the new image hidden.
    if (!_bright)
        onPressStateChangedToDisabled();
    else
        _buttonDisabledRenderer->setVisible(false);
}

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    // Kept as well as applied, because setupRenderer() hands the insets over again with the next
    // image.
    _capInsetsNormal = capInsets;
    _buttonNormalRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = capInsets;
    _buttonClickedRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = capInsets;
    _buttonDisabledRenderer->setCapInsets(capInsets);
}

void Button::setScale9Enabled(bool enabled)
{
    // Enabling twice must stop here: the second pass would save the forced false as the earlier
    // choice.
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    for (Scale9Sprite* r : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer})
        r->setScale9Enabled(enabled);
    // Sliced images need a size set by hand; turning slicing off brings back the earlier choice.
    if (_scale9Enabled) {
        const bool before = _ignoreSize;
        // Calls the base version, since the button's override would record this forced value in
        // _prevIgnoreSize. With sizes ignored before, enabling stores true and sets false, and
        // disabling brings true back.
        Widget::ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = before;
    } else {
        Widget::ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    adaptRenderers();
}

// While slicing is on, a request to ignore the size is only remembered and takes effect once
// slicing is turned off; a request to respect it applies at once. With _unifySize set, the value
// goes straight through and is not remembered.
void Button::ignoreContentAdaptWithSize(bool ignore)
{
    if (_unifySize) {
        Widget::ignoreContentAdaptWithSize(ignore);
        return;
    }
    _prevIgnoreSize = ignore;
    if (!_scale9Enabled || !ignore)
        Widget::ignoreContentAdaptWithSize(ignore);
}

// The title decides the size only when no normal image is loaded, its text is not empty and
// _unifySize is off. An 80 x 24 title then gives 80 x 24, but with a 120 x 40 image loaded the
// answer is 120 x 40 however long the text.
Size Button::getVirtualRendererSize() const
{
    if (_unifySize)
        return _normalTextureSize;
    if (!_normalTextureLoaded && _titleRenderer && !_titleRenderer->getString().empty())
        return _titleRenderer->getContentSize();
    return _normalTextureSize;
}

// Picks the sprite by the rules the state methods use for visibility: the normal one stands in for
// a missing pressed or disabled image.
Node* Button::getVirtualRenderer()
{
    if (_bright) {
        if (_brightStyle == BrightStyle::HIGHLIGHT && _pressedTextureLoaded)
            return _buttonClickedRenderer;
        return _buttonNormalRenderer;
    }
    return _disabledTextureLoaded ? _buttonDisabledRenderer : _buttonNormalRenderer;
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    adaptRenderers();
}

void Button::adaptRenderers()
{
    // A size change may come before the sprites exist. They are made together, so testing one is
    // enough.
    if (!_buttonNormalRenderer)
        return;
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    struct Item {
        Scale9Sprite* renderer;
        Size textureSize;
    };
    for (const Item& item :
         {Item{_buttonNormalRenderer, _normalTextureSize}, Item{_buttonClickedRenderer, _pressedTextureSize},
          Item{_buttonDisabledRenderer, _disabledTextureSize}}) {
        // With the size ignored every image keeps its own size; otherwise all fill the button.
        item.renderer->setContentSize(_ignoreSize && !_unifySize ? item.textureSize : _contentSize);
        // Images of different sizes share a centre: on a 100 x 40 button that ignores its size, a
        // 110 x 44 pressed image reaches 5 past each side and 2 past top and bottom.
        item.renderer->setPosition(centre);
    }
    updateTitleLocation();
}

void Button::updateTitleLocation()
{
    if (_titleRenderer)
        _titleRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

void Button::resetPressedScale()
{
    for (Scale9Sprite* r : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer}) {
        // A zoom still running would overwrite the scale on its next frame, so actions stop first.
        // This also ends actions that other code started on these sprites or the title.
        r->stopAllActions();
        r->setScale(1.0f);
    }
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScale(1.0f);
    }
}

void Button::onPressStateChangedToNormal()
{
    if (!_buttonNormalRenderer)
        return;
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    // Takes back the grey a disabled state without its own image leaves on this sprite.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);

    if (_pressedTextureLoaded && _pressedActionEnabled) {
        // Shrinks back from the zoom of the press.
        for (Node* node : {static_cast<Node*>(_buttonNormalRenderer), static_cast<Node*>(_buttonClickedRenderer),
                           static_cast<Node*>(_titleRenderer)}) {
            if (!node)
                continue;
            node->stopAllActions();
            // The target is absolute, so a press released halfway shrinks from whatever scale it
            // had reached.
            node->runAction(ScaleTo::create(kZoomActionTime, 1.0f));
        }
    } else {
        resetPressedScale();
    }
}

void Button::onPressStateChangedToPressed()
{
    if (!_buttonNormalRenderer)
        return;
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    // _zoomScale is the growth beyond full size: 0.1 gives a scale of 1.1.
    const float zoom = 1.0f + _zoomScale;
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            _buttonClickedRenderer->runAction(ScaleTo::create(kZoomActionTime, zoom));
            // The hidden normal sprite jumps to the zoomed size, so on release it appears as large
            // as the pressed image and shrinks from there.
            _buttonNormalRenderer->setScale(zoom);
            if (_titleRenderer) {
                _titleRenderer->stopAllActions();
                _titleRenderer->runAction(ScaleTo::create(kZoomActionTime, zoom));
            }
        }
    } else {
        // Without a pressed image the normal one and the title grow at once.
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->stopAllActions();
        // This growth does not depend on _pressedActionEnabled, which matters only with a pressed
        // image.
        _buttonNormalRenderer->setScale(zoom);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScale(zoom);
        }
    }
}

void Button::onPressStateChangedToDisabled()
{
    if (!_buttonNormalRenderer)
        return;
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else {
        _buttonNormalRenderer->setVisible(true);
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
        _buttonDisabledRenderer->setVisible(false);
    }
    _buttonClickedRenderer->setVisible(false);
    // A button disabled in mid-press loses its zoom at once, without the shrinking action.
    resetPressedScale();
}

// Callers test _titleRenderer again afterwards, because it stays null when no label can be made
// for the font.
void Button::createTitleRendererIfNull()
{
    if (_titleRenderer)
        return;
    _titleRenderer = labelfont::create("", _fontName, _fontSize);
    if (!_titleRenderer)
        return;
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _titleRenderer->setHorizontalAlignment(TextHAlignment::CENTER);
    _titleRenderer->setVerticalAlignment(TextVAlignment::CENTER);
    addProtectedChild(_titleRenderer, kTitleRendererZ, -1);
    updateTitleLocation();
}

void Button::setTitleText(const std::string& text)
{
    // An empty text on a button without a title also stops here, so no label is made for nothing.
    if (text == getTitleText())
        return;
    createTitleRendererIfNull();
    if (!_titleRenderer)
        return;
    _titleRenderer->setString(text);
    // A button sized by its title follows the text.
    if (_ignoreSize && !_normalTextureLoaded)
        updateContentSizeWithTextureSize(getVirtualRendererSize());
    updateTitleLocation();
}

std::string Button::getTitleText() const { return _titleRenderer ? _titleRenderer->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color)
{
    createTitleRendererIfNull();
    // The alpha is set to 255, replacing any transparency the text colour had.
    if (_titleRenderer)
        _titleRenderer->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

Color3B Button::getTitleColor() const
{
    // Asking for the colour does not create a label.
    if (!_titleRenderer)
        return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size)
{
    // Stored first, because a label created on the next line takes its size from this field.
    _fontSize = size;
    createTitleRendererIfNull();
    // When the font cannot be applied to the existing label, a new one with the same text replaces
    // it, and setTitleLabel() carries over alignment and colour.
    if (_titleRenderer && !labelfont::apply(_titleRenderer, _fontName, _fontSize))
        setTitleLabel(labelfont::create(_titleRenderer->getString(), _fontName, _fontSize));
    // The new font changes the title's measure, so a button sized by its title is measured again.
    if (_ignoreSize && !_normalTextureLoaded)
        updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void Button::setTitleFontName(const std::string& fontName)
{
    _fontName = fontName;
    createTitleRendererIfNull();
    if (_titleRenderer && !labelfont::apply(_titleRenderer, _fontName, _fontSize))
        setTitleLabel(labelfont::create(_titleRenderer->getString(), _fontName, _fontSize));
    if (_ignoreSize && !_normalTextureLoaded)
        updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void Button::setTitleAlignment(TextHAlignment hAlignment)
{
    createTitleRendererIfNull();
    if (_titleRenderer)
        _titleRenderer->setHorizontalAlignment(hAlignment);
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    createTitleRendererIfNull();
    if (_titleRenderer)
        _titleRenderer->setAlignment(hAlignment, vAlignment);
}

// Replaces the title label; null removes it. A label that takes over from an old one gets the old
// alignment and text colour, overwriting its own, while a first label keeps what it came with.
void Button::setTitleLabel(Label* label)
{
    // Without this test the current label would be removed, and perhaps freed, before being added
    // back.
    if (label == _titleRenderer)
        return;
    Color4B color = _titleRenderer ? _titleRenderer->getTextColor() : Color4B::WHITE;
    if (_titleRenderer) {
        if (label) {
            label->setHorizontalAlignment(_titleRenderer->getHorizontalAlignment());
            label->setVerticalAlignment(_titleRenderer->getVerticalAlignment());
            label->setTextColor(color);
        }
        // Removal can free the old label, so its alignment and colour are read before this.
        removeProtectedChild(_titleRenderer, true);
    }
    _titleRenderer = label;
    if (_titleRenderer) {
        _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedChild(_titleRenderer, kTitleRendererZ, -1);
        updateTitleLocation();
    }
}

} // namespace cocos2d::ui
