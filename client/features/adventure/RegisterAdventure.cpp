// Puts the adventure's reward grid in client/ui's presenter registry, through
// which the shared reward presentation opens it.
#include "SweepRewardDialog.h"
#include "ui/PopupPresenters.h"

namespace qarn::features {

void registerAdventure()
{
    ui::PopupPresenters& presenters = ui::popupPresenters();
    presenters.sweepRewards = [](const std::vector<network::AdventureBattleReward>& rewards,
                                 std::function<void()> onClose, bool withTitleImage,
                                 const std::string& imageName) -> cocos2d::Node* {
        return adventure::SweepRewardDialog::create(rewards, std::move(onClose), withTitleImage, imageName);
    };
}

} // namespace qarn::features
