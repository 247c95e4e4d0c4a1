/*
 * Answers whether a launcher is shut from a fixed table with one row per launcher. Each row holds
 * a bit mask over the hosted dialogs and a list of child node names. A query first intersects the
 * mask with the dialogs that are open, then asks the caller's hasChild about each name, and either
 * match blocks.
 */
#include "lobby/LobbyBusyGuards.h"

#include <array>

namespace qarn::lobby {

namespace {

// One character per HostedDialog in declaration order; 'x' blocks.
OpenDialogs row(const char* marks)
{
    // Turns a row's text into its bit mask. "........x........" sets bit 8 alone, which is
    // DuckIncubator. A shorter text leaves the remaining bits clear, and characters beyond the
    // 17th are not read.
    OpenDialogs open;
    for (size_t i = 0; i < open.size() && marks[i] != '\0'; ++i)
        open.set(i, marks[i] == 'x');
    return open;
}

// Columns: guardian, alchemy, quest, profile, activity, mail, chat, ball machine, duck incubator,
// forge, inventory, pet, handbook, exchange, formation, shop, challenge.
const std::array<BusyGuard, static_cast<size_t>(Launcher::Count)>& guards()
{
    // The rows must stand in the order of the Launcher enum: busyGuard indexes by the enum value
    // and does not look at the row's launcher field. A new HostedDialog needs a new column in the
    // same place in each row. Alchemy's own column is '.', and its child name blocks a second
    // opening instead.
    static const std::array<BusyGuard, static_cast<size_t>(Launcher::Count)> kGuards = {{
        {Launcher::Shop, "openShopDialog", row("...xxx.xxxxxxxxxx"), {}},
        {Launcher::Challenge, "openChallengeDialog", row("...xxx.xxxxxxxxxx"), {}},
        {Launcher::TrialTower, "openTrialTowerDialog", row("...xxx.xxxxxxxxxx"), {"trial-tower-dialog"}},
        {Launcher::Activity, "openActivityDialog", row("...xxx.xxxxxxxx.."), {}},
        {Launcher::Mail, "openMailDialog", row("...xxx.xxxxxxxx.."), {}},
        {Launcher::Inventory, "openInventoryDialog", row("...xxx.xxxxxx.x.."), {}},
        {Launcher::Pet, "openPetDialog", row("...xxx.xxxxxx.x.."), {}},
        {Launcher::EquipmentForge, "openEquipmentForgeDialog", row("...xxx.xxxxx..x.."), {}},
        {Launcher::PetFormation, "openPetFormationDialog", row("...x...xxxxxx.x.."), {}},
        {Launcher::BallMachine, "openBallMachineDialog", row("...x...xx.xxx.x.."), {}},
        {Launcher::DuckIncubator, "openDuckIncubatorDialog", row("........x........"), {}},
        {Launcher::PetHandbook, "openPetHandbookDialog", row("............x...."), {}},
        {Launcher::PetExchange, "openPetExchangeDialog", row(".............x..."), {}},
        {Launcher::Quest, "openQuestDialog", row("xxxxxxxxxxxxxxxxx"), {}},
        {Launcher::Guardian, "openGuardianDialog", row("xxxxxxxxxxxxxxxxx"), {}},
        {Launcher::Alchemy, "openAlchemyDialog", row("x.xxxxxxxxxxxxxxx"), {"alchemy-dialog"}},
        {Launcher::SevenDayEvent,
         "openSevenDayEventDialog",
         row("xxxxxxxxxxxxxxxxx"),
         {"seven-day-event-dialog", "arena-dialog", "leaderboard-dialog"}},
        {Launcher::Arena,
         "openArenaDialog",
         row("xxxxxxxxxxxxxxxxx"),
         {"clan-dialog", "clan-list-dialog", "arena-dialog", "leaderboard-dialog", "seven-day-event-dialog"}},
        {Launcher::Leaderboard,
         "openLeaderboardDialog",
         row("xxxxxxxxxxxxxxxxx"),
         {"leaderboard-dialog", "clan-dialog", "clan-list-dialog", "arena-dialog", "seven-day-event-dialog",
          "trial-tower-dialog", "account-wallet-dialog"}},
        {Launcher::Clan,
         "openClanListDialog",
         row("xxxxxxxxxxxxxxxxx"),
         {"clan-dialog", "clan-list-dialog", "arena-dialog", "leaderboard-dialog", "seven-day-event-dialog"}},
        {Launcher::Wallet, "openWalletDialog", row("................."), {"account-wallet-dialog"}},
        {Launcher::LevelUpPreview,
         "openCharacterLevelUpPreview",
         row("................."),
         {"character-level-up-preview"}},
        {Launcher::Chat, "openChatDialog", row("...xxxxxxxxxxxxxx"), {}},
    }};
    return kGuards;
}

} // namespace

// The launcher must be a real entry, as Launcher::Count would index past the end of the table.
const BusyGuard& busyGuard(Launcher launcher) { return guards()[static_cast<size_t>(launcher)]; }

bool launcherBusy(Launcher launcher, const OpenDialogs& open, const std::function<bool(const char* name)>& hasChild)
{
    const BusyGuard& guard = busyGuard(launcher);
    if ((guard.blockedBy & open).any())
        return true;
    // Without hasChild the names are not checked, and Wallet and LevelUpPreview, whose masks are
    // empty, then never count as busy.
    if (hasChild) {
        for (const char* name : guard.blockingChildren)
            if (hasChild(name))
                return true;
    }
    return false;
}

} // namespace qarn::lobby
