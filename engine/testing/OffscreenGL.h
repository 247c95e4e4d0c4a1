#pragma once
// A GL ES 2.0 context for tests that read pixels, on whatever video driver SDL picks
// (SDL_VIDEODRIVER=offscreen gives Mesa's llvmpipe without a display).
#include <string>

namespace cocos2d::testing {

// Makes a hidden window of the given size with a current context, once per process; later calls
// reuse it. False (with the reason in `error`) when the platform has no GL ES at all.
bool ensureOffscreenGLContext(int width, int height, std::string* error = nullptr);
// Drops the window and context made by ensureOffscreenGLContext.
void destroyOffscreenGLContext();

} // namespace cocos2d::testing
