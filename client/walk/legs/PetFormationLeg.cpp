// The formation editor, its second battle slot emptied and the unplaced pet placed through the
// window ("pet-formation.png"), the close that saves it and the lobby's new power; then the fragment
// exchange, the summon of the pet whose fragments the start set holds, and its reveal
// ("pet-exchange-reveal.png").
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/pet-details/PetFormationDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The summoned pet: its fragments are in the start set.
constexpr int32_t kFormationLegSummonedPet = 31110;

// The editor is the first child of the kept dialog's node, not the node itself. Gives null when no
// dialog is kept, its node is missing or childless, or that child has another type, so callers
// must test the result.
petformation::PetFormationDialog* formationEditorOver(LobbyScene* lobby)
{
    lobby::FeatureDialog* kept = lobby->keptDialog(LobbyScene::Kept::PetFormation);
    return kept && kept->dialogNode() && !kept->dialogNode()->getChildren().empty()
        ? dynamic_cast<petformation::PetFormationDialog*>(kept->dialogNode()->getChildren().at(0))
        : nullptr;
}

std::vector<Step> petFormationSteps()
{
    return {
        remember("power", [](Ctx& ctx) { return ctx.lobby->profile().power; }),
        openDialog([](Ctx& ctx) { ctx.lobby->openPetFormationDialog(); },
                   [](Ctx& ctx) { return ctx.lobby->keptDialogOpen(LobbyScene::Kept::PetFormation); },
                   "the pet formation did not open",
                   [](Ctx& ctx) {
                       return "Scripted run opened the pet formation with power " + std::to_string(ctx.number("power"));
                   }),
        custom(
            [](Ctx& ctx) {
                petformation::PetFormationDialog* editor = formationEditorOver(ctx.lobby);
                // Index 1 is the second slot. The pet's id has to be noted before the tap empties
                // the slot, since the next step must tell this pet from the ones that were
                // unplaced all along.
                ctx.number("removed") = editor ? editor->battleSlots().at(1) : 0;
                return (editor && tapNamed(ctx.lobby, "pet-formation-battle-slot-1")) ||
                    ctx.stop("the pet formation has no second battle slot");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                petformation::PetFormationDialog* editor = formationEditorOver(ctx.lobby);
                // No editor means the step is tried again, whereas an editor without a suitable
                // pet stops the walk below.
                if (!editor)
                    return false;
                // A reference into the context's numbers, so assigning it also keeps the id for
                // the log line after the close. Zero stands for no pet found.
                int64_t& placed = ctx.number("placed");
                for (const network::CharacterPet& pet : editor->profile().pets)
                    if (!editor->containsAssignedPet(pet.id) && pet.id != ctx.number("removed")) {
                        placed = pet.id;
                        break;
                    }
                // Zero is tested first, so no card named after pet 0 is looked for.
                if (!placed || !tapNamed(ctx.lobby, "pet-formation-card-" + std::to_string(placed)))
                    return ctx.stop("the pet formation shows no unplaced pet");
                cocos2d::log("Scripted run placed pet %lld in the formation", static_cast<long long>(placed));
                return true;
            },
            Then::Settle),
        shot("pet-formation.png"),
        tap(inLobby(), "pet-formation-close", "the pet formation has no close button", Then::NextFrame),
        custom(
            [](Ctx& ctx) {
                // The close takes more than one frame to finish, so the new power is read and the
                // exchange opened after the editor is no longer reported open.
                if (ctx.lobby->keptDialogOpen(LobbyScene::Kept::PetFormation))
                    return false;
                cocos2d::log("Scripted run saved the formation with pet %lld: power %lld -> %lld",
                             static_cast<long long>(ctx.number("placed")), static_cast<long long>(ctx.number("power")),
                             static_cast<long long>(ctx.lobby->profile().power));
                // Opened in the same step as the log, which is fine because a step that got this
                // far returns true or stops and does not open the exchange twice.
                ctx.lobby->openPetExchangeDialog();
                return ctx.lobby->keptDialogOpen(LobbyScene::Kept::PetExchange) ||
                    ctx.stop("the pet exchange did not open");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                cocos2d::Node* cell = cocos2d::utils::findChild(
                    ctx.lobby, "pet-exchange-cell-" + std::to_string(kFormationLegSummonedPet));
                // Searched inside the cell and not from the lobby, so the button found belongs to
                // this pet even if other cells use the same button name.
                cocos2d::Node* summon = cell ? cocos2d::utils::findChild(cell, "pet-exchange-summon") : nullptr;
                if (!summon)
                    return ctx.stop("the pet exchange shows no pet " + std::to_string(kFormationLegSummonedPet));
                tapCentreThroughWindow(summon);
                return true;
            },
            Then::Settle),
        tap(inLobby(), "pet-exchange-confirm-button", "the pet exchange asked for no confirmation", Then::NextFrame,
            said("Scripted run confirmed the summon of pet " + std::to_string(kFormationLegSummonedPet))),
        inAnyScene(custom(
            [](Ctx& ctx) {
                auto* reveal = dynamic_cast<ballmachine::BallMachineRewardDialog*>(ctx.scene);
                // Waits for both the scene change and settled(), so the picture is not taken
                // halfway through the transition.
                if (!reveal || !settled())
                    return false;
                cocos2d::log("Scripted run sees the summoned pet %d revealed",
                             reveal->currentOptions().primaryReward.petTemplateId);
                return true;
            },
            Then::Settle, "pet-exchange-reveal.png")),
    };
}

} // namespace

void registerPetFormationLeg()
{
    // The leg ends in the reveal scene, so the registration also hands over a test for that
    // scene's type.
    registerLeg({"pet-formation", "PET_FORMATION", 30, false, petFormationSteps,
                 isScene<ballmachine::BallMachineRewardDialog>});
}

} // namespace qarn::walk::legs
