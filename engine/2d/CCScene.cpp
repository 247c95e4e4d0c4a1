/*
 * Makes the root node of a scene, sized to the director's window unless a size is given, and draws
 * it by visiting the tree so that nodes queue commands, then letting the renderer run them.
 */
#include "2d/CCScene.h"

#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene() = default;

Scene* Scene::create()
{
    auto* ret = new (std::nothrow) Scene();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

Scene* Scene::createWithSize(const Size& size)
{
    auto* ret = new (std::nothrow) Scene();
    return cocos2d::detail::finishCreate(ret, ret && ret->initWithSize(size));
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    return true;
}

std::string Scene::getDescription() const { return StringUtils::format("<Scene | tag = %d>", _tag); }

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4*)
{
    // A root has no parent whose change it must follow, so the parent flags start at 0.
    visit(renderer, eyeTransform, 0);
    renderer->render();
}

} // namespace cocos2d
