#pragma once
// Where a successful login goes on to: the loading scene for an account with a character,
// character creation for one without. Those scenes set these factories when they are built
// (`LoadingScene::createScene(profile)`, `SelectCharacterScene::createScene(accountId, name)`);
// an empty factory makes no scene, and the login then stays on the form with its dialog.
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
