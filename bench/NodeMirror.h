#pragma once
// The floor of a benchmark whose product side builds a tree of nodes: the tree read once into a plain
// description (each node's kind, texture, text and placement), then built again from it with the
// bare engine alone, every node of it under one plain node. A widget becomes a bare widget of the
// same place and size (a layout a bare layout) that takes and swallows touches as it did, and every
// node cascades colour and opacity as its original does; what the engine draws stays the same kind
// of node with the same texture, rectangle, text and font (and a sprite or colour layer its blend),
// a gradient layer stays one of the same colours, and a layout that clips or fills its background
// stays an engine layout that does so. A scroll view becomes such a layout holding a bare layout in
// the place of its inner container. A progress timer stays one over the same sprite at the same
// percentage, a draw node one of the same triangles, and a clipping node one over the same stencil.
// Asked to (`withProtected`), the mirror also reads the children a widget keeps for itself (a
// button's renderers and title), other than a layout's, as children of the node in its place: the
// protected ones first, as the widget draws them.
// The bare build takes the engine's cheapest way to the same tree: labels made in their final face
// and box, and cascading switched on once the tree is whole.
// Game thread only.
#include <memory>
#include <string>
#include <vector>

#include "2d/CCClippingNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCDrawNode.h"
#include "2d/CCNode.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCProtectedNode.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/ccUTF8.h"
#include "renderer/CCTexture2D.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace qarn::bench {

class NodeMirror {
public:
    // Reads the tree below `root` (its children, not the root itself).
    explicit NodeMirror(const cocos2d::Node* root, bool withProtected = false)
        : _withProtected(withProtected)
    {
        for (const cocos2d::Node* child : root->getChildren())
            _roots.push_back(describe(child));
    }
    // Reads `node` itself and the tree below it.
    struct Itself { };
    NodeMirror(Itself, const cocos2d::Node* node, bool withProtected = false)
        : _withProtected(withProtected)
    {
        _roots.push_back(describe(node));
    }
    ~NodeMirror()
    {
        for (cocos2d::Texture2D* texture : _textures)
            texture->release();
    }
    NodeMirror(const NodeMirror&) = delete;
    NodeMirror& operator=(const NodeMirror&) = delete;

    // The same nodes built bare, under one plain node (autoreleased).
    cocos2d::Node* build() const
    {
        cocos2d::Node* holder = cocos2d::Node::create();
        buildInto(holder);
        return holder;
    }

    // The same nodes built bare as children of `parent`; the first of them.
    cocos2d::Node* buildInto(cocos2d::Node* parent) const
    {
        std::vector<std::pair<cocos2d::Node*, const Entry*>> made;
        made.reserve(static_cast<size_t>(_nodes));
        cocos2d::Node* first = nullptr;
        for (const Entry& entry : _roots) {
            cocos2d::Node* node = make(entry, parent, made);
            first = first ? first : node;
        }
        // Parents switch cascading on first, once the tree is whole: each then cascades over its own
        // children alone, where adding each child to a cascading parent walks all it holds.
        for (const auto& [node, entry] : made) {
            node->setCascadeColorEnabled(entry->cascadeColour);
            node->setCascadeOpacityEnabled(entry->cascadeOpacity);
        }
        return first;
    }

    // Nodes the description holds, by kind.
    int nodes() const { return _nodes; }
    int sprites() const { return _sprites; }
    int labels() const { return _labels; }

    // Nodes below `root` as the mirror reads them (a scroll view's inner container counts as one).
    static int count(const cocos2d::Node* root, bool withProtected = false)
    {
        std::vector<cocos2d::Node*> nodes;
        flatten(const_cast<cocos2d::Node*>(root), nodes, withProtected);
        return static_cast<int>(nodes.size());
    }

