#pragma once
// The walk of the hostile tables: a registered dialog or scene opened with a profile, a spread of
// its buttons tapped (opened afresh when a tap closed it) and closed, with what no player should
// see checked after each step; and a guard that makes the stand-in's replies hostile meanwhile.
#include <memory>
#include <string>
#include <vector>

#include "HostileProfiles.h"
#include "HostileReplies.h"
#include "RegisteredFeatureWalk.h"
#include "testing/LogCapture.h"

namespace qarn::test {

inline constexpr size_t kMostTaps = 40;

class HostileWalkTest : public RegisteredFeatureTest {
protected:
    // The profile with the signed-in character's identity, so the dialog's requests are its own.
    qarn::network::CharacterProfile asSignedIn(const HostileProfile& hostile) const
    {
        qarn::network::CharacterProfile p = hostile.profile;
        p.id = signedIn.id;
        p.accountId = signedIn.accountId;
        return p;
    }

    void expectSound(const std::string& when)
    {
        std::vector<std::string> faults;
        qarn::test::collectUnsoundNodes(harness.director()->getRunningScene(), &faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << when << ": " << fault;
    }

    // Every request answered; a failure names the step when not.
    bool settled(const char* when)
    {
        if (settle())
            return true;
        ADD_FAILURE() << when << ": requests still in flight";
        return false;
    }

    // Opens the key with the profile, taps a spread of its buttons and closes it; false: refused.
    bool walk(const FeatureKey& key, const qarn::network::CharacterProfile& profile, int* taps)
    {
        cocos2d::testing::LogCapture log;
        if (!open(key, profile))
            return false; // refused: the factory made nothing
        if (!settled("opened"))
            return true;
        frames(5);
        expectSound("opened");
        std::vector<cocos2d::Node*> first;
        qarn::test::collectButtons(shown(), &first);
        // A roster of hundreds of cells repeats one button: a spread of them covers every kind.
        const size_t buttons = first.size();
        const size_t stride = buttons > kMostTaps ? (buttons + kMostTaps - 1) / kMostTaps : 1;
        for (size_t i = 0; i < buttons; i += stride) {
            SCOPED_TRACE("button " + std::to_string(i));
            if (!stillOpen(key)) {
                close(key);
                if (HasFatalFailure() || !open(key, profile))
                    break;
                if (!settled("reopened"))
                    return true;
                frames(3);
            }
            std::vector<cocos2d::Node*> now;
            qarn::test::collectButtons(shown(), &now);
            if (i >= now.size())
                break;
            harness.tap(qarn::test::centreOf(now[i]));
            ++*taps;
            frames(3);
            if (!settled("after the tap"))
                return true;
            frames(3);
            expectSound("after the tap");
            if (HasFatalFailure())
                return true;
        }
        close(key);
        if (HasFatalFailure() || !settled("closed"))
            return true;
        frames(3);
        for (const std::string& line : log.lines())
            EXPECT_FALSE(qarn::test::isMissingAssetLine(line)) << line;
        return true;
    }
};

// The replies of the stand-in pass through a hostile transport while it is installed.
class HostileReplies {
public:
    HostileReplies(qarn::test::HeldTransport& held, qarn::test::HostileNumber kind)
        : _held(held)
        , _sound(held.inner)
    {
        _held.inner = std::make_shared<qarn::test::HostileReplyTransport>(_sound, kind);
    }
    ~HostileReplies() { _held.inner = _sound; }

private:
    qarn::test::HeldTransport& _held;
    std::shared_ptr<qarn::network::GatewayTransport> _sound;
};

} // namespace qarn::test
