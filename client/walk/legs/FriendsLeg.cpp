// The friends from the lobby, each step after the last has settled: the social popup and its
// friends entry through the window, the search's bar button, the character looked up by its id,
// its add-friend button and the confirmation, then the row showing the request ("friends.png").
// The character is the one QARN_SCRIPTED_RUN_FRIENDS names (an id); without one, another player
// registered through the gateway as a second player would (the walk's account with "_f").
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <rapidjson/document.h>

#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendLookupDialog.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/zone/SocialPopup.h"
#include "names/CharacterNameValidation.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "ui/UITextField.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The character to ask: named by the switch, or registered by the leg (its id once known).
struct FriendToAsk {
    // Zero stands for "not known yet": the first step passes only on a value above 0, whether it
    // came from the switch or from a finished registration.
    int64_t id = 0;
    // Set once the registration has started. The first step runs again and again while it waits,
    // and without this flag each pass would start another registration.
    bool registering = false;
};

// An unset variable and a text without leading digits both give 0, and the leg then registers a
// player itself. "1234" gives 1234; a negative number is returned as it is but fails the first
// step's test for a positive id, so it leads to a registration too.
int64_t friendNamedBySwitch()
{
    const char* named = std::getenv("QARN_SCRIPTED_RUN_FRIENDS");
    return named ? std::atoll(named) : 0;
}

// Null when the lobby has no child of that name or the child is of another type, so callers can
// take null as "not open".
social::FriendsDialog* friendsOver(LobbyScene* lobby)
{
    return dynamic_cast<social::FriendsDialog*>(lobby->getChildByName(social::FriendsDialog::kListName));
}

// The search is a child of the friends dialog, not of the lobby, so it cannot be found once that
// dialog is gone.
social::FriendLookupDialog* friendLookupOver(LobbyScene* lobby)
{
    social::FriendsDialog* dialog = friendsOver(lobby);
    return dialog
        ? dynamic_cast<social::FriendLookupDialog*>(dialog->getChildByName(social::FriendLookupDialog::kSearchName))
        : nullptr;
}

// Returns a shared pointer, so the caller's copy keeps the session alive while it is being read,
// even if the dialog lets go of it. Without a dialog the pointer is empty.
std::shared_ptr<social::FriendSession> friendSessionOver(LobbyScene* lobby)
{
    social::FriendsDialog* dialog = friendsOver(lobby);
    return dialog ? dialog->friendSession() : nullptr;
}

// No friends' request under way.
bool friendSessionIdle(LobbyScene* lobby)
{
    const std::shared_ptr<social::FriendSession> session = friendSessionOver(lobby);
    // A missing session counts as not idle, so a step that polls this keeps waiting when the
    // dialog is gone.
    return session && !session->busy;
}

// The search's row of the character to ask, or null.
const social::FriendItemData* friendRowFound(LobbyScene* lobby, int64_t id)
{
    const std::shared_ptr<social::FriendSession> session = friendSessionOver(lobby);
    // The returned pointer leads into the session's own results, and the local shared pointer is
    // released on return. Use it only within the step that asked for it and look the row up again
    // later, since new results may replace the list.
    if (session)
        for (const social::FriendItemData& row : session->results)
            if (row.id == id)
                return &row;
    return nullptr;
}

// Reached from gateway callbacks, which have no step context to stop; that is why it ends the run
// through the global run() instead.
void friendRegistrationFailed(const std::string& why)
{
    cocos2d::log("Scripted run could not register another player: %s", why.c_str());
    run().finish("dialog");
}

// One gateway call as another player's client makes it; `then` gets its reply.
void callGatewayAsOther(const std::string& address, const std::string& payload, const std::string& token,
                        std::function<void(const rapidjson::Document&)> then)
{
    network::GatewayHttpRequest request;
    request.url = network::GameApiClient::instance().serverBaseUrl() + "/api/gateway";
    request.headers = {"Content-Type: application/json", "Accept: application/json"};
    // An empty token means a call without login, as for registering and logging in. Creating the
    // character passes the token from the login reply.
    if (!token.empty())
        request.headers.push_back("Authorization: Bearer " + token);
    // The payload is inserted unquoted and must already be valid JSON, while the address is put
    // between quotes as plain text. For "auth.login" the body reads
    // {"address":"auth.login","payload":{...}}.
    request.body = "{\"address\":\"" + address + "\",\"payload\":" + payload + "}";
    // The address and the continuation are captured by value, because the reply may arrive after
    // this function has returned and its reference parameters are gone.
    network::GatewayTransport::current()->post(request, [address, then](const network::GatewayHttpResponse& reply) {
        rapidjson::Document doc;
        doc.Parse(reply.body.c_str());
        // A body that does not parse leaves the document null, so it fails the object test and is
        // reported like a bad status. The continuation therefore always gets an object and may
        // call HasMember directly.
        if (reply.status != 200 || !doc.IsObject()) {
            friendRegistrationFailed(address + " answered " + std::to_string(reply.status) + " " + reply.body);
            return;
        }
        // The document lives only until this callback returns, so the continuation must copy out
        // what it wants to keep.
        then(doc);
    });
}

