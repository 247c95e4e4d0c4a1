#pragma once
// One opponent's row of the robbery list: level, name, chance badge, five pet cards and the rob
// buttons, which report the attempt count (1 or 10).
#include <cstdint>
#include <functional>

#include "features/challenges/RobberyVisual.h"

namespace cocos2d::ui {
class Widget;
}

namespace qarn::ui {

// Null off the game thread.
cocos2d::ui::Widget* createTreasureRobberyOpponentTemplate(const TreasureRobberyOpponentData& opponent,
                                                           const robbery_visual::SpriteLoader& loader,
                                                           std::function<void(int32_t count)> onRob);

} // namespace qarn::ui
