#pragma once
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGroupCommand.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

class Image;
class Sprite;

// An offscreen colour texture (with depth and stencil) that nodes are drawn into between begin and
// end. Pixels are read back once the renderer has run.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 GLuint depthStencilFormat = 0);
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    void clear(float r, float g, float b, float a);

    // Reads the texture now (run the renderer first). flipImage puts row 0 at the top; without it
    // row 0 is the bottom. Null without a GL context. The caller releases it.
    Image* newImage(bool flipImage = true);
    // Writes a PNG or JPEG into the writable path (or to an absolute path) when the renderer reaches
    // this point of the frame; the callback gets the path written.
    bool saveToFile(const std::string& filename, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);

    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const { return _texture; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    bool isAutoDraw() const { return _autoDraw; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    ~RenderTexture() override;

protected:
    RenderTexture() = default;
    void onBegin();
    void onEnd();
    void onClear();
    void onSave();

    int _width = 0, _height = 0;
    GLuint _fbo = 0;
    GLuint _depthStencil = 0;
    GLint _oldFBO = 0;
    GLint _oldViewport[4] = {0, 0, 0, 0};
    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    bool _autoDraw = false;
    float _clearColor[4] = {0, 0, 0, 0};
    float _clearDepth = 1.f;
    int _clearStencil = 0;
    GLbitfield _clearFlags = 0;
    std::string _savePath;
    bool _saveRGBA = true;
    std::function<void(RenderTexture*, const std::string&)> _saveCallback;
    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    CustomCommand _clearCommand;
    CustomCommand _saveCommand;
};

} // namespace cocos2d
