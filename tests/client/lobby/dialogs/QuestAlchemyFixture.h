#pragma once
// The quest and alchemy dialog tests' fixture: the HUD tests' running scene, package and stand-in,
// with the dialogs' requests going through the process gateway client (as they do in the lobby),
// counted by address. Each test logs a fresh account in and leaves nothing in flight, no fault
// and no moved server clock behind.
#include "../hud/HudFixture.h"
#include "GameThread.h"
#include "SignedInCharacter.h"
#include "StandInPackage.h"
#include "ToastText.h"


#include "2d/CCLabel.h"
#include "records/QuestRecords.h"
#include "ui/GameNotification.h"

namespace dialogtest {

class QuestAlchemyTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        connect();
        server().admin().clearFaults();
    }

    void TearDown() override
    {
        server().admin().releaseHeld();
        EXPECT_TRUE(pump([] { return !api().requestQueue().inFlight(); }));
        server().admin().clearFaults();
        server().admin().resetClock();
        api().clearSession();
        HudTest::TearDown();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    // Frames without moving the virtual clock until `done`: the dialogs read their answers in a
    // frame after the one that delivered them, so frames keep coming, a short sleep apart.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness.step(0.0f);
            awaitDelivery(std::chrono::milliseconds(2));
        }
        return true;
    }

    // A fresh account with a character, logged in on the process client.
    qarn::network::CharacterProfile enter()
    {
        return qarn::test::enterWithCharacter("dl", [this](const std::function<bool()>& done) { return pump(done); });
    }

    // Real crafts on the stand-in (each counts for the daily alchemy quest).
    void craftTimes(int64_t accountId, int times)
    {
        qarn::network::AlchemyState held;
        bool done = false;
        api().alchemy(accountId, false, held, [&](bool ok, const auto& state, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            held = state;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        for (int i = 0; i < times; ++i) {
            done = false;
            api().alchemy(accountId, true, held, [&](bool ok, const auto& state, const auto& e) {
                EXPECT_TRUE(ok) << e.code;
                held = state;
                done = true;
            });
            EXPECT_TRUE(pump([&] { return done; }));
        }
    }

    bool idle()
    {
        return pump([] { return !api().requestQueue().inFlight(); });
    }

    // The toast's text on the running scene, or empty.
    std::string toastText() const { return qarn::test::toastText(scene); }
};

} // namespace dialogtest
