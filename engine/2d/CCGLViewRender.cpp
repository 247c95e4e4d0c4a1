// GLView::renderScene draws a scene, so it is built with the scene graph rather than with the view.
#include "platform/CCGLView.h"

#include "2d/CCScene.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

void GLView::renderScene(Scene* scene, Renderer* renderer)
{
    if (scene)
        scene->render(renderer, Mat4::IDENTITY, nullptr);
}

} // namespace cocos2d
