#pragma once
// Scaling a node to a box, for the dialogs' pictures. Each does nothing for a null node or a
// content size without the extent it divides by, so a missing texture keeps its scale.
namespace cocos2d {
class Node;
} // namespace cocos2d

namespace qarn::ui {

// One scale, the width given.
void fitWidth(cocos2d::Node* node, float width);
// One scale, the height given.
void fitHeight(cocos2d::Node* node, float height);
// One scale, the largest that keeps the node inside width x height.
void fitInside(cocos2d::Node* node, float width, float height);
// Each axis its own scale, so the node covers width x height (an axis without extent keeps its scale).
void stretch(cocos2d::Node* node, float width, float height);
// One scale, only when the node as drawn (its scale counts) is wider than width; a narrower node keeps its scale.
// A width of 0 or less leaves the node alone: a layout without room gets no zero or mirrored scale.
void fitWidthAtMost(cocos2d::Node* node, float width);

} // namespace qarn::ui
