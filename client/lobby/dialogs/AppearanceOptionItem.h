#pragma once
// One cell of the appearance grid: the avatar of one look (the character's own or a pet form), a
// tick while it is the selected look, and a tap that reports it. Touches also reach the scroll view
// that holds the grid, so a drag that starts on a cell scrolls. Game thread only.
#include <functional>

#include "records/OtherCharacterCard.h"
#include "ui/UILayout.h"

namespace cocos2d {
class Sprite;
}

namespace qarn::ui {

class CharacterAppearanceOptionItem : public cocos2d::ui::Layout {
public:
    static constexpr float kWidth = 112.f;
    static constexpr float kHeight = 108.f;
    static constexpr float kOwnLookAvatarWidth = 90.f;
    static constexpr float kPetAvatarWidth = 94.f;
    // The most a touch may move between down and up and still count as a tap.
    static constexpr float kTapSlop = 8.f;
    static constexpr const char* kTickPath = "/assets/imgs/img7916.bin";

    static CharacterAppearanceOptionItem* create(const network::CharacterAppearanceOption& option,
                                                 std::function<void()> onTap);
    bool initialize(const network::CharacterAppearanceOption& option, std::function<void()> onTap);

    // Shows the tick when true; nothing without a tick.
    void setSelected(bool selected);

    cocos2d::Sprite* tick() const { return _tick; }

protected:
    CharacterAppearanceOptionItem() = default;
    ~CharacterAppearanceOptionItem() override = default;
    // The shared create() tail deletes an instance whose init failed.
    friend CharacterAppearanceOptionItem* cocos2d::detail::finishCreate<>(CharacterAppearanceOptionItem*, bool);

private:
    cocos2d::Sprite* _tick = nullptr;
};

} // namespace qarn::ui
