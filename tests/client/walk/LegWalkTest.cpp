// How a leg's steps hand over to each other: at once, next frame or after a settle, a shot in
// between, a step done again or an earlier one repeated, and the legs' order in the every-feature run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "2d/CCActionInterval.h"
#include "2d/CCScene.h"
#include "network/GatewayTransport.h"
#include "ui/GameNotification.h"
#include "ui/RewardNotification.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace {

using qarn::walk::Clock;
using qarn::walk::Ctx;
using qarn::walk::Leg;
using qarn::walk::LegWalk;
using qarn::walk::Step;
using qarn::walk::Then;

using TestRun = qarn::walk::Run;

// Steps that record their runs; they run outside the lobby (none in these tests).
Step recorded(std::vector<std::string>* runs, std::string name, Then then = Then::NextFrame, std::string shot = {})
{
    // Without inAnyScene the step would wait for the lobby, and these tests mostly walk with a
    // null scene. The step is done on its first run, so a name recorded twice means that the walk
    // came back to it. The list is held by pointer and must outlive the walk.
    return qarn::walk::inAnyScene(qarn::walk::custom(
        [runs, name](Ctx&) {
            runs->push_back(name);
            return true;
        },
        then, std::move(shot)));
}

// The steps are given as a function that builds them, so whatever it captures by reference must
// live as long as the walk.
Leg legOf(std::function<std::vector<Step>()> steps)
{
    Leg leg;
    leg.result = "leg-walk-test";
    leg.steps = std::move(steps);
    return leg;
}

struct HandOverCase {
    const char* name;
    Then then;
    const char* shot;
    // True when one call of walk runs both steps; otherwise the second needs another call.
    bool secondRunsAtOnce;
    bool settles;
};

TEST(LegWalk, EachStepHandsOverToTheNextAsItSays)
{
    // A shot ends the frame even for SameFrame: the first step asks for "first.png", and the
    // second must not change the picture before it is taken.
    const HandOverCase cases[] = {
        {"same frame", Then::SameFrame, "", true, false},
        {"next frame", Then::NextFrame, "", false, false},
        {"settle", Then::Settle, "", false, true},
        {"same frame with a shot", Then::SameFrame, "first.png", false, false},
        {"settle with a shot", Then::Settle, "first.png", false, true},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run;
        std::vector<std::string> runs;
        const Leg leg = legOf([&runs, &c] {
            return std::vector<Step>{recorded(&runs, "first", c.then, c.shot), recorded(&runs, "second")};
        });
        LegWalk walk(leg);
        // Taken before the walk, so a settle must put waitUntil at least kSettle after it, while
        // the other rows must stay below that.
        const auto before = Clock::now();
        walk.walk(run, nullptr);
        const std::vector<std::string> expected =
            c.secondRunsAtOnce ? std::vector<std::string>{"first", "second"} : std::vector<std::string>{"first"};
        EXPECT_EQ(runs, expected);
        EXPECT_EQ(run.pendingShot, c.shot);
        EXPECT_EQ(run.waitUntil >= before + qarn::walk::kSettle, c.settles);
        // Stands in for writing the picture: the test empties the pending shot itself before it
        // walks the next frame.
        run.pendingShot.clear();
        // Runs the second step at once even after a settle. The walk only sets waitUntil; holding
        // back the next call until then is left to its caller.
        walk.walk(run, nullptr);
        EXPECT_EQ(runs.back(), "second");
        EXPECT_TRUE(walk.done());
    }
}

TEST(LegWalk, AHeldShotIsWrittenOnTheFrameAfterItsHold)
{
    TestRun run;
    std::vector<std::string> runs;
    const Leg leg = legOf([&runs] {
        return std::vector<Step>{qarn::walk::inAnyScene(qarn::walk::shotAfter(
                                     [](Ctx&) { return true; }, std::chrono::milliseconds(400), "held.png")),
                                 recorded(&runs, "after")};
    });
    LegWalk walk(leg);
    const auto before = Clock::now();
    // The first frame does the step's work and starts the hold of 400 ms, with no shot asked for
    // yet.
    walk.walk(run, nullptr);
    EXPECT_TRUE(run.pendingShot.empty());
    EXPECT_GE(run.waitUntil, before + std::chrono::milliseconds(400));
    // The shot is asked for on the next call, and the step after it still has to wait for a frame
    // of its own.
    walk.walk(run, nullptr);
    EXPECT_EQ(run.pendingShot, "held.png");
    EXPECT_TRUE(runs.empty());
    run.pendingShot.clear();
    walk.walk(run, nullptr);
    EXPECT_EQ(runs, std::vector<std::string>{"after"});
}

