#pragma once
// The offscreen GL context for one benchmark: current while the guard lives and none current after,
// so that a benchmark that runs later draws (or skips drawing) the same whichever ran before it.
// Declare it before the engine it serves, so that the engine's textures go while it is current.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "renderer/ccGLStateCache.h"
#include "testing/OffscreenGL.h"

namespace qarn::bench {

class OffscreenContext {
public:
    OffscreenContext(int width, int height)
        : _ok(cocos2d::testing::ensureOffscreenGLContext(width, height, &_error))
    {
    }
    ~OffscreenContext()
    {
        if (!_ok)
            return;
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        cocos2d::GL::invalidateStateCache();
    }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return _ok; }
    // True with a context; otherwise the benchmark is skipped with the reason.
    bool usable(benchmark::State& state) const
    {
        if (!_ok)
            state.SkipWithError(("no GL context: " + _error).c_str());
        return _ok;
    }
    const std::string& error() const { return _error; }

private:
    std::string _error;
    bool _ok = false;
};

} // namespace qarn::bench
