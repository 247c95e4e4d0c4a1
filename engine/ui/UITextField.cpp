/*
 * Edits a UTF-8 string from IME input and shows it through a label. Lengths and cursor positions
 * are counted in characters and turned into byte offsets just before the string is cut or changed.
 * Setters and IME callbacks change the state and call refreshDisplay, which builds _displayedText
 * and passes it on through updateRenderer to layoutRenderer. IME activity also sets pending flags,
 * which update later turns into events, so listeners run from the frame update and not from inside
 * the IME call.
 */
#include "ui/UITextField.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "base/CCTouch.h"
#include "base/ccUTF8.h"
#include "ui/UILabelFont.h"

namespace cocos2d::ui {

namespace {

// Below zero, so the label sorts under children added at the default z order of 0.
const int kTextFieldRendererZ = -1;

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the character at charIndex (the size when past the end).
std::size_t byteOffsetOfChar(const std::string& s, std::size_t charIndex)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes are not counted, so the result is the first byte of a character: in
        // "aéb", where é takes two bytes, index 2 gives offset 3.
        if (isContinuationByte(static_cast<unsigned char>(s[i])))
            continue;
        if (chars == charIndex)
            return i;
        ++chars;
    }
    return s.size();
}

std::string utf8Prefix(const std::string& s, std::size_t chars) { return s.substr(0, byteOffsetOfChar(s, chars)); }

std::size_t charCount(const std::string& s)
{
    // A negative count becomes 0, since the cast would otherwise make it a huge length.
    return static_cast<std::size_t>(std::max(0L, StringUtils::getCharacterCountInUTF8String(s)));
}

// The first character of a UTF-8 string, or empty.
std::string firstChar(const char* s)
{
    if (!s || !*s)
        return std::string();
    const std::string text(s);
    return text.substr(0, byteOffsetOfChar(text, 1));
}

} // namespace

TextField::TextField() = default;

TextField::~TextField()
{
    // Done while the members still exist, as detaching can call back into didDetachWithIME.
    if (_attached)
        IMEDelegate::detachWithIME();
}

TextField* TextField::create()
{
    auto* ret = new (std::nothrow) TextField();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* ret = new (std::nothrow) TextField();
    if (ret && ret->init()) {
        ret->setFontName(fontName);
        ret->setFontSize(fontSize);
        ret->setPlaceHolder(placeholder);
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    // The label already exists here, because Widget::init calls initRenderer; this gives it its
    // first text, colour and alignment.
    refreshDisplay();
    return true;
}

std::string TextField::getDescription() const { return StringUtils::format("<TextField | Tag = %d>", _tag); }

void TextField::onEnter()
{
    Widget::onEnter();
    // Needed on every entry, because Widget::onExit unschedules the update that delivers the
    // pending events.
    scheduleUpdate();
}

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

bool TextField::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    if (!_useTouchArea)
        return Widget::hitTest(pt, camera, p);
    // The area shares the anchor point of the content: content 100 wide and a touch width of 200
    // span -50 to 150 with anchor 0.5, but 0 to 200 with anchor 0.
    const Rect area((_contentSize.width - _touchWidth) * _anchorPoint.x,
                    (_contentSize.height - _touchHeight) * _anchorPoint.y, _touchWidth, _touchHeight);
    return area.containsPoint(convertToNodeSpace(pt));
}

void TextField::setPlaceHolder(const std::string& value)
{
    _placeHolder = value;
    refreshDisplay();
}

void TextField::setPlaceHolderColor(const Color3B& color)
{
    setPlaceHolderColor(Color4B(color.r, color.g, color.b, 255));
}

void TextField::setPlaceHolderColor(const Color4B& color)
{
    _placeHolderColor = color;
    refreshDisplay();
}

void TextField::setTextColor(const Color4B& textColor)
{
    _textColor = textColor;
    refreshDisplay();
}

void TextField::setFontSize(float size)
{
    _fontSize = size;
    // Comes before refreshDisplay because it may replace the label, and the new one still needs
    // its colour and alignment.
    applyFont();
    refreshDisplay();
}

void TextField::setFontName(const std::string& name)
{
    _fontName = name;
    applyFont();
    refreshDisplay();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _hAlignment = alignment;
    refreshDisplay();
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment)
{
    _vAlignment = alignment;
    refreshDisplay();
}

void TextField::setTextAreaSize(const Size& size) { setContentSize(size); }

void TextField::didNotSelectSelf() { detachWithIME(); }

