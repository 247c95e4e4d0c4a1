#pragma once
#include <functional>
#include <string>

#include "base/CCIMEDelegate.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

// A one-line text input. Tapping it attaches it to the IME (the desktop window's text input or
// the on-screen keyboard); a touch that reaches it outside its area detaches it. Typed text is
// inserted at the cursor; with max length on the text never exceeds that many UTF-8 characters,
// also through setString. With password mode on it shows one style text per character.
//
// Its events (ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD) are raised in the
// field's next frame, each kind at most once per frame, in that order of detach, attach, insert,
// delete. setString raises none.
class TextField : public Widget, public IMEDelegate {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    // A touch area of this size centred like the content replaces the content rectangle.
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    bool hitTest(const Vec2& pt, const Camera* camera = nullptr, Vec3* p = nullptr) const override;

    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setTextColor(const Color4B& textColor);
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // A font file that exists is used as TTF; any other name is looked up as a system font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }

    void didNotSelectSelf();
    void setString(const std::string& text);
    const std::string& getString() const { return _inputText; }
    int getStringLength() const;

    bool onTouchBegan(Touch* touch, Event* event) override;

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // One character (any UTF-8 character) shown for each character of a password.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return _passwordStyleText.c_str(); }

    void update(float dt) override;

    // Whether the field holds the keyboard now.
    bool getAttachWithIME() const { return _attached; }
    bool getDetachWithIME() const { return _pendingDetach; }
    void setDetachWithIME(bool detach) { _pendingDetach = detach; }
    void setAttachWithIME(bool attach) { _pendingAttach = attach; }
    bool getInsertText() const { return _pendingInsert; }
    void setInsertText(bool insertText) { _pendingInsert = insertText; }
    bool getDeleteBackward() const { return _pendingDelete; }
    void setDeleteBackward(bool deleteBackward) { _pendingDelete = deleteBackward; }

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Size getAutoRenderSize();

    bool attachWithIME() override;
    bool detachWithIME() override;

    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }

    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    void setCursorChar(char cursor);
    // In characters from the start; clamped to the text.
    void setCursorPosition(std::size_t cursorPosition);
    std::size_t getCursorPosition() const { return _cursorPosition; }

    // What the field shows: the placeholder, or the text (or its mask) with the cursor while
    // attached.
    const std::string& getDisplayedText() const { return _displayedText; }
    bool isShowingPlaceHolder() const { return _showingPlaceHolder; }

    void onEnter() override;
    std::string getDescription() const override;

    TextField();
    ~TextField() override;
    bool init() override;

protected:
    // IMEDelegate
    bool canAttachWithIME() override;
    void didAttachWithIME() override;
    bool canDetachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

    void initRenderer() override;
    void onSizeChanged() override;
    void refreshDisplay();
    // Pushes the displayed text, colours and alignment into the label renderer.
    void updateRenderer();
    void applyFont();
    // Sizes and centres the label: its own size with the size ignored, else the field's box.
    void layoutRenderer();
    void dispatchEvent(EventType event);

    Label* _textFieldRenderer = nullptr;
    std::string _inputText;
    std::string _placeHolder;
    std::string _displayedText;
    bool _showingPlaceHolder = true;
    std::string _fontName;
    float _fontSize = 10.0f;
    Color4B _placeHolderColor{127, 127, 127, 255};
    Color4B _textColor{255, 255, 255, 255};
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;

    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _cursorEnabled = false;
    char _cursorChar = '|';
    std::size_t _cursorPosition = 0;

    bool _useTouchArea = false;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;

    bool _attached = false;
    bool _pendingAttach = false;
    bool _pendingDetach = false;
    bool _pendingInsert = false;
    bool _pendingDelete = false;
    ccTextFieldCallback _eventCallback;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(TextField);
};

} // namespace ui
} // namespace cocos2d
