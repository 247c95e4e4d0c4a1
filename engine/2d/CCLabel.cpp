/*
 * Lays out UTF-8 text from a font atlas and draws it as textured quads with optional shadow, glow
 * and outline. A change of font, size, outline width or weight goes through updateFont, which
 * swaps the atlas, and then updateContent, which places the letters; text colour, shadow and glow
 * only mark the quads dirty. draw rebuilds dirty quads, one list per atlas page, and queues them.
 * A letter handed out by getLetter becomes a child sprite and leaves the quads. Letter indices are
 * positions in the decoded text, line feeds included.
 */
#include "2d/CCLabel.h"

#include <algorithm>
#include <cmath>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCSprite.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

namespace {
// Invalid sequences become U+FFFD so that text from outside never breaks layout.
std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= n) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point for each length, to reject overlong forms: C0 80 decodes to 0, which
        // is below 0x80.
        static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the first byte is dropped, so a good character right after a broken one
            // survives: E2 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Marks drawn over the letter before them. Layout gives them no advance and never wraps between a
// letter and its marks.
bool isCombining(char32_t ch)
{
    return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) || (ch >= 0x1DC0 && ch <= 0x1DFF) ||
        (ch >= 0x20D0 && ch <= 0x20FF) || (ch >= 0xFE20 && ch <= 0xFE2F);
}

// The characters a line may wrap at. A no-break space is not among them, so it holds its words
// together.
bool isSpace(char32_t ch) { return ch == U' ' || ch == U'\t' || ch == 0x3000; }

// Multiplies two channels where 255 stands for 1, rounding to nearest: mul(255, x) is x and
// mul(128, 128) is 64.
GLubyte mul(GLubyte a, GLubyte b) { return static_cast<GLubyte>((a * b + 127) / 255); }
} // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label()
{
    FontAtlasCache::releaseFontAtlas(_fontAtlas);
    CC_SAFE_RELEASE(_normalProgram);
    CC_SAFE_RELEASE(_outlineProgram);
}

