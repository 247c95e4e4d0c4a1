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
// The bag's first visible slot of the template, tapped through the window; false without one.
bool tapBagSlot(inventory::InventoryDialog* bag, int32_t templateId);
// The open bag, else missing.
Scope inBag(std::string missing);
// The open bag's detail panel (the selected item's buttons), else missing.
Scope bagDetail(std::string missing);

} // namespace qarn::walk