// A toast half way in or out holds a shot back until it is shown whole or gone; a toast at rest,
// one not yet drawn at all, or a node dimmed for good, does not.
TEST(LegWalk, AShotWaitsWhileAToastFadesInOrOut)
{
    struct Case {
        const char* name;
        uint8_t opacity;
        bool fading; // runs its entrance or exit
        bool toastName;
        bool waits;
    };
    // A shot is held back only when three things meet: the node has the toast's name, an action
    // runs on it, and its opacity is between 1 and 254. At 0 nothing is drawn yet and at 255 it is
    // whole, so both let the shot through even while the action runs.
    const Case cases[] = {
        {"entering at nothing", 0, true, true, false},
        {"a little way in", 1, true, true, true},
        {"half way", 128, true, true, true},
        {"all but whole", 254, true, true, true},
        {"held whole", 255, true, true, false},
        {"dimmed, no action", 128, false, true, false},
        {"another node fading", 128, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Scene* scene = cocos2d::Scene::create();
        ASSERT_NE(scene, nullptr);
        // create returns an autoreleased scene; the retain keeps it alive for the whole case and
        // is paired with the release at the end.
        scene->retain();
        cocos2d::Node* toast = cocos2d::Node::create();
        toast->setName(c.toastName ? qarn::ui::GameNotification::kNodeName : "leg-walk-test-fader");
        toast->setOpacity(c.opacity);
        scene->addChild(toast);
        // The scene is never entered, so the action stays paused and the opacity keeps the value
        // the test gave it. Having an action at all is what marks the node as fading.
        if (c.fading)
            toast->runAction(cocos2d::FadeTo::create(10.f, 255));
        TestRun run;
        std::vector<std::string> runs;
        const Leg leg = legOf([&runs] {
            return std::vector<Step>{recorded(&runs, "first", Then::NextFrame, "toast.png"), recorded(&runs, "after")};
        });
        LegWalk walk(leg);
        walk.walk(run, scene);
        // The step itself is not delayed by the toast: it has run, and only its shot waits.
        EXPECT_EQ(runs, std::vector<std::string>{"first"});
        EXPECT_EQ(run.pendingShot, c.waits ? "" : "toast.png");
        if (c.waits) {
            // Another frame with the same opacity neither asks for the shot nor moves on to the
            // next step.
            walk.walk(run, scene);
            EXPECT_TRUE(run.pendingShot.empty()) << "still fading";
            // The action is still there, so it is the full opacity alone that lets the shot go.
            toast->setOpacity(255);
            walk.walk(run, scene);
            EXPECT_EQ(run.pendingShot, "toast.png");
        }
        run.pendingShot.clear();
        walk.walk(run, scene);
        EXPECT_EQ(runs.back(), "after");
        // The action manager keeps a reference to a node with actions, so without this the toast
        // would outlive its scene.
        toast->stopAllActions();
        scene->release();
    }
}

// Reward lines rise and fade while they are shown: a shot waits until the stream has none left to
// show or still to emit.
TEST(LegWalk, AShotWaitsUntilTheRewardLinesHaveGone)
{
    cocos2d::Scene* scene = cocos2d::Scene::create();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    auto* stream = qarn::ui::RewardStream::create();
    ASSERT_NE(stream, nullptr);
    // The walk is handed only the scene, so the stream carries the name it has in the game to be
    // recognised by.
    stream->setName(qarn::ui::RewardStream::kNodeName);
    scene->addChild(stream);
    // A plain node is enough for a reward line: having a child is what makes the stream count as
    // busy.
    cocos2d::Node* line = cocos2d::Node::create();
    stream->addChild(line);
    TestRun run;
    std::vector<std::string> runs;
    const Leg leg = legOf([&runs] {
        return std::vector<Step>{recorded(&runs, "claim", Then::NextFrame, "reward.png"), recorded(&runs, "after")};
    });
    LegWalk walk(leg);
    walk.walk(run, scene);
    EXPECT_EQ(runs, std::vector<std::string>{"claim"});
    EXPECT_TRUE(run.pendingShot.empty()) << "a line is shown";
    walk.walk(run, scene);
    EXPECT_TRUE(run.pendingShot.empty()) << "still shown";
    // Takes away the stream's only child. The stream itself stays in the scene, which shows that
    // its presence alone holds nothing back.
    line->removeFromParent();
    walk.walk(run, scene);
    EXPECT_EQ(run.pendingShot, "reward.png") << "an empty stream holds nothing";
    run.pendingShot.clear();
    walk.walk(run, scene);
    EXPECT_EQ(runs.back(), "after");
    scene->release();
}

TEST(LegWalk, AStepNotDoneRunsAgainAndOneCanRepeatTheStepBefore)
{
    TestRun run;
    std::vector<std::string> runs;
    int checks = 0;
    const Leg leg = legOf([&runs, &checks] {
        // The expected order is send, check (not yet), check (goes back one), send, check (done).
        // A step that answers false is run again, and back(1) makes the step before it run once
        // more.
        return std::vector<Step>{recorded(&runs, "send"),
                                 qarn::walk::inAnyScene(qarn::walk::custom([&runs, &checks](Ctx& ctx) {
                                     runs.push_back("check");
                                     ++checks;
                                     if (checks == 1)
                                         return false; // not yet
                                     if (checks == 2)
                                         return ctx.back(1); // the send again
                                     return true;
                                 }))};
    });
    LegWalk walk(leg);
    // At one step a frame the five runs just fit the bound, which also ends the loop should the
    // walk never finish.
    for (int frame = 0; frame < 5 && !walk.done(); ++frame)
        walk.walk(run, nullptr);
    EXPECT_EQ(runs, (std::vector<std::string>{"send", "check", "check", "send", "check"}));
    EXPECT_TRUE(walk.done());
}

TEST(LegWalk, ALobbyStepWaitsWhileAnotherSceneRuns)
{
    TestRun run;
    int runs = 0;
    // This step is not wrapped in inAnyScene, so it needs the lobby, and a null scene is not the
    // lobby. If it ran, it would count one and be done at once, which both checks below would
    // show.
    const Leg leg =
        legOf([&runs] { return std::vector<Step>{qarn::walk::custom([&runs](Ctx&) { return ++runs > 0; })}; });
    LegWalk walk(leg);
    walk.walk(run, nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(walk.done());
}

TEST(LegWalk, EachStartOfALegRemembersAfresh)
{
    TestRun run;
    std::vector<int64_t> seen;
    const Leg leg = legOf([&seen] {
        // The number starts at 0 and is raised in place. Answering false keeps the walk on this
        // step, so every call adds one entry.
        return std::vector<Step>{qarn::walk::inAnyScene(qarn::walk::custom([&seen](Ctx& ctx) {
            seen.push_back(ctx.number("count")++);
            return false;
        }))};
    });
    LegWalk first(leg);
    first.walk(run, nullptr);
    first.walk(run, nullptr);
    // A second walk of the same leg in the same run starts from 0 again, so what a step remembers
    // belongs to the walk and not to the leg or the run.
    LegWalk again(leg);
    again.walk(run, nullptr);
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 0}));
}

