// The friends feature's registration: the lobby's friends key makes the list-mode dialog with its
// own session, the realtime service formats friend notices through it, and the arena card finds
// and asks a player through the invitation flow. Every hook is put back afterwards.
#include "SocialFixture.h"

#include "features/arena/ArenaCharacterDialog.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "network/realtime/GatewayRealtimeSession.h"
#include "ui/ItemQuantityDialog.h"

namespace qarn::features {
// Calls the registration as the client would and then uses only what it installed: the dialog
// registry, the notice hook and the arena card's hook. The fixture saves the two hooks before
// registering and restores them afterwards, because they outlive a single test. One test follows
// the friends dialog from creation to closing and checks the notice texts; the other looks up a
// player and sends a request twice.
void registerSocial();
}

namespace qarn::social {
namespace {

class RegisteredSocial : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown. Both hooks must be copied before
        // registerSocial(), or TearDown would put back the registered ones.
        SocialTest::SetUp();
        _notice = network::GatewayRealtimeSession::friendNoticeHook();
        _hook = arena::characterFriendHook();
        features::registerSocial();
    }
    void TearDown() override
    {
        for (const char* key : {lobby::feature::kFriends, lobby::feature::kChat, lobby::feature::kMail})
            lobby::FeatureDialogRegistry::instance().unregister(key);
        // The accessors return the shared hook itself, so assigning to the call replaces it for
        // the whole process.
        network::GatewayRealtimeSession::friendNoticeHook() = _notice;
        arena::characterFriendHook() = _hook;
        SocialTest::TearDown();
    }

private:
    network::GatewayRealtimeSession::FriendNotice _notice;
    arena::CharacterFriendHook _hook;
};

TEST_F(RegisteredSocial, TheLobbyKeyMakesTheListDialogAndNoticesAreFormatted)
{
    enter();
    // Left blank although a player has entered, so the session expected below does not depend on
    // the profile handed in by the context.
    const network::CharacterProfile profile;
    lobby::FeatureDialog* made = lobby::FeatureDialogRegistry::instance().createDialog(
        lobby::feature::kFriends, lobby::FeatureDialogContext{profile});
    ASSERT_NE(made, nullptr);
    auto* dialog = dynamic_cast<FriendsDialog*>(made->dialogNode());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "friends-dialog");
    EXPECT_FALSE(dialog->requestsMode());
    EXPECT_NE(dialog->friendSession(), nullptr) << "a player with a character gets a session";
    scene->addChild(dialog, 300);
    int closed = 0;
    lobby::FeatureDialogOpening opening;
    opening.onClosed = [&closed](const network::CharacterProfile*) { ++closed; };
    made->present(opening);
    harness.advance(0.3f);
    // Added by the lobby, then moved by its showing: the opening read still goes out, and the
    // refresh still runs.
    EXPECT_TRUE(pump([&] { return transport->count("friends.execute") == 1u && !dialog->friendSession()->busy; }));
    // The wait above also requires the session not to be busy, so the first read is over before
    // the clock moves. The extra 0.05 carries it past the refresh time, giving exactly one more
    // read.
    harness.advance(FriendsDialog::kStateRefreshSeconds + 0.05f);
    EXPECT_TRUE(pump([&] { return transport->count("friends.execute") == 2u; }));
    EXPECT_TRUE(idle());
    made->dismiss();
    harness.advance(0.5f);
    EXPECT_EQ(closed, 1);

    network::GatewayRealtimeSession realtime;
    // An empty name is put in as it is, so the text begins with a space. An unknown code yields an
    // empty notice whatever the name.
    EXPECT_EQ(realtime.friendNotice("invited", ""), " đã gửi lời mời kết bạn cho bạn.");
    EXPECT_EQ(realtime.friendNotice("removed", "Lan"), "Lan đã xóa kết bạn với bạn.");
    EXPECT_EQ(realtime.friendNotice("no-such-code", "Lan"), "");
}

TEST_F(RegisteredSocial, TheArenaCardFindsAPlayerAndSendsTheRequest)
{
    // The first player becomes the target; the second enter() makes the player who asks.
    const network::CharacterProfile other = enter();
    enter();
    const arena::CharacterFriendHook& hook = arena::characterFriendHook();
    ASSERT_FALSE(hook.empty());
    arena::CharacterFriendHook::Session session;
    arena::CharacterFriendRow row;
    hook.lookup(scene, other.id, [&](const arena::CharacterFriendHook::Session& s, const arena::CharacterFriendRow& r) {
        session = s;
        row = r;
    });
    // The lookup answers later, and a non-null session is the sign that it has. The session is
    // then passed on to both confirms.
    ASSERT_TRUE(pump([&] { return session != nullptr; }));
    EXPECT_EQ(row.id, other.id);
    EXPECT_FALSE(row.isFriend || row.requested);

    int answered = 0;
    arena::CharacterFriendRow after;
    hook.confirm(scene, session, row, nullptr, [&](const arena::CharacterFriendRow* now) {
        ++answered;
        if (now)
            after = *now;
    });
    auto* ask = dynamic_cast<ui::ItemQuantityDialog*>(scene->getChildByName("friend-invite-confirm"));
    ASSERT_NE(ask, nullptr);
    // Calls the confirmation's handler directly in place of a tap on its button. Nothing is sent
    // by hook.confirm itself until this happens.
    ask->params().onConfirm(1);
    ASSERT_TRUE(pump([&] { return answered == 1; }));
    EXPECT_EQ(transport->lastPayload("friends.execute")["action"], "request");
    EXPECT_EQ(after.id, other.id);
    EXPECT_TRUE(after.requested) << "the card learns the request stands";
    // Blanked so that the second round cannot pass on the result of the first.
    after = arena::CharacterFriendRow();
    EXPECT_FALSE(after.isFriend);

    // A refused request (the stand-in says it was already sent, then the state is read again).
    answered = 0;
    // Uses the old row, which still says that nothing was requested, so the question is asked
    // again and the server gets to refuse. A null answer is turned into a blank row, which would
    // fail the last check.
    hook.confirm(scene, session, row, nullptr, [&](const arena::CharacterFriendRow* now) {
        ++answered;
        after = now ? *now : arena::CharacterFriendRow();
    });
    ask = dynamic_cast<ui::ItemQuantityDialog*>(scene->getChildByName("friend-invite-confirm"));
    ASSERT_NE(ask, nullptr);
    ask->params().onConfirm(1);
    ASSERT_TRUE(pump([&] { return answered == 1; }));
    EXPECT_EQ(toastText(), "Bạn đã gửi lời mời kết bạn cho người này.");
    EXPECT_TRUE(after.requested);
    session.reset();
}

} // namespace
} // namespace qarn::social
