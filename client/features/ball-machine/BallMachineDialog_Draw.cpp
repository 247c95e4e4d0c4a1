// The draw: one "ball-machine.spin" request, the spin animation over the machine, then the reward
// reveal scene with its repeat draws and pet storage expansion. The dialog is retained over every
// request; a first draw's hold passes through the animation to the scene's push.
#include "features/ball-machine/BallMachineDialog.h"

#include <memory>

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameNotification.h"

namespace qarn::ballmachine {

// Switches the draw buttons of all machines together, so a pending draw on one machine blocks the
// others too. performSpin turns them off; a failed request, a scene that could not be made or the
// closing of the reveal turns them on again.
void BallMachineDialog::setSpinButtonsEnabled(bool enabled)
{
    for (MachineView& view : machines)
        for (cocos2d::MenuItemSprite* button : view.spinButtons)
            button->setEnabled(enabled);
}

// Shared by first draws and repeat draws. The machine state is replaced whole, while the profile
// changes only when the reply carries a character.
void BallMachineDialog::applySpinResult(const network::BallMachineSpinResult& result)
{
    state = result.state;
    stateLoaded = true;
    freeTimerAccumulator = 0;
    if (onFreeRemaining)
        onFreeRemaining(state.premiumFreeSecondsRemaining);
    if (result.hasCharacter) {
        profile = result.character;
        if (onProfileUpdated)
            onProfileUpdated(profile);
    }
    refreshValues();
}

// Used when a request fails but the client's session already holds a newer profile. Only the
// profile is taken over; the machine state stays as it was.
void BallMachineDialog::takeSessionProfile()
{
    profile = network::GameApiClient::instance().session().profile;
    if (onProfileUpdated)
        onProfileUpdated(profile);
    refreshValues();
}

void BallMachineDialog::performSpin(const std::string& machineId, int32_t count)
{
    // spinInFlight outlasts the request: after a successful draw it stays set through the
    // animation and the reveal, until the reveal's close callback clears it.
    if (closing || spinInFlight)
        return;
    audio::AudioService::instance().playUiClick();
    // Position in machines: "premium" is 1, "legend" is 2, and any other id, "basic" among them,
    // falls to 0.
    const size_t index = machineId == "premium" ? 1 : machineId == "legend" ? 2 : 0;
    spinInFlight = true;
    setSpinButtonsEnabled(false);
    // Keeps the dialog alive until the reply. Each path through the callback gives this hold back
    // once: off stage, failed, or at the end of the animation step.
    retain();
    // Copied before sending, because applySpinResult may replace the profile with one that already
    // lists the pets just drawn, and none of them would then count as new.
    const std::vector<int32_t> collectedBefore = profile.petCollections;
    network::GameApiClient::instance().spinBallMachine(
        profile.accountId, machineId, count,
        [this, machineId, count, index, collectedBefore](bool ok, const network::BallMachineSpinResult& result,
                                                         const network::ApiError& error) {
            if (!isRunning()) {
                release();
                return;
            }
            if (!ok) {
                spinInFlight = false;
                setSpinButtonsEnabled(true);
                // With this error the session profile is taken before the message is shown, so the
                // values on screen are already current beneath it.
                if (error.code == "MUTATION_EXPIRED_RESYNCED")
                    takeSessionProfile();
                const std::string message = error.displayMessage();
                ui::GameNotification::show(
                    this, message.empty() ? localization::localVi[localization::vi::kBallMachineDrawFailed] : message,
                    ui::GameNotification::Options(0, 2.6f, 0.f));
                release();
                return;
            }
            // Has to run before toRewardOptions, which reads the pet count and capacity from the
            // profile updated here.
            applySpinResult(result);
            const RewardDialogOptions options = toRewardOptions(result, machineId, count, profile, collectedBefore);
            // The hold taken before sending passes to the step after the animation.
            playSpinAnimation(index, [this, machineId, count, options] {
                // This step also runs from cleanup, when the dialog has left the stage. No scene
                // is pushed then, but the hold is still released.
                if (isRunning())
                    openReveal(machineId, count, options);
                release();
            });
        });
}

// The done step runs once on every path: at once when the machine, the asset or the player is
// missing, otherwise at the end of the animation or in cleanup. A missing animation therefore
// costs the effect but not the reward.
void BallMachineDialog::playSpinAnimation(size_t machineIndex, std::function<void()> done)
{
    if (machineIndex >= machines.size() || !machines[machineIndex].root) {
        done();
        return;
    }
    std::string error;
    // The asset is fetched once and kept for later draws. A failure leaves the flag false, so the
    // next draw tries again.
    if (!spinAnimationReady) {
        spinAnimationReady = assets::RemoteAssetManager::instance().materializeByLogicalPath(
            kSpinAnimationPath, &spinAnimationAsset, &error);
        if (!spinAnimationReady) {
            cocos2d::log("Ball machine spin animation unavailable (%s): %s", kSpinAnimationPath, error.c_str());
            done();
            return;
        }
    }
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::create(spinAnimationAsset, &error);
    if (!player) {
        cocos2d::log("Ball machine spin animation failed (%s): %s", kSpinAnimationPath, error.c_str());
        done();
        return;
    }
    MachineView& view = machines[machineIndex];
    if (view.spinAnimation)
        view.spinAnimation->removeFromParent();
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    player->setDisplaySize(cocos2d::Size(330, 250));
    player->setPosition(0, 50);
    player->setLoop(false);
    player->setName("ball-machine-spin-animation");
    view.root->addChild(player, 1);
    view.spinAnimation = player;
    if (view.body)
        view.body->setVisible(false);
    // Held in a member and not just in the closure, so cleanup can still run it if the dialog goes
    // away before the animation ends.
    spinAnimationDone = std::move(done);
    player->setCompletionCallback([this, machineIndex, player] {
        // Empty means the step has already been taken, here or by cleanup.
        if (!spinAnimationDone)
            return;
        // Moved out and cleared before the call so it cannot run a second time. A moved-from
        // std::function has no guaranteed content, hence the explicit nullptr.
        std::function<void()> done = std::move(spinAnimationDone);
        spinAnimationDone = nullptr;
        MachineView& shown = machines[machineIndex];
        if (shown.body)
            shown.body->setVisible(true);
        if (shown.spinAnimation == player)
            shown.spinAnimation = nullptr;
        // Keep the player (and this closure) alive until the callback has returned.
        player->retain();
        player->setCompletionCallback({});
        player->removeFromParent();
        done();
        player->autorelease();
    });
}

// A dialog removed in the middle of the animation gets no completion call, so the waiting step is
// run here. Without it the hold taken in performSpin would stay.
void BallMachineDialog::cleanup()
{
    cocos2d::Node::cleanup();
    if (!spinAnimationDone)
        return;
    std::function<void()> done = std::move(spinAnimationDone);
    spinAnimationDone = nullptr;
    done();
}

void BallMachineDialog::openReveal(const std::string& machineId, int32_t count, const RewardDialogOptions& options)
{
    BallMachineRewardDialog* scene = BallMachineRewardDialog::createScene(
        options,
        [this] {
            // getParent is tested and not isRunning, because the reveal calls this right after
            // popScene, before the dialog's own scene is back on stage.
            if (!getParent())
                return;
            spinInFlight = false;
            setSpinButtonsEnabled(true);
            refreshValues();
        },
        [this, machineId, count](BallMachineRewardDialog::SpinDeliver deliver) {
            spinAgain(machineId, count, std::move(deliver));
        },
        [this](BallMachineRewardDialog::StorageDeliver deliver) { expandPetStorage(std::move(deliver)); });
    // Without a scene there is no close callback, so the buttons are unlocked here.
    if (!scene) {
        spinInFlight = false;
        setSpinButtonsEnabled(true);
        return;
    }
    // Pushing keeps the dialog's scene on the stack, so the popScene in dismiss leads back to it.
    cocos2d::Director::getInstance()->pushScene(
        cocos2d::TransitionFade::create(0.2f, scene, cocos2d::Color3B::BLACK));
}

// A repeat draw from inside the reveal plays no machine animation; the reply goes straight to the
// scene through deliver. The hold covers just the time until the reply.
void BallMachineDialog::spinAgain(const std::string& machineId, int32_t count,
                                  BallMachineRewardDialog::SpinDeliver deliver)
{
    retain();
    const std::vector<int32_t> collectedBefore = profile.petCollections;
    network::GameApiClient::instance().spinBallMachine(
        profile.accountId, machineId, count,
        [this, machineId, count, deliver, collectedBefore](bool ok, const network::BallMachineSpinResult& result,
                                                           const network::ApiError& error) {
            // The dialog lies under the pushed reveal and is not running, so being attached to a
            // parent is what counts here.
            if (getParent()) {
                if (ok)
                    applySpinResult(result);
                else if (error.code == "MUTATION_EXPIRED_RESYNCED")
                    takeSessionProfile();
            }
            // Runs on success and failure, whether or not the dialog is still attached, so the
            // waiting scene gets its answer.
            if (deliver) {
                if (ok)
                    deliver(true, toRewardOptions(result, machineId, count, profile, collectedBefore), "");
                else
                    deliver(false, RewardDialogOptions(), error.displayMessage());
            }
            release();
        });
}

void BallMachineDialog::expandPetStorage(BallMachineRewardDialog::StorageDeliver deliver)
{
    retain();
    network::GameApiClient::instance().expandStorage(
        profile.accountId, "pet",
        [this, deliver](bool ok, const network::CharacterProfile& returned, const network::ApiError& error) {
            if (ok && getParent()) {
                profile = returned;
                if (onProfileUpdated)
                    onProfileUpdated(profile);
                refreshValues();
            }
            if (deliver) {
                // On failure the figures come from the profile already held, so the scene receives
                // a count and a capacity either way.
                const network::CharacterProfile& p = ok ? returned : profile;
                deliver(ok, static_cast<int32_t>(p.pets.size()), std::max(0, p.maxPet),
                        ok ? std::string() : error.displayMessage());
            }
            release();
        });
}

} // namespace qarn::ballmachine