TEST(LegWalk, TheDefaultOrderPlacesRegisteredLegsByTheirRank)
{
    // Registered out of their order.
    for (const auto& [name, rank] : {std::pair<const char*, int>{"leg-walk-rank-late", 20},
                                     {"leg-walk-rank-middle", 15}, {"leg-walk-rank-early", 10}}) {
        // Registered legs outlast the test, so the names share a prefix that sets them apart from
        // other legs.
        Leg registered = legOf([] { return std::vector<Step>{}; });
        registered.result = name;
        registered.rank = rank;
        qarn::walk::registerLeg(registered);
    }
    // Made after the registrations, so that its default order can take them in.
    TestRun run;
    std::vector<std::string> ours;
    // The default order may hold other legs too; only those whose name starts with the prefix are
    // compared, in the order they come.
    for (const std::string& name : run.defaultLegs())
        if (name.rfind("leg-walk-rank-", 0) == 0)
            ours.push_back(name);
    EXPECT_EQ(ours,
              (std::vector<std::string>{"leg-walk-rank-early", "leg-walk-rank-middle", "leg-walk-rank-late"}));
}

// A leg's switch walks it alone at "1"; a leg whose switch names what it acts on, at a value its own
// rule takes.
TEST(LegWalk, ASwitchWalksItsLegAloneAtTheValueItTakes)
{
    Leg plain = legOf([] { return std::vector<Step>{}; });
    plain.result = "leg-walk-switch-plain";
    // The leg names only the end of its variable: the run looks for it behind QARN_SCRIPTED_RUN_,
    // as the cases below show.
    plain.envSwitch = "LEG_WALK_TEST_PLAIN";
    qarn::walk::registerLeg(plain);
    Leg named = legOf([] { return std::vector<Step>{}; });
    named.result = "leg-walk-switch-named";
    named.envSwitch = "LEG_WALK_TEST_NAMED";
    // atoll gives 0 for text that is not a number, so such a value leaves the leg off just as "0"
    // does.
    named.switchOn = [](const std::string& value) { return std::atoll(value.c_str()) > 0; };
    qarn::walk::registerLeg(named);
    const struct {
        const char* variable;
        const char* value;
        const char* walked; // null: none
    } cases[] = {
        {"QARN_SCRIPTED_RUN_LEG_WALK_TEST_PLAIN", "1", "leg-walk-switch-plain"},
        {"QARN_SCRIPTED_RUN_LEG_WALK_TEST_PLAIN", "2", nullptr},
        {"QARN_SCRIPTED_RUN_LEG_WALK_TEST_NAMED", "42", "leg-walk-switch-named"},
        {"QARN_SCRIPTED_RUN_LEG_WALK_TEST_NAMED", "0", nullptr},
    };
    for (const auto& c : cases) {
        // The variable is set before the run is made and removed once the legs have started, so no
        // case sees the one before it.
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        ::setenv(c.variable, c.value, 1);
        TestRun run;
        run.startSwitchedLegs();
        ::unsetenv(c.variable);
        // A plain leg takes "1" and nothing else, so "2" walks no leg, while the named leg's own
        // rule takes 42.
        EXPECT_EQ(run.walkingRegisteredLeg(), c.walked != nullptr);
        // A null result is compared as an empty text, so a row that expects no leg can use the
        // same check as the others.
        EXPECT_STREQ(run.switchedLegResult() ? run.switchedLegResult() : "", c.walked ? c.walked : "");
    }
}

