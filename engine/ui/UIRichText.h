#pragma once
#include <string>
#include <vector>

#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

// One run of a RichText: text, an image or a line break, with its colour and opacity.
class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };

    RichElement() = default;
    ~RichElement() override = default;

    bool init(int tag, const Color3B& color, GLubyte opacity);
    bool equalType(Type type) const { return _type == type; }
    void setColor(const Color3B& color) { _color = color; }

    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    GLubyte getOpacity() const { return _opacity; }

protected:
    Type _type = Type::CUSTOM;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    GLubyte _opacity = 255;
};

class RichElementText : public RichElement {
public:
    // The flag values of cocos2d-x; italics, underline, strike-through and links are not drawn here.
    enum {
        BOLD_FLAG = 1 << 1,
        OUTLINE_FLAG = 1 << 5,
        SHADOW_FLAG = 1 << 6,
        GLOW_FLAG = 1 << 7,
    };

    RichElementText() { _type = Type::TEXT; }

    bool init(int tag, const Color3B& color, GLubyte opacity, const std::string& text, const std::string& fontName,
              float fontSize, uint32_t flags, const std::string& url, const Color3B& outlineColor, int outlineSize,
              const Color3B& shadowColor, const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor);

    // fontName is a font file when one exists at that path, otherwise a system font family.
    static RichElementText* create(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, uint32_t flags = 0,
                                   const std::string& url = "", const Color3B& outlineColor = Color3B::WHITE,
                                   int outlineSize = -1, const Color3B& shadowColor = Color3B::BLACK,
                                   const Size& shadowOffset = Size(2.0f, -2.0f), int shadowBlurRadius = 0,
                                   const Color3B& glowColor = Color3B::WHITE);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    uint32_t getFlags() const { return _flags; }

protected:
    friend class RichText;
    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
    uint32_t _flags = 0;
    std::string _url;
    Color3B _outlineColor = Color3B::WHITE;
    int _outlineSize = -1;
    Color3B _shadowColor = Color3B::BLACK;
    Size _shadowOffset{2.0f, -2.0f};
    int _shadowBlurRadius = 0;
    Color3B _glowColor = Color3B::WHITE;
};

class RichElementImage : public RichElement {
public:
    RichElementImage() { _type = Type::IMAGE; }

    bool init(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath, const std::string& url,
              Widget::TextureResType texType);
    // LOCAL: an image file; PLIST: a sprite frame name. An image that cannot be loaded is left out.
    static RichElementImage* create(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath,
                                    const std::string& url = "",
                                    Widget::TextureResType texType = Widget::TextureResType::LOCAL);

    // The drawn size; the image is scaled to it. Zero or less keeps the image's own.
    void setWidth(int width) { _width = width; }
    void setHeight(int height) { _height = height; }
    void setUrl(const std::string& url) { _url = url; }

protected:
    friend class RichText;
    std::string _filePath;
    std::string _url;
    Widget::TextureResType _textureType = Widget::TextureResType::LOCAL;
    int _width = -1;
    int _height = -1;
};

class RichElementNewLine : public RichElement {
public:
    RichElementNewLine() { _type = Type::NEWLINE; }
    static RichElementNewLine* create(int tag, const Color3B& color, GLubyte opacity);
};

// Runs of text and images laid out in lines. With ignoreContentAdaptWithSize(true) (the default)
// everything stands on one line and the content size is what it covers; with false the runs wrap
// at the custom width, per word or per character, each line aligned horizontally, and after
// formatText the content size is that width by the wrapped height. Runs stand on the bottom of
// their line; lines go down from the top.
class RichText : public Widget {
public:
    enum WrapMode { WRAP_PER_WORD, WRAP_PER_CHAR };
    enum class HorizontalAlignment { LEFT, CENTER, RIGHT };

    static RichText* create();
    bool init() override;

    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return _richElements; }

    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }
    void setWrapMode(WrapMode wrapMode);
    WrapMode getWrapMode() const { return _wrapMode; }
    void setHorizontalAlignment(HorizontalAlignment alignment);
    HorizontalAlignment getHorizontalAlignment() const { return _horizontalAlignment; }
    // The height of a line that holds nothing (two line breaks in a row).
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    // Lays the runs out now when something changed since the last layout; drawing does it too.
    void formatText();

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _layoutSize; }
    std::string getDescription() const override { return "RichText"; }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // The nodes of each laid-out line, top line first (labels and sprites, protected children).
    const std::vector<std::vector<Node*>>& getLines() const { return _lines; }

    RichText() = default;
    ~RichText() override = default;

protected:
    void adaptRenderers() override { formatText(); }
    void onSizeChanged() override { _formatTextDirty = true; }

    Label* makeLabel(const RichElementText& element, const std::string& text) const;
    void handleTextElement(const RichElementText& element);
    void handleImageElement(const RichElementImage& element);
    void pushToLine(Node* renderer);
    void addNewLine();
    void placeLines();
    // How many letters of text (UTF-32) go on the current line; label measures.
    size_t splitForWord(Label* label, const std::u32string& text, bool lineIsEmpty) const;
    size_t splitForChar(Label* label, const std::u32string& text, bool lineIsEmpty) const;

    Vector<RichElement*> _richElements;
    std::vector<std::vector<Node*>> _lines;
    std::vector<std::vector<float>> _advances; // of each node in _lines
    float _leftSpaceWidth = 0;
    float _verticalSpace = 0;
    float _fontSize = 12;
    WrapMode _wrapMode = WRAP_PER_WORD;
    HorizontalAlignment _horizontalAlignment = HorizontalAlignment::LEFT;
    bool _formatTextDirty = true;
    Size _layoutSize;
};

} // namespace ui
} // namespace cocos2d
