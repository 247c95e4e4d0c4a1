#pragma once
// Which lobby launchers stay shut while which dialogs are open: one row per launcher naming the
// open dialogs and the scene children that block it. A blocked launcher does nothing and says
// nothing. The rows are deliberately one-directional (the shop opens over the quest dialog, the
// quest dialog never over the shop).
#include <bitset>
#include <cstddef>
#include <functional>
#include <vector>

namespace qarn::lobby {

// The dialogs whose being open blocks launchers (the profile counts while it exists).
enum class HostedDialog : size_t {
    Guardian,
    Alchemy,
    Quest,
    Profile,
    Activity,
    Mail,
    Chat,
    BallMachine,
    DuckIncubator,
    EquipmentForge,
    Inventory,
    Pet,
    PetHandbook,
    PetExchange,
    PetFormation,
    Shop,
    Challenge,
    Count
};

enum class Launcher : size_t {
    Shop,
    Challenge,
    TrialTower,
    Activity,
    Mail,
    Inventory,
    Pet,
    EquipmentForge,
    PetFormation,
    BallMachine,
    DuckIncubator,
    PetHandbook,
    PetExchange,
    Quest,
    Guardian,
    Alchemy,
    SevenDayEvent,
    Arena,
    Leaderboard,
    Clan,
    Wallet,
    LevelUpPreview,
    Chat,
    Count
};

using OpenDialogs = std::bitset<static_cast<size_t>(HostedDialog::Count)>;

struct BusyGuard {
    Launcher launcher;
    const char* name; // the launcher's member name, for messages
    OpenDialogs blockedBy;
    std::vector<const char*> blockingChildren;
};

const BusyGuard& busyGuard(Launcher launcher);
// True when the launcher must do nothing: a listed dialog is open or a listed child is present.
bool launcherBusy(Launcher launcher, const OpenDialogs& open, const std::function<bool(const char* name)>& hasChild);

inline void setOpen(OpenDialogs& open, HostedDialog dialog, bool value = true)
{
    open.set(static_cast<size_t>(dialog), value);
}

} // namespace qarn::lobby
