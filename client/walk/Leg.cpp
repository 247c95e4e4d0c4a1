/*
 * Provides the building blocks of scripted legs, the registry that holds them, and LegWalk, which
 * carries one out. The factories wrap their arguments in a Step whose act returns true when done
 * and false to be run again. LegWalk::walk runs steps from next_ onwards until one is unfinished,
 * needs a pause, or asks for a screenshot. Screenshots go through run.pendingShot, and one that
 * must wait is parked in heldShot_ and handed over before any later step runs.
 */
#include "walk/Leg.h"

#include <algorithm>
#include <deque>

#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "battle/BattleLoadingScene.h"
#include "battle/BattleScene.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "ui/GameNotification.h"
#include "ui/RewardNotification.h"
#include "ui/ResourcePurchasePrompt.h"
#include "walk/Run.h"

namespace qarn::walk {

namespace {

// A deque keeps each leg where it is while later ones register, so a leg under way stays valid.
std::deque<Leg>& legRegistry()
{
    // Built on first use, so legs may register during static initialisation in whatever order
    // their files are initialised.
    static std::deque<Leg> s_legs;
    return s_legs;
}

// A toast half way in or out is drawn translucent, its text at no steady contrast: a shot waits
// until each toast is shown whole or gone (one not yet drawn at all does not hold it). Reward lines
// rise and fade all the while they are shown, so a shot waits until the last has gone.
bool legToastFading(cocos2d::Node* scene)
{
    if (!scene)
        return false;
    for (cocos2d::Node* child : scene->getChildren()) {
        if (child->getName() == ui::GameNotification::kNodeName && child->getOpacity() > 0 &&
            child->getOpacity() < 255 && child->getNumberOfRunningActions() > 0)
            return true;
        // Lines still queued count as well, or a shot could fall in the gap between two reward
        // lines.
        if (auto* stream = dynamic_cast<ui::RewardStream*>(child))
            if (stream->getChildrenCount() > 0 || stream->pendingCount() > 0)
                return true;
    }
    return false;
}

void sayLine(const Line& line, Ctx& ctx)
{
    if (line)
        cocos2d::log("%s", line(ctx).c_str());
}

// Opens with `open`, done once `isOpen` holds; `open` runs again on each frame it does not.
Step openingStep(std::function<void(Ctx&)> open, std::function<bool(Ctx&)> isOpen, std::string missing, Line line,
                 Then then)
{
    return {[open = std::move(open), isOpen = std::move(isOpen), missing = std::move(missing),
             line = std::move(line)](Ctx& ctx) {
                open(ctx);
                // An empty isOpen means there is nothing to check, and the step is done as soon as
                // `open` has run.
                if (isOpen && !isOpen(ctx))
                    return ctx.stop(missing);
                sayLine(line, ctx);
                return true;
            },
            then,
            {}};
}

} // namespace

bool Ctx::stop(const std::string& why)
{
    // The constant false lets a step write `return ctx.stop(...)` and stay the current step.
    run.stopAtDialog(why);
    return false;
}

Scope inLobby()
{
    // Needs no missing text: walk does not run an ordinary step outside the lobby, so the node is
    // there.
    return {[](Ctx& ctx) -> cocos2d::Node* { return ctx.lobby; }, {}};
}

Line said(std::string text)
{
    return [text = std::move(text)](Ctx&) { return text; };
}

Step openDialog(std::function<void(Ctx&)> open, std::function<bool(Ctx&)> isOpen, std::string missing, Line line,
                Then then)
{
    return openingStep(std::move(open), std::move(isOpen), std::move(missing), std::move(line), then);
}

Step openLauncher(std::string key, std::function<bool(Ctx&)> isOpen, std::string missing, Line line, Then then)
{
    return openingStep(
        [key = std::move(key)](Ctx& ctx) {
            // A key without a launcher opens nothing and raises no error here; it shows up through
            // isOpen and the missing text.
            if (const auto launch = ctx.lobby->featureLauncher(key))
                launch();
        },
        std::move(isOpen), std::move(missing), std::move(line), then);
}

Step openHudSlot(std::string key, std::function<bool(Ctx&)> isOpen, std::string missing, Line line, Then then)
{
    return openingStep(
        [key = std::move(key)](Ctx& ctx) {
            if (const qarn::lobby::HudFeatureSlot* slot = qarn::lobby::findHudFeatureSlot(key))
                ctx.lobby->launchFeature(slot->key, slot->title, slot->fallbackUnlockLevel, slot->implemented);
        },
        std::move(isOpen), std::move(missing), std::move(line), then);
}

Step custom(Scope scope, std::function<bool(Ctx&, cocos2d::Node*)> act, Then then, std::string shotFile)
{
    return {[scope = std::move(scope), act = std::move(act)](Ctx& ctx) {
                // Looked up on every run of the step, so a dialog rebuilt between frames is found
                // anew and no stale pointer is used.
                cocos2d::Node* node = scope.find(ctx);
                if (!node)
                    return ctx.stop(scope.missing);
                return act(ctx, node);
            },
            then, std::move(shotFile)};
}

Step action(std::function<void(Ctx&)> act, Then then)
{
    return {[act = std::move(act)](Ctx& ctx) {
                act(ctx);
                return true;
            },
            then,
            {}};
}

Step remember(std::string name, std::function<int64_t(Ctx&)> value)
{
    return {[name = std::move(name), value = std::move(value)](Ctx& ctx) {
                ctx.number(name) = value(ctx);
                return true;
            },
            Then::SameFrame,
            {}};
}

Step heldFor(std::chrono::milliseconds hold, Step step)
{
    // Takes the step by value and hands back the changed copy, so it can wrap any factory call. In
    // walk a positive hold replaces the settle time rather than adding to it.
    step.hold = hold;
    return step;
}

Step inAnyScene(Step step)
{
    step.anyScene = true;
    return step;
}

Step custom(std::function<bool(Ctx&)> act, Then then, std::string shotFile)
{
    return {std::move(act), then, std::move(shotFile)};
}

Step waitFor(Scope scope, std::function<bool(Ctx&, cocos2d::Node*)> ready, Then then)
{
    return custom(std::move(scope), std::move(ready), then);
}

Step waitForNode(Scope scope, std::string name, std::string missing, Then then)
{
    return custom(
        std::move(scope),
        [name = std::move(name), missing = std::move(missing)](Ctx& ctx, cocos2d::Node* root) {
            // When the node is absent the expression takes the false of ctx.stop, so the step is
            // not passed.
            return cocos2d::utils::findChild(root, name) != nullptr || ctx.stop(missing);
        },
        then);
}

Step tap(Scope scope, std::string name, std::string missing, Then then, Line line,
         std::function<cocos2d::Node*(cocos2d::Node*)> inside)
{
    return custom(
        std::move(scope),
        [name = std::move(name), missing = std::move(missing), line = std::move(line),
         inside = std::move(inside)](Ctx& ctx, cocos2d::Node* root) {
            // `inside` narrows the search to part of the scope's node, for names that occur more
            // than once below it.
            if (!tapNamed(inside ? inside(root) : root, name))
                return ctx.stop(missing);
            sayLine(line, ctx);
            return true;
        },
        then);
}

Step shotAfter(std::function<bool(Ctx&)> ready, std::chrono::milliseconds hold, std::string file)
{
    // `ready` gates the hold, and the hold gates the shot: with 500 ms, the file is asked for no
    // sooner than half a second after `ready` first returned true.
    Step step{std::move(ready), Then::NextFrame, std::move(file)};
    step.hold = hold;
    return step;
}

Step closeStaminaPrompt()
{
    return {[](Ctx& ctx) {
                cocos2d::Node* prompt = ctx.lobby->getChildByName(ui::kResourcePurchasePromptName);
                if (!prompt)
                    return true;
                if (!tapNamed(prompt, "resource-recovery-cancel"))
                    ctx.run.stopAtDialog("the stamina prompt has no cancel button");
                ctx.run.waitUntil = Clock::now() + kSettle;
                // Even after a good tap the step is not done; it runs again after the settle and
                // passes once the prompt is really gone.
                return false;
            },
            Then::SameFrame,
            {}};
}

Step shot(std::string file)
{
    return {[](Ctx&) { return true; }, Then::NextFrame, std::move(file)};
}

Step reachLevel(int32_t level, Then then)
{
    return {[level](Ctx& ctx) { return ctx.run.reachLevel(ctx.lobby, level); }, then, {}};
}

Step reachItems(int32_t templateId, int64_t count, Then then)
{
    return {[templateId, count](Ctx& ctx) { return ctx.run.reachItems(ctx.lobby, templateId, count); }, then, {}};
}

Step playBattle()
{
    // A battle is not the lobby, so without inAnyScene walk would never reach this act. While the
    // scene is another one, such as the loading scene, the cast gives null and the step waits.
    return inAnyScene(custom([](Ctx& ctx) {
        auto* fight = dynamic_cast<battle::BattleScene*>(ctx.scene);
        return fight && ctx.run.walkBattle(fight);
    }));
}

bool inBattle(cocos2d::Scene* scene)
{
    return isScene<battle::BattleScene>(scene) || isScene<battle::BattleLoadingScene>(scene);
}

void registerLeg(Leg leg)
{
    // The result is the leg's key, and the first leg registered under it wins; a later duplicate
    // is dropped silently.
    if (findLeg(leg.result))
        return;
    legRegistry().push_back(std::move(leg));
}

const std::deque<Leg>& registeredLegs() { return legRegistry(); }

const Leg* findLeg(const std::string& result)
{
    for (const Leg& leg : legRegistry())
        if (leg.result == result)
            return &leg;
    return nullptr;
}

LegWalk::LegWalk(const Leg& leg)
    : leg_(leg)
    , steps_(leg.steps())
{
}

const std::string& LegWalk::finalShot() const
{
    // A static empty string gives the returned reference something to refer to when the leg has no
    // steps.
    static const std::string kNone;
    return steps_.empty() ? kNone : steps_.back().shot;
}

void LegWalk::walk(Run& run, cocos2d::Scene* scene)
{
    auto* lobby = dynamic_cast<LobbyScene*>(scene);
    // Closing the preview uses up this frame, so no step acts on a lobby that was covered a moment
    // ago.
    if (lobby && leg_.closesLevelUpPreview && run.closeLevelUpPreview(lobby))
        return;
    // The step that asked for this shot is already counted as done. Its picture must be handed
    // over before the next step changes the screen, and handing it over takes a frame of its own.
    if (!heldShot_.empty()) {
        if (legToastFading(scene))
            return;
        run.pendingShot = std::move(heldShot_);
        // A moved-from string has unspecified contents; without the clear the same shot might be
        // taken again.
        heldShot_.clear();
        return;
    }
    Ctx ctx{run, lobby, memory_, scene};
    while (next_ < steps_.size()) {
        Step& step = steps_[next_];
        if (!lobby && !step.anyScene)
            return; // back in the lobby first
        if (!step.act(ctx)) {
            // Goes back by the number of steps the act asked for, or repeats the step when that is
            // 0. The minimum stops at the first step: at step 5, going back 2 leads to step 3, and
            // going back 9 leads to step 0.
            next_ -= std::min(ctx.backSteps, next_);
            return;
        }
        // Advanced before the holds and shots below, which return early; otherwise the finished
        // act would run a second time.
        ++next_;
        run.asked.clear(); // a later step may ask the very same again
        if (step.then == Then::Settle)
            run.waitUntil = Clock::now() + kSettle;
        // A hold without a file leaves heldShot_ empty, so the next walk goes straight on to the
        // following step. With a file, the toast check is made again after the hold.
        if (step.hold.count() > 0 || (!step.shot.empty() && legToastFading(scene))) {
            if (step.hold.count() > 0)
                run.waitUntil = Clock::now() + step.hold;
            heldShot_ = step.shot;
            return;
        }
        if (!step.shot.empty())
            run.pendingShot = step.shot;
        // SameFrame steps run on in this loop, for instance a wait followed by the tap it was
        // waiting for. A shot ends the frame in any case, so the next step cannot alter what is to
        // be captured.
        if (step.then != Then::SameFrame || !step.shot.empty())
            return;
    }
}

} // namespace qarn::walk
