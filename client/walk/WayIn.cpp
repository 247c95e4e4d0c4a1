#include "walk/WayIn.h"

#include <string>

#include "2d/CCLabel.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/SelectCharacterScene.h"
#include "ui/UITextField.h"
#include "walk/Run.h"

namespace qarn::walk {

namespace {

// What holds on every step of the way in while its scene shows: the home scene settled, its notice
// closed and a refused login a stop; a failed loading a stop. False: the step waits.
bool wayInClear(Ctx& ctx)
{
    if (auto* home = dynamic_cast<HomeScene*>(ctx.scene)) {
        if (!settled())
            return false;
        if (home->loginErrorDialog())
            return ctx.stop(ctx.run.walkAccount + ": the login was turned away");
        if (home->noticeRoot()) {
            home->closeNotice(nullptr);
            ctx.run.waitUntil = Clock::now() + kSettle;
            return false;
        }
    }
    if (auto* loading = dynamic_cast<LoadingScene*>(ctx.scene); loading && loading->failed())
        return ctx.stop(loading->view().statusLabel ? loading->view().statusLabel->getString() : "loading");
    return true;
}

// A step of the way in, acting in the scene `SceneType` once the way is clear.
template <typename SceneType>
Step wayInStep(std::function<bool(Ctx&, SceneType*)> act, Then then = Then::NextFrame, std::string shotFile = {})
{
    return inAnyScene(custom(
        [act = std::move(act)](Ctx& ctx) {
            auto* scene = dynamic_cast<SceneType*>(ctx.scene);
            return wayInClear(ctx) && scene && act(ctx, scene);
        },
        then, std::move(shotFile)));
}

// A step that only takes its picture.
bool wayInPicture(Ctx&, cocos2d::Scene*) { return true; }

std::vector<Step> wayInSteps()
{
    return {
        wayInStep<HomeScene>(wayInPicture, Then::NextFrame, "home.png"),
        wayInStep<HomeScene>(
            [](Ctx& ctx, HomeScene* home) {
                const std::string password = "matkhau!9";
                const std::string account = ctx.run.walkAccount;
                const std::string values[] = {account, password, password, account + "@mail.vn", "0912345678"};
                home->openRegisterDialog();
                for (int i = 0; i < HomeScene::kRegisterFieldCount; ++i)
                    if (auto* field = home->registerField(i))
                        field->setString(values[i]);
                return true;
            },
            Then::Settle),
        wayInStep<HomeScene>(wayInPicture, Then::NextFrame, "register.png"),
        wayInStep<HomeScene>([](Ctx&, HomeScene* home) {
            home->submitRegistration();
            return true;
        }),
        wayInStep<HomeScene>([](Ctx& ctx, HomeScene* home) {
            if (home->registrationBusy())
                return false;
            if (home->registerDialog())
                return ctx.stop(home->registerErrorLabel() ? home->registerErrorLabel()->getString() : "registration");
            home->submitLogin(nullptr);
            return true;
        }),
        // The walk's own name, not one of the creation screen's random names.
        wayInStep<SelectCharacterScene>(
            [](Ctx& ctx, SelectCharacterScene* creation) {
                if (!settled())
                    return false;
                creation->updateSelection(SelectCharacterScene::Gender::Female);
                if (auto* field = creation->nameField())
                    field->setString(ctx.run.walkCharacter);
                return true;
            },
            Then::NextFrame, "create-character.png"),
        wayInStep<SelectCharacterScene>([](Ctx&, SelectCharacterScene* creation) {
            creation->submitSelection();
            return true;
        }),
        // The bar half full; a loading that handed over before it was seen so is not waited for.
        inAnyScene(custom([](Ctx& ctx) {
            if (!wayInClear(ctx))
                return false;
            if (ctx.lobby)
                return true;
            auto* loading = dynamic_cast<LoadingScene*>(ctx.scene);
            if (!loading || loading->displayPercent() < 50.f)
                return false;
            ctx.run.pendingShot = "loading.png";
            return true;
        })),
        inAnyScene(custom([](Ctx& ctx) { return wayInClear(ctx) && ctx.lobby; }, Then::Settle, "lobby-hand-over.png")),
    };
}

bool wayInOwns(cocos2d::Scene* scene)
{
    return isScene<HomeScene>(scene) || isScene<SelectCharacterScene>(scene) || isScene<LoadingScene>(scene);
}

} // namespace

const Leg& handOverLeg()
{
    static const Leg s_leg{
        "hand-over", "", 0, false, [] { return std::vector<Step>{inAnyScene(shot("hand-over.png"))}; },
        [](cocos2d::Scene*) { return true; }};
    return s_leg;
}

const Leg& wayInLeg()
{
    static const Leg s_leg{"lobby-hand-over", "", 0, false, wayInSteps, wayInOwns};
    return s_leg;
}

} // namespace qarn::walk
