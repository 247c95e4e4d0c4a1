// The duck incubator from the lobby: the profile read again (the walk's bench pets come after the
// lobby's), a pair of bench pets asked for when there is none, the incubator opened as its launcher
// opens it, auto selection and the hatch button tapped through the window, the confirmation's
// button, then "duck-incubator.png" with the reward popup and the coins the hatch left.
#include <algorithm>
#include <cmath>
#include <memory>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/duck-incubator/DuckBatchPlanner.h"
#include "features/duck-incubator/DuckIncubatorDialog.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "ui/UILayout.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The profile's read at the leg's start: under way, read, or refused with its code.
struct DuckProfileRead {
    bool done = false;
    std::string refused;
};

duck_incubator::DuckIncubatorDialog* incubatorOver(LobbyScene* lobby)
{
    lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::DuckIncubator);
    return hosted ? dynamic_cast<duck_incubator::DuckIncubatorDialog*>(hosted->dialogNode()) : nullptr;
}

Scope inIncubator()
{
    return {[](Ctx& ctx) -> cocos2d::Node* { return incubatorOver(ctx.lobby); }, "the duck incubator is not shown"};
}

// Whether the lobby's character has two pets of one rank outside the formation and unequipped, the
// pair the incubator's auto selection hatches. What the pair lacks is asked of the admin endpoint in
// the starting pet's template (of the lowest rank: the cheapest hatch).
bool reachBenchPair(Ctx& ctx)
{
    constexpr int32_t kBenchTemplate = 11102;
    constexpr int32_t kBenchRank = 1;
    const network::CharacterProfile& profile = ctx.lobby->profile();
    std::vector<int32_t> ranks;
    for (const auto& pet : profile.pets)
        if (pet.id > 0 && !duck_incubator::isFormationPet(profile, pet) && !duck_incubator::hasEquippedItem(pet))
            ranks.push_back(pet.rankId);
    for (size_t i = 0; i < ranks.size(); ++i)
        if (std::count(ranks.begin() + static_cast<std::ptrdiff_t>(i) + 1, ranks.end(), ranks[i]) > 0)
            return true;
    const int64_t missing = 2 - std::count(ranks.begin(), ranks.end(), kBenchRank);
    ctx.run.askStandIn("/admin/characters/pets",
                       "{\"characterId\":" + std::to_string(profile.id) +
                           ",\"templateId\":" + std::to_string(kBenchTemplate) +
                           ",\"count\":" + std::to_string(missing) + "}",
                       "two pets of one rank outside the formation (" + std::to_string(missing) + " of pet " +
                           std::to_string(kBenchTemplate) + ")");
    ctx.run.refreshProfile();
    return false;
}

std::vector<Step> duckIncubatorSteps()
{
    auto read = std::make_shared<DuckProfileRead>();
    return {
        action(
            [read](Ctx&) {
                auto& api = network::GameApiClient::instance();
                api.refreshCharacterProfile(api.session().accountId,
                                            [read](bool ok, const network::CharacterProfile&,
                                                   const network::ApiError& error) {
                                                read->done = ok;
                                                read->refused = ok ? std::string() : error.code;
                                            });
            },
            Then::NextFrame),
        custom([read](Ctx& ctx) {
            if (!read->refused.empty())
                return ctx.stop("the profile could not be read: " + read->refused);
            return read->done;
        }),
        custom(
            [](Ctx& ctx) {
                if (!reachBenchPair(ctx))
                    return false;
                ctx.lobby->openDuckIncubatorDialog();
                lobby::FeatureDialog* hosted = ctx.lobby->keptDialog(LobbyScene::Kept::DuckIncubator);
                if (!incubatorOver(ctx.lobby) || !ctx.lobby->keptDialogOpen(LobbyScene::Kept::DuckIncubator))
                    return ctx.stop("the duck incubator did not open");
                const network::CharacterProfile& profile = network::GameApiClient::instance().session().profile;
                hosted->setProfile(profile);
                ctx.number("coins") = profile.coins;
                cocos2d::log("Scripted run opened the duck incubator from the lobby with %lld coins",
                             static_cast<long long>(ctx.number("coins")));
                return true;
            },
            Then::Settle),
        customOn<duck_incubator::DuckIncubatorDialog>(
            inIncubator(), [](Ctx& ctx, duck_incubator::DuckIncubatorDialog* dialog) {
                if (!dialog->areRulesLoaded())
                    return false;
                return tapNamed(dialog->panelNode(), duck_incubator::DuckIncubatorDialog::kAutoSelectName) ||
                    ctx.stop("the duck incubator has no auto select button");
            }),
        customOn<duck_incubator::DuckIncubatorDialog>(
            inIncubator(),
            [](Ctx& ctx, duck_incubator::DuckIncubatorDialog* dialog) {
                if (!dialog->petSlots()[0] || !dialog->petSlots()[1])
                    return ctx.stop("auto selection found no two pets");
                cocos2d::log("Scripted run auto-selected the pets %lld and %lld, cost %s",
                             static_cast<long long>(dialog->petSlots()[0]),
                             static_cast<long long>(dialog->petSlots()[1]), dialog->costText()->getString().c_str());
                tapCentreThroughWindow(dialog->actionMenuItem());
                return true;
            },
            Then::Settle),
        customOn<duck_incubator::DuckIncubatorDialog>(
            inIncubator(), [](Ctx& ctx, duck_incubator::DuckIncubatorDialog* dialog) {
                if (!tapNamed(dialog->confirmationLayer(), duck_incubator::DuckIncubatorDialog::kConfirmOkName))
                    return ctx.stop("the hatch asked for no confirmation");
                cocos2d::log("Scripted run confirmed the hatch");
                return true;
            }),
        // The popup's pop-in settles before its shot.
        customOn<duck_incubator::DuckIncubatorDialog>(
            inIncubator(),
            [](Ctx& ctx, duck_incubator::DuckIncubatorDialog* dialog) {
                if (!dialog->openRewardReveal() || dialog->isRequestInFlight())
                    return false;
                cocos2d::log("Scripted run sees the duck reward popup; coins %lld -> %lld",
                             static_cast<long long>(ctx.number("coins")),
                             static_cast<long long>(dialog->storedProfile().coins));
                return true;
            },
            Then::Settle),
        // The glow turns for as long as the popup shows: the picture is taken as it stands upright,
        // so that it does not depend on how fast the machine ran the pop-in.
        customOn<duck_incubator::DuckIncubatorDialog>(
            inIncubator(),
            [](Ctx&, duck_incubator::DuckIncubatorDialog* dialog) {
                cocos2d::Node* glow =
                    cocos2d::utils::findChild(dialog->openRewardReveal(), duck_incubator::DuckRewardReveal::kGlowName);
                if (!glow)
                    return true;
                const float turn = std::fmod(glow->getRotation(), 360.f);
                return turn <= 6.f || turn >= 354.f;
            },
            Then::NextFrame, "duck-incubator.png"),
    };
}

} // namespace

void registerDuckIncubatorLeg() { registerLeg({"duck-incubator", "DUCK_INCUBATOR", 50, false, duckIncubatorSteps}); }

} // namespace qarn::walk::legs
