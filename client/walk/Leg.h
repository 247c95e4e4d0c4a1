#pragma once
// A leg of the scripted walk: a feature opened from the lobby, acted on and shot, as a short list of
// steps run one at a time from the lobby, each after the last has settled. Each leg lives in a file
// of its own under legs/ and registers itself from its register<Name>Leg() (legs/<Name>Leg.cpp),
// called at launch from a list the build makes, so adding a leg edits no shared file.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class LobbyScene;

namespace cocos2d {
class Node;
}

namespace qarn::walk {

class Run;

// What a step sees: the run and its lobby.
struct Ctx {
    Run& run;
    LobbyScene* lobby;
    // Stops the run at `why` once the miss has lasted (see Run::stopAtDialog); the step is not done.
    bool stop(const std::string& why);
};

// What comes after a step that is done.
enum class Then {
    NextFrame, // the next step on the next frame
    Settle,    // the next step once kSettle has passed
    SameFrame, // the next step at once
};

struct Step {
    // Done: true. Not yet (waiting, or stopped at a miss): false, and the step runs again next frame.
    std::function<bool(Ctx&)> act;
    Then then = Then::NextFrame;
    std::string shot; // written once the step is done, before the next step
};

// A dialog or node the steps act in, and the message when it is missing.
struct Scope {
    std::function<cocos2d::Node*(Ctx&)> find;
    std::string missing;
};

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
// Waits for a condition on the profile: the character's level, items held (asked of the stand-in).
Step reachLevel(int32_t level, Then then = Then::SameFrame);
Step reachItems(int32_t templateId, int64_t count, Then then = Then::SameFrame);
// A step of the leg's own, in `scope` when given.
Step custom(std::function<bool(Ctx&)> act, Then then = Then::NextFrame, std::string shotFile = {});
Step custom(Scope scope, std::function<bool(Ctx&, cocos2d::Node*)> act, Then then = Then::NextFrame,
            std::string shotFile = {});

struct Leg {
    std::string result;   // the result its run ends with, and its name in QARN_SCRIPTED_RUN_FEATURES
    std::string envSwitch; // QARN_SCRIPTED_RUN_<...>=1 walks it alone
    int rank = 0;          // its place in the every-feature run's default order
    bool closesLevelUpPreview = false; // a raised level's preview closed first, on any frame
    // The steps, made afresh (with any state of their own) each time the leg starts; the last is a
    // shot, after which the run ends with `result`.
    std::function<std::vector<Step>()> steps;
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
    void walk(Run& run, LobbyScene* lobby);
    // Every step done; the run ends once the last one's shot is written.
    bool done() const { return next_ >= steps_.size(); }
    // The shot after which the leg is done.
    const std::string& finalShot() const;

private:
    const Leg& leg_;
    std::vector<Step> steps_;
    size_t next_ = 0;
};

} // namespace qarn::walk
