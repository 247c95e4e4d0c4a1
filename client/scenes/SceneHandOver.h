#pragma once
// Where the boot scene hands over to the login (home) scene. The home scene is built later: until
// it fills `loginScene`, the boot scene stops at its hand-over and logs that it did.
//
// - `loginScene`: makes the home scene; empty while there is none. When it is set and returns null,
//   the boot scene reports a failed preload and offers a retry.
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