// Keeps what the walk posts to the stand-in and answers nothing, in place of the real transport
// while it lives.
class LegWalkPostedAsks : public qarn::network::GatewayTransport {
public:
    // One entry for each post, the address and the body with a space between them, in the order
    // they were sent.
    std::vector<std::string> posted;

    static std::shared_ptr<LegWalkPostedAsks> install()
    {
        auto recorder = std::make_shared<LegWalkPostedAsks>();
        // install hands back the transport that was in place, which is kept so that uninstall can
        // restore it. Nothing restores it on destruction, so the test has to call uninstall.
        recorder->previous_ = qarn::network::GatewayTransport::install(recorder);
        return recorder;
    }
    void uninstall() { qarn::network::GatewayTransport::install(previous_); }

    void setSSLVerification(const std::string&) override { }
    void setTimeouts(int, int) override { }
    // The handler is dropped without being called, so an ask never gets an answer and the steps
    // must not wait for one.
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler) override
    {
        posted.push_back(request.url + " " + request.body);
    }

private:
    std::shared_ptr<qarn::network::GatewayTransport> previous_;
};

// A step asks on each frame it waits, and the stand-in hears it once; a later step asking the very
// same (a grant spent in between) is heard again.
TEST(LegWalk, AStepAsksTheStandInOnceAndALaterStepCanAskTheSameAgain)
{
    const std::shared_ptr<LegWalkPostedAsks> transport = LegWalkPostedAsks::install();
    TestRun run;
    run.adminToken = "leg-walk-token";
    run.adminUrl = "http://admin.leg-walk.test";
    int frames = 0;
    // Both steps share the one counter: frames 1 and 2 belong to the first step, 3 and 4 to the
    // second, and each step is done on the even one. That makes four asks, of which two are
    // posted.
    const auto askTwice = [&frames](Ctx& ctx) {
        ctx.run.askStandIn("/admin/characters/items", "{\"count\":1}", "one item");
        return ++frames % 2 == 0; // done on its second frame
    };
    const Leg leg = legOf([&askTwice] {
        return std::vector<Step>{qarn::walk::inAnyScene(qarn::walk::custom(askTwice)),
                                 qarn::walk::inAnyScene(qarn::walk::custom(askTwice))};
    });
    LegWalk walk(leg);
    // Four frames are enough; the bound of six only keeps a walk that never finishes from looping
    // on.
    for (int frame = 0; frame < 6 && !walk.done(); ++frame)
        walk.walk(run, nullptr);
    // Done before the checks, so the earlier transport is back whatever they find.
    transport->uninstall();
    EXPECT_TRUE(walk.done());
    const std::string ask = "http://admin.leg-walk.test/admin/characters/items {\"count\":1}";
    // The same text twice: repeats within a step are left out, but the second step's ask is sent
    // although it equals the first.
    EXPECT_EQ(transport->posted, (std::vector<std::string>{ask, ask}));
}

} // namespace
