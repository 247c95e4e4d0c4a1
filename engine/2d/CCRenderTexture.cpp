/*
 * Renders nodes into an RGBA texture through a framebuffer and shows the result with an internal
 * sprite. The public drawing calls only queue commands: begin() opens a command group, end()
 * closes it, and onBegin(), onClear() and onEnd() do the GL work when the renderer executes that
 * group. Each begin must be paired with an end, and whatever is queued between them lands in the
 * texture. Clear values, the saved framebuffer and the viewport live in members shared by these
 * callbacks, so one object cannot be nested inside itself.
 */
#include "2d/CCRenderTexture.h"

#include <cstring>
#include <vector>

#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCRenderer.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    auto* rt = new (std::nothrow) RenderTexture();
    return cocos2d::detail::finishCreate(rt, rt && rt->initWithWidthAndHeight(w, h, format, depthStencilFormat));
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    if (!Node::init() || w <= 0 || h <= 0)
        return false;
    // AUTO is accepted and means RGBA8888 here; any other format fails the initialisation.
    if (format != Texture2D::PixelFormat::RGBA8888 && format != Texture2D::PixelFormat::AUTO) {
        log("RenderTexture: only RGBA8888 is supported");
        return false;
    }
    _width = w;
    _height = h;
    _texture = new (std::nothrow) Texture2D();
    if (!_texture ||
        !_texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, w, h,
                                Size(static_cast<float>(w), static_cast<float>(h))))
        return false;
    // Blending onto a transparent target leaves colours already multiplied by alpha, so the
    // texture is marked to match.
    _texture->setPremultipliedAlpha(true);
    _texture->forgetOpacity(); // drawn into through the framebuffer
    // Without a GL context the texture object and sprite are still set up, but no framebuffer is
    // created. The later checks on _fbo then skip the GL work.
    if (Texture2D::isGLContextAvailable()) {
        GLuint name = _texture->getName();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        // Depth and stencil always, so clipping nodes work inside.
        (void)depthStencilFormat;
        // One packed renderbuffer supplies both depth and stencil, so the same name is attached to
        // both points below.
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // New storage has undefined contents, so it is cleared once. Clearing makes sense only on
        // a complete framebuffer.
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // The previous binding is restored before the status is acted on, so the failure path
        // leaves it intact too.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log("RenderTexture: framebuffer incomplete (0x%x)", status);
            return false;
        }
    }
    _sprite = Sprite::createWithTexture(_texture);
    if (!_sprite)
        return false;
    // createWithTexture() returns an autoreleased sprite; this reference keeps it until the
    // destructor.
    _sprite->retain();
    _sprite->setFlippedY(true); // texture rows run bottom-up here
    // The source factor is ONE because the colour already contains alpha. Half-transparent red is
    // stored as (0.5, 0, 0, 0.5); multiplying by alpha again would darken it to 0.25.
    _sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    return true;
}

RenderTexture::~RenderTexture()
{
    CC_SAFE_RELEASE(_sprite);
    // GL names can be deleted only while a context exists. The sprite and the texture are
    // reference-counted objects and are released either way.
    if (Texture2D::isGLContextAvailable()) {
        if (_fbo)
            glDeleteFramebuffers(1, &_fbo);
        if (_depthStencil)
            glDeleteRenderbuffers(1, &_depthStencil);
    }
    CC_SAFE_RELEASE(_texture);
}

void RenderTexture::begin()
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    _groupCommand.init(getGlobalZOrder());
    // The group command goes into the current queue first; pushGroup() then redirects later
    // commands into the group's own queue. The begin command is the first one added there, so the
    // target is bound before anything draws.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    _beginCommand.init(getGlobalZOrder());
    _beginCommand.func = [this] { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 1.f, 0);
    // Narrows the flags set by the full overload. This works after the call because onClear()
    // reads them only when the command executes, and the depth and stencil values passed above
    // then go unused.
    _clearFlags = GL_COLOR_BUFFER_BIT;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0);
    _clearFlags = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    // begin() has to come first, so that the clear command is queued behind the one that binds the
    // framebuffer. The values are kept in members, and another call before rendering replaces
    // them.
    begin();
    _clearColor[0] = r;
    _clearColor[1] = g;
    _clearColor[2] = b;
    _clearColor[3] = a;
    _clearDepth = depthValue;
    _clearStencil = stencilValue;
    _clearFlags = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    _clearCommand.init(getGlobalZOrder());
    _clearCommand.func = [this] { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearCommand);
}

