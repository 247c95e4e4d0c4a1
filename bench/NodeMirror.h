#pragma once
// The floor of a benchmark whose product side builds a tree of nodes: the tree read once into a plain
// description (each node's kind, texture, text and placement), then built again from it with the
// bare engine alone, every node of it under one plain node. Widgets, clipping and touch areas become
// plain nodes of the same place and size; what the engine draws stays the same kind of node with the
// same texture, rectangle, text and font. Game thread only.
#include <memory>
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "renderer/CCTexture2D.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::bench {

class NodeMirror {
public:
    // Reads the tree below `root` (its children, not the root itself).
    explicit NodeMirror(const cocos2d::Node* root)
    {
        for (const cocos2d::Node* child : root->getChildren())
            _roots.push_back(describe(child));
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
        for (const Entry& entry : _roots)
            holder->addChild(make(entry), entry.z);
        return holder;
    }

    // Nodes the description holds, by kind.
    int nodes() const { return _nodes; }
    int sprites() const { return _sprites; }
    int labels() const { return _labels; }

    // Nodes below `root`, as read (children of children, not the root).
    static int count(const cocos2d::Node* root)
    {
        int n = 0;
        for (const cocos2d::Node* child : root->getChildren())
            n += 1 + count(child);
        return n;
    }

private:
    enum class Kind { Plain, Sprite, Slice, Label, Colour };

    struct Entry {
        Kind kind = Kind::Plain;
        cocos2d::Vec2 position, anchor;
        cocos2d::Size size;
        float scaleX = 1, scaleY = 1, rotation = 0;
        int z = 0;
        bool visible = true;
        cocos2d::Color3B colour;
        uint8_t opacity = 255;
        // Sprites and slices.
        cocos2d::Texture2D* texture = nullptr;
        cocos2d::Rect rect, capInsets;
        bool rotated = false, flipX = false, flipY = false;
        // Labels.
        cocos2d::TTFConfig font;
        bool ttf = false;
        std::string systemFont;
        float systemFontSize = 0;
        std::string text;
        cocos2d::Color4B textColour, outlineColour, shadowColour;
        int outlineSize = 0;
        bool shadow = false;
        cocos2d::Size shadowOffset;
        // Colour layers.
        cocos2d::Color4B layerColour;
        std::vector<Entry> children;
    };

    Entry describe(const cocos2d::Node* node)
    {
        ++_nodes;
        Entry e;
        e.position = node->getPosition();
        e.anchor = node->getAnchorPoint();
        e.size = node->getContentSize();
        e.scaleX = node->getScaleX();
        e.scaleY = node->getScaleY();
        e.rotation = node->getRotation();
        e.z = node->getLocalZOrder();
        e.visible = node->isVisible();
        e.colour = node->getColor();
        e.opacity = node->getOpacity();
        if (const auto* label = dynamic_cast<const cocos2d::Label*>(node)) {
            ++_labels;
            e.kind = Kind::Label;
            e.ttf = label->getLabelType() == cocos2d::Label::LabelType::TTF;
            e.font = label->getTTFConfig();
            e.systemFont = label->getSystemFontName();
            e.systemFontSize = label->getSystemFontSize();
            e.text = label->getString();
            e.textColour = label->getTextColor();
            e.outlineSize = label->getOutlineSize();
            e.outlineColour = label->getEffectColor();
            e.shadow = label->isShadowEnabled();
            e.shadowOffset = label->getShadowOffset();
            e.shadowColour = cocos2d::Color4B(label->getShadowColor());
        } else if (const auto* sprite = dynamic_cast<const cocos2d::Sprite*>(node)) {
            ++_sprites;
            const auto* slice = dynamic_cast<const cocos2d::ui::Scale9Sprite*>(node);
            e.kind = slice ? Kind::Slice : Kind::Sprite;
            e.texture = sprite->getTexture();
            e.rect = sprite->getTextureRect();
            e.rotated = sprite->isTextureRectRotated();
            e.flipX = sprite->isFlippedX();
            e.flipY = sprite->isFlippedY();
            if (slice)
                e.capInsets = slice->getCapInsets();
            if (e.texture) {
                e.texture->retain();
                _textures.push_back(e.texture);
            }
        } else if (const auto* layer = dynamic_cast<const cocos2d::LayerColor*>(node)) {
            e.kind = Kind::Colour;
            e.layerColour = cocos2d::Color4B(layer->getColor(), layer->getOpacity());
        }
        for (const cocos2d::Node* child : node->getChildren())
            e.children.push_back(describe(child));
        return e;
    }

    static cocos2d::Node* make(const Entry& e)
    {
        cocos2d::Node* node = nullptr;
        switch (e.kind) {
        case Kind::Sprite: {
            cocos2d::Sprite* sprite = e.texture ? cocos2d::Sprite::createWithTexture(e.texture, e.rect, e.rotated)
                                                : cocos2d::Sprite::create();
            sprite->setFlippedX(e.flipX);
            sprite->setFlippedY(e.flipY);
            node = sprite;
            break;
        }
        case Kind::Slice: {
            cocos2d::ui::Scale9Sprite* slice = nullptr;
            if (e.texture)
                slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                    cocos2d::SpriteFrame::createWithTexture(e.texture, e.rect), e.capInsets);
            node = slice ? slice : cocos2d::ui::Scale9Sprite::create();
            node->setContentSize(e.size);
            break;
        }
        case Kind::Label: {
            cocos2d::Label* label = e.ttf
                ? cocos2d::Label::createWithTTF(e.font, e.text)
                : cocos2d::Label::createWithSystemFont(e.text, e.systemFont, e.systemFontSize);
            if (!label)
                label = cocos2d::Label::create();
            label->setTextColor(e.textColour);
            if (e.outlineSize > 0)
                label->enableOutline(e.outlineColour, e.outlineSize);
            if (e.shadow)
                label->enableShadow(e.shadowColour, e.shadowOffset);
            node = label;
            break;
        }
        case Kind::Colour: node = cocos2d::LayerColor::create(e.layerColour, e.size.width, e.size.height); break;
        case Kind::Plain:
            node = cocos2d::Node::create();
            node->setContentSize(e.size);
            break;
        }
        node->setAnchorPoint(e.anchor);
        node->setPosition(e.position);
        node->setScaleX(e.scaleX);
        node->setScaleY(e.scaleY);
        if (e.rotation != 0)
            node->setRotation(e.rotation);
        node->setVisible(e.visible);
        if (e.kind != Kind::Label && e.kind != Kind::Colour)
            node->setColor(e.colour);
        node->setOpacity(e.opacity);
        for (const Entry& child : e.children)
            node->addChild(make(child), child.z);
        return node;
    }

    std::vector<Entry> _roots;
    std::vector<cocos2d::Texture2D*> _textures;
    int _nodes = 0, _sprites = 0, _labels = 0;
};

} // namespace qarn::bench
