/*
 * Holds one process-wide threshold that stays as last set, across frames, until set again.
 */
#include "renderer/CCRenderState.h"

namespace cocos2d {
namespace renderer {

namespace {
float g_threshold = -1.f;
}

float alphaTestThreshold() { return g_threshold; }
void setAlphaTestThreshold(float threshold) { g_threshold = threshold; }

} // namespace renderer
} // namespace cocos2d
