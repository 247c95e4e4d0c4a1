// With the character above its pets' level (a pet at its character's level takes no experience),
// the pet screen's upgrade tab from the HUD's launcher, the 1801 card tapped through the window,
// then "pet-upgrade.png" once the use's reply and its bar animation are done.
#include <algorithm>

#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/pet/PetDialog.h"
#include "lobby/LobbyScene.h"
#include "walk/Leg.h"
#include "walk/PetScreen.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Feeds one experience card to the selected pet and logs the effect. A first step raises the
// character's level, then fromPetScreen's steps open the screen, and the two steps here tap the
// card and wait for the result. The pet's experience and the card's count are saved in the context
// before the tap, since the reply and the animation change them.
constexpr int32_t kUpgradeLegCard = 1801;

// Reads the count from the card's label as shown on screen, with "?" when the tab has no label for
// the card.
std::string upgradeCardText(pet::PetDialog* screen)
{
    const auto found = screen->expQuantities().find(kUpgradeLegCard);
    return found == screen->expQuantities().end() ? std::string("?") : found->second->getString();
}

// Minus one marks that no pet is selected, which keeps it apart from a pet with 0 experience.
int64_t upgradePetExp(pet::PetDialog* screen) { return screen->selectedPet() ? screen->selectedPet()->info.exp : -1; }

std::vector<Step> petUpgradeSteps()
{
    std::vector<Step> steps = fromPetScreen({
        custom([](Ctx& ctx) {
            pet::PetDialog* screen = petScreenOver(ctx.lobby);
            if (!screen || !screen->isVisible())
                return ctx.stop("the pet screen did not open from the HUD");
            // The tab is selected before the values are read and the card is tapped, as both the
            // count and the card belong to it.
            screen->selectTab(pet::PetDialog::Upgrade);
            ctx.number("exp") = upgradePetExp(screen);
            ctx.text("card") = upgradeCardText(screen);
            cocos2d::log("Scripted run opened the pet upgrade tab: pet %lld, exp %lld, 1801 x %s",
                         static_cast<long long>(screen->currentPetId()), static_cast<long long>(ctx.number("exp")),
                         ctx.text("card").c_str());
            return tapNamed(screen, "pet-exp-card-" + std::to_string(kUpgradeLegCard)) ||
                ctx.stop("the upgrade tab has no 1801 card");
        }),
        custom(
            [](Ctx& ctx) {
                pet::PetDialog* screen = petScreenOver(ctx.lobby);
                // The reply and the bar's animation end at different times, so all of these states
                // must be over before the picture is taken.
                if (!screen || screen->isBusy() || screen->expInFlight() || screen->expAnimating())
                    return false;
                cocos2d::log("Scripted run fed pet %lld with 1801: exp %lld -> %lld, card %s -> %s",
                             static_cast<long long>(screen->currentPetId()), static_cast<long long>(ctx.number("exp")),
                             static_cast<long long>(upgradePetExp(screen)), ctx.text("card").c_str(),
                             upgradeCardText(screen).c_str());
                return true;
            },
            Then::NextFrame, "pet-upgrade.png"),
    });
    // First the character above its pets' level.
    steps.insert(steps.begin(), custom([](Ctx& ctx) {
                     // Pets at levels 3, 7 and 5 give 7, so the character is brought to 8; without
                     // pets the target is 1.
                     int32_t highest = 0;
                     for (const network::CharacterPet& pet : ctx.lobby->profile().pets)
                         highest = std::max(highest, pet.info.level);
                     // If a level-up preview had to be closed, the step returns false and
                     // reachLevel waits for a later try, when no preview is left to close.
                     return !ctx.run.closeLevelUpPreview(ctx.lobby) && ctx.run.reachLevel(ctx.lobby, highest + 1);
                 }));
    // The level step was inserted at the front, so it runs ahead of the steps that open the pet
    // screen.
    return steps;
}

} // namespace

void registerPetUpgradeLeg() { registerLeg({"pet-upgrade", "PET_UPGRADE", 120, false, petUpgradeSteps}); }

} // namespace qarn::walk::legs
