#pragma once

// The application's feature registration for one test: it fills process-wide hooks (the lobby's
// dialog factories, the popup presenters, the bag's sub-dialogs, the friend notice and the arena
// card's friend hook), which this puts back as they were, so a later test in the same program sees
// none of them.
#include "app/FeatureRegistrations.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/inventory/InventoryDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "network/realtime/GatewayRealtimeSession.h"
#include "ui/PopupPresenters.h"

namespace qarn::test {

class RegisteredFeatures {
public:
    RegisteredFeatures()
        : _presenters(ui::popupPresenters())
        , _subDialogs(inventory::inventorySubDialogs())
        , _friendNotice(network::GatewayRealtimeSession::friendNoticeHook())
        , _friendHook(arena::characterFriendHook())
    {
        app::registerFeatures();
    }
    ~RegisteredFeatures()
    {
        lobby::FeatureDialogRegistry::instance().clear();
        ui::popupPresenters() = _presenters;
        inventory::inventorySubDialogs() = _subDialogs;
        network::GatewayRealtimeSession::friendNoticeHook() = _friendNotice;
        arena::characterFriendHook() = _friendHook;
    }
    RegisteredFeatures(const RegisteredFeatures&) = delete;
    RegisteredFeatures& operator=(const RegisteredFeatures&) = delete;

private:
    ui::PopupPresenters _presenters;
    inventory::InventorySubDialogs _subDialogs;
    network::GatewayRealtimeSession::FriendNotice _friendNotice;
    arena::CharacterFriendHook _friendHook;
};

} // namespace qarn::test
