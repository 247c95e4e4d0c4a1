#pragma once
// The renderer's seams (see base/CCSeams.h). Render thread (the game thread) only.
#include <functional>

namespace cocos2d {
class RenderCommand;
}

namespace cocos2d::seam {

// Sees every custom or drawing command as the renderer executes it, in draw order, while set.
std::function<void(const RenderCommand& command)>& renderObserver();

} // namespace cocos2d::seam
