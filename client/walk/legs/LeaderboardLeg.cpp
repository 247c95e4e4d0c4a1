// The leaderboard from the lobby once the stand-in has answered, its pet tab ("leaderboard.png"),
// then the first pet row's card ("leaderboard-pet.png").
#include "base/CCConsole.h"
#include "features/clan/LeaderboardDialog.h"
#include "lobby/LobbyScene.h"
#include "ui/UIScrollView.h"
#include "walk/Leg.h"

namespace qarn::walk::legs {

namespace {

// An unchecked cast, meant for nodes delivered by the leaderboard scope; any other node type would
// be misread.
leaderboard::LeaderboardDialog* boardOf(cocos2d::Node* node)
{
    return static_cast<leaderboard::LeaderboardDialog*>(node);
}

std::vector<Step> leaderboardSteps()
{
    // One scope serves every step after the opening, so each of them finds the dialog again by
    // name and keeps no pointer to it.
    const Scope board = lobbyChild<leaderboard::LeaderboardDialog>(leaderboard::LeaderboardDialog::kNodeName,
                                                                   "the leaderboard is not open");
    return {
        openDialog([](Ctx& ctx) { ctx.lobby->openLeaderboardDialog(); }, nullptr, {},
                   said("Scripted run opened the leaderboard")),
        waitFor(
            board, [](Ctx&, cocos2d::Node* dialog) { return boardOf(dialog)->replyApplied(); }, Then::SameFrame),
        tap(board, "leaderboard-main-tab-1", "the leaderboard has no pet tab"),
        custom(
            board,
            [](Ctx& ctx, cocos2d::Node* node) {
                leaderboard::LeaderboardDialog* dialog = boardOf(node);
                // Sub-tab 0 is the list that both this step and the last one read; the reference
                // is valid only while the dialog keeps its view data, so it stays inside the step.
                const auto& rows = dialog->viewData().petRowsBySubTab[0];
                // The rows alone would not prove that the tab tap worked, since they are data and
                // not display; the current main tab is checked with them. The test for an empty
                // list must come before rows[0] is read in the log.
                if (dialog->mainTab() != leaderboard::LeaderboardMainTab::Pets || rows.empty())
                    return ctx.stop("the leaderboard shows no pet board");
                cocos2d::log("Scripted run shows the pet boards: %d rows, the first %s of %s (character %lld)",
                             static_cast<int>(rows.size()), rows[0].pet.name.c_str(), rows[0].ownerName.c_str(),
                             static_cast<long long>(rows[0].ownerCharacterId));
                return true;
            },
            Then::NextFrame, "leaderboard.png"),
        tap(board, "leaderboard-pet-slot-touch", "the first pet row has no slot to tap", Then::Settle, {},
            [](cocos2d::Node* dialog) -> cocos2d::Node* { return boardOf(dialog)->list(); }),
        custom(
            board,
            [](Ctx& ctx, cocos2d::Node* node) {
                leaderboard::LeaderboardDialog* dialog = boardOf(node);
                // The card has to be there by now, because the tap before it was left to settle. A
                // missing one therefore stops the run instead of being waited for.
                if (!dialog->getChildByName("pet-info-dialog"))
                    return ctx.stop("the pet card did not open");
                // The name comes from the first row of the board's data, not from the card itself.
                // Reading index 0 relies on the earlier step having found the list filled.
                cocos2d::log("Scripted run opened the pet card of %s",
                             dialog->viewData().petRowsBySubTab[0][0].pet.name.c_str());
                return true;
            },
            Then::NextFrame, "leaderboard-pet.png"),
    };
}

} // namespace

// Hands over the builder, which is run when the steps are wanted.
void registerLeaderboardLeg() { registerLeg({"leaderboard", "LEADERBOARD", 190, false, leaderboardSteps}); }

} // namespace qarn::walk::legs
