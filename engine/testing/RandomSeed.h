#pragma once
// Makes the draws of cocos2d::RandomHelper repeat: the process-wide engine restarts from `seed`.
#include <cstdint>

namespace cocos2d::testing {

void seedRandomHelper(uint32_t seed);

} // namespace cocos2d::testing
