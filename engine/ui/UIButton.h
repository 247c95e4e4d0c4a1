#pragma once
#include <string>

#include "ui/UIWidget.h"

namespace cocos2d {

class Label;
class SpriteFrame;

namespace ui {

class Scale9Sprite;

// A touchable widget with up to three images (normal, pressed, disabled) and an optional title
// label, all centred in the content rectangle. Touch is on from the start.
//
// While pressed it shows the pressed image, zoomed by the zoom scale when the pressed action is
// on; without a pressed image the normal image and the title are zoomed instead. Disabled (or not
// bright) it shows the disabled image, or the normal image in grey when there is none. With the
// size ignored the button takes the normal image's size (the title's without images); otherwise
// the images are stretched (or sliced, with scale 9 on) to the content size.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                      TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    // An empty name removes the image. A file that cannot be loaded is logged and leaves none.
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }

    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _fontSize; }
    // A font file that exists is used as TTF; any other name is looked up as a system font.
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const { return _fontName; }
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setTitleLabel(Label* label);
    Label* getTitleLabel() const { return _titleRenderer; }
    Label* getTitleRenderer() const { return _titleRenderer; }

    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }
    bool isNormalTextureLoaded() const { return _normalTextureLoaded; }
    bool isPressedTextureLoaded() const { return _pressedTextureLoaded; }
    bool isDisabledTextureLoaded() const { return _disabledTextureLoaded; }
    Size getNormalTextureSize() const { return _normalTextureSize; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override;

    Button();
    ~Button() override;

protected:
    // From one sprite frame each (a subclass may load images it made itself).
    void loadTextureNormal(SpriteFrame* normalSpriteFrame);
    void loadTexturePressed(SpriteFrame* pressedSpriteFrame);
    void loadTextureDisabled(SpriteFrame* disabledSpriteFrame);

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void createTitleRendererIfNull();
    void updateTitleLocation();
    // The frame for a name, or null (logged) when it cannot be found.
    static SpriteFrame* frameFor(const std::string& name, TextureResType texType);
    void setupRenderer(Scale9Sprite* renderer, SpriteFrame* frame, const Rect& capInsets);
    void resetPressedScale();

    Scale9Sprite* _buttonNormalRenderer = nullptr;
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;

    float _zoomScale = 0.1f;
    bool _pressedActionEnabled = false;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    std::string _fontName;
    float _fontSize = 12.0f;
    bool _isTTF = false;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Button);
};

} // namespace ui
} // namespace cocos2d
