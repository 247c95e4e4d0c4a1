/*
 * Passes a profile with a ready team straight through; otherwise the result is false whether or
 * not a node was there to carry the notice.
 */
#include "battle/BattleEntryGuard.h"

#include "localization/LocalizedText.h"
#include "ui/GameNotification.h"

namespace qarn::battle {

namespace {
}

bool requireReadyBattleTeam(const network::CharacterProfile& profile, cocos2d::Node* node)
{
    if (hasReadyBattleTeam(profile))
        return true;
    if (node != nullptr)
        ui::GameNotification::show(node, localization::localVi[localization::vi::kNoBattleTeam],
                                   ui::GameNotification::Options(ui::GameNotification::Notice, 2.5f, -20.f));
    return false;
}

} // namespace qarn::battle
