/* Mesa's software rasteriser loses what it allocated when its library is unloaded, and SDL2
 * unloads the GL library it loaded for a window when the last GL window closes. One OpenGL ES 2
 * context made the way the engine makes it (SDL2's offscreen driver, LIBGL_ALWAYS_SOFTWARE=1, as
 * the tests run; the engine never shuts SDL's video down): LeakSanitizer reports Mesa's memory
 * at exit. Built with -DHOLD_GL_LIBRARY it loads the library once first, as the engine does
 * (renderer/CCGLLibrary.h), and reports nothing. */
#include <SDL.h>
#include <SDL_opengles2.h>

int main(void)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
#ifdef HOLD_GL_LIBRARY
    if (SDL_GL_LoadLibrary(NULL) != 0)
        return 1;
#endif
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("leak", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
    if (!context)
        return 1;
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}
