// The test side of the engine's seams: filling them is all these hooks do.
#include "base/CCSeams.h"
#include "platform/CCPlatformSeams.h"
#include "renderer/CCRendererSeams.h"
#include "testing/ApplicationHooks.h"
#include "testing/LogCapture.h"
#include "testing/RenderRecorder.h"

namespace cocos2d::testing {

void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(seam::logSinkMutex());
    seam::logSink() = std::move(sink);
}

void setOpenURLHook(OpenURLHook hook) { seam::openURL() = std::move(hook); }

void setRenderObserver(RenderObserver observer) { seam::renderObserver() = std::move(observer); }

} // namespace cocos2d::testing
