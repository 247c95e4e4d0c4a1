// The pet screen from its launcher, equip-all tapped through the window (the start pieces stay, the
// pet's power rises), then the bloodline tab, the row of the fate "Đồng Hành" and the popup's
// activation; "pet-fates.png" once the toast shows.
#include <algorithm>
#include <memory>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUtils.h"
#include "features/pet/PetDialog.h"
#include "lobby/LobbyScene.h"
#include "ui/GameNotification.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

constexpr int kFatesLegFate = 1;

pet::PetDialog* fatesScreenOver(LobbyScene* lobby)
{
    return dynamic_cast<pet::PetDialog*>(cocos2d::utils::findChild(lobby, pet::PetDialog::kNodeName));
}

std::string wornBy(const network::CharacterPet& pet)
{
    std::string out;
    for (const network::CharacterPetEquipmentSlot& slot : pet.itemBody)
        if (slot.templateId > 0)
            out += (out.empty() ? "" : ",") + std::to_string(slot.templateId);
    return out;
}

struct FatesLegBefore {
    int64_t power = 0;
    int64_t coins = 0;
};

std::vector<Step> petFatesSteps()
{
    auto before = std::make_shared<FatesLegBefore>();
    return {
        closeStaminaPrompt(),
        openLauncher("pets", nullptr, {}, {}),
        custom([before](Ctx& ctx) {
            pet::PetDialog* screen = fatesScreenOver(ctx.lobby);
            const network::CharacterPet* pet = screen ? screen->selectedPet() : nullptr;
            if (!screen || !screen->isVisible() || !pet)
                return ctx.stop("the pet screen did not open");
            before->power = pet->info.power;
            if (!tapNamed(screen, "pet-equip-all"))
                return ctx.stop("the pet screen has no equip-all button");
            cocos2d::log("Scripted run tapped equip-all for pet %lld wearing %s", static_cast<long long>(pet->id),
                         wornBy(*pet).c_str());
            return true;
        }),
        custom(
            [before](Ctx& ctx) {
                pet::PetDialog* screen = fatesScreenOver(ctx.lobby);
                const network::CharacterPet* pet = screen ? screen->selectedPet() : nullptr;
                if (!screen || screen->isBusy() || !pet)
                    return false;
                cocos2d::log("Scripted run dressed pet %lld: wearing %s, power %lld -> %lld",
                             static_cast<long long>(pet->id), wornBy(*pet).c_str(),
                             static_cast<long long>(before->power), static_cast<long long>(pet->info.power));
                before->coins = screen->currentProfile().coins;
                screen->selectTab(pet::PetDialog::Bloodline);
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                pet::PetDialog* screen = fatesScreenOver(ctx.lobby);
                return (screen && tapNamed(screen->detail(), "pet-bloodline-action-" + std::to_string(kFatesLegFate))) ||
                       ctx.stop("the bloodline tab has no row for fate " + std::to_string(kFatesLegFate));
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            pet::PetDialog* screen = fatesScreenOver(ctx.lobby);
            cocos2d::Node* popup = screen ? screen->getChildByName(pet::PetDialog::kFateDialogName) : nullptr;
            if (!popup || !tapNamed(popup, pet::PetDialog::kFateActionName))
                return ctx.stop("the fate popup did not open");
            cocos2d::log("Scripted run asked to activate fate %d", kFatesLegFate);
            return true;
        }),
        custom(
            [before](Ctx& ctx) {
                pet::PetDialog* screen = fatesScreenOver(ctx.lobby);
                const network::CharacterPet* pet = screen ? screen->selectedPet() : nullptr;
                if (!screen || screen->isBusy() || !pet)
                    return false;
                const std::string toast = textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                                                          ui::GameNotification::kNodeName),
                                                      "huyết thống");
                if (toast.empty())
                    return false;
                const auto fate = std::find_if(pet->fates.begin(), pet->fates.end(),
                                               [](const network::CharacterPetFate& f) { return f.id == kFatesLegFate; });
                cocos2d::log("Scripted run activated fate %d (%s): coins %lld -> %lld; %s", kFatesLegFate,
                             fate != pet->fates.end() && fate->active ? "active" : "not active",
                             static_cast<long long>(before->coins),
                             static_cast<long long>(screen->currentProfile().coins), toast.c_str());
                return true;
            },
            Then::NextFrame, "pet-fates.png"),
    };
}

} // namespace

void registerPetFatesLeg()
{
    registerLeg({"pet-fates", "QARN_SCRIPTED_RUN_PET_FATES", 110, false, petFatesSteps});
}

} // namespace qarn::walk::legs
