#pragma once
// The process's OpenGL ES library, loaded once and never unloaded. SDL unloads a library it loaded
// for a window when the last GL window closes, and Mesa's driver then loses what it had
// allocated (tests/sanitizers/leaks/mesa_swrast.c); held here, the library outlives every window.
#include <string>

namespace cocos2d::GL {

// Needs SDL's video subsystem up. False, with SDL's reason in `error`, when no library loads.
bool holdLibrary(std::string* error = nullptr);

} // namespace cocos2d::GL
