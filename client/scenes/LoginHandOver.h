#pragma once
// Where a successful login goes on to: the loading scene for an account with a character,
// character creation for one without. An empty factory means the real scene
// (`LoadingScene::createScene(profile)`, `SelectCharacterScene::createScene(accountId, name)`);
// tests put stand-ins here. A factory that makes no scene keeps the login on the form with its
// dialog.
#include <cstdint>
#include <functional>
#include <string>

namespace cocos2d {
class Scene;
}

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::home {

struct LoginHandOver {
    std::function<cocos2d::Scene*(const network::CharacterProfile& profile)> loadingScene;
    std::function<cocos2d::Scene*(int64_t accountId, const std::string& name)> characterCreation;

    // Game thread only.
    static LoginHandOver& instance();
};

} // namespace qarn::home
