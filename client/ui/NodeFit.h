#pragma once
// Scaling a node to a box, for the dialogs' pictures. Each does nothing for a null node and never
// divides by an extent of 0; all but refitWidthAtMost leave a content without that extent at its
// scale, so a missing texture keeps it.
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
// One scale, `natural`, or less where the node at `natural` would be wider than width (a width of 0 or less,
// or a node without width, gets `natural`). For a node fitted again after its text changed, so a shorter
// text gets its own size back where fitWidthAtMost would keep the last shrink.
void refitWidthAtMost(cocos2d::Node* node, float width, float natural = 1.f);

} // namespace qarn::ui
