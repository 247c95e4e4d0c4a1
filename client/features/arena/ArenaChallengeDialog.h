#pragma once
// The confirmation before an arena fight: the opponent's avatar and name, a taunt, a beg button
// that closes and a fight button that runs the arena dialog's fight callback (it does not close:
// the arena dialog removes it when the battle returns).
#include <functional>
#include <string>

#include "features/arena/ArenaViewData.h"
#include "features/arena/ArenaSubDialog.h"

namespace cocos2d {
class MenuItemSprite;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::arena {

class ArenaChallengeDialog : public ArenaSubDialog {
public:
    static constexpr const char* kNodeName = "arena-challenge-dialog";

    // An empty taunt picks one of the two built-in ones at random; null when an image is missing.
    static ArenaChallengeDialog* create(const ArenaPlayerViewData& opponent, const std::string& taunt);

    void setFightCallback(std::function<void()> callback) { _fightCallback = std::move(callback); }
    const std::string& taunt() const { return _taunt; }

protected:
    void setupUi() override;
    cocos2d::ui::ScrollView* scrollingList() const override { return _messageScroll; }

private:
    cocos2d::MenuItemSprite* button(const std::string& name, const std::string& image,
                                    const std::string& captionImage, const cocos2d::Vec2& position,
                                    cocos2d::Node* parent, std::function<void()> onClick);

    ArenaPlayerViewData _opponent;
    std::string _taunt;
    cocos2d::ui::ScrollView* _messageScroll = nullptr;
    std::function<void()> _fightCallback;
};

} // namespace qarn::arena