// Registers, logs in and gives a character to the other player; its id lands in `target`.
void registerFriendToAsk(const std::string& walkAccount, std::shared_ptr<FriendToAsk> target)
{
    cocos2d::log("Scripted run waits for another player to ask as a friend (registers one through the gateway)");
    // Two bytes are left free so that the suffix still fits the longest allowed account name. A
    // short name is kept whole, "walker" becoming "walker_f"; one at the limit loses its last two
    // bytes.
    const std::string account = walkAccount.substr(0, validation::kMaxAccountNameBytes - 2) + "_f";
    // This is 32-bit FNV-1a over the account's bytes; the multiplication is meant to wrap, which
    // is well defined for unsigned values. The same account always yields the same character name.
    // Reading the bytes as unsigned char keeps those above 127 from being sign-extended.
    uint32_t hash = 2166136261u;
    for (unsigned char c : account)
        hash = (hash ^ c) * 16777619u;
    char name[16];
    // The mask keeps 24 bits, which is exactly six hex digits with leading zeros: a hash of
    // 0x12abcdef gives "Ban_abcdef". Four characters, six digits and the terminator make 11 bytes
    // of the 16.
    std::snprintf(name, sizeof name, "Ban_%06x", hash & 0xffffffu);
    const std::string credentials = "{\"username\":\"" + account + "\",\"password\":\"matkhau-ban-1\"}";
    const std::string character = name;
    // The three calls are nested because each one starts only after the reply before it: the login
    // needs the account to exist, and the character needs the login's account id and token. A
    // failed reply at any stage ends the run and the later calls are not made.
    callGatewayAsOther("auth.register", credentials, "", [credentials, character, target](const rapidjson::Document&) {
        callGatewayAsOther("auth.login", credentials, "", [character, target](const rapidjson::Document& login) {
            // Presence and type are both tested before reading, since RapidJSON asserts on a
            // missing member or on a getter of the wrong type.
            if (!login.HasMember("accountId") || !login["accountId"].IsInt64() || !login.HasMember("accessToken") ||
                !login["accessToken"].IsString()) {
                friendRegistrationFailed("the login named no account");
                return;
            }
            const int64_t accountId = login["accountId"].GetInt64();
            callGatewayAsOther(
                "character.create",
                "{\"accountId\":" + std::to_string(accountId) + ",\"name\":\"" + character + "\",\"gender\":\"male\"}",
                login["accessToken"].GetString(), [character, target](const rapidjson::Document& made) {
                    if (!made.HasMember("id") || !made["id"].IsInt64() || made["id"].GetInt64() <= 0) {
                        friendRegistrationFailed("its character has no id");
                        return;
                    }
                    // This is what releases the waiting first step. It is written only after the
                    // id has been checked as positive, so that step never goes on with an unusable
                    // one.
                    target->id = made["id"].GetInt64();
                    cocos2d::log("Scripted run registered another player to ask: character %s, id %lld",
                                 character.c_str(), static_cast<long long>(target->id));
                });
        });
    });
}

