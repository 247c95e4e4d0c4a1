/*
 * Checks a matrix stack with a table of push, load, multiply, pop and reset sequences, run against
 * a stack and a node matrix built anew for every row. The matrices are x translations, so one
 * number tells which entry is on top. After the steps, the loop compares the top, the entry count
 * and the node's own matrix, which must come through unchanged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/CCModelViewStack.h"

using cocos2d::Mat4;
using cocos2d::ModelViewStack;

namespace {
Mat4 translation(float x)
{
    Mat4 m;
    Mat4::createTranslation(x, 0, 0, &m);
    return m;
}

// Mat4 is column-major, so element 12 holds the x translation.
float xOf(const Mat4& m) { return m.m[12]; }
} // namespace

// A pushed view is the node's own matrix; a load or multiply on it must copy it first, or it would
// overwrite the node's model-view, and the pop must drop that copy with the entry.
TEST(ModelViewStack, LoadsOnAViewCopyItAndPopsRestoreWhatWasBelow)
{
    const struct Case {
        const char* name;
        std::function<void(ModelViewStack&, const Mat4& node)> steps;
        float top;
        size_t size;
    } cases[] = {
        {"view", [](ModelViewStack& s, const Mat4& node) { s.pushView(node); }, 5, 2},
        {"load on a view", [](ModelViewStack& s, const Mat4& node) { s.pushView(node), s.load(translation(7)); }, 7, 2},
        {"multiply on a view",
         [](ModelViewStack& s, const Mat4& node) { s.pushView(node), s.multiply(translation(1)); }, 6, 2},
        {"load on a view, pop",
         [](ModelViewStack& s, const Mat4& node) { s.pushView(node), s.load(translation(7)), s.pop(); }, 0, 1},
        {"copy of a view, load, pop",
         [](ModelViewStack& s, const Mat4& node) { s.pushView(node), s.pushCopy(), s.load(translation(9)), s.pop(); },
         5, 2},
        {"view on a copy, pop",
         [](ModelViewStack& s, const Mat4& node) { s.pushCopy(), s.load(translation(3)), s.pushView(node), s.pop(); },
         3, 2},
        {"the last entry stays", [](ModelViewStack& s, const Mat4&) { s.load(translation(2)), s.pop(), s.pop(); }, 2,
         1},
        {"reset", [](ModelViewStack& s, const Mat4& node) { s.pushView(node), s.load(translation(4)), s.reset(); }, 0,
         1},
    };
    for (const Case& c : cases) {
        const Mat4 node = translation(5);
        ModelViewStack stack;
        c.steps(stack, node);
        // Small whole numbers are exact in float, so plain equality works: the view at 5
        // multiplied by a translation of 1 gives 6. A new stack already has one entry at 0, which
        // is why a single pushView gives size 2.
        EXPECT_EQ(xOf(stack.top()), c.top) << c.name;
        EXPECT_EQ(stack.size(), c.size) << c.name;
        EXPECT_EQ(xOf(node), 5) << c.name << ": the viewed matrix changed";
    }
}
