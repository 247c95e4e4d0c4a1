#pragma once
// Seams: points where engine/testing attaches to what the engine does with the outside world. They
// are not cocos2d-x API and a shipping program never fills them; the test side that does
// (cocos2d::testing::setLogSink, setOpenURLHook, setRenderObserver) lives in engine/testing.
#include <functional>
#include <mutex>
#include <string>

namespace cocos2d::seam {

// Receives every log line instead of stderr while set. Guarded by logSinkMutex(): any thread logs.
std::function<void(const std::string& line)>& logSink();
std::mutex& logSinkMutex();

} // namespace cocos2d::seam
