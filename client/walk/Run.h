#pragma once
// The scripted run's driver, shared by the application's run and the legs: its clock and result
// file, the start-up's pictures up to the boot scene's hand-over, the way in to the lobby and the
// lobby walk, the shots written after a frame is drawn, taps through the window, the stand-in's
// admin endpoint asked for what a leg needs, and the every-feature run's legs one after another
// from one lobby, each closed back to the lobby before the next (one log line per leg with its times).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/Vec2.h"

class LobbyScene;

namespace cocos2d {
class Node;
class Scene;
} // namespace cocos2d

namespace qarn::battle {
class BattleScene;
struct SliceGameState;
} // namespace qarn::battle

namespace qarn::walk {

using Clock = std::chrono::steady_clock;

// Long enough for a dialog's opening or closing animation to end before the next step.
constexpr std::chrono::milliseconds kSettle(1000);
// Before a shot of a toast an action raised: the toast's rise, a bar's fill or a dialog's fade.
constexpr std::chrono::milliseconds kToastHold(400);
// Between the treasure hunt's steps, whose views move in place rather than open.
constexpr std::chrono::milliseconds kChallengeStep(400);

struct Leg;
class LegWalk;

double secondsSince(Clock::time_point from);
// The running scene, or the one a transition brings in.
cocos2d::Scene* currentScene();
// No transition under way.
bool settled();

enum class Touch { Began, Moved, Ended };
// One touch event through the window at a point of the design space.
void touchThroughWindow(Touch phase, const cocos2d::Vec2& point);
void tapThroughWindow(const cocos2d::Vec2& point);
void tapCentreThroughWindow(cocos2d::Node* node);
// A node's centre, tapped through the window; false when there is no such node.
bool tapNamed(cocos2d::Node* root, const std::string& name);
// Whether a label of the node tree shows exactly `text`.
bool showsText(cocos2d::Node* node, const std::string& text);
// Whether the lobby's HUD shows the number as it formats numbers (a balance after a purchase).
bool hudShowsNumber(LobbyScene* lobby, int64_t value);
// The back key pressed and released, as the platform sends it.
void pressBackKey();
// The label of a node tree whose text holds `part`, or empty.
std::string textHolding(cocos2d::Node* root, const std::string& part);
// The text of the toast shown over the running scene that holds `part`, or empty.
std::string toastHolding(const std::string& part);

class Run {
public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool active = false;
    std::string dir;
    std::string result;
    double limitSeconds = 120;
    Clock::time_point start;
    bool ending = false;
    std::string pendingShot; // written after the next frame is drawn
    // No step before this time, so that opening and closing animations end first.
    Clock::time_point waitUntil;

    // The stand-in's admin endpoint, where a leg asks for what it needs (a level, a settled top-up);
    // no token: the walk waits for a test or an operator to grant it.
    std::string adminUrl; // empty: the game's server
    std::string adminToken;
    // The requests the step under way has sent, each once: a step asks on each frame it waits.
    std::vector<std::string> asked;
    std::vector<std::string> waitsLogged; // each need the walk said it waits for, once
    std::string waitingFor; // the need asked for last, and when: what the run's deadline ends
    Clock::time_point waitingSince;
    bool profileRefreshing = false;
    // The account the walk registered and plays as (QARN_SCRIPTED_RUN_ACCOUNT, numbered on later runs)
    // and the character the way in creates for it; no account: the run ends at the hand-over.
    std::string walkAccount;
    std::string walkCharacter;
    // QARN_SCRIPTED_RUN_LOBBY_WALK=1: the lobby walk after the way in, unless a leg's switch or the
    // every-feature run asks for more.
    bool lobbyWalk = false;

    // QARN_SCRIPTED_RUN_EVERY_FEATURE=1: the legs named (by their results) one after another.
    bool everyFeature = false;
    std::vector<std::string> legs;
    size_t legIndex = 0;
    enum class LegPhase { Idle, Running, Closing } leg = LegPhase::Idle;
    Clock::time_point legStart, legActed;
    int closeAttempts = 0;

