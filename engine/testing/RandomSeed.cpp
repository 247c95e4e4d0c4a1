/*
 * Restarts the process-wide random engine from a seed the test chooses.
 */
#include "testing/RandomSeed.h"

#include "base/ccRandom.h"

namespace cocos2d::testing {

void seedRandomHelper(uint32_t seed) { seam::randomEngine().seed(seed); }

} // namespace cocos2d::testing
