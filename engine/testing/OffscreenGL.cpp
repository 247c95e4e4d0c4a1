/*
 * Keeps one hidden SDL window and its GL ES context in two globals for the whole process, made on
 * the first request and reused until destroyed. Each failing step reports its reason and leaves
 * both globals null, so a later call can try again.
 */
#include "testing/OffscreenGL.h"

#include <SDL.h>

#include "renderer/CCGLLibrary.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d::testing {

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
} // namespace

bool ensureOffscreenGLContext(int width, int height, std::string* error)
{
    // The size arguments count only when the window is made; a later call gets the first window as
    // it is.
    if (g_context) {
        SDL_GL_MakeCurrent(g_window, g_context);
        return true;
    }
    if (SDL_GL_GetCurrentContext())
        return true; // a real window already provides one
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    if (!GL::holdLibrary(error))
        return false;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    g_window = SDL_CreateWindow("qarn-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_window) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) {
        if (error)
            *error = SDL_GetError();
        SDL_DestroyWindow(g_window);
        // A window kept without its context would be overwritten, and leaked, by the next attempt.
        g_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(g_window, g_context);
    // A new context starts with default GL state, which values cached for another context would
    // not match.
    GL::invalidateStateCache();
    return true;
}

void destroyOffscreenGLContext()
{
    if (g_context)
        SDL_GL_DeleteContext(g_context);
    if (g_window)
        SDL_DestroyWindow(g_window);
    g_context = nullptr;
    g_window = nullptr;
    GL::invalidateStateCache();
}

} // namespace cocos2d::testing