    // Ends the run with `result` ("result.txt", the log, the application's end); in the
    // every-feature run the result of the leg under way instead goes on with closing it.
    void finish(const std::string& result);
    // Stops the run at a miss that has lasted some seconds: what a step looks for can come some
    // frames late on a loaded machine.
    void stopAtDialog(const std::string& text);
    // Says once what the walk waits for, and who it expects to grant it.
    void logWait(const std::string& need);
    // Sends `body` to the admin endpoint's `path` once in a step, when the walk has admin access; a
    // refusal ends the walk, since what the leg waits for would never come.
    void askStandIn(const std::string& path, const std::string& body, const std::string& need);
    // Whether the lobby's character has `level` / holds `count` of an item template; what is
    // missing is asked of the admin endpoint and reaches the lobby with a profile refresh.
    bool reachLevel(LobbyScene* lobby, int32_t level);
    bool reachItems(LobbyScene* lobby, int32_t templateId, int64_t count);
    // Whether each of the character's pets has `level` (asked for the same way when not).
    bool reachPetLevel(LobbyScene* lobby, int32_t level);
    // The character's profile read again, unless a read is under way; the walk pauses a little after it.
    void refreshProfile();
    // The raised level's preview, closed by a touch outside its panel; whether there was one.
    bool closeLevelUpPreview(LobbyScene* lobby);

    // The registered leg of this name, started; false when there is none.
    bool startRegisteredLeg(const std::string& name);
    // A registered leg under way: one frame of it, in the lobby or in a scene of its own.
    bool walkingRegisteredLeg() const { return walking_ != nullptr; }
    bool registeredLegOwns(cocos2d::Scene* scene) const;
    void walkRegisteredLeg(cocos2d::Scene* scene);
    // The result of the registered leg a switch of the environment started, or null.
    const char* switchedLegResult() const;
    // Starts each registered leg whose switch is set.
    void startSwitchedLegs();

    // The every-feature run: the next leg begun, or the run finished after the last.
    void startNextLeg();
    // Closes what a leg left open, the way a player would.
    void closeLeg(cocos2d::Scene* scene);
    // The leg names in the run's default order.
    std::vector<std::string> defaultLegs() const;

    // The boot scene's hand-over reached: the way in starts (without an account, its picture and the end).
    void handOverReached();
    // One frame, from the director's scheduler: the deadline, the start-up up to the hand-over, then
    // the way in and what follows it in the lobby.
    void frame();
    // The result a run that goes well ends with.
    const char* expectedResult() const;

    // After a frame is drawn: the pending shot written.
    void afterDraw();

    // One frame of a battle a leg started: the replay at the highest unlocked speed, the slice game
    // played, a card chosen and the result confirmed; true once it is. The slice game's and the
    // result's shots ("minigame.png", "result.png") are taken once in the whole run.
    bool walkBattle(battle::BattleScene* scene);

private:
    // Before the hand-over: the splash's and the download's pictures, the update dialog confirmed.
    void watchStartUp(cocos2d::Scene* scene);
    // After it: one step of the way in, or of what follows it, once the scene has settled.
    void walkOn(cocos2d::Scene* scene);
    void walkInLobby(LobbyScene* lobby);
    void wayInWalked(const std::string& result);
    // A leg's last shot written: the next leg of the order under way, else the end of the run.
    void legWalked(const std::string& result);
    // Walks `order` one leg after another; the run ends with `result` after the last.
    void walkInOrder(std::vector<const Leg*> order, std::string result);
    bool finishLeg(const std::string& result);
    // The slice game while it is open; false when none is running.
    bool playSliceGame(battle::BattleScene* scene);
    enum class BattlePhase { Loading, Playing, Result } battlePhase_ = BattlePhase::Loading;
    std::shared_ptr<battle::SliceGameState> sliceGame_;
    std::optional<cocos2d::Vec2> strokeEnd_; // the stroke held open over a frame for its picture
    bool minigameShot_ = false;
    bool resultShot_ = false;
    std::string missed_;
    Clock::time_point missedSince_, missedLast_;
    std::unique_ptr<LegWalk> walking_;
    const Leg* switched_ = nullptr;
    bool handedOver_ = false;
    bool splashTimed_ = false, splashShot_ = false, downloadShot_ = false;
    Clock::time_point splashSeen_;
    std::unique_ptr<LegWalk> wayIn_; // from the hand-over to its last picture
    bool lobbyReached_ = false;
    std::vector<const Leg*> order_;
    size_t ordered_ = 0;
    std::string orderResult_;
};

// The run under way (there is one per process).
Run& run();

} // namespace qarn::walk
