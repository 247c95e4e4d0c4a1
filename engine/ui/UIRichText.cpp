/*
 * Builds labels and sprites from a list of elements and wraps them into lines. Changes only mark
 * the text dirty; formatText then drops the old nodes and passes the elements in order to
 * handlers, which append to the last line, and placeLines finally measures and positions
 * everything. The handlers share _lines, _advances (one width per node) and _leftSpaceWidth, the
 * room left on the last line. A line must be open before anything is pushed, which is why
 * formatText starts with addNewLine.
 */
#include "ui/UIRichText.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {
namespace ui {

namespace {

// The characters at which a line may be broken between words. A no-break space is not among them,
// so it holds its neighbours together.
bool isBreakSpace(char32_t ch) { return ch == U' ' || ch == U'\t' || ch == 0x3000; }

// Marks that belong to the letter before them: a line never starts with one.
bool isCombiningMark(char32_t ch)
{
    return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) || (ch >= 0x1DC0 && ch <= 0x1DFF) ||
        (ch >= 0x20D0 && ch <= 0x20FF) || (ch >= 0xFE20 && ch <= 0xFE2F);
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    StringUtils::UTF32ToUTF8(text, out);
    return out;
}

std::u32string trimLeadingSpaces(const std::u32string& text)
{
    // Text made of spaces alone comes back empty, which ends the caller's loop.
    size_t i = 0;
    while (i < text.size() && isBreakSpace(text[i]))
        ++i;
    return text.substr(i);
}

// Layout width of a node as placed in a line (images may be scaled).
float placedWidth(const Node* node) { return node->getContentSize().width * node->getScaleX(); }
float placedHeight(const Node* node) { return node->getContentSize().height * node->getScaleY(); }

// Width a node takes at the end of a line: a label's trailing spaces take no room there (its own
// width counts them, as they count between two runs: "Hộ vệ " then "cấp 12").
float widthAtLineEnd(Node* node)
{
    auto* label = dynamic_cast<Label*>(node);
    if (!label)
        return placedWidth(node);
    const std::string text = label->getString();
    size_t end = text.size();
    // Working on bytes cannot cut a character, because in UTF-8 the bytes of a space or tab do not
    // occur inside a longer sequence.
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    if (end == text.size())
        return placedWidth(node);
    // The label itself does the measuring and then gets its full text back, so the caller sees no
    // change.
    label->setString(text.substr(0, end));
    const float width = placedWidth(label);
    label->setString(text);
    return width;
}

} // namespace