    // The nodes below `root` in the mirror's order, depth first; in a product tree and in the bare
    // tree built from its mirror, the same index is the same node.
    static void flatten(cocos2d::Node* root, std::vector<cocos2d::Node*>& out, bool withProtected = false)
    {
        cocos2d::Node* from = root;
        if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(root)) {
            from = list->getInnerContainer();
            out.push_back(from);
        } else if (withProtected) {
            for (cocos2d::Node* child : ownChildren(root)) {
                out.push_back(child);
                flatten(child, out, withProtected);
            }
        }
        for (cocos2d::Node* child : from->getChildren()) {
            out.push_back(child);
            flatten(child, out, withProtected);
        }
    }

private:
    enum class Kind { Plain, Sprite, Slice, Label, Colour, Gradient, Panel, Progress, Shape, Clip };

    // The children a widget keeps for itself that the mirror reads: none of a layout's (a panel
    // draws its own background again) and none of a node that is not a widget.
    static std::vector<cocos2d::Node*> ownChildren(const cocos2d::Node* node)
    {
        const auto* owner = dynamic_cast<const cocos2d::ProtectedNode*>(node);
        if (!owner || dynamic_cast<const cocos2d::ui::Layout*>(node))
            return {};
        return {owner->getProtectedChildren().begin(), owner->getProtectedChildren().end()};
    }

    // What a label draws that it has no getter for: the letters it shows as sprites of their own
    // (its children, mirrored as sprites) and its glow.
    struct LabelReader : cocos2d::Label {
        static const std::vector<std::pair<int, cocos2d::Sprite*>>& letterSprites(const cocos2d::Label* label)
        {
            return label->*(&LabelReader::_letterSprites);
        }
        static const cocos2d::Color4B& glowColour(const cocos2d::Label* label)
        {
            return label->*(&LabelReader::_glowColor);
        }
    };

    // The label's text with each letter shown by a sprite of its own made a space, so that the
    // bare label draws as quads only what the product's does.
    static std::string textWithoutLetterSprites(const cocos2d::Label* label)
    {
        const auto& sprites = LabelReader::letterSprites(label);
        if (sprites.empty())
            return label->getString();
        std::u32string text;
        if (!cocos2d::StringUtils::UTF8ToUTF32(label->getString(), text))
            return label->getString();
        for (const auto& [index, sprite] : sprites)
            if (index >= 0 && static_cast<size_t>(index) < text.size())
                text[static_cast<size_t>(index)] = U' ';
        std::string out;
        cocos2d::StringUtils::UTF32ToUTF8(text, out);
        return out;
    }

    // A draw node's triangles, read through the class's own members.
    struct ShapeReader : cocos2d::DrawNode {
        static const std::vector<cocos2d::Vec2>& positions(const cocos2d::DrawNode* node)
        {
            return node->*(&ShapeReader::_positions);
        }
        static const std::vector<cocos2d::Color4F>& colours(const cocos2d::DrawNode* node)
        {
            return node->*(&ShapeReader::_colors);
        }
    };

    struct Entry {
        Kind kind = Kind::Plain;
        cocos2d::Vec2 position, anchor;
        cocos2d::Size size;
        float scaleX = 1, scaleY = 1, rotationX = 0, rotationY = 0, skewX = 0, skewY = 0;
        int z = 0;
        bool visible = true, ignoreAnchor = false, cascadeColour = false, cascadeOpacity = false;
        cocos2d::Color3B colour;
        uint8_t opacity = 255;
        cocos2d::BlendFunc blend = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
        // Sprites and slices.
        cocos2d::Texture2D* texture = nullptr;
        cocos2d::Rect rect, capInsets;
        bool rotated = false, flipX = false, flipY = false, sliced = true;
        // Labels.
        cocos2d::TTFConfig font;
        bool ttf = false;
        std::string systemFont;
        float systemFontSize = 0;
        std::string text;
        cocos2d::Color4B textColour, outlineColour, shadowColour;
        int outlineSize = 0;
        bool shadow = false, glow = false;
        cocos2d::Color4B glowColour;
        cocos2d::Size shadowOffset;
        cocos2d::Size dimensions;
        cocos2d::TextHAlignment hAlignment = cocos2d::TextHAlignment::LEFT;
        cocos2d::TextVAlignment vAlignment = cocos2d::TextVAlignment::TOP;
        cocos2d::Label::Overflow overflow = cocos2d::Label::Overflow::NONE;
        // Colour layers, and the background of panels; a gradient's start, end and direction.
        cocos2d::Color4B layerColour, endColour;
        cocos2d::Vec2 along;
        bool compressed = true;
        // Widgets.
        bool widget = false, layout = false, touch = false, swallow = true;
        // Panels.
        bool clip = false, filled = false;
        cocos2d::ui::Layout::ClippingType clipType = cocos2d::ui::Layout::ClippingType::STENCIL;
        // Progress timers: the sprite above with these.
        cocos2d::ProgressTimer::Type progressType = cocos2d::ProgressTimer::Type::RADIAL;
        float percentage = 0;
        cocos2d::Vec2 midpoint, barChangeRate;
        bool reverse = false;
        // Draw nodes: three corners and their colour for each triangle.
        std::vector<cocos2d::Vec2> corners;
        std::vector<cocos2d::Color4F> cornerColours;
        // Clipping nodes: the stencil (none or one) and how it clips.
        std::vector<Entry> stencil;
        float alphaThreshold = 1;
        bool inverted = false;
        std::vector<Entry> children;
    };

    // What every node has: its place, size, scale, order, visibility and colour.
    Entry describePlain(const cocos2d::Node* node)
    {
        ++_nodes;
        Entry e;
        e.position = node->getPosition();
        e.anchor = node->getAnchorPoint();
        e.size = node->getContentSize();
        e.scaleX = node->getScaleX();
        e.scaleY = node->getScaleY();
        e.rotationX = node->getRotationSkewX();
        e.rotationY = node->getRotationSkewY();
        e.skewX = node->getSkewX();
        e.skewY = node->getSkewY();
        e.z = node->getLocalZOrder();
        e.visible = node->isVisible();
        e.ignoreAnchor = node->isIgnoreAnchorPointForPosition();
        e.colour = node->getColor();
        e.opacity = node->getOpacity();
        e.cascadeColour = node->isCascadeColorEnabled();
        e.cascadeOpacity = node->isCascadeOpacityEnabled();
        if (const auto* widget = dynamic_cast<const cocos2d::ui::Widget*>(node)) {
            e.widget = true;
            e.layout = dynamic_cast<const cocos2d::ui::Layout*>(node) != nullptr;
            e.touch = widget->isTouchEnabled();
            e.swallow = widget->isSwallowTouches();
        }
        return e;
    }

    // A sprite's texture (held while the mirror lives), rectangle, flips and blend.
    void describePicture(Entry& e, const cocos2d::Sprite* sprite)
    {
        e.texture = sprite->getTexture();
        e.rect = sprite->getTextureRect();
        e.rotated = sprite->isTextureRectRotated();
        e.flipX = sprite->isFlippedX();
        e.flipY = sprite->isFlippedY();
        e.blend = sprite->getBlendFunc();
        if (e.texture) {
            e.texture->retain();
            _textures.push_back(e.texture);
        }
    }

    static cocos2d::Sprite* makePicture(const Entry& e)
    {
        cocos2d::Sprite* sprite = e.texture ? cocos2d::Sprite::createWithTexture(e.texture, e.rect, e.rotated)
                                            : cocos2d::Sprite::create();
        sprite->setFlippedX(e.flipX);
        sprite->setFlippedY(e.flipY);
        sprite->setBlendFunc(e.blend);
        return sprite;
    }

    Entry describe(const cocos2d::Node* node)
    {
        Entry e = describePlain(node);
        if (const auto* label = dynamic_cast<const cocos2d::Label*>(node)) {
            ++_labels;
            e.kind = Kind::Label;
            e.ttf = label->getLabelType() == cocos2d::Label::LabelType::TTF;
            e.font = label->getTTFConfig();
            e.systemFont = label->getSystemFontName();
            e.systemFontSize = label->getSystemFontSize();
            e.text = textWithoutLetterSprites(label);
            e.glow = label->isGlowEnabled();
            e.glowColour = LabelReader::glowColour(label);
            e.textColour = label->getTextColor();
            e.outlineSize = label->getOutlineSize();
            e.outlineColour = label->getEffectColor();
            e.shadow = label->isShadowEnabled();
            e.shadowOffset = label->getShadowOffset();
            e.shadowColour = cocos2d::Color4B(label->getShadowColor());
            e.dimensions = label->getDimensions();
            e.hAlignment = label->getHorizontalAlignment();
            e.vAlignment = label->getVerticalAlignment();
            e.overflow = label->getOverflow();
        } else if (const auto* sprite = dynamic_cast<const cocos2d::Sprite*>(node)) {
            ++_sprites;
            const auto* slice = dynamic_cast<const cocos2d::ui::Scale9Sprite*>(node);
            e.kind = slice ? Kind::Slice : Kind::Sprite;
            describePicture(e, sprite);
            if (slice) {
                e.capInsets = slice->getCapInsets();
                e.sliced = slice->isScale9Enabled();
            }
        } else if (const auto* progress = dynamic_cast<const cocos2d::ProgressTimer*>(node)) {
            e.kind = Kind::Progress;
            e.progressType = progress->getType();
            e.percentage = progress->getPercentage();
            e.midpoint = progress->getMidpoint();
            e.barChangeRate = progress->getBarChangeRate();
            e.reverse = progress->isReverseDirection();
            if (const cocos2d::Sprite* sprite = progress->getSprite())
                describePicture(e, sprite);
        } else if (const auto* shape = dynamic_cast<const cocos2d::DrawNode*>(node)) {
            e.kind = Kind::Shape;
            e.blend = shape->getBlendFunc();
            e.corners = ShapeReader::positions(shape);
            e.cornerColours = ShapeReader::colours(shape);
        } else if (const auto* gradient = dynamic_cast<const cocos2d::LayerGradient*>(node)) {
            e.kind = Kind::Gradient;
            e.blend = gradient->getBlendFunc();
            e.layerColour = cocos2d::Color4B(gradient->getStartColor(), gradient->getStartOpacity());
            e.endColour = cocos2d::Color4B(gradient->getEndColor(), gradient->getEndOpacity());
            e.along = gradient->getVector();
            e.compressed = gradient->isCompressedInterpolation();
        } else if (const auto* layer = dynamic_cast<const cocos2d::LayerColor*>(node)) {
            e.kind = Kind::Colour;
            e.blend = layer->getBlendFunc();
            e.layerColour = cocos2d::Color4B(layer->getColor(), layer->getOpacity());
        } else if (const auto* clipping = dynamic_cast<const cocos2d::ClippingNode*>(node)) {
            e.kind = Kind::Clip;
            e.alphaThreshold = clipping->getAlphaThreshold();
            e.inverted = clipping->isInverted();
            if (const cocos2d::Node* stencil = clipping->getStencil())
                e.stencil.push_back(describe(stencil));
        } else if (const auto* layout = dynamic_cast<const cocos2d::ui::Layout*>(node)) {
            e.clip = layout->isClippingEnabled();
            e.clipType = layout->getClippingType();
            e.filled = layout->getBackGroundColorType() == cocos2d::ui::Layout::BackGroundColorType::SOLID;
            e.layerColour = cocos2d::Color4B(layout->getBackGroundColor(), layout->getBackGroundColorOpacity());
            if (e.clip || e.filled)
                e.kind = Kind::Panel;
        }
        if (const auto* list = dynamic_cast<const cocos2d::ui::ScrollView*>(node)) {
            Entry inner = describePlain(list->getInnerContainer());
            for (const cocos2d::Node* child : node->getChildren())
                inner.children.push_back(describe(child));
            e.children.push_back(std::move(inner));
            return e;
        }
        if (_withProtected)
            for (const cocos2d::Node* child : ownChildren(node))
                e.children.push_back(describe(child));
        for (const cocos2d::Node* child : node->getChildren())
            e.children.push_back(describe(child));
        return e;
    }

    // Built top down; a parent that cascades does so only once its tree is whole (`made` gets each
    // such parent, parents first, for build() to switch on).
    static cocos2d::Node* make(const Entry& e, cocos2d::Node* parent,
                               std::vector<std::pair<cocos2d::Node*, const Entry*>>& made)
    {
        cocos2d::Node* node = nullptr;
        switch (e.kind) {
        case Kind::Sprite: node = makePicture(e); break;
        case Kind::Slice: {
            cocos2d::ui::Scale9Sprite* slice = nullptr;
            if (e.texture)
                slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                    cocos2d::SpriteFrame::createWithTexture(e.texture, e.rect), e.capInsets);
            if (!slice)
                slice = cocos2d::ui::Scale9Sprite::create();
            slice->setScale9Enabled(e.sliced);
            slice->setBlendFunc(e.blend);
            slice->setContentSize(e.size);
            node = slice;
            break;
        }
        case Kind::Label: {
            // Laid out as few times as the engine allows: a plain face is made with its box and
            // alignment; another (outline and boldness are in its config) with its alignment alone.
            const cocos2d::TTFConfig plainFace(e.font.fontFilePath, e.font.fontSize);
            const bool plain = e.font.outlineSize == plainFace.outlineSize && e.font.bold == plainFace.bold &&
                e.font.italics == plainFace.italics && e.font.distanceFieldEnabled == plainFace.distanceFieldEnabled &&
                e.font.glyphs == plainFace.glyphs && e.font.underline == plainFace.underline &&
                e.font.strikethrough == plainFace.strikethrough;
            cocos2d::Label* label = nullptr;
            if (!e.ttf)
                label = cocos2d::Label::createWithSystemFont(e.text, e.systemFont, e.systemFontSize, e.dimensions,
                                                             e.hAlignment, e.vAlignment);
            else if (plain)
                label = cocos2d::Label::createWithTTF(e.text, e.font.fontFilePath, e.font.fontSize, e.dimensions,
                                                      e.hAlignment, e.vAlignment);
            else
                label = cocos2d::Label::createWithTTF(e.font, e.text, e.hAlignment);
            if (!label)
                label = cocos2d::Label::create();
            label->setTextColor(e.textColour);
            if (e.outlineSize > 0)
                label->enableOutline(e.outlineColour, e.outlineSize);
            if (e.shadow)
                label->enableShadow(e.shadowColour, e.shadowOffset);
            if (e.glow)
                label->enableGlow(e.glowColour);
            label->setDimensions(e.dimensions.width, e.dimensions.height);
            label->setAlignment(e.hAlignment, e.vAlignment);
            if (e.overflow != cocos2d::Label::Overflow::NONE)
                label->setOverflow(e.overflow);
            node = label;
            break;
        }
        case Kind::Colour: {
            auto* layer = cocos2d::LayerColor::create(e.layerColour, e.size.width, e.size.height);
            layer->setBlendFunc(e.blend);
            node = layer;
            break;
        }
        case Kind::Gradient: {
            auto* gradient = cocos2d::LayerGradient::create(e.layerColour, e.endColour, e.along);
            gradient->setCompressedInterpolation(e.compressed);
            gradient->setBlendFunc(e.blend);
            gradient->setContentSize(e.size);
            node = gradient;
            break;
        }
        case Kind::Panel: {
            auto* panel = cocos2d::ui::Layout::create();
            if (e.filled) {
                panel->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
                panel->setBackGroundColor(cocos2d::Color3B(e.layerColour));
                panel->setBackGroundColorOpacity(e.layerColour.a);
            }
            panel->setClippingType(e.clipType);
            panel->setClippingEnabled(e.clip);
            panel->setContentSize(e.size);
            node = panel;
            break;
        }
        case Kind::Progress: {
            auto* progress = cocos2d::ProgressTimer::create(makePicture(e));
            progress->setType(e.progressType);
            progress->setMidpoint(e.midpoint);
            progress->setBarChangeRate(e.barChangeRate);
            progress->setReverseDirection(e.reverse);
            progress->setPercentage(e.percentage);
            node = progress;
            break;
        }
        case Kind::Shape: {
            auto* shape = cocos2d::DrawNode::create();
            for (size_t i = 0; i + 2 < e.corners.size() && i < e.cornerColours.size(); i += 3)
                shape->drawTriangle(e.corners[i], e.corners[i + 1], e.corners[i + 2], e.cornerColours[i]);
            shape->setBlendFunc(e.blend);
            shape->setContentSize(e.size);
            node = shape;
            break;
        }
        case Kind::Clip: {
            auto* clipping = cocos2d::ClippingNode::create();
            if (!e.stencil.empty()) {
                // Made under a holder, as every node is, then handed to the clipping node.
                cocos2d::Node* holder = cocos2d::Node::create();
                std::vector<std::pair<cocos2d::Node*, const Entry*>> stencilMade;
                make(e.stencil.front(), holder, stencilMade);
                for (auto& [cascading, entry] : stencilMade) {
                    cascading->setCascadeColorEnabled(entry->cascadeColour);
                    cascading->setCascadeOpacityEnabled(entry->cascadeOpacity);
                }
                cocos2d::Node* stencil = holder->getChildren().front();
                stencil->retain();
                stencil->removeFromParent();
                clipping->setStencil(stencil);
                stencil->release();
            }
            clipping->setAlphaThreshold(e.alphaThreshold);
            clipping->setInverted(e.inverted);
            clipping->setContentSize(e.size);
            node = clipping;
            break;
        }
        case Kind::Plain:
            if (e.layout)
                node = cocos2d::ui::Layout::create();
            else if (e.widget)
                node = cocos2d::ui::Widget::create();
            else
                node = cocos2d::Node::create();
            node->setContentSize(e.size);
            break;
        }
        if (e.touch)
            if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(node)) {
                widget->setTouchEnabled(true);
                widget->setSwallowTouches(e.swallow);
            }
        if (e.ignoreAnchor)
            node->setIgnoreAnchorPointForPosition(true);
        node->setAnchorPoint(e.anchor);
        node->setPosition(e.position);
        node->setScaleX(e.scaleX);
        node->setScaleY(e.scaleY);
        if (e.rotationX != 0 || e.rotationY != 0) {
            node->setRotationSkewX(e.rotationX);
            node->setRotationSkewY(e.rotationY);
        }
        if (e.skewX != 0 || e.skewY != 0) {
            node->setSkewX(e.skewX);
            node->setSkewY(e.skewY);
        }
        node->setVisible(e.visible);
        if (e.kind != Kind::Label && e.kind != Kind::Colour && e.kind != Kind::Gradient)
            node->setColor(e.colour);
        node->setOpacity(e.opacity);
        const bool leaf = e.children.empty();
        node->setCascadeColorEnabled(leaf && e.cascadeColour);
        node->setCascadeOpacityEnabled(leaf && e.cascadeOpacity);
        parent->addChild(node, e.z);
        if (!leaf && (e.cascadeColour || e.cascadeOpacity))
            made.emplace_back(node, &e);
        for (const Entry& child : e.children)
            make(child, node, made);
        return node;
    }

    bool _withProtected = false;
    std::vector<Entry> _roots;
    std::vector<cocos2d::Texture2D*> _textures;
    int _nodes = 0, _sprites = 0, _labels = 0;
};

} // namespace qarn::bench
