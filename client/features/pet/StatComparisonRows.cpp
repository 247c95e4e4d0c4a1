/*
 * Works in two passes over the rows: the first finds the widest value, the second places the nodes
 * and gives all values the same scale.
 */
#include "features/pet/StatComparisonRows.h"

#include <algorithm>

#include "2d/CCLabel.h"

namespace qarn::pet {

namespace {
constexpr float kLeftGap = 14;
constexpr float kArrowWidth = 35;
constexpr float kArrowGap = 14;
} // namespace

void arrangeStatComparisonRows(const std::vector<StatComparisonRow>& rows, float left, float right)
{
    const float valueStart = left + kLeftGap;
    // With left 0 and right 277 a column is (277 - 14 - 35 - 28) / 2 = 100 wide: current values
    // end at 114, the arrow is centred at 145.5 and next values start at 177. The floor of 1 keeps
    // the scale positive in a narrow span.
    const float column = std::max(1.f, (right - valueStart - kArrowWidth - 2 * kArrowGap) / 2);
    const float currentRight = valueStart + column;
    const float arrowCentre = currentRight + kArrowGap + kArrowWidth / 2;
    const float nextLeft = arrowCentre + kArrowWidth / 2 + kArrowGap;
    // Content size ignores the node's scale, so arranging again gives the same result. A widest
    // value of 125 in a column of 100 gives 0.8.
    float widest = 1;
    for (const StatComparisonRow& row : rows) {
        for (cocos2d::Label* label : {row.currentLabel, row.nextLabel}) {
            if (label)
                widest = std::max(widest, label->getContentSize().width);
        }
    }
    const float scale = std::min(1.f, column / widest);
    for (const StatComparisonRow& row : rows) {
        if (row.currentLabel) {
            row.currentLabel->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
            row.currentLabel->setPositionX(currentRight);
            row.currentLabel->setScale(scale);
        }
        if (row.arrow)
            row.arrow->setPositionX(arrowCentre);
        if (row.nextLabel) {
            row.nextLabel->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            row.nextLabel->setPositionX(nextLeft);
            row.nextLabel->setScale(scale);
        }
    }
}

} // namespace qarn::pet
