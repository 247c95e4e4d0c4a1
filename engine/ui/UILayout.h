#pragma once
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGroupCommand.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class DrawNode;
class LayerColor;
class LayerGradient;

namespace ui {

// A widget container: anchor (0,0), a size set by hand, an optional background colour (solid or
// gradient) and optional clipping of its children to its rectangle (stencil or scissor). Children
// outside a clipping layout's rectangle take no touches there.
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _cColor; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    virtual void setClippingEnabled(bool enabled);
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    // The rectangle children are clipped to, in world space (the intersection with clipping
    // layouts around this one).
    Rect getClippingRect();

    // Layout types other than ABSOLUTE are arranged by subclasses (ListView).
    virtual void setLayoutType(Type type) { _layoutType = type; }
    virtual Type getLayoutType() const { return _layoutType; }

    using Widget::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    virtual void forceDoLayout();
    void requestDoLayout() { _doLayoutDirty = true; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

    Layout();
    ~Layout() override;
    bool init() override;

protected:
    void onSizeChanged() override;
    virtual void doLayout() { }
    // Draw background and children clipped to the content rectangle.
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    static bool isUprightRectangle(const Mat4& modelView);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // The children between the commands that set and restore the scissor box of the layout.
    void visitChildrenInScissorBox(Renderer* renderer, uint32_t flags);
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    void addBackGroundColorRenderer();
    void removeBackGroundColorRenderer();
    void updateBackGroundRendererColor();
    void updateBackGroundRendererSize();

    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    Type _layoutType = Type::ABSOLUTE;
    bool _doLayoutDirty = true;

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _cColor{255, 255, 255};
    Color3B _gStartColor{255, 255, 255};
    Color3B _gEndColor{255, 255, 255};
    Vec2 _alongVector{0.0f, -1.0f};
    GLubyte _cOpacity = 255;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;

    class StencilClipper;
    StencilClipper* _stencilClipper = nullptr;
    DrawNode* _clippingStencil = nullptr;
    bool _clippingStencilDirty = true;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    // Model-view of the last visit; the scissor box is worked out from it when the renderer runs.
    Mat4 _scissorTransform;
    bool _scissorOldState = false;
    int _scissorOldBox[4] = {0, 0, 0, 0};

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Layout);
};

} // namespace ui
} // namespace cocos2d
