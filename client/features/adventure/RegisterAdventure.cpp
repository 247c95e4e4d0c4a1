// Puts the adventure's reward grid and item source dialog in client/ui's presenter registry, through
// which the shared reward presentation and the item information dialog open them, and the adventure
// scene under the lobby's "adventure" key.
#include "AdventureScene.h"
#include "ItemSourceDialog.h"
#include "SweepRewardDialog.h"
#include "lobby/FeatureDialogRegistry.h"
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
    lobby::FeatureDialogRegistry::instance().registerScene(
        lobby::feature::kAdventure,
        [](const network::CharacterProfile& profile, bool elite, bool fromQuest) -> cocos2d::Scene* {
            AdventureScene* scene = AdventureScene::createScene(profile);
            if (scene && fromQuest)
                scene->setQuestDestination(elite);
            return scene;
        });
}

} // namespace qarn::features
