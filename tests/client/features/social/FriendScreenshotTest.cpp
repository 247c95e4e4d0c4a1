// The friends screens drawn offscreen from the development content, on states the stand-in is told
// to answer, each compared at half size with a reference checked by eye.
#include "SocialFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/social/FriendActions.h"
#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendLookupDialog.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"

namespace qarn::social {
namespace {

std::string players(int n, int64_t first, const std::string& extra)
{
    static const char* const kNames[] = {"Mây Trắng", "Gió Bắc", "Sao Mai", "Lá Thu", "Trăng Non", "Sóng Biếc"};
    std::string out = "[";
    // The index spreads the states over the rows: 0 and 3 are online, 1 has a pending will, 2 has
    // sent its will. Levels go 12, 19, 26, 33. The text in extra must start with a comma.
    for (int i = 0; i < n; ++i)
        out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(first + i) + ",\"name\":\"" + kNames[i % 6] +
            "\",\"level\":" + std::to_string(12 + 7 * i) + ",\"power\":" + std::to_string(350000 + 15000 * i) +
            ",\"intimacy\":" + std::to_string(10 * i) + ",\"online\":" + (i % 3 == 0 ? "true" : "false") +
            ",\"daysAgo\":" + std::to_string(i + 1) + ",\"pendingWill\":" + (i == 1 ? "1" : "0") +
            ",\"sentWill\":" + (i == 2 ? "true" : "false") + extra + "}";
    return out + "]";
}

// The three lists start at ids 100, 200 and 300, so no player is in two of them.
std::string screenState()
{
    return "{\"revision\":2,\"maxFriends\":50,\"friends\":" + players(4, 100, ",\"isFriend\":true") +
        ",\"requests\":" + players(3, 200, "") +
        ",\"blocked\":[],\"results\":" + players(3, 300, ",\"requested\":false") + ",\"owned\":{\"1055\":3}}";
}

class FriendScreens : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // An opaque layer at z-order -1 gives the dialog the same backdrop in all the pictures.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
        enter();
        answer("friends.execute", 200, screenState(), 20);
        session = FriendSession::create();
        dialog = FriendsDialog::create(nullptr, false, session);
        ASSERT_NE(dialog, nullptr);
        dialog->show(scene, 300);
        // Until a reply has been applied the list is blank, so a picture taken earlier would show
        // no rows.
        ASSERT_TRUE(pump([&] { return session->generation > 0 && !session->busy; }));
        harness.advance(0.4f);
    }
    void TearDown() override
    {
        session.reset();
        SocialTest::TearDown();
    }
    // The second path lies in the build directory under an "actual-" name, apart from the
    // references in the source tree.
    void expectMatches(const std::string& reference)
    {
        harness.advance(0.4f);
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/features/social/" + reference,
                                                qarn::test::binaryDir() + "/actual-" + reference, true);
    }

    std::shared_ptr<FriendSession> session;
    FriendsDialog* dialog = nullptr;
};

TEST_F(FriendScreens, TheFriendsList)
{
    ASSERT_EQ(session->friends.size(), 4u);
    expectMatches("friends-list-reference.png");
}

TEST_F(FriendScreens, TheRequests)
{
    dialog->openRequests();
    ASSERT_TRUE(pump([&] { return !session->busy; }));
    // Longer than the one second between the requests dialog's polls, so a poll has run before the
    // picture.
    harness.advance(1.1f);
    expectMatches("friends-requests-reference.png");
}

TEST_F(FriendScreens, TheLookupWithResultsAndTheInvitation)
{
    // The lookup is given the same session, whose results came with the first reply, so the test
    // runs no search of its own.
    FriendLookupDialog* lookup = FriendLookupDialog::create(false, nullptr, session);
    ASSERT_NE(lookup, nullptr);
    lookup->show(dialog, 200);
    harness.advance(0.4f);
    expectMatches("friends-lookup-reference.png");
    FriendInviteFlow::confirm(lookup, session, session->results[0], nullptr, nullptr);
    // Checked first, so an invitation that did not open fails here and not as a difference between
    // pictures.
    ASSERT_NE(lookup->getChildByName(FriendInviteFlow::kConfirmName), nullptr);
    expectMatches("friends-invite-reference.png");
}

TEST_F(FriendScreens, ThePlayerMenu)
{
    FriendActions::menu(
        dialog, session->friends[0], session, [this](const std::string& path) { return dialog->image(path); }, nullptr,
        false);
    expectMatches("friends-menu-reference.png");
}

} // namespace
} // namespace qarn::social
