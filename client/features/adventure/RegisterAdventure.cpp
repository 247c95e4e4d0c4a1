// Puts the adventure's reward grid and item source dialog in client/ui's presenter registry, through
// which the shared reward presentation and the item information dialog open them.
#include "ItemSourceDialog.h"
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
    presenters.itemSource = [](const network::CharacterProfile& profile, const ui::ItemInfoData& item,
                               const std::vector<network::AdventureItemSource>& sources, const std::string& notice,
                               std::function<void()> onClose) -> ui::PresentedPopup {
        ui::PresentedPopup popup;
        adventure::ItemSourceDialog* dialog =
            adventure::ItemSourceDialog::create(profile, item, sources, notice, std::move(onClose));
        if (dialog) {
            popup.node = dialog;
            popup.present = [dialog] { dialog->present(); };
        }
        return popup;
    };
}

} // namespace qarn::features
