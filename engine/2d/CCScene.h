#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

class Renderer;

// Root of a scene graph; fills the window and ignores its anchor for positioning.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    std::string getDescription() const override;
    // Visits the tree and draws what it queued.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection = nullptr);

    Scene();
    ~Scene() override;
    bool init() override;
    bool initWithSize(const Size& size);

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Scene);
};

} // namespace cocos2d