Label* Label::create()
{
    auto* label = new (std::nothrow) Label();
    if (label && label->init()) {
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setCascadeOpacityEnabled(true);
        label->setCascadeColorEnabled(true);
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    Label* label = create();
    if (!label)
        return nullptr;
    TTFConfig config(fontFilePath, fontSize);
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_labelDimensions = dimensions;
    if (!label->setTTFConfig(config))
        return nullptr; // the pool frees it
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth)
{
    Label* label = create();
    if (!label)
        return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = static_cast<float>(std::max(maxLineWidth, 0));
    if (!label->setTTFConfig(ttfConfig))
        return nullptr;
    label->setString(text);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    Label* label = create();
    if (!label)
        return nullptr;
    label->_labelType = LabelType::STRING_TEXTURE;
    label->_systemFont = font;
    label->_systemFontSize = fontSize;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_labelDimensions = dimensions;
    label->updateFont();
    if (!label->_fontAtlas)
        return nullptr;
    label->setString(text);
    return label;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    TTFConfig previous = _fontConfig;
    LabelType previousType = _labelType;
    _fontConfig = ttfConfig;
    _labelType = LabelType::TTF;
    // Outline and bold are only switched on here: a config without them leaves what the label
    // already has.
    if (ttfConfig.outlineSize > 0)
        _outlineSize = ttfConfig.outlineSize;
    if (ttfConfig.bold)
        _bold = true;
    updateFont();
    if (!_fontAtlas) {
        // updateFont has already let the old atlas go, so the earlier config is put back and its
        // font fetched again.
        _fontConfig = previous;
        _labelType = previousType;
        updateFont();
        return false;
    }
    updateContent();
    return true;
}

void Label::setSystemFontName(const std::string& font)
{
    if (font == _systemFont)
        return;
    _systemFont = font;
    if (_labelType == LabelType::STRING_TEXTURE) {
        updateFont();
        updateContent();
    }
}

void Label::setSystemFontSize(float fontSize)
{
    if (fontSize == _systemFontSize)
        return;
    _systemFontSize = fontSize;
    if (_labelType == LabelType::STRING_TEXTURE) {
        updateFont();
        updateContent();
    }
}

float Label::getRenderingFontSize() const
{
    float base = _labelType == LabelType::TTF ? _fontConfig.fontSize : _systemFontSize;
    return base * _shrinkScale;
}

// Fetches the atlas for the present font settings. _fontAtlas may be null afterwards, and the
// letters still hold positions from the old atlas, so a call to updateContent or
// layoutWithFontSize has to follow.
void Label::updateFont()
{
    FontAtlas* atlas = nullptr;
    float size = getRenderingFontSize();
    if (_labelType == LabelType::TTF) {
        atlas = FontAtlasCache::getFontAtlasTTF(_fontConfig.fontFilePath, size, _outlineSize, _bold);
    } else {
        std::string path = FontFreeType::findSystemFontPath(_systemFont, _bold);
        // The bold file was already chosen by findSystemFontPath, so FreeType is not asked to
        // thicken it again.
        if (!path.empty())
            atlas = FontAtlasCache::getFontAtlasTTF(path, size, _outlineSize, false);
    }
    FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = atlas;
}

void Label::setString(const std::string& text)
{
    // Empty text is laid out even when unchanged, and so is text that got no letters for want of a
    // font.
    if (text == _utf8Text && !_letters.empty())
        return;
    _utf8Text = text;
    _utf32Text = decodeUtf8(text);
    updateContent();
}

void Label::setTextColor(const Color4B& color)
{
    _textColor = color;
    // The colour is baked into the vertices, so the quads are rebuilt but the letters stay where
    // they are.
    _quadsDirty = true;
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    _shadowEnabled = true;
    _quadsDirty = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlur = blurRadius;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _outlineColor = outlineColor;
    // The outline colour is passed along at draw time and needs no rebuild. The width is part of
    // the rendered glyphs, so a new one needs another atlas; 0 or less keeps the present width.
    if (outlineSize > 0 && outlineSize != _outlineSize) {
        _outlineSize = outlineSize;
        _fontConfig.outlineSize = outlineSize;
        updateFont();
        updateContent();
    }
}

void Label::enableGlow(const Color4B& glowColor)
{
    _glowEnabled = true;
    _glowColor = glowColor;
    _quadsDirty = true;
}

void Label::enableBold()
{
    if (_bold)
        return;
    _bold = true;
    _fontConfig.bold = true;
    updateFont();
    updateContent();
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect)
{
    // Outline and bold are part of the glyphs, so taking them off needs a new atlas and layout;
    // shadow and glow live only in the quads.
    bool relayout = false;
    if (effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) {
        if (_outlineSize > 0)
            relayout = true;
        _outlineSize = 0;
        _fontConfig.outlineSize = 0;
    }
    if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) {
        _shadowEnabled = false;
        _quadsDirty = true;
    }
    if (effect == LabelEffect::GLOW || effect == LabelEffect::ALL) {
        _glowEnabled = false;
        _quadsDirty = true;
    }
    if (effect == LabelEffect::BOLD || effect == LabelEffect::ALL) {
        if (_bold)
            relayout = true;
        _bold = false;
        _fontConfig.bold = false;
    }
    if (relayout) {
        updateFont();
        updateContent();
    }
}

