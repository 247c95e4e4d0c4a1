/*
 * Owns the one random engine, so RandomHelper and direct users of randomEngine draw from the same
 * sequence.
 */
#include "base/ccRandom.h"

namespace cocos2d {

std::mt19937& seam::randomEngine()
{
    static std::random_device seed;
    static std::mt19937 engine(seed());
    return engine;
}

std::mt19937& RandomHelper::getEngine() { return seam::randomEngine(); }

} // namespace cocos2d
