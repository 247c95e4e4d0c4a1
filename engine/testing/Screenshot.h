#pragma once
#include <string>

namespace cocos2d {
class Image;
}

namespace cocos2d::testing {

// The default framebuffer as drawn so far this frame (call after the renderer ran, before the
// swap), rows from the top. Null without a GL context. The caller releases it.
Image* captureFrame();
// captureFrame written as a PNG; false when there is nothing to capture or the file fails.
bool captureFrameToPNG(const std::string& path);

} // namespace cocos2d::testing
