#pragma once
// What watches or replaces the boot scene's hand-over to the home scene.
//
// - `loginScene`: makes the scene the boot fades to in place of `HomeScene::createScene()` (tests:
//   a stand-in scene, or none at all, which the boot reports as a failed preload with a retry);
//   empty: the home scene.
// - `reached`: told once the boot scene hands over (scripted runs and tests watch it).
#include <functional>

namespace cocos2d {
class Scene;
}

namespace qarn::scenes {

struct SceneHandOver {
    std::function<cocos2d::Scene*()> loginScene;
    std::function<void()> reached;

    static SceneHandOver& instance()
    {
        static SceneHandOver s_handOver;
        return s_handOver;
    }
};

} // namespace qarn::scenes
