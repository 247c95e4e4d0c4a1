/*
 * Reads the default framebuffer back into an Image, turned so that its first row is the top one,
 * and can save it as a PNG.
 */
#include "testing/Screenshot.h"

#include <cstring>
#include <vector>

#include "platform/CCImage.h"
#include "renderer/CCGL.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d::testing {

Image* captureFrame()
{
    if (!Texture2D::isGLContextAvailable())
        return nullptr;
    // The caller's framebuffer binding is put back on each path that follows.
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Measured from the window's origin to the viewport's far edge, so a left or bottom margin is
    // included: a viewport at x 100, 1000 wide, gives w = 1100.
    int w = viewport[0] + viewport[2], h = viewport[1] + viewport[3];
    if (w <= 0 || h <= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
        return nullptr;
    }
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> bottomUp(row * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    std::vector<unsigned char> topDown(bottomUp.size());
    // GL delivers the bottom row first: with h = 3, row 0 takes source row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(h - 1 - y) * row], row);
    auto* image = new (std::nothrow) Image();
    if (!image || !image->initWithRawData(topDown.data(), static_cast<ssize_t>(topDown.size()), w, h, 8, true)) {
        // Never autoreleased, so a failed image is deleted directly; deleting null does nothing.
        delete image;
        return nullptr;
    }
    return image;
}

bool captureFrameToPNG(const std::string& path)
{
    Image* image = captureFrame();
    if (!image)
        return false;
    bool ok = image->saveToFile(path, false);
    image->release();
    return ok;
}

} // namespace cocos2d::testing
