#pragma once
#include <string>
#include <vector>

#include "math/CCGeometry.h"

namespace cocos2d {

class Node;

namespace utils {

// Wall-clock milliseconds since the epoch.
double getTimeInMilliseconds();
// Next power of two at or above value (cocos texture helper).
int ccNextPOT(int value);
// Every descendant of node whose name matches, in visit order.
std::vector<Node*> findChildren(const Node& node, const std::string& name);
Node* findChild(Node* levelRoot, const std::string& name);
Node* findChild(Node* levelRoot, int tag);
Rect getCascadeBoundingBox(Node* node);

} // namespace utils
} // namespace cocos2d
