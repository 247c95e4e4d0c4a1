#include "renderer/CCGLLibrary.h"

#include <SDL.h>

namespace cocos2d::GL {

bool holdLibrary(std::string* error)
{
    // The engine never shuts SDL's video down, so one load lasts the process.
    static bool held = false;
    if (held)
        return true;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    held = true;
    return true;
}

} // namespace cocos2d::GL