// Setters that change nothing lay nothing out again, as in 3.17.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment)
        return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment)
{
    if (hAlignment == _hAlignment)
        return;
    _hAlignment = hAlignment;
    updateContent();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment)
{
    if (vAlignment == _vAlignment)
        return;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setDimensions(float width, float height)
{
    const Size dimensions(std::max(width, 0.f), std::max(height, 0.f));
    if (dimensions.width == _labelDimensions.width && dimensions.height == _labelDimensions.height)
        return;
    _labelDimensions = dimensions;
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    _maxLineWidth = std::max(maxLineWidth, 0.f);
    updateContent();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    if (breakWithoutSpace == _lineBreakWithoutSpaces)
        return;
    _lineBreakWithoutSpaces = breakWithoutSpace;
    updateContent();
}

void Label::setLineHeight(float height)
{
    _lineHeight = height;
    _lineHeightSet = true;
    updateContent();
}

float Label::getLineHeight() const
{
    if (_lineHeightSet)
        return _lineHeight;
    return _fontAtlas ? static_cast<float>(_fontAtlas->getLineHeight()) : 0.f;
}

void Label::setLineSpacing(float height)
{
    _lineSpacing = height;
    updateContent();
}

void Label::setAdditionalKerning(float space)
{
    _additionalKerning = space;
    updateContent();
}

void Label::setOverflow(Overflow overflow)
{
    if (overflow == _overflow)
        return;
    _overflow = overflow;
    updateContent();
}

void Label::updateContent()
{
    float wanted = 1.f;
    // Each fit starts again from full size, so that shorter text or a larger box lets the letters
    // grow back.
    if (_overflow == Overflow::SHRINK && _shrinkScale != 1.f) {
        _shrinkScale = 1.f;
        updateFont();
    }
    layoutWithFontSize(wanted);
    if (_overflow != Overflow::SHRINK || !_fontAtlas)
        return;
    // Smaller sizes until the text fits the box.
    float base = _labelType == LabelType::TTF ? _fontConfig.fontSize : _systemFontSize;
    // Measures, then lays out at a smaller size until both sides fit, the size would fall below 1,
    // or 24 tries are used up; then the last size stays, even if too large. If a smaller font
    // fails to load, the layout has no letters and no lines, so the next pass counts as fitting
    // and the null atlas is not touched.
    for (int attempt = 0; attempt < 24; ++attempt) {
        float needW = 0, needH = 0;
        for (const auto& l : _letters) {
            if (!l.hasDefinition)
                continue;
            const auto* def = _fontAtlas->getLetterDefinition(l.ch);
            if (!def)
                continue;
            needW = std::max(needW, l.x + static_cast<float>(def->width));
        }
        float totalH = static_cast<float>(_numberOfLines) * getLineHeight() +
            static_cast<float>(std::max(_numberOfLines - 1, 0)) * _lineSpacing;
        needH = totalH;
        bool fitsW = _labelDimensions.width <= 0 || needW <= _labelDimensions.width + 0.5f;
        bool fitsH = _labelDimensions.height <= 0 || needH <= _labelDimensions.height + 0.5f;
        if (fitsW && fitsH)
            break;
        // Each step takes off at least a tenth, more when the overrun is larger. Base 45 in a box
        // 100 wide with text 160 wide: 100 / 160 = 0.625 gives 28.125, so the next size is 28.
        // With text 104 wide, 0.9 is the smaller ratio and gives 40.
        float ratio = 0.9f;
        if (!fitsW && needW > 0)
            ratio = std::min(ratio, _labelDimensions.width / needW);
        if (!fitsH && needH > 0)
            ratio = std::min(ratio, _labelDimensions.height / needH);
        float next = std::floor(base * _shrinkScale * ratio);
        if (next < 1.f)
            break;
        _shrinkScale = next / base;
        updateFont();
        layoutWithFontSize(_shrinkScale);
    }
}

// Rebuilds _letters from the decoded text: breaks it into lines, measures them, then places each
// letter in the content box, with y upwards from its bottom left corner. Without an atlas the
// label becomes empty with zero size.
void Label::layoutWithFontSize(float)
{
    _letters.clear();
    _numberOfLines = 0;
    _quadsDirty = true;
    if (!_fontAtlas) {
        setContentSize(Size::ZERO);
        return;
    }
    // Must come before any getLetterDefinition, which only finds characters already rendered.
    _fontAtlas->prepareLetters(_utf32Text);
    FontFreeType* font = _fontAtlas->getFont();
    const float lineHeight = getLineHeight();
    const float ascender = static_cast<float>(_fontAtlas->getAscender());
    float maxW = _labelDimensions.width > 0 ? _labelDimensions.width : _maxLineWidth;
    // When shrinking, lines wrap only if the box has a height; with a width alone the text keeps
    // its own lines and shrinks instead. 0 turns wrapping off.
    if (_overflow == Overflow::SHRINK)
        maxW = _labelDimensions.height > 0 ? _labelDimensions.width : 0;

    // Pen step for the character at i. The kerning with the character before it is part of this
    // step, which is why the placing loop below shifts the letter by it. Marks step 0.
    auto advanceOf = [&](size_t i) -> float {
        char32_t ch = _utf32Text[i];
        if (isCombining(ch))
            return 0.f;
        const auto* def = _fontAtlas->getLetterDefinition(ch);
        float adv = def ? static_cast<float>(def->advance) : 0.f;
        if (i > 0 && _utf32Text[i - 1] != U'\n')
            adv += static_cast<float>(font->getHorizontalKerning(_utf32Text[i - 1], ch));
        return adv + _additionalKerning;
    };

    // Break into lines of letter indices.
    std::vector<std::vector<size_t>> lines(1);
    // lines and widths grow together, and endsInWrap stays one shorter until the last line is
    // closed after the loop.
    std::vector<float> widths(1, 0.f);
    std::vector<bool> endsInWrap; // per finished line: it ended where the text wrapped, not at a line feed
    size_t i = 0, n = _utf32Text.size();
    while (i < n) {
        char32_t ch = _utf32Text[i];
        if (ch == U'\n') {
            endsInWrap.push_back(false);
            lines.emplace_back();
            widths.push_back(0.f);
            ++i;
            continue;
        }
        // A token: one space, or a word (one letter when breaking anywhere), with its marks.
        size_t end = i + 1;
        if (!isSpace(ch) && !_lineBreakWithoutSpaces) {
            while (end < n && _utf32Text[end] != U'\n' && !isSpace(_utf32Text[end]))
                ++end;
        }
        while (end < n && isCombining(_utf32Text[end]))
            ++end;
        float tokenW = 0.f;
        for (size_t k = i; k < end; ++k)
            tokenW += advanceOf(k);
        auto& line = lines.back();
        // A word that does not fit opens a new line unless the present one is empty: at width 100,
        // 70 used plus 40 wraps. A space is exempt and hangs over the edge instead.
        if (maxW > 0 && !line.empty() && !isSpace(ch) && widths.back() + tokenW > maxW) {
            endsInWrap.push_back(true);
            lines.emplace_back();
            widths.push_back(0.f);
        }
        if (maxW > 0 && isSpace(ch) && lines.back().empty() && lines.size() > 1 &&
            (i == 0 || _utf32Text[i - 1] != U'\n')) {
            i = end; // a wrap swallows the space it happened at
            continue;
        }
        for (size_t k = i; k < end; ++k) {
            float adv = advanceOf(k);
            // Only a word wider than a whole line is split between letters: six letters of 20 at
            // width 50 go two to a line. A letter is placed on an empty line even if it is too
            // wide, so no line is left empty by a split.
            if (maxW > 0 && !lines.back().empty() && !isCombining(_utf32Text[k]) && widths.back() + adv > maxW &&
                tokenW > maxW) {
                endsInWrap.push_back(true);
                lines.emplace_back();
                widths.push_back(0.f);
            }
            lines.back().push_back(k);
            widths.back() += adv;
        }
        i = end;
    }
    // lines starts with one empty entry, which must not count for empty text. A closing line feed
    // does count: one letter and a line feed make two lines.
    _numberOfLines = n == 0 ? 0 : static_cast<int>(lines.size());

    // A wrapped line's width leaves out the spaces it broke at; a line that ends the text or a
    // paragraph keeps its trailing spaces, so "Name: " measures the gap before the label after it.
    endsInWrap.push_back(false);
    std::vector<float> visibleW(lines.size(), 0.f);
    for (size_t l = 0; l < lines.size(); ++l) {
        // pen runs over every character, last stops at the last one that counts. Steps of 10, 10
        // and a space of 5 give 20 for a wrapped line and 25 otherwise.
        float pen = 0.f, last = 0.f;
        for (size_t k : lines[l]) {
            pen += advanceOf(k);
            if (!isSpace(_utf32Text[k]) || !endsInWrap[l])
                last = pen;
        }
        visibleW[l] = last;
    }
    float textW = 0.f;
    for (float w : visibleW)
        textW = std::max(textW, w);
    float totalH = static_cast<float>(_numberOfLines) * lineHeight +
        static_cast<float>(std::max(_numberOfLines - 1, 0)) * _lineSpacing;
    float contentW = _labelDimensions.width > 0 ? _labelDimensions.width : std::ceil(textW);
    // RESIZE_HEIGHT keeps a fixed width but lets the height follow the text.
    float contentH =
        (_labelDimensions.height > 0 && _overflow != Overflow::RESIZE_HEIGHT) ? _labelDimensions.height : totalH;
    float top = 0.f;
    if (_labelDimensions.height > 0) {
        // Text taller than the box gives a negative top, so centred text sticks out equally above
        // and below.
        if (_vAlignment == TextVAlignment::CENTER)
            top = (contentH - totalH) / 2;
        else if (_vAlignment == TextVAlignment::BOTTOM)
            top = contentH - totalH;
    }

    // One entry per character of the text, line feeds included, so that a letter index is also a
    // text index.
    _letters.resize(n);
    for (size_t l = 0; l < lines.size(); ++l) {
        float x0 = 0.f;
        if (_hAlignment == TextHAlignment::CENTER)
            x0 = (contentW - visibleW[l]) / 2;
        else if (_hAlignment == TextHAlignment::RIGHT)
            x0 = contentW - visibleW[l];
        // With content 60 high, line height 30, ascender 24 and no spacing, the baselines are at
        // 36 and 6.
        float baseline = contentH - top - static_cast<float>(l) * (lineHeight + _lineSpacing) - ascender;
        float pen = 0.f;
        float prevCentre = 0.f;
        for (size_t k : lines[l]) {
            char32_t ch = _utf32Text[k];
            auto& info = _letters[k];
            info.ch = ch;
            info.line = static_cast<int>(l);
            const auto* def = _fontAtlas->getLetterDefinition(ch);
            // For an advance of 10, kerning of -1 and extra spacing of 2 the step is 11; below, 11
            // - 2 - 10 leaves the kerning of -1, which moves the letter itself.
            float adv = advanceOf(k);
            if (def && def->valid && def->width > 0 && def->height > 0) {
                info.hasDefinition = true;
                // A mark is centred on the last letter with pixels in this line, and prevCentre
                // stays put so that several marks share that centre.
                if (isCombining(ch))
                    info.x = std::round(prevCentre - static_cast<float>(def->width) / 2);
                else
                    info.x = std::round(x0 + pen + (adv - _additionalKerning - static_cast<float>(def->advance)) +
                                        static_cast<float>(def->bearingX));
                info.y = std::round(baseline + static_cast<float>(def->bearingY - def->height));
                info.visible = true;
                // Clamping drops whole letters that cross the box, not parts of them. They keep
                // hasDefinition, so getLetter still works for them.
                if (_overflow == Overflow::CLAMP &&
                    (info.x < 0 || info.y < 0 || info.x + static_cast<float>(def->width) > contentW + 0.5f ||
                     info.y + static_cast<float>(def->height) > contentH + 0.5f))
                    info.visible = false;
                if (!isCombining(ch))
                    prevCentre = info.x + static_cast<float>(def->width) / 2;
            } else {
                info.x = x0 + pen;
                info.y = baseline;
            }
            pen += adv;
        }
    }
    // Line feeds belong to no line, so the loop above did not set their character.
    for (size_t k = 0; k < n; ++k)
        _letters[k].ch = _utf32Text[k];
    setContentSize(Size(contentW, contentH));
    updateLetterSprites();
    _quadsDirty = true;
}

// Returns the letter as a sprite that can be moved or recoloured by itself; asking twice gives the
// same one. Null for an index outside the text and for characters without pixels, such as spaces
// and line feeds. The sprite is a child of the label.
Sprite* Label::getLetter(int letterIndex)
{
    if (letterIndex < 0 || static_cast<size_t>(letterIndex) >= _letters.size() || !_fontAtlas)
        return nullptr;
    for (auto& entry : _letterSprites) {
        if (entry.first == letterIndex)
            return entry.second;
    }
    const auto& info = _letters[static_cast<size_t>(letterIndex)];
    if (!info.hasDefinition)
        return nullptr;
    const auto* def = _fontAtlas->getLetterDefinition(info.ch);
    if (!def)
        return nullptr;
    Sprite* sprite = Sprite::createWithTexture(_fontAtlas->getTexture(def->page),
                                               Rect(static_cast<float>(def->x), static_cast<float>(def->y),
                                                    static_cast<float>(def->width), static_cast<float>(def->height)));
    if (!sprite)
        return nullptr;
    sprite->setColor(Color3B(_textColor.r, _textColor.g, _textColor.b));
    sprite->setOpacity(_textColor.a);
    sprite->setPosition(
        Vec2(info.x + static_cast<float>(def->width) / 2, info.y + static_cast<float>(def->height) / 2));
    addChild(sprite);
    _letterSprites.emplace_back(letterIndex, sprite);
    _quadsDirty = true; // the letter now draws as its sprite
    return sprite;
}

// Brings the handed-out sprites in line with a new layout. Sprites whose letter is gone or has no
// pixels are removed; the others get the new page, rectangle and position, since the atlas may be
// another one. Afterwards each stored index lies inside _letters, which rebuildQuads relies on.
void Label::updateLetterSprites()
{
    for (auto it = _letterSprites.begin(); it != _letterSprites.end();) {
        size_t index = static_cast<size_t>(it->first);
        const FontLetterDefinition* def = index < _letters.size() && _letters[index].hasDefinition
            ? _fontAtlas->getLetterDefinition(_letters[index].ch)
            : nullptr;
        if (!def) {
            it->second->removeFromParent();
            it = _letterSprites.erase(it);
            continue;
        }
        const auto& info = _letters[index];
        it->second->setTexture(_fontAtlas->getTexture(def->page));
        it->second->setTextureRect(Rect(static_cast<float>(def->x), static_cast<float>(def->y),
                                        static_cast<float>(def->width), static_cast<float>(def->height)));
        it->second->setPosition(
            Vec2(info.x + static_cast<float>(def->width) / 2, info.y + static_cast<float>(def->height) / 2));
        ++it;
    }
}

void Label::rebuildQuads()
{
    _quadsDirty = false;
    // draw compares these with the present values and rebuilds when they differ.
    _quadsColor = getDisplayedColor();
    _quadsOpacity = getDisplayedOpacity();
    size_t pages = _fontAtlas ? _fontAtlas->getPageCount() : 0;
    // One list per page, as a command takes a single texture.
    _pageQuads.assign(pages, {});
    _shadowQuads.assign(_shadowEnabled ? pages : 0, {});
    _glowQuads.assign(_glowEnabled ? pages : 0, {});
    if (!pages)
        return;
    Color3B tint = getDisplayedColor();
    GLubyte opacity = getDisplayedOpacity();
    // The vertex colours are premultiplied: white text at alpha 128 under opacity 128 gives a = 64
    // and the colour (64, 64, 64, 64). The tint applies to the text only, the opacity to shadow
    // and glow too.
    GLubyte a = mul(_textColor.a, opacity);
    Color4B text(mul(mul(_textColor.r, tint.r), a), mul(mul(_textColor.g, tint.g), a),
                 mul(mul(_textColor.b, tint.b), a), a);
    GLubyte sa = mul(_shadowColor.a, opacity);
    Color4B shadow(mul(_shadowColor.r, sa), mul(_shadowColor.g, sa), mul(_shadowColor.b, sa), sa);
    // Eight copies around the letter at a third of the glow's alpha: full where they overlap.
    GLubyte ga = mul(mul(_glowColor.a, opacity), 85);
    Color4B glow(mul(_glowColor.r, ga), mul(_glowColor.g, ga), mul(_glowColor.b, ga), ga);
    std::vector<bool> hasSprite(_letters.size(), false);
    for (const auto& entry : _letterSprites)
        hasSprite[static_cast<size_t>(entry.first)] = true;
    for (size_t k = 0; k < _letters.size(); ++k) {
        const auto& info = _letters[k];
        if (!info.visible || hasSprite[k])
            continue;
        const auto* def = _fontAtlas->getLetterDefinition(info.ch);
        Texture2D* tex = def ? _fontAtlas->getTexture(def->page) : nullptr;
        if (!tex)
            continue;
        float W = static_cast<float>(tex->getPixelsWide()), H = static_cast<float>(tex->getPixelsHigh());
        float l = static_cast<float>(def->x) / W, r = static_cast<float>(def->x + def->width) / W;
        float t = static_cast<float>(def->y) / H, b = static_cast<float>(def->y + def->height) / H;
        auto make = [&](float ox, float oy, const Color4B& c) {
            V3F_C4B_T2F_Quad q;
            float x1 = info.x + ox, y1 = info.y + oy;
            float x2 = x1 + static_cast<float>(def->width), y2 = y1 + static_cast<float>(def->height);
            // Texture rows run downwards and label y upwards, so the top of the cell, t, goes to
            // the upper corners.
            q.bl = {Vec3(x1, y1, 0), c, Tex2F(l, b)};
            q.br = {Vec3(x2, y1, 0), c, Tex2F(r, b)};
            q.tl = {Vec3(x1, y2, 0), c, Tex2F(l, t)};
            q.tr = {Vec3(x2, y2, 0), c, Tex2F(r, t)};
            return q;
        };
        _pageQuads[static_cast<size_t>(def->page)].push_back(make(0, 0, text));
        if (_shadowEnabled)
            _shadowQuads[static_cast<size_t>(def->page)].push_back(
                make(_shadowOffset.width, _shadowOffset.height, shadow));
        if (_glowEnabled) {
            // Offsets of -2, 0 and 2 on both axes, less the centre, give the eight copies.
            for (int dy = -2; dy <= 2; dy += 2)
                for (int dx = -2; dx <= 2; dx += 2)
                    if (dx || dy)
                        _glowQuads[static_cast<size_t>(def->page)].push_back(
                            make(static_cast<float>(dx), static_cast<float>(dy), glow));
        }
    }
}

namespace {
// A label made before there was a GL context asks again on the next draw.
GLProgram* cachedProgram(GLProgram*& slot, const char* name)
{
    // Retained once, when the slot is first filled, and released by ~Label.
    if (!slot) {
        slot = GLProgramCache::getInstance()->getGLProgram(name);
        CC_SAFE_RETAIN(slot);
    }
    return slot;
}
} // namespace

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_fontAtlas || _letters.empty()) {
        _currentCommands = 0; // the model-view may change meanwhile
        return;
    }
    // The members, as cocos2d-x reads them.
    if (_quadsDirty || _quadsColor != _displayedColor || _quadsOpacity != _displayedOpacity)
        rebuildQuads();
    GLProgram* normal = cachedProgram(_normalProgram, GLProgram::SHADER_NAME_LABEL_NORMAL);
    GLProgram* outline = cachedProgram(_outlineProgram, GLProgram::SHADER_NAME_LABEL_OUTLINE);
    size_t pages = _pageQuads.size();
    // Room for shadow, glow and text on each page. It is sized before the first command is queued,
    // because the renderer is handed addresses into it and a later resize could move them.
    _commands.resize(pages * 3);
    // A command made by the last draw still holds while the label did not move and it draws the
    // same quads with the same material; the quads themselves are read as it is queued.
    const bool sameTransform = !(flags & FLAGS_DIRTY_MASK) && &transform == &_modelViewTransform;
    const bool is3D = (flags & FLAGS_RENDER_AS_3D) != 0;
    size_t used = 0;
    auto add = [&](std::vector<V3F_C4B_T2F_Quad>& quads, size_t page, GLProgram* program, const Color4F* effect) {
        if (quads.empty())
            return;
        QuadCommand& cmd = _commands[used];
        Texture2D* texture = _fontAtlas->getTexture(static_cast<int>(page));
        const bool current = sameTransform && used < _currentCommands && cmd.getTexture() == texture &&
            cmd.getGLProgram() == program && cmd.getBlendType() == _blendFunc &&
            cmd.getGlobalOrder() == _globalZOrder && cmd.is3D() == is3D &&
            cmd.getVertices() == reinterpret_cast<const V3F_C4B_T2F*>(quads.data()) &&
            cmd.getQuadCount() == static_cast<ssize_t>(quads.size()) && cmd.hasEffectColor() == (effect != nullptr) &&
            (!effect || cmd.getEffectColor() == *effect);
        if (!current) {
            cmd.init(_globalZOrder, texture, program, _blendFunc, quads.data(), static_cast<ssize_t>(quads.size()),
                     transform, flags);
            if (effect)
                cmd.setEffectColor(*effect);
        }
        ++used;
        renderer->addCommand(&cmd);
    };
    // Shadow first, then glow, then the letters, which belong on top.
    for (size_t p = 0; p < _shadowQuads.size(); ++p)
        add(_shadowQuads[p], p, normal, nullptr);
    for (size_t p = 0; p < _glowQuads.size(); ++p)
        add(_glowQuads[p], p, normal, nullptr);
    if (_outlineSize > 0) {
        // The effect colour is premultiplied too: a white opaque outline at opacity 51 gives o =
        // 0.2 and 0.2 in each channel.
        const float o = _displayedOpacity / 255.f * _outlineColor.a / 255.f;
        const Color4F effect(_outlineColor.r / 255.f * o, _outlineColor.g / 255.f * o, _outlineColor.b / 255.f * o, o);
        for (size_t p = 0; p < pages; ++p)
            add(_pageQuads[p], p, outline, &effect);
    } else {
        for (size_t p = 0; p < pages; ++p)
            add(_pageQuads[p], p, normal, nullptr);
    }
    _currentCommands = used;
}

} // namespace cocos2d
