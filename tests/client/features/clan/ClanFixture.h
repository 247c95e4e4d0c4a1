#pragma once
// The clan screens' fixture: the leaderboard tests' headless scene on the stepped clock with the
// stand-in's content, plus taps on nodes, drags, the back key and the texts of named labels.
#include "LeaderboardFixture.h"

#include "2d/CCLabel.h"
#include "base/CCEventKeyboard.h"
#include "ui/UIScrollView.h"

namespace clantest {

class ClanTest : public leaderboardtest::LeaderboardTest {
protected:
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }
    void tapNode(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        harness.tap(centreOf(node));
    }
    // Begins on the node's centre, moves by `offset` over a few frames and ends there.
    void dragFrom(cocos2d::Node* node, const cocos2d::Vec2& offset)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Vec2 start = centreOf(node);
        harness.touchBegan(start);
        for (int i = 1; i <= 4; ++i) {
            harness.touchMoved(start + offset * (static_cast<float>(i) / 4));
            harness.step();
        }
        harness.touchEnded(start + offset);
    }
    void backKey()
    {
        harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    }
    // Kept past its own removal, shown on the scene at z and opened; null stays null.
    template <typename Dialog>
    Dialog* shown(Dialog* dialog, int z)
    {
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        keep(dialog);
        dialog->show(scene, z);
        settle();
        return dialog;
    }
    // The open animations and a frame for the autorelease pool.
    void settle(float seconds = 0.4f) { harness.advance(seconds); }

    static cocos2d::Node* child(cocos2d::Node* root, const std::string& name) { return find(root, name); }
    // The direct children of a node named `name`.
    static int countNamed(cocos2d::Node* node, const std::string& name)
    {
        int n = 0;
        for (cocos2d::Node* c : node->getChildren())
            n += c->getName() == name ? 1 : 0;
        return n;
    }
    static cocos2d::Node* listRow(cocos2d::ui::ScrollView* list, const std::string& name)
    {
        for (cocos2d::Node* c : list->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }
};

} // namespace clantest