void TextField::setString(const std::string& text)
{
    // Works on a copy, as setMaxLength and setMaxLengthEnabled pass _inputText itself to have it
    // cut to the limit. Those calls therefore also move the cursor to the end.
    std::string value = text;
    if (_maxLengthEnabled && charCount(value) > static_cast<std::size_t>(_maxLength))
        value = utf8Prefix(value, static_cast<std::size_t>(_maxLength));
    _inputText = value;
    _cursorPosition = charCount(_inputText);
    refreshDisplay();
}

int TextField::getStringLength() const { return static_cast<int>(charCount(_inputText)); }

void TextField::setMaxLengthEnabled(bool enable)
{
    // _maxLength starts at 0, so turning the limit on before setting a length empties the text.
    _maxLengthEnabled = enable;
    setString(_inputText);
}

void TextField::setMaxLength(int length)
{
    _maxLength = std::max(0, length);
    setString(_inputText);
}

void TextField::setPasswordEnabled(bool enable)
{
    _passwordEnabled = enable;
    refreshDisplay();
}

void TextField::setPasswordStyleText(const char* styleText)
{
    // Only the first character is kept, so that the mask has as many characters as the text and
    // cursor positions fit both. Null or empty input leaves the old mask in place.
    const std::string style = firstChar(styleText);
    if (style.empty())
        return;
    _passwordStyleText = style;
    refreshDisplay();
}

void TextField::setCursorEnabled(bool enabled)
{
    _cursorEnabled = enabled;
    refreshDisplay();
}

void TextField::setCursorChar(char cursor)
{
    _cursorChar = cursor;
    refreshDisplay();
}

void TextField::setCursorPosition(std::size_t cursorPosition)
{
    _cursorPosition = std::min(cursorPosition, charCount(_inputText));
    refreshDisplay();
}

bool TextField::onTouchBegan(Touch* touch, Event* event)
{
    // The base call comes first because it sets _hitted. A touch that misses, or finds the field
    // disabled or hidden, takes the detach branch.
    const bool pass = Widget::onTouchBegan(touch, event);
    if (_hitted)
        attachWithIME();
    else
        didNotSelectSelf();
    return pass;
}

bool TextField::attachWithIME() { return IMEDelegate::attachWithIME(); }

bool TextField::detachWithIME() { return IMEDelegate::detachWithIME(); }

bool TextField::canAttachWithIME()
{
    // Set when the IME asks, not when it has attached; _attached changes only in didAttachWithIME.
    _pendingAttach = true;
    return true;
}

void TextField::didAttachWithIME()
{
    _attached = true;
    refreshDisplay();
}

bool TextField::canDetachWithIME()
{
    _pendingDetach = true;
    return true;
}

void TextField::didDetachWithIME()
{
    _attached = false;
    refreshDisplay();
}

void TextField::insertText(const char* text, size_t len)
{
    std::string insert(text, len);
    const std::size_t newline = insert.find('\n');
    const bool finished = newline != std::string::npos;
    // Text after the first newline is dropped: "ab\ncd" inserts "ab" and then detaches.
    if (finished)
        insert.erase(newline);

    if (!insert.empty()) {
        const std::size_t count = charCount(_inputText);
        bool accepted = true;
        if (_maxLengthEnabled) {
            const std::size_t max = static_cast<std::size_t>(_maxLength);
            // With a limit of 5 and 3 characters present, inserting "abcd" keeps "ab". At the
            // limit nothing is inserted and no INSERT_TEXT is raised, but a newline still ends the
            // input.
            if (count >= max)
                accepted = false;
            else if (count + charCount(insert) > max)
                insert = utf8Prefix(insert, max - count);
        }
        if (accepted && !insert.empty()) {
            // With the cursor disabled, typing appends at the end whatever _cursorPosition holds.
            const std::size_t at = _cursorEnabled ? std::min(_cursorPosition, count) : count;
            _inputText.insert(byteOffsetOfChar(_inputText, at), insert);
            _cursorPosition = at + charCount(insert);
            _pendingInsert = true;
            refreshDisplay();
        }
    }
    // Return ends the input.
    if (finished)
        detachWithIME();
}

void TextField::deleteBackward()
{
    if (_inputText.empty())
        return;
    const std::size_t count = charCount(_inputText);
    const std::size_t at = _cursorEnabled ? std::min(_cursorPosition, count) : count;
    if (at == 0)
        return;
    // Two offsets are taken so that all bytes of the character go: with the cursor after "aé" they
    // are 1 and 3, and both bytes of é are erased.
    const std::size_t from = byteOffsetOfChar(_inputText, at - 1);
    const std::size_t to = byteOffsetOfChar(_inputText, at);
    _inputText.erase(from, to - from);
    _cursorPosition = at - 1;
    _pendingDelete = true;
    refreshDisplay();
}