std::vector<Step> friendsSteps()
{
    // Shared by the step lambdas and by the gateway callbacks, which outlive this function;
    // whoever holds it last frees it.
    auto target = std::make_shared<FriendToAsk>();
    target->id = friendNamedBySwitch();
    return {
        custom([target](Ctx& ctx) {
            if (target->id > 0)
                return true;
            // Renewed on every pass while the id is missing, so the recorded start of the wait
            // keeps moving until the registration is through.
            ctx.run.waitingFor = "another player to ask as a friend";
            ctx.run.waitingSince = Clock::now();
            if (!target->registering) {
                // Set before the call, so the flag already stands when the next pass comes round.
                target->registering = true;
                registerFriendToAsk(ctx.run.walkAccount, target);
            }
            return false;
        }),
        custom(
            [](Ctx& ctx) {
                // The popup comes with the lobby's zone; till then the step waits.
                lobby::zone::SocialPopup* popup = ctx.lobby->socialPopup();
                // The toggle happens on the one pass that finds the popup, and that pass also ends
                // the step. Going on with the step after it would toggle the popup a second time.
                if (popup)
                    popup->toggle();
                return popup != nullptr;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                // The popup is used without a null test, because the step before passes only once
                // it exists. Keep the two in this order.
                cocos2d::MenuItem* entry = ctx.lobby->socialPopup()->friendsItem();
                if (entry)
                    tapCentreThroughWindow(entry);
                return entry != nullptr || ctx.stop("the social popup has no friends entry");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                social::FriendsDialog* dialog = friendsOver(ctx.lobby);
                const std::shared_ptr<social::FriendSession> session = friendSessionOver(ctx.lobby);
                if (!dialog || !session)
                    return ctx.stop("the friends dialog did not open");
                // Not being busy is not enough to go on: a session still at generation 0 also
                // waits, so the counts logged below are not taken from it.
                if (session->busy || session->generation == 0)
                    return false;
                cocos2d::log("Scripted run opened the friends dialog from the social popup: %d friends of %d",
                             static_cast<int>(session->friends.size()), session->maxFriends);
                return tapNamed(dialog, "friends-action-2") || ctx.stop("the friends dialog has no search button");
            },
            Then::Settle),
        custom(
            [target](Ctx& ctx) {
                social::FriendLookupDialog* lookup = friendLookupOver(ctx.lobby);
                if (!lookup || !lookup->searchField())
                    return ctx.stop("the friend search did not open");
                // The id is written straight into the field as decimal text, without typing
                // through the window; only the submit button is tapped.
                lookup->searchField()->setString(std::to_string(target->id));
                return tapNamed(lookup, "friends-search-submit") || ctx.stop("the friend search has no submit button");
            },
            Then::Settle),
        custom(
            [target](Ctx& ctx) {
                if (!friendSessionIdle(ctx.lobby))
                    return false;
                const social::FriendItemData* row = friendRowFound(ctx.lobby, target->id);
                // A row that already shows a request is refused as well. The last step takes the
                // requested mark as proof of this leg's own request, which it would not be if the
                // mark had stood there beforehand.
                if (!row || row->requested)
                    return ctx.stop("the search did not find the character to ask");
                cocos2d::log("Scripted run found character %lld: %s", static_cast<long long>(row->id),
                             row->name.c_str());
                return tapNamed(friendLookupOver(ctx.lobby), "friend-single-action") ||
                    ctx.stop("the found row has no add-friend button");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                social::FriendLookupDialog* lookup = friendLookupOver(ctx.lobby);
                // The confirmation is looked for as a direct child of the search dialog, so a
                // closed search and a confirmation that never came end in the same stop.
                cocos2d::Node* confirm = lookup ? lookup->getChildByName(social::FriendInviteFlow::kConfirmName) : nullptr;
                return (confirm && tapNamed(confirm, "item-quantity-confirm")) ||
                    ctx.stop("the friend request was not offered");
            },
            Then::Settle),
        custom(
            [target](Ctx& ctx) {
                if (!friendSessionIdle(ctx.lobby))
                    return false;
                social::FriendLookupDialog* lookup = friendLookupOver(ctx.lobby);
                auto* button = lookup
                    ? dynamic_cast<cocos2d::ui::Widget*>(cocos2d::utils::findChild(lookup, "friend-single-action"))
                    : nullptr;
                // Looked up anew, because the row pointer of the earlier step may no longer lead
                // into the current results.
                const social::FriendItemData* row = friendRowFound(ctx.lobby, target->id);
                // Data and display must agree: the session's row is marked as requested and its
                // button no longer takes touches. Either one alone stops the run.
                if (!row || !row->requested || !button || button->isTouchEnabled())
                    return ctx.stop("the row does not show the request");
                cocos2d::log("Scripted run sent a friend request to %lld; its row shows it as requested",
                             static_cast<long long>(row->id));
                return true;
            },
            Then::NextFrame, "friends.png"),
    };
}

} // namespace

void registerFriendsLeg()
{
    // Built as a variable, unlike the legs registered in one line, because its switchOn has to be
    // set before it is moved into the registry.
    Leg leg{"friends", "FRIENDS", 250, false, friendsSteps};
    // Tells from the switch's value whether it names a character: "42" gives true, while "0", "-5"
    // and "yes" give false, as atoll yields 0 for text without a leading number.
    leg.switchOn = [](const std::string& value) { return std::atoll(value.c_str()) > 0; };
    registerLeg(std::move(leg));
}

} // namespace qarn::walk::legs