// Queues a complete group that contains nothing but the clear, so it must not be called between
// begin() and end().
void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::end()
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    _endCommand.init(getGlobalZOrder());
    _endCommand.func = [this] { onEnd(); };
    // The end command must be added before popGroup(), while the group's queue is still the
    // current one. Afterwards it would go to the outer queue.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
}

void RenderTexture::onBegin()
{
    auto* director = Director::getInstance();
    // The push happens even without a framebuffer, and onEnd() pops before its own check, so the
    // projection stack stays balanced.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    Mat4 ortho;
    // One unit equals one pixel, with the origin at the bottom left. In a texture 256 wide, x =
    // 128 falls in the middle.
    Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0, static_cast<float>(_height), -1024, 1024,
                                      &ortho);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
    if (!_fbo)
        return;
    // Read when the command runs, not when it is queued, because the target active at that moment,
    // possibly another render texture, is the one onEnd() must return to.
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
}

void RenderTexture::onClear()
{
    if (!_fbo)
        return;
    GLfloat oldColor[4];
    // The clear colour is shared GL state, so it is saved and put back for whoever clears next.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
    glClearDepthf(_clearDepth);
    glClearStencil(_clearStencil);
    // glClear() honours the stencil write mask; bits masked off by earlier drawing would otherwise
    // keep their old values.
    glStencilMask(0xFF);
    glClear(_clearFlags);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearStencil(0);
}

void RenderTexture::onEnd()
{
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (!_fbo)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
}

// Reads the pixels immediately instead of queuing, so drawing still waiting in the renderer is not
// included. The caller owns the returned image and must release it; null means there is no
// framebuffer or the image could not be built.
Image* RenderTexture::newImage(bool flipImage)
{
    if (!_fbo || !Texture2D::isGLContextAvailable())
        return nullptr;
    size_t rowBytes = static_cast<size_t>(_width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(_height));
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Rows must be tightly packed to fit the buffer. At width 3 a row is 12 bytes, but an
    // alignment of 8 would pad it to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    // glReadPixels() delivers the bottom row first, while images start at the top. With height 3,
    // output row 0 is taken from row 2.
    if (flipImage) {
        std::vector<unsigned char> flipped(pixels.size());
        for (int y = 0; y < _height; ++y)
            std::memcpy(&flipped[static_cast<size_t>(y) * rowBytes],
                        &pixels[static_cast<size_t>(_height - 1 - y) * rowBytes], rowBytes);
        pixels.swap(flipped);
    }
    auto* image = new (std::nothrow) Image();
    if (!image ||
        !image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), _width, _height, 8, true)) {
        // Also covers a failed allocation, since deleting null does nothing.
        delete image;
        return nullptr;
    }
    return image;
}

// Queues the save and returns true before anything is written, so success or failure is known only
// through the callback. Called after end(), it is queued behind the group and captures what that
// group drew. The object must stay alive until the command runs, and a second call before then
// replaces the path and callback. Relative names are placed under the writable path.
bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback)
{
    auto* fu = FileUtils::getInstance();
    _savePath = fu->isAbsolutePath(filename) ? filename : fu->getWritablePath() + filename;
    _saveRGBA = isRGBA;
    _saveCallback = std::move(callback);
    _saveCommand.init(getGlobalZOrder());
    _saveCommand.func = [this] { onSave(); };
    Director::getInstance()->getRenderer()->addCommand(&_saveCommand);
    return true;
}

void RenderTexture::onSave()
{
    Image* image = newImage(true);
    // The second argument asks for the alpha channel to be dropped, hence the negation. A null
    // image counts as a failed save.
    bool ok = image && image->saveToFile(_savePath, !_saveRGBA);
    CC_SAFE_RELEASE(image);
    if (!ok)
        log("RenderTexture: cannot save \"%s\"", _savePath.c_str());
    // Called in both cases; an empty path tells the receiver that saving failed.
    if (_saveCallback)
        _saveCallback(this, ok ? _savePath : std::string());
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible())
        return;
    // The sprite is not in the child list, so it is visited by hand with this node's transform.
    // Forcing the dirty flag makes it recompute its own matrix.
    Mat4 transform = parentTransform * getNodeToParentTransform();
    _sprite->visit(renderer, transform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    // The group brackets the normal visit, so this node's children are drawn into the texture and
    // not straight to the screen. With auto-draw off they are not visited at all.
    if (_autoDraw) {
        begin();
        Node::visit(renderer, parentTransform, parentFlags);
        end();
    }
}

} // namespace cocos2d