bool RichElement::init(int tag, const Color3B& color, GLubyte opacity)
{
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

bool RichElementText::init(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                           const std::string& fontName, float fontSize, uint32_t flags, const std::string& url,
                           const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor,
                           const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    _flags = flags;
    _url = url;
    _outlineColor = outlineColor;
    _outlineSize = outlineSize;
    _shadowColor = shadowColor;
    _shadowOffset = shadowOffset;
    _shadowBlurRadius = shadowBlurRadius;
    _glowColor = glowColor;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                                         const std::string& fontName, float fontSize, uint32_t flags,
                                         const std::string& url, const Color3B& outlineColor, int outlineSize,
                                         const Color3B& shadowColor, const Size& shadowOffset, int shadowBlurRadius,
                                         const Color3B& glowColor)
{
    auto* element = new RichElementText();
    if (element->init(tag, color, opacity, text, fontName, fontSize, flags, url, outlineColor, outlineSize, shadowColor,
                      shadowOffset, shadowBlurRadius, glowColor)) {
        // The caller gets an autoreleased element and must add it to a RichText or retain it to
        // keep it.
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

bool RichElementImage::init(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath,
                            const std::string& url, Widget::TextureResType texType)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    _filePath = filePath;
    _url = url;
    _textureType = texType;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath,
                                           const std::string& url, Widget::TextureResType texType)
{
    auto* element = new RichElementImage();
    if (element->init(tag, color, opacity, filePath, url, texType)) {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, GLubyte opacity)
{
    auto* element = new RichElementNewLine();
    if (element->init(tag, color, opacity)) {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

RichText* RichText::create()
{
    auto* widget = new RichText();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool RichText::init()
{
    if (!Widget::init())
        return false;
    // Starts dirty so that the first formatText does a full build.
    _formatTextDirty = true;
    return true;
}

void RichText::insertElement(RichElement* element, int index)
{
    if (!element)
        return;
    // With 3 elements, 9 is clamped to 3 (append) and -1 to 0.
    index = std::clamp(index, 0, static_cast<int>(_richElements.size()));
    _richElements.insert(index, element);
    _formatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    if (!element)
        return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index)
{
    if (index < 0 || index >= static_cast<int>(_richElements.size()))
        return;
    _richElements.erase(index);
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element)
{
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::setVerticalSpace(float space)
{
    _verticalSpace = space;
    _formatTextDirty = true;
}

void RichText::setWrapMode(WrapMode wrapMode)
{
    // Setting the same mode again does not cost a rebuild.
    if (_wrapMode != wrapMode) {
        _wrapMode = wrapMode;
        _formatTextDirty = true;
    }
}

void RichText::setHorizontalAlignment(HorizontalAlignment alignment)
{
    if (_horizontalAlignment != alignment) {
        _horizontalAlignment = alignment;
        _formatTextDirty = true;
    }
}

void RichText::setFontSize(float size)
{
    // This size is the height of blank lines in placeLines; text elements carry their own font
    // size.
    _fontSize = size;
    _formatTextDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    // Compared before the base call, which changes _ignoreSize. The switch matters because text
    // wraps only when the size is not ignored.
    if (_ignoreSize != ignore)
        _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Hidden text skips this work. It comes before the base visit so that nodes added here are
    // drawn in the same frame.
    if (_visible)
        adaptRenderers();
    Widget::visit(renderer, parentTransform, parentFlags);
}

void RichText::formatText()
{
    if (!_formatTextDirty)
        return;
    // Cleared before the rebuild, so a change made during it marks the text dirty for the next
    // one.
    _formatTextDirty = false;
    removeAllProtectedChildren();
    _lines.clear();
    _advances.clear();
    addNewLine();
    for (RichElement* element : _richElements) {
        switch (element->getType()) {
        case RichElement::Type::TEXT: handleTextElement(*static_cast<RichElementText*>(element)); break;
        case RichElement::Type::IMAGE: handleImageElement(*static_cast<RichElementImage*>(element)); break;
        case RichElement::Type::NEWLINE: addNewLine(); break;
        case RichElement::Type::CUSTOM: break;
        }
    }
    placeLines();
}

void RichText::addNewLine()
{
    _lines.emplace_back();
    _advances.emplace_back();
    // Each line starts with the full custom width as its room.
    _leftSpaceWidth = _customSize.width;
}

void RichText::pushToLine(Node* renderer)
{
    _lines.back().push_back(renderer);
    // The advance includes trailing spaces, since a following run starts after them. The room left
    // can therefore go below zero: with 80 left, a label of 78 plus a 5 wide space leaves -3, and
    // the next run wraps.
    _advances.back().push_back(placedWidth(renderer));
    _leftSpaceWidth -= _advances.back().back();
}

Label* RichText::makeLabel(const RichElementText& element, const std::string& text) const
{
    // The font name is used as a TTF path if such a file exists, and as a system font name
    // otherwise.
    Label* label = FileUtils::getInstance()->isFileExist(element._fontName)
        ? Label::createWithTTF(text, element._fontName, element._fontSize)
        : Label::createWithSystemFont(text, element._fontName, element._fontSize);
    if (!label) {
        log("RichText: font %s cannot be loaded", element._fontName.c_str());
        return nullptr;
    }
    if (element._flags & RichElementText::BOLD_FLAG)
        label->enableBold();
    if (element._flags & RichElementText::OUTLINE_FLAG)
        label->enableOutline(Color4B(element._outlineColor), element._outlineSize);
    if (element._flags & RichElementText::SHADOW_FLAG)
        label->enableShadow(Color4B(element._shadowColor), element._shadowOffset, element._shadowBlurRadius);
    if (element._flags & RichElementText::GLOW_FLAG)
        label->enableGlow(Color4B(element._glowColor));
    label->setColor(element._color);
    label->setOpacity(element._opacity);
    return label;
}

void RichText::handleTextElement(const RichElementText& element)
{
    // Splitting works on UTF-32, where one index is one code point, so a cut cannot fall inside a
    // UTF-8 sequence.
    std::u32string all;
    if (!StringUtils::UTF8ToUTF32(element._text, all)) {
        log("RichText: element %d is not UTF-8 text", element._tag);
        return;
    }
    // A line break inside the text starts a new line, as a RichElementNewLine does.
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t end = all.find(U'\n', start);
        // Each piece after the first opens a line, so "a\n\nb" gives three lines, the middle one
        // blank.
        if (!first)
            addNewLine();
        std::u32string text = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Each round places a prefix or moves on to a fresh line. It ends because on an empty line
        // both split methods return at least 1.
        while (!text.empty()) {
            Label* label = makeLabel(element, utf8(text));
            if (!label)
                return;
            // Measured without trailing spaces, so a run is not wrapped just because its last
            // space sticks out.
            if (_ignoreSize || widthAtLineEnd(label) <= _leftSpaceWidth) {
                pushToLine(label);
                break;
            }
            const bool lineIsEmpty = _lines.back().empty();
            // Both methods measure by changing the label's string, so the text to show has to be
            // set again afterwards.
            const size_t fit = _wrapMode == WRAP_PER_WORD ? splitForWord(label, text, lineIsEmpty)
                                                          : splitForChar(label, text, lineIsEmpty);
            if (fit >= text.size()) {
                // One word wider than a whole line stays whole.
                label->setString(utf8(text));
                pushToLine(label);
                break;
            }
            // A fit of 0 means nothing fits beside what is already on the line; this label is
            // dropped and the text is tried again on a new line.
            if (fit > 0) {
                label->setString(utf8(text.substr(0, fit)));
                pushToLine(label);
            }
            text = text.substr(fit);
            // Spaces at the wrap are dropped in word mode, so the next line starts with a word.
            // Character mode keeps them.
            if (_wrapMode == WRAP_PER_WORD)
                text = trimLeadingSpaces(text);
            addNewLine();
        }
        if (end == std::u32string::npos)
            break;
        start = end + 1;
    }
}

size_t RichText::splitForWord(Label* label, const std::u32string& text, bool lineIsEmpty) const
{
    // Break points: the ends of words, before the spaces that follow them.
    std::vector<size_t> ends;
    // For "Hello big world" the ends are 5 and 9. The end of the text is left out because the
    // caller has already found the whole too wide.
    for (size_t i = 1; i < text.size(); ++i) {
        if (isBreakSpace(text[i]) && !isBreakSpace(text[i - 1]))
            ends.push_back(i);
    }
    // Longest prefix first. If "Hello big" fits, 9 is returned and the rest, once trimmed, is
    // "world".
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        label->setString(utf8(text.substr(0, *it)));
        if (placedWidth(label) <= _leftSpaceWidth)
            return *it;
    }
    // On a line in use the whole text moves down; on an empty one the first word is taken even if
    // too wide, or all of the text if it has no break.
    if (!lineIsEmpty)
        return 0;
    return ends.empty() ? text.size() : ends.front();
}

size_t RichText::splitForChar(Label* label, const std::u32string& text, bool lineIsEmpty) const
{
    auto fits = [&](size_t count) {
        label->setString(utf8(text.substr(0, count)));
        return widthAtLineEnd(label) <= _leftSpaceWidth;
    };
    // The widest prefix that fits; widths grow with the prefix.
    size_t lo = 0, hi = text.size();
    // Prefixes up to lo fit and those beyond hi do not. If 6 of 10 code points fit, mid goes 5, 8,
    // 6, 7 and lo ends at 6. Rounding mid up is needed: with lo 6 and hi 7, rounding down would
    // give 6 again and never finish.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // Steps back so that a letter moves to the next line together with its marks: for "abe" plus
    // an accent, a cut at 3 becomes 2.
    while (lo > 0 && lo < text.size() && isCombiningMark(text[lo]))
        --lo;
    // Guarantees progress on an empty line by taking one letter and its marks, however narrow the
    // line is.
    if (lo == 0 && lineIsEmpty) {
        lo = 1;
        while (lo < text.size() && isCombiningMark(text[lo]))
            ++lo;
    }
    return lo;
}

void RichText::handleImageElement(const RichElementImage& element)
{
    // For PLIST the path is the name of a sprite frame, not a file.
    Sprite* sprite = element._textureType == TextureResType::PLIST
        ? Sprite::createWithSpriteFrameName(element._filePath)
        : Sprite::create(element._filePath);
    if (!sprite) {
        log("RichText: image %s cannot be loaded", element._filePath.c_str());
        return;
    }
    const Size own = sprite->getContentSize();
    // Width and height scale separately, and zero or less keeps the image's own size: 64 wide with
    // _width 32 gives a scale of 0.5. The scale must be set before placedWidth is used below.
    if (element._width > 0 && own.width > 0)
        sprite->setScaleX(static_cast<float>(element._width) / own.width);
    if (element._height > 0 && own.height > 0)
        sprite->setScaleY(static_cast<float>(element._height) / own.height);
    sprite->setColor(element._color);
    sprite->setOpacity(element._opacity);
    // An image too wide for any line overflows an empty one instead of opening more blank lines.
    if (!_ignoreSize && placedWidth(sprite) > _leftSpaceWidth && !_lines.back().empty())
        addNewLine();
    pushToLine(sprite);
}

void RichText::placeLines()
{
    bool anything = false;
    for (const auto& line : _lines)
        anything = anything || !line.empty();
    // Text with no nodes at all, such as line breaks alone, takes no height.
    if (!anything) {
        _lines.clear();
        _advances.clear();
    }

    std::vector<float> heights, widths;
    float total = 0, widest = 0;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const auto& line = _lines[i];
        float h = 0, w = 0;
        for (size_t k = 0; k < line.size(); ++k) {
            h = std::max(h, placedHeight(line[k]));
            // Spaces at the end of a line take no room there.
            w += k + 1 < line.size() ? _advances[i][k] : widthAtLineEnd(line[k]);
        }
        // A blank line between others has no node to measure, so the font size stands in for its
        // height.
        heights.push_back(line.empty() ? _fontSize : h);
        widths.push_back(w);
        total += heights.back();
        widest = std::max(widest, w);
    }
    // Spacing goes between lines only: heights 20, 30 and 20 with a spacing of 5 give 80. The
    // check matters because size() - 1 on an empty list would wrap round to a huge number.
    if (!_lines.empty())
        total += _verticalSpace * static_cast<float>(_lines.size() - 1);
    const float width = _ignoreSize ? widest : _customSize.width;

    // Y grows upwards, so lines are placed from the top down. In the example above their bottoms
    // are at 60, 25 and 0.
    float y = total;
    for (size_t i = 0; i < _lines.size(); ++i) {
        y -= heights[i];
        float x = 0;
        // The widths leave out trailing spaces, so the visible text is what gets aligned: 120
        // within 200 starts at 40 when centred and at 80 on the right.
        if (_horizontalAlignment == HorizontalAlignment::CENTER)
            x = (width - widths[i]) / 2;
        else if (_horizontalAlignment == HorizontalAlignment::RIGHT)
            x = width - widths[i];
        for (size_t k = 0; k < _lines[i].size(); ++k) {
            Node* node = _lines[i][k];
            // With the anchor at the bottom left, all nodes of a line share its bottom edge,
            // whatever their heights.
            node->setAnchorPoint(Vec2::ZERO);
            node->setPosition(Vec2(x, y));
            addProtectedChild(node, 1);
            x += _advances[i][k];
        }
        y -= _verticalSpace;
    }
    _layoutSize = Size(width, total);
    // The qualified call goes past Widget's handling of sizes, so _customSize, the wrapping width,
    // is not replaced by the measured result.
    ProtectedNode::setContentSize(_layoutSize);
}

} // namespace ui
} // namespace cocos2d
