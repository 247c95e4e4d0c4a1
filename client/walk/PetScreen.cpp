/*
 * Finds the pet dialog by its name at any depth under the lobby, and puts the steps that lead to
 * it in front of a leg's own.
 */
#include "walk/PetScreen.h"

#include "base/ccUtils.h"
#include "features/pet/PetDialog.h"
#include "lobby/LobbyScene.h"

namespace qarn::walk {

pet::PetDialog* petScreenOver(LobbyScene* lobby)
{
    return dynamic_cast<pet::PetDialog*>(cocos2d::utils::findChild(lobby, pet::PetDialog::kNodeName));
}

std::vector<Step> fromPetScreen(std::vector<Step> then)
{
    std::vector<Step> steps = {closeStaminaPrompt(), openLauncher("pets", nullptr, {}, {})};
    for (Step& step : then)
        steps.push_back(std::move(step));
    return steps;
}

} // namespace qarn::walk
