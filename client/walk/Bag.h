#pragma once
// The lobby's bag, as the legs that work in it find it and tap its slots.
#include <cstdint>
#include <string>

#include "walk/Leg.h"

class LobbyScene;

namespace qarn::inventory {
class InventoryDialog;
}

namespace qarn::walk {

// The lobby's bag while it is open, else null.
inventory::InventoryDialog* openBag(LobbyScene* lobby);
// The open bag's child `name` (a dialog over it), else null; as a `Dialog`, when it is one.
cocos2d::Node* bagChild(LobbyScene* lobby, const std::string& name);
template <typename Dialog>
Dialog* overBag(LobbyScene* lobby, const std::string& name)
{
    return dynamic_cast<Dialog*>(bagChild(lobby, name));
}
// The bag's first visible slot of the template, tapped through the window; false without one.
bool tapBagSlot(inventory::InventoryDialog* bag, int32_t templateId);
// The bag launched from the HUD as its button launches it, the stamina prompt closed first as a
// player would close it (then false, as when the walk stopped); the next step after a settle.
bool launchBag(Ctx& ctx);
// The open bag, else missing.
Scope inBag(std::string missing);
// The open bag's detail panel (the selected item's buttons), else missing.
Scope bagDetail(std::string missing);

} // namespace qarn::walk
