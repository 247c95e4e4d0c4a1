#pragma once
// The value columns of the growth tabs' stat rows: every row shares the columns, and one common
// scale shrinks all values when any is wider than its column, so the digits keep one size.
#include <vector>

namespace cocos2d {
class Label;
class Node;
} // namespace cocos2d

namespace qarn::pet {

// The nodes of one row, owned by their parent; any may be null.
struct StatComparisonRow {
    StatComparisonRow(cocos2d::Label* currentLabel, cocos2d::Node* arrow, cocos2d::Label* nextLabel)
        : currentLabel(currentLabel)
        , arrow(arrow)
        , nextLabel(nextLabel)
    {
    }
    cocos2d::Label* currentLabel = nullptr;
    cocos2d::Node* arrow = nullptr;
    cocos2d::Label* nextLabel = nullptr;
};

// Places the current values right-aligned in the first column, the arrows between the columns and
// the next values left-aligned in the second, between left and right; only x, anchors and scales
// change.
void arrangeStatComparisonRows(const std::vector<StatComparisonRow>& rows, float left, float right);

} // namespace qarn::pet