void TextField::update(float)
{
    if (_pendingDetach) {
        // Each flag is cleared before its callback runs, so an event of the same kind raised
        // inside the callback is kept for the next frame.
        _pendingDetach = false;
        dispatchEvent(EventType::DETACH_WITH_IME);
    }
    if (_pendingAttach) {
        _pendingAttach = false;
        dispatchEvent(EventType::ATTACH_WITH_IME);
    }
    if (_pendingInsert) {
        _pendingInsert = false;
        dispatchEvent(EventType::INSERT_TEXT);
    }
    if (_pendingDelete) {
        _pendingDelete = false;
        dispatchEvent(EventType::DELETE_BACKWARD);
    }
}

void TextField::dispatchEvent(EventType event)
{
    // The extra reference keeps the field alive if the first callback drops the last one held
    // elsewhere.
    retain();
    if (_eventCallback)
        _eventCallback(this, event);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(event));
    release();
}

void TextField::refreshDisplay()
{
    const bool showCursor = _cursorEnabled && _attached;
    // An empty field that is attached with the cursor enabled shows the cursor alone; with the
    // cursor disabled the placeholder stays even while attached.
    if (_inputText.empty() && !showCursor) {
        _showingPlaceHolder = true;
        _displayedText = _placeHolder;
    } else {
        _showingPlaceHolder = false;
        std::string shown;
        if (_passwordEnabled) {
            for (std::size_t i = 0, n = charCount(_inputText); i < n; ++i)
                shown += _passwordStyleText;
        } else {
            shown = _inputText;
        }
        if (showCursor) {
            // The index is in characters and so fits the mask as well: "abc" as a password with
            // the cursor at 1 shows "*|**".
            const std::size_t at = std::min(_cursorPosition, charCount(_inputText));
            shown.insert(byteOffsetOfChar(shown, at), 1, _cursorChar);
        }
        _displayedText = shown;
    }
    updateRenderer();
}

void TextField::initRenderer()
{
    _textFieldRenderer = labelfont::create("", _fontName, _fontSize);
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_textFieldRenderer, kTextFieldRendererZ, -1);
}

void TextField::applyFont()
{
    if (!_textFieldRenderer)
        return;
    if (labelfont::apply(_textFieldRenderer, _fontName, _fontSize))
        return;
    // Switching between a font file and a system font takes a new label.
    Label* label = labelfont::create(_displayedText, _fontName, _fontSize);
    // The old label is removed only once its replacement exists, so a failed font change leaves
    // the field with a working label.
    if (!label)
        return;
    removeProtectedChild(_textFieldRenderer, true);
    _textFieldRenderer = label;
    _textFieldRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_textFieldRenderer, kTextFieldRendererZ, -1);
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    layoutRenderer();
}

void TextField::layoutRenderer()
{
    if (!_textFieldRenderer)
        return;
    // The dimensions must be cleared before the size is read, or the label would report its
    // earlier box.
    if (_ignoreSize && !_unifySize) {
        // Sized to the text: the label lays out freely and the field takes its size.
        _textFieldRenderer->setDimensions(0, 0);
        const Size& size = _textFieldRenderer->getContentSize();
        // Calls ProtectedNode directly, since Widget::setContentSize would overwrite _customSize
        // and come back here through onSizeChanged.
        if (!size.equals(_contentSize))
            ProtectedNode::setContentSize(size);
    } else {
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    _textFieldRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

void TextField::updateRenderer()
{
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setString(_displayedText);
    _textFieldRenderer->setTextColor(_showingPlaceHolder ? _placeHolderColor : _textColor);
    _textFieldRenderer->setAlignment(_hAlignment, _vAlignment);
    // Comes last because the size of the label depends on the text just set.
    layoutRenderer();
}

Size TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer ? _textFieldRenderer->getContentSize() : Size::ZERO;
}

Node* TextField::getVirtualRenderer() { return _textFieldRenderer ? static_cast<Node*>(_textFieldRenderer) : this; }

Size TextField::getAutoRenderSize()
{
    if (!_textFieldRenderer)
        return Size::ZERO;
    // Measures the text without its box, then puts the box back so the layout on screen is
    // unchanged.
    const Size box = _textFieldRenderer->getDimensions();
    _textFieldRenderer->setDimensions(0, 0);
    const Size size = _textFieldRenderer->getContentSize();
    _textFieldRenderer->setDimensions(box.width, box.height);
    return size;
}

} // namespace cocos2d::ui
