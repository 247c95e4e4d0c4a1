#pragma once
#include "2d/CCNode.h"
#include "base/ccTypes.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

// A full-window container that ignores its anchor for positioning.
class Layer : public Node {
public:
    static Layer* create();

    std::string getDescription() const override;

    Layer();
    ~Layer() override;
    bool init() override;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Layer);
};

// A solid rectangle in the node's colour and opacity; the size defaults to the window.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    LayerColor();
    ~LayerColor() override;

protected:
    // Corner colours bl, br, tl, tr from the displayed colour and opacity.
    virtual void cornerColors(Color4F out[4]) const;

    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F _verts[4];
    unsigned short _indices[6] = {0, 1, 2, 3, 2, 1};
    TrianglesCommand _command;
};

// A two-colour gradient along a vector (from the start colour towards the end colour).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& v);

    bool init() override;
    using LayerColor::initWithColor; // the single-colour forms stay callable, as in cocos2d-x
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& v);

    // The start colour is the node's own colour.
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return getColor(); }
    void setEndColor(const Color3B& color) { _endColor = color; }
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(GLubyte o) { _startOpacity = o; }
    GLubyte getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(GLubyte o) { _endOpacity = o; }
    GLubyte getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& alongVector) { _alongVector = alongVector; }
    const Vec2& getVector() const { return _alongVector; }
    // On (the default), a diagonal vector still reaches the full colours at the corners.
    void setCompressedInterpolation(bool compress) { _compressedInterpolation = compress; }
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    LayerGradient();
    ~LayerGradient() override;

protected:
    void cornerColors(Color4F out[4]) const override;

    Color3B _endColor;
    GLubyte _startOpacity = 255;
    GLubyte _endOpacity = 255;
    Vec2 _alongVector{0, -1};
    bool _compressedInterpolation = true;
};

} // namespace cocos2d
