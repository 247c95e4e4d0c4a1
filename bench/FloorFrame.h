#pragma once
// The floor's frame for benchmarks that draw a mirrored tree (bench/NodeMirror.h): what the
// director's frame does to draw, for a scene it does not run, and no game logic.
#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"
#include "renderer/CCRenderer.h"

namespace qarn::bench {

inline void floorFrame(cocos2d::Scene* scene)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Renderer* renderer = director->getRenderer();
    cocos2d::GLView* view = director->getOpenGLView();
    view->pollEvents();
    renderer->clear();
    director->pushMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    renderer->clearDrawStats();
    view->renderScene(scene, renderer);
    renderer->render();
    director->popMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    view->swapBuffers();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace qarn::bench
