#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "base/ccTypes.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class FontAtlas;
class Sprite;

enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW, ITALICS, BOLD, UNDERLINE, STRIKETHROUGH, ALL };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;

    TTFConfig(const std::string& filePath = "", float size = 12.f,
              const GlyphCollection& glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0,
              bool useItalics = false, bool useBold = false, bool useUnderline = false, bool useStrikethrough = false)
        : fontFilePath(filePath)
        , fontSize(size)
        , glyphs(glyphCollection)
        , customGlyphs(customGlyphCollection)
        , distanceFieldEnabled(useDistanceField)
        , outlineSize(outline)
        , italics(useItalics)
        , bold(useBold)
        , underline(useUnderline)
        , strikethrough(useStrikethrough)
    {
    }
};

// Text drawn from FreeType glyph atlases. Layout runs on every change, so the content size is
// right as soon as a setter returns.
class Label : public Node {
public:
    enum class Overflow { NONE, CLAMP, SHRINK, RESIZE_HEIGHT };
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };

    static Label* create();
    // Null when the font file cannot be loaded.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // The family is looked up through fontconfig ("Arial" finds its metric twin).
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _fontConfig; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    LabelType getLabelType() const { return _labelType; }
    float getRenderingFontSize() const;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _utf8Text; }
    int getStringNumLines() const { return _numberOfLines; }
    int getStringLength() const { return static_cast<int>(_utf32Text.size()); }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    void enableBold();
    // A soft halo of glowColor around the letters, drawn under them.
    void enableGlow(const Color4B& glowColor);
    bool isGlowEnabled() const { return _glowEnabled; }
    void enableItalics() { }
    void enableUnderline() { }
    void disableEffect();
    void disableEffect(LabelEffect effect);
    bool isShadowEnabled() const { return _shadowEnabled; }
    Size getShadowOffset() const { return _shadowOffset; }
    Color4F getShadowColor() const { return Color4F(_shadowColor); }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getEffectColor() const { return _outlineColor; }

    void setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setWidth(float width) { setDimensions(width, _labelDimensions.height); }
    float getWidth() const { return _labelDimensions.width; }
    void setHeight(float height) { setDimensions(_labelDimensions.width, height); }
    float getHeight() const { return _labelDimensions.height; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void setClipMarginEnabled(bool clip) { _clipEnabled = clip; }
    bool isClipMarginEnabled() const { return _clipEnabled; }

    // A sprite for the letter at a UTF-32 index, made on first request and positioned on the
    // letter; null for letters without a glyph (spaces, line breaks) or past the end.
    virtual Sprite* getLetter(int letterIndex);

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ~Label() override;

protected:
    Label();
    struct LetterInfo {
        char32_t ch = 0;
        float x = 0, y = 0; // bottom-left of the glyph box, node space
        int line = 0;
        bool visible = false;
        bool hasDefinition = false;
    };

    void updateFont();
    void updateContent();
    void layoutWithFontSize(float scale);
    void rebuildQuads();
    void updateLetterSprites();

    LabelType _labelType = LabelType::STRING_TEXTURE;
    TTFConfig _fontConfig;
    std::string _systemFont = "Arial";
    float _systemFontSize = 12.f;
    bool _bold = false;
    FontAtlas* _fontAtlas = nullptr;
    float _shrinkScale = 1.f;

    std::string _utf8Text;
    std::u32string _utf32Text;
    std::vector<LetterInfo> _letters;
    int _numberOfLines = 0;

    Color4B _textColor{255, 255, 255, 255};
    Color4B _outlineColor{0, 0, 0, 255};
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor{0, 0, 0, 255};
    Size _shadowOffset;
    int _shadowBlur = 0;
    bool _glowEnabled = false;
    Color4B _glowColor{255, 255, 255, 255};

    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _labelDimensions;
    float _maxLineWidth = 0.f;
    bool _lineBreakWithoutSpaces = false;
    float _lineHeight = 0.f;
    bool _lineHeightSet = false;
    float _lineSpacing = 0.f;
    float _additionalKerning = 0.f;
    Overflow _overflow = Overflow::NONE;
    bool _clipEnabled = false;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    // Quads are built again only when the letters, their colours or the shadow change, or when the
    // colour or opacity inherited from the parents differs from the one they were built with.
    bool _quadsDirty = true;
    Color3B _quadsColor;
    GLubyte _quadsOpacity = 0;
    std::vector<std::vector<V3F_C4B_T2F_Quad>> _pageQuads;
    std::vector<std::vector<V3F_C4B_T2F_Quad>> _shadowQuads;
    std::vector<std::vector<V3F_C4B_T2F_Quad>> _glowQuads;
    std::vector<QuadCommand> _commands;
    // How many of _commands the last draw made or kept, from the model-view it had then.
    size_t _currentCommands = 0;
    // Looked up on the first draw with a GL context, not every frame; retained.
    GLProgram* _normalProgram = nullptr;
    GLProgram* _outlineProgram = nullptr;
    std::vector<std::pair<int, Sprite*>> _letterSprites; // letter index -> sprite child
};

} // namespace cocos2d
