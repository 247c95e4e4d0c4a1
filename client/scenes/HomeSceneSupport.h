#pragma once
// What the home scene's files share: image menu items, sprite fitting, the drawn input panels
// and the trimming of typed values.
#include <string>

#include "base/ccTypes.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class DrawNode;
class Label;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::home {

// Normal and selected images of the texture (the selected one tinted), with the desktop hover
// highlight; null for a null texture.
cocos2d::MenuItemSprite* createImageMenuItem(cocos2d::Texture2D* texture);

// The drawn panel behind a text field, brighter and with a glow when focused.
void drawInputPanel(cocos2d::DrawNode* node, const cocos2d::Rect& rect, bool focused);
// 28 overlapping horizontal bands from `bottom` to `top`, inset at the rounded corners.
void drawRoundedVerticalGradient(cocos2d::DrawNode* node, const cocos2d::Rect& rect, float radius,
                                 const cocos2d::Color4F& bottom, const cocos2d::Color4F& top);
cocos2d::Color4F mixColor(const cocos2d::Color4F& a, const cocos2d::Color4F& b, float t);

// Without leading and trailing " \t\r\n".
std::string trimmed(const std::string& text);

// A full-screen colour layer over the visible rect that claims and swallows every touch.
cocos2d::Node* createTouchSwallowingLayer(const cocos2d::Color4B& color);

} // namespace qarn::home
