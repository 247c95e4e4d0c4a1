// The pet handbook from the lobby, its fire tab tapped ("pet-handbook.png"), then a card's preview
// once the stand-in's stats are in ("pet-handbook-preview.png").
#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "lobby/LobbyScene.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Opens the handbook, switches its tab, and opens one card's preview, finding each control by a
// node name built from the ids below. The opening and the taps stop the walk when their target is
// missing. The preview loads on its own time, so its step polls until either a stat label or a
// retry button appears.
constexpr int32_t kHandbookLegTab = 2;
constexpr int32_t kHandbookLegPet = 51230;

// Gives null both when no node has the name and when the node is not a label, so callers make one
// test for either case.
cocos2d::Label* handbookLabel(LobbyScene* lobby, const char* name)
{
    return dynamic_cast<cocos2d::Label*>(cocos2d::utils::findChild(lobby, name));
}

std::vector<Step> handbookSteps()
{
    const Scope lobby = inLobby();
    return {
        openDialog([](Ctx& ctx) { ctx.lobby->openPetHandbookDialog(); },
                   [](Ctx& ctx) { return ctx.lobby->keptDialogOpen(LobbyScene::Kept::PetHandbook); },
                   "the pet handbook did not open", said("Scripted run opened the pet handbook")),
        tap(lobby, "handbook-tab-" + std::to_string(kHandbookLegTab),
            "the pet handbook has no tab " + std::to_string(kHandbookLegTab)),
        shot("pet-handbook.png"),
        tap(lobby, "handbook-pet-open-" + std::to_string(kHandbookLegPet),
            "the pet handbook shows no card " + std::to_string(kHandbookLegPet), Then::NextFrame,
            said("Scripted run tapped the handbook card " + std::to_string(kHandbookLegPet))),
        custom(
            [](Ctx& ctx) {
                // The retry button is the sign of a failed load. Testing it before the stat ends
                // the walk with a reason instead of leaving it to wait for a label.
                if (cocos2d::utils::findChild(ctx.lobby, "handbook-preview-retry")) {
                    cocos2d::Label* status = handbookLabel(ctx.lobby, "handbook-preview-status");
                    // The status label may be missing, in which case the message ends after the
                    // colon.
                    return ctx.stop("the handbook preview failed: " + (status ? status->getString() : std::string()));
                }
                cocos2d::Label* hp = handbookLabel(ctx.lobby, "handbook-preview-stat-0");
                // The first stat's label stands for the loaded preview; until it exists the step
                // is tried again.
                if (!hp)
                    return false;
                cocos2d::log("Scripted run shows the handbook preview of %d: HP %s", kHandbookLegPet,
                             hp->getString().c_str());
                return true;
            },
            Then::Settle),
        shot("pet-handbook-preview.png"),
    };
}

} // namespace

void registerPetHandbookLeg() { registerLeg({"pet-handbook", "PET_HANDBOOK", 10, false, handbookSteps}); }

} // namespace qarn::walk::legs
