#pragma once
// A leg of the scripted walk: a feature opened from the lobby, acted on and shot, as a short list of
// steps run one at a time, each after the last has settled (in the lobby, and in a scene of the
// leg's own where it opens one). Each leg lives in a file of its own under legs/ and registers itself
// from its register<Name>Leg() (legs/<Name>Leg.cpp), called at launch from a list the build makes,
// so adding a leg edits no shared file. The way in to the lobby and the lobby walk (WayIn.h,
// LobbyWalk.h) are legs too, walked by the driver itself and not registered.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lobby/LobbyScene.h"

namespace qarn::walk {

class Run;

// What the steps of a leg under way remember between them (a balance before an action, a label's
// text), by name.
struct LegMemory {
    std::map<std::string, int64_t> numbers;
    std::map<std::string, std::string> texts;
};

// What a step sees: the run, its lobby (null while a scene of the leg's own runs instead), the leg's
// memory and the running scene.
struct Ctx {
    Run& run;
    LobbyScene* lobby;
    LegMemory& memory;
    cocos2d::Scene* scene;
    int64_t& number(const std::string& name) { return memory.numbers[name]; }
    std::string& text(const std::string& name) { return memory.texts[name]; }
    // Stops the run at `why` once the miss has lasted (see Run::stopAtDialog); the step is not done.
    bool stop(const std::string& why);
    // Goes back `steps` steps (the step is not done), for an action that has to be repeated.
    bool back(size_t steps)
    {
        backSteps = steps;
        return false;
    }
    size_t backSteps = 0;
};

// What comes after a step that is done.
enum class Then {
    NextFrame, // the next step on the next frame
    Settle, // the next step once kSettle has passed
    SameFrame, // the next step at once
};

struct Step {
    // Done: true. Not yet (waiting, or stopped at a miss): false, and the step runs again next frame.
    std::function<bool(Ctx&)> act;
    Then then = Then::NextFrame;
    std::string shot; // written once the step is done, before the next step, with no toast fading in or out
    std::chrono::milliseconds hold{0}; // between the step's end and its shot
    bool anyScene = false; // runs in the leg's own scenes too, not only in the lobby
};

// A dialog or node the steps act in, and the message when it is missing.
struct Scope {
    std::function<cocos2d::Node*(Ctx&)> find;
    std::string missing;
};

// The lobby itself, which is always there.
Scope inLobby();
// The lobby's child `name` when it is a `Dialog`, else missing.
template <typename Dialog>
Scope lobbyChild(const char* name, std::string missing)
{
    return {[name](Ctx& ctx) -> cocos2d::Node* { return dynamic_cast<Dialog*>(ctx.lobby->getChildByName(name)); },
            std::move(missing)};
}

// A log line, made when the step is done.
using Line = std::function<std::string(Ctx&)>;
Line said(std::string text);

// The kinds of step every leg is made of.
// Opens a dialog (`open`), done once `isOpen` holds (null: at once); else stops at `missing`.
Step openDialog(std::function<void(Ctx&)> open, std::function<bool(Ctx&)> isOpen, std::string missing, Line line,
                Then then = Then::Settle);
// Runs the lobby's launcher of `key` (as its HUD button runs it), done once `isOpen` holds.
Step openLauncher(std::string key, std::function<bool(Ctx&)> isOpen, std::string missing, Line line,
                  Then then = Then::Settle);
// Launches the lobby HUD slot of `key` (as its tap does), done once `isOpen` holds.
Step openHudSlot(std::string key, std::function<bool(Ctx&)> isOpen, std::string missing, Line line,
                 Then then = Then::Settle);
// Waits while `scope` is open for `ready` to hold on its node.
Step waitFor(Scope scope, std::function<bool(Ctx&, cocos2d::Node*)> ready, Then then = Then::NextFrame);
// Waits for the node `name` in `scope` (within `inside` of the scope's node when given).
Step waitForNode(Scope scope, std::string name, std::string missing, Then then = Then::NextFrame);
// Taps the node `name` in `scope` through the window (within `inside` of the scope's node when given).
Step tap(Scope scope, std::string name, std::string missing, Then then = Then::Settle, Line line = {},
         std::function<cocos2d::Node*(cocos2d::Node*)> inside = {});
// Closes the stamina prompt first, as a player would (its cancel, then a settle), if it is open.
Step closeStaminaPrompt();
// Writes `file` after the next frame.
Step shot(std::string file);
// Once `ready` holds, waits `hold` (an animation's end, a toast shown), then writes `file`.
Step shotAfter(std::function<bool(Ctx&)> ready, std::chrono::milliseconds hold, std::string file);
// Waits for a condition on the profile: the character's level, items held (asked of the stand-in).
Step reachLevel(int32_t level, Then then = Then::SameFrame);
Step reachItems(int32_t templateId, int64_t count, Then then = Then::SameFrame);
// An action that is always done, such as a close.
Step action(std::function<void(Ctx&)> act, Then then = Then::Settle);
// The step, run in the leg's own scenes as well as in the lobby (its Ctx::lobby then null).
Step inAnyScene(Step step);
// The step, its shot written `hold` after it is done (an animation's end, a toast shown).
Step heldFor(std::chrono::milliseconds hold, Step step);
// Remembers a value (a balance before an action) under `name` for the later steps; the next step
// runs at once.
Step remember(std::string name, std::function<int64_t(Ctx&)> value);
// A step of the leg's own, in `scope` when given.
Step custom(std::function<bool(Ctx&)> act, Then then = Then::NextFrame, std::string shotFile = {});
Step custom(Scope scope, std::function<bool(Ctx&, cocos2d::Node*)> act, Then then = Then::NextFrame,
            std::string shotFile = {});

// A battle the previous step started, walked to its confirmed result in the battle scene (see
// Run::walkBattle); in any other scene it waits.
Step playBattle();

// The same step on the scope's node as the `Dialog` it is.
template <typename Dialog>
Step customOn(Scope scope, std::function<bool(Ctx&, Dialog*)> act, Then then = Then::NextFrame,
              std::string shotFile = {})
{
    return custom(
        std::move(scope),
        [act = std::move(act)](Ctx& ctx, cocos2d::Node* node) { return act(ctx, static_cast<Dialog*>(node)); }, then,
        std::move(shotFile));
}

// Whether the running scene is a `SceneType` (a scene a leg walks in).
template <typename SceneType>
bool isScene(cocos2d::Scene* scene)
{
    return dynamic_cast<SceneType*>(scene) != nullptr;
}

// The scenes of a battle: its loading and the battle itself.
bool inBattle(cocos2d::Scene* scene);

struct Leg {
    std::string result; // the result its run ends with, and its name in QARN_SCRIPTED_RUN_FEATURES
    // QARN_SCRIPTED_RUN_<envSwitch>=1 walks it alone; empty: only in the every-feature run, or chained
    // by the application's own walk.
    std::string envSwitch;
    int rank = 0; // its place in the every-feature run's default order
    bool closesLevelUpPreview = false; // a raised level's preview closed first, on any frame
    // The steps, made afresh (with any state of their own) each time the leg starts; the last is a
    // shot, after which the run ends with `result`.
    std::function<std::vector<Step>()> steps;
    // The scenes besides the lobby the leg walks in (a reveal it opens), if any.
    std::function<bool(cocos2d::Scene*)> ownsScene = nullptr;
    // Whether the switch's value walks the leg alone (one naming what the leg acts on); null: "1" does.
    std::function<bool(const std::string&)> switchOn = nullptr;
};

void registerLeg(Leg leg);
const std::deque<Leg>& registeredLegs();
const Leg* findLeg(const std::string& result);
// Every leg's registration (made by the build from legs/*Leg.cpp), once.
void registerLegs();

// A leg under way.
class LegWalk {
public:
    explicit LegWalk(const Leg& leg);
    const Leg& leg() const { return leg_; }
    // One frame in the lobby or in a scene of the leg's own.
    void walk(Run& run, cocos2d::Scene* scene);
    bool owns(cocos2d::Scene* scene) const { return leg_.ownsScene && leg_.ownsScene(scene); }
    // Every step done; the run ends once the last one's shot is written.
    bool done() const { return next_ >= steps_.size(); }
    // The shot after which the leg is done.
    const std::string& finalShot() const;

private:
    const Leg& leg_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    LegMemory memory_;
    std::string heldShot_; // written once the hold after its step has passed and no toast fades
};

} // namespace qarn::walk
