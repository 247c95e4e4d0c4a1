#include "app/ScriptedRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "base/ccUtils.h"
#include "names/CharacterNameValidation.h"
#include "features/duck-incubator/DuckIncubatorDialog.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "features/shop/AccountWalletDialog.h"
#include "features/social/FriendLookupDialog.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/ActionBadge.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/zone/SocialPopup.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "platform/CCGLView.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/SceneHandOver.h"
#include "scenes/SelectCharacterScene.h"
#include "scenes/SplashScene.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace vi = qarn::localization::vi;

namespace qarn::app {

using walk::currentScene;
using walk::kSettle;
using walk::secondsSince;
using walk::settled;
using walk::showsText;
using walk::tapCentreThroughWindow;
using walk::tapNamed;
using walk::tapThroughWindow;
using walk::textHolding;

namespace {

struct Script : walk::Run {
    std::chrono::steady_clock::time_point splashSeen;
    bool splashTimed = false;
    bool splashShot = false;
    bool downloadShot = false;
    bool handOver = false;
    // The walk past the home scene: an account to register, log in with and create a character for.
    std::string walkAccount;
    std::string walkCharacter; // the walk's own, not one of the creation screen's random names
    enum class Walk { Home, Registering, LoggingIn, Creating, Loading, Lobby } walk = Walk::Home;
    bool loadingShot = false;
    bool lobbyReached = false;
    bool handOverShot = false;
    // In the lobby (QARN_SCRIPTED_RUN_LOBBY_WALK): a tap on the walk path, then the walk to it.
    bool lobbyWalk = false;
    bool lobbyShot = false;
    bool lobbyTapped = false;
    float lobbyTarget = -1.f;
    // After the walk: the stamina pill tapped, stamina bought with diamonds in its prompt.
    enum class Refill { None, Tap, Open, Bought, Done } refill = Refill::None;
    int64_t diamondsBefore = 0;
    int32_t staminaBefore = 0;
    bool registerSent = false;
    bool registerShot = false;
    bool createPending = false;
    // From the lobby (QARN_SCRIPTED_RUN_DUCK_INCUBATOR=1): the incubator, two pets auto-selected and
    // hatched through the window, the reward popup and the lower coin balance.
    bool duckIncubator = false;
    enum class Duck { None, Refreshing, Opened, Selected, Confirming, Hatching, Popup, Shot } duck = Duck::None;
    int64_t duckCoinsBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_TOPUP=1): the wallet from its HUD button, the automatic bank
    // transfer, a 20.000 đ order confirmed, "Kiểm tra" until the operator has settled it (the walk asks
    // the admin endpoint for the bank's report), the success
    // overlay, the new balance and the HUD's top-up badge off.
    bool topUp = false;
    enum class TopUp { None, Opening, Method, Submit, Confirm, Creating, Paid, Shot } topUpStep = TopUp::None;
    // From the lobby (QARN_SCRIPTED_RUN_FRIENDS=<character id>): the social popup's friends entry,
    // the search, that character looked up by id and asked, its row then showing the request.
    int64_t friendTarget = 0;
    bool friendRegistering = false; // no character named: another player registered through the gateway
    bool friendsWalk = false;
    enum class Friends { None, Popup, Opened, Search, Found, Confirm, Sent, Done } friends = Friends::None;

    bool startOwnLeg(const std::string& name) override;
    void endOwnLeg(const std::string& name) override;
    std::vector<std::pair<int, std::string>> ownLegs() const override;
    void shotWritten(const std::string& name) override;
    void legWalked(const std::string& result) override;
};

// The walks of this file the every-feature run chains, by the result each ends with, the switch
// that runs it and its place in the run's default order (among the registered legs').
struct FeatureLeg {
    const char* name;
    bool Script::*flag;
    int rank;
};

constexpr FeatureLeg kFeatureLegs[] = {
    {"duck-incubator", &Script::duckIncubator, 50},
    {"topup", &Script::topUp, 240},
    {"friends", &Script::friendsWalk, 250},
};

const FeatureLeg* findFeatureLeg(const std::string& name)
{
    for (const FeatureLeg& leg : kFeatureLegs)
        if (name == leg.name)
            return &leg;
    return nullptr;
}

void registerFriendToAsk(Script& s);

bool Script::startOwnLeg(const std::string& name)
{
    const FeatureLeg* leg = findFeatureLeg(name);
    if (!leg) {
        stopAtDialog("no feature walk is named \"" + name + "\"");
        return false;
    }
    if (leg->flag == &Script::friendsWalk && friendTarget <= 0) {
        registerFriendToAsk(*this);
        return false;
    }
    this->*(leg->flag) = true;
    return true;
}

void Script::endOwnLeg(const std::string& name) { this->*(findFeatureLeg(name)->flag) = false; }

std::vector<std::pair<int, std::string>> Script::ownLegs() const
{
    std::vector<std::pair<int, std::string>> legs;
    for (const FeatureLeg& leg : kFeatureLegs)
        legs.emplace_back(leg.rank, leg.name);
    return legs;
}

Script& script()
{
    static Script s_script;
    return s_script;
}

void finish(const std::string& result) { script().finish(result); }

void stopAtDialog(const std::string& text) { script().stopAtDialog(text); }

// The stamina pill's plus tapped through the window, then the prompt's diamond purchase; done once
// the prompt shows the new day count.
void refillStamina(Script& s, LobbyScene* lobby)
{
    using Refill = Script::Refill;
    const network::CharacterProfile& committed = network::GameApiClient::instance().session().profile;
    if (s.refill == Refill::Tap) {
        cocos2d::Node* pill = cocos2d::utils::findChild(lobby, "/assets/imgs/img9405.bin");
        cocos2d::Node* touch = cocos2d::utils::findChild(pill, "resource-touch");
        if (!touch) {
            stopAtDialog("the stamina pill is missing");
            return;
        }
        s.diamondsBefore = committed.diamonds;
        s.staminaBefore = committed.staminaCurrent;
        tapCentreThroughWindow(touch);
        cocos2d::log("Scripted run tapped the stamina pill: diamonds %lld, stamina %d",
                     static_cast<long long>(s.diamondsBefore), s.staminaBefore);
        s.refill = Refill::Open;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    cocos2d::Node* prompt = lobby->getChildByName(ui::kResourcePurchasePromptName);
    if (!prompt) {
        stopAtDialog("the stamina prompt is not open");
        return;
    }
    if (s.refill == Refill::Open) {
        cocos2d::Node* submit = cocos2d::utils::findChild(prompt, "resource-recovery-submit");
        if (!submit) {
            stopAtDialog("the stamina prompt has no submit button");
            return;
        }
        tapCentreThroughWindow(submit);
        s.refill = Refill::Bought;
        return;
    }
    const std::string summary = textHolding(prompt, "Đã mua hôm nay: 1/5");
    if (s.refill != Refill::Bought || summary.empty() || committed.diamonds == s.diamondsBefore)
        return;
    cocos2d::log("Scripted run bought stamina with diamonds: diamonds %lld -> %lld, stamina %d -> %d; %s",
                 static_cast<long long>(s.diamondsBefore), static_cast<long long>(committed.diamonds),
                 s.staminaBefore, committed.staminaCurrent, summary.substr(summary.find("Đã mua")).c_str());
    s.refill = Refill::Done;
    s.pendingShot = "stamina.png";
}

// The treasure steps: a profile refresh until the bag holds a plain talisman, the bag from its
// launcher, the treasure tab, the talisman's slot, its enhance button, auto-select and enhance,
// each tapped through the window; done once the reply has raised its level ("treasure-enhance.png").
// The friends steps from the lobby, each after the last has settled: the social popup and its
// friends entry through the window, the search's bar button, the character looked up by its id,
// its add-friend button and the confirmation, then the row showing the request ("friends.png").
void walkFriends(Script& s, LobbyScene* lobby)
{
    using Friends = Script::Friends;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* dialog = dynamic_cast<social::FriendsDialog*>(lobby->getChildByName(social::FriendsDialog::kListName));
    auto* lookup = dialog
        ? dynamic_cast<social::FriendLookupDialog*>(dialog->getChildByName(social::FriendLookupDialog::kSearchName))
        : nullptr;
    const std::shared_ptr<social::FriendSession> session = dialog ? dialog->friendSession() : nullptr;
    const social::FriendItemData* target = nullptr;
    if (session)
        for (const social::FriendItemData& row : session->results)
            if (row.id == s.friendTarget)
                target = &row;
    switch (s.friends) {
    case Friends::None:
        if (!lobby->socialPopup())
            return;
        lobby->socialPopup()->toggle();
        s.friends = Friends::Popup;
        settle();
        return;
    case Friends::Popup:
        if (!lobby->socialPopup()->friendsItem()) {
            stopAtDialog("the social popup has no friends entry");
            return;
        }
        tapCentreThroughWindow(lobby->socialPopup()->friendsItem());
        s.friends = Friends::Opened;
        settle();
        return;
    case Friends::Opened:
        if (!dialog || !session) {
            stopAtDialog("the friends dialog did not open");
            return;
        }
        if (session->busy || session->generation == 0)
            return;
        cocos2d::log("Scripted run opened the friends dialog from the social popup: %d friends of %d",
                     static_cast<int>(session->friends.size()), session->maxFriends);
        if (!tapNamed(dialog, "friends-action-2")) {
            stopAtDialog("the friends dialog has no search button");
            return;
        }
        s.friends = Friends::Search;
        settle();
        return;
    case Friends::Search:
        if (!lookup || !lookup->searchField()) {
            stopAtDialog("the friend search did not open");
            return;
        }
        lookup->searchField()->setString(std::to_string(s.friendTarget));
        if (!tapNamed(lookup, "friends-search-submit")) {
            stopAtDialog("the friend search has no submit button");
            return;
        }
        s.friends = Friends::Found;
        settle();
        return;
    case Friends::Found:
        if (!session || session->busy)
            return;
        if (!target || target->requested) {
            stopAtDialog("the search did not find the character to ask");
            return;
        }
        cocos2d::log("Scripted run found character %lld: %s", static_cast<long long>(target->id), target->name.c_str());
        if (!tapNamed(lookup, "friend-single-action")) {
            stopAtDialog("the found row has no add-friend button");
            return;
        }
        s.friends = Friends::Confirm;
        settle();
        return;
    case Friends::Confirm: {
        cocos2d::Node* confirm = lookup ? lookup->getChildByName(social::FriendInviteFlow::kConfirmName) : nullptr;
        if (!confirm || !tapNamed(confirm, "item-quantity-confirm")) {
            stopAtDialog("the friend request was not offered");
            return;
        }
        s.friends = Friends::Sent;
        settle();
        return;
    }
    case Friends::Sent: {
        if (!session || session->busy)
            return;
        auto* button = lookup
            ? dynamic_cast<cocos2d::ui::Widget*>(cocos2d::utils::findChild(lookup, "friend-single-action"))
            : nullptr;
        if (!target || !target->requested || !button || button->isTouchEnabled()) {
            stopAtDialog("the row does not show the request");
            return;
        }
        cocos2d::log("Scripted run sent a friend request to %lld; its row shows it as requested",
                     static_cast<long long>(target->id));
        s.friends = Friends::Done;
        s.pendingShot = "friends.png";
        return;
    }
    case Friends::Done: return;
    }
}

// Whether the lobby's character has two pets of one rank outside the formation and unequipped, the
// pair the duck incubator's auto selection hatches. The walk asks the admin endpoint for what the
// pair lacks in the starting pet's template (of the lowest rank: the cheapest hatch).
bool reachBenchPair(Script& s, LobbyScene* lobby)
{
    constexpr int32_t kBenchTemplate = 11102;
    constexpr int32_t kBenchRank = 1;
    const network::CharacterProfile& profile = lobby->profile();
    std::vector<int32_t> ranks;
    for (const auto& pet : profile.pets)
        if (pet.id > 0 && !duck_incubator::isFormationPet(profile, pet) && !duck_incubator::hasEquippedItem(pet))
            ranks.push_back(pet.rankId);
    for (size_t i = 0; i < ranks.size(); ++i)
        if (std::count(ranks.begin() + static_cast<std::ptrdiff_t>(i) + 1, ranks.end(), ranks[i]) > 0)
            return true;
    const int64_t missing = 2 - std::count(ranks.begin(), ranks.end(), kBenchRank);
    s.askStandIn("/admin/characters/pets",
               "{\"characterId\":" + std::to_string(profile.id) + ",\"templateId\":" + std::to_string(kBenchTemplate) +
                   ",\"count\":" + std::to_string(missing) + "}",
               "two pets of one rank outside the formation (" + std::to_string(missing) + " of pet " +
                   std::to_string(kBenchTemplate) + ")");
    if (!s.profileRefreshing) {
        s.profileRefreshing = true;
        auto& client = network::GameApiClient::instance();
        client.refreshCharacterProfile(client.session().accountId, [](bool, const auto&, const auto&) {
            script().profileRefreshing = false;
            script().waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        });
    }
    return false;
}

// The other player the friends' leg asks when QARN_SCRIPTED_RUN_FRIENDS names none: registered,
// logged in and given a character through the gateway, as a second player would (its account is
// the walk's with "_f"); the walk goes on once its character's id is known.
void registerFriendToAsk(Script& s)
{
    s.waitingFor = "another player to ask as a friend";
    s.waitingSince = std::chrono::steady_clock::now();
    if (s.friendRegistering)
        return;
    s.friendRegistering = true;
    cocos2d::log("Scripted run waits for another player to ask as a friend (registers one through the gateway)");
    const std::string account = s.walkAccount.substr(0, validation::kMaxAccountNameBytes - 2) + "_f";
    uint32_t hash = 2166136261u;
    for (unsigned char c : account)
        hash = (hash ^ c) * 16777619u;
    char name[16];
    std::snprintf(name, sizeof name, "Ban_%06x", hash & 0xffffffu);
    const std::string credentials = "{\"username\":\"" + account + "\",\"password\":\"matkhau-ban-1\"}";
    const auto call = [](const std::string& address, const std::string& payload, const std::string& token,
                         std::function<void(const rapidjson::Document&)> then) {
        network::GatewayHttpRequest request;
        request.url = network::GameApiClient::instance().serverBaseUrl() + "/api/gateway";
        request.headers = {"Content-Type: application/json", "Accept: application/json"};
        if (!token.empty())
            request.headers.push_back("Authorization: Bearer " + token);
        request.body = "{\"address\":\"" + address + "\",\"payload\":" + payload + "}";
        network::GatewayTransport::current()->post(request, [address, then](const network::GatewayHttpResponse& reply) {
            rapidjson::Document doc;
            doc.Parse(reply.body.c_str());
            if (reply.status != 200 || !doc.IsObject()) {
                cocos2d::log("Scripted run could not register another player: %s answered %lld %s", address.c_str(),
                             static_cast<long long>(reply.status), reply.body.c_str());
                finish("dialog");
                return;
            }
            then(doc);
        });
    };
    const std::string character = name;
    call("auth.register", credentials, "", [call, credentials, character](const rapidjson::Document&) {
        call("auth.login", credentials, "", [call, character](const rapidjson::Document& login) {
            if (!login.HasMember("accountId") || !login["accountId"].IsInt64() || !login.HasMember("accessToken") ||
                !login["accessToken"].IsString()) {
                cocos2d::log("Scripted run could not register another player: the login named no account");
                finish("dialog");
                return;
            }
            const int64_t accountId = login["accountId"].GetInt64();
            call("character.create",
                 "{\"accountId\":" + std::to_string(accountId) + ",\"name\":\"" + character +
                     "\",\"gender\":\"male\"}",
                 login["accessToken"].GetString(), [character](const rapidjson::Document& made) {
                     if (!made.HasMember("id") || !made["id"].IsInt64() || made["id"].GetInt64() <= 0) {
                         cocos2d::log("Scripted run could not register another player: its character has no id");
                         finish("dialog");
                         return;
                     }
                     script().friendTarget = made["id"].GetInt64();
                     cocos2d::log("Scripted run registered another player to ask: character %s, id %lld",
                                  character.c_str(), static_cast<long long>(script().friendTarget));
                 });
        });
    });
}

// The duck incubator's steps in the lobby, one per frame: the profile read again (the walk's bench
// pets come after the lobby's), a pair of bench pets asked for when there is none, the incubator
// opened as its launcher opens it, auto selection and
// the hatch button tapped through the window, the confirmation's button, then "duck-incubator.png"
// with the reward popup and the coins the hatch left.
void walkDuckIncubator(Script& s, LobbyScene* lobby)
{
    using Duck = Script::Duck;
    auto& api = network::GameApiClient::instance();
    if (s.duck == Duck::None) {
        s.duck = Duck::Refreshing;
        api.refreshCharacterProfile(api.session().accountId, [](bool ok, const network::CharacterProfile&,
                                                               const network::ApiError& error) {
            if (!ok) {
                stopAtDialog("the profile could not be read: " + error.code);
                return;
            }
            script().duck = Script::Duck::Opened;
        });
        return;
    }
    if (s.duck == Duck::Refreshing)
        return;
    lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::DuckIncubator);
    auto* dialog = hosted ? dynamic_cast<duck_incubator::DuckIncubatorDialog*>(hosted->dialogNode()) : nullptr;
    if (s.duck == Duck::Opened && !lobby->keptDialogOpen(LobbyScene::Kept::DuckIncubator)) {
        if (!reachBenchPair(s, lobby))
            return;
        lobby->openDuckIncubatorDialog();
        hosted = lobby->keptDialog(LobbyScene::Kept::DuckIncubator);
        dialog = hosted ? dynamic_cast<duck_incubator::DuckIncubatorDialog*>(hosted->dialogNode()) : nullptr;
        if (!dialog || !lobby->keptDialogOpen(LobbyScene::Kept::DuckIncubator)) {
            stopAtDialog("the duck incubator did not open");
            return;
        }
        hosted->setProfile(api.session().profile);
        s.duckCoinsBefore = api.session().profile.coins;
        cocos2d::log("Scripted run opened the duck incubator from the lobby with %lld coins",
                     static_cast<long long>(s.duckCoinsBefore));
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    if (!dialog) {
        stopAtDialog("the duck incubator is not shown");
        return;
    }
    if (s.duck == Duck::Opened) {
        if (!dialog->areRulesLoaded())
            return;
        cocos2d::Node* autoSelect = nullptr;
        for (cocos2d::Node* menu : dialog->panelNode()->getChildren()) {
            if (cocos2d::Node* item = menu->getChildByName(duck_incubator::DuckIncubatorDialog::kAutoSelectName))
                autoSelect = item;
        }
        if (!autoSelect) {
            stopAtDialog("the duck incubator has no auto select button");
            return;
        }
        tapCentreThroughWindow(autoSelect);
        s.duck = Duck::Selected;
        return;
    }
    if (s.duck == Duck::Selected) {
        if (!dialog->petSlots()[0] || !dialog->petSlots()[1]) {
            stopAtDialog("auto selection found no two pets");
            return;
        }
        cocos2d::log("Scripted run auto-selected the pets %lld and %lld, cost %s",
                     static_cast<long long>(dialog->petSlots()[0]), static_cast<long long>(dialog->petSlots()[1]),
                     dialog->costText()->getString().c_str());
        tapCentreThroughWindow(dialog->actionMenuItem());
        s.duck = Duck::Confirming;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    if (s.duck == Duck::Confirming) {
        cocos2d::Node* ok = nullptr;
        std::function<void(cocos2d::Node*)> find = [&](cocos2d::Node* node) {
            if (!node || ok)
                return;
            if (node->getName() == duck_incubator::DuckIncubatorDialog::kConfirmOkName)
                ok = node;
            for (cocos2d::Node* child : node->getChildren())
                find(child);
        };
        find(dialog->confirmationLayer());
        if (!ok) {
            stopAtDialog("the hatch asked for no confirmation");
            return;
        }
        tapCentreThroughWindow(ok);
        cocos2d::log("Scripted run confirmed the hatch");
        s.duck = Duck::Hatching;
        return;
    }
    if (s.duck == Duck::Hatching && dialog->openRewardReveal() && !dialog->isRequestInFlight()) {
        cocos2d::log("Scripted run sees the duck reward popup; coins %lld -> %lld",
                     static_cast<long long>(s.duckCoinsBefore), static_cast<long long>(dialog->storedProfile().coins));
        s.duck = Duck::Popup;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle; // the popup's pop-in
        return;
    }
    if (s.duck == Duck::Popup) {
        // The glow turns for as long as the popup shows: the picture is taken as it stands upright,
        // so that it does not depend on how fast the machine ran the pop-in.
        if (cocos2d::Node* glow = cocos2d::utils::findChild(dialog->openRewardReveal(),
                                                            duck_incubator::DuckRewardReveal::kGlowName)) {
            const float turn = std::fmod(glow->getRotation(), 360.f);
            if (turn > 6.f && turn < 354.f)
                return;
        }
        s.duck = Duck::Shot;
        s.pendingShot = "duck-incubator.png";
    }
}

// The top-up's steps in the lobby, one per frame, each tap through the window ("topup.png").
void walkTopUp(Script& s, LobbyScene* lobby)
{
    using TopUp = Script::TopUp;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* dialog = dynamic_cast<payment::AccountWalletDialog*>(lobby->getChildByName(LobbyScene::kWalletDialogName));
    const std::string iconName = lobby::hudIconName(lobby::HudRegion::Top, "top_up");
    cocos2d::Node* icon = cocos2d::utils::findChild(lobby, iconName);
    cocos2d::Node* badge = icon ? icon->getChildByName(lobby::kActionBadgeName) : nullptr;
    const bool badgeOn = badge != nullptr && badge->isVisible();
    switch (s.topUpStep) {
    case TopUp::None:
        if (!tapNamed(lobby, iconName)) {
            stopAtDialog("the HUD has no wallet button");
            return;
        }
        s.topUpStep = TopUp::Opening;
        settle();
        return;
    case TopUp::Opening:
        if (!dialog) {
            stopAtDialog("the wallet did not open from the HUD");
            return;
        }
        if (!dialog->walletLoaded() || dialog->walletBusy() || dialog->sePayBusy())
            return;
        if (!tapNamed(dialog, "recharge-method-1")) {
            stopAtDialog("the wallet has no automatic bank transfer");
            return;
        }
        s.topUpStep = TopUp::Method;
        settle();
        return;
    case TopUp::Method:
        if (!dialog || !tapNamed(dialog, "bank-qr-submit")) {
            stopAtDialog("the bank form has no QR button");
            return;
        }
        s.topUpStep = TopUp::Submit;
        settle();
        return;
    case TopUp::Submit:
        if (!dialog || !tapNamed(dialog, "item-quantity-confirm")) {
            stopAtDialog("the order's confirmation did not open");
            return;
        }
        s.topUpStep = TopUp::Confirm;
        return;
    case TopUp::Confirm:
        // The order card with its QR image, and the badge that says an order waits.
        if (!dialog || dialog->sePayBusy() || dialog->orderCode().empty() || !dialog->orderShown() ||
            !cocos2d::utils::findChild(dialog, "qr-image-sprite") || !badgeOn)
            return;
        cocos2d::log("Scripted run created a top-up order %s for %lld VND; the badge is on",
                     dialog->orderCode().c_str(), static_cast<long long>(dialog->orderAmount()));
        s.topUpStep = TopUp::Creating;
        return;
    case TopUp::Creating:
        // "Kiểm tra" asks for the order now and then, as a player would, until it is paid.
        if (!dialog)
            return;
        if (!dialog->getChildByName("payment-success")) {
            // The bank's report of the transfer, in full, is the operator's part.
            s.askStandIn("/admin/wallet/transfer",
                       "{\"code\":\"" + dialog->orderCode() +
                           "\",\"received\":" + std::to_string(dialog->orderAmount()) + "}",
                       "the transfer of top-up order " + dialog->orderCode());
            if (!dialog->sePayBusy())
                tapNamed(dialog, "qr-check-button");
            settle();
            return;
        }
        cocos2d::log("Scripted run saw the top-up paid");
        s.topUpStep = TopUp::Paid;
        return;
    case TopUp::Paid: {
        if (!dialog || dialog->walletBusy() || dialog->balanceVnd() < 20000 || badgeOn)
            return;
        const bool overlay = dialog->getChildByName("payment-success") != nullptr;
        cocos2d::log("Scripted run's wallet holds %lld VND after the top-up; badge off%s",
                     static_cast<long long>(dialog->balanceVnd()), overlay ? ", overlay shown" : "");
        s.topUpStep = TopUp::Shot;
        s.pendingShot = "topup.png";
        return;
    }
    case TopUp::Shot:
        return;
    }
}

// One step of the walk per frame, each once its scene has settled, each picture before its action.
void walkOn(Script& s, cocos2d::Scene* scene)
{
    using Walk = Script::Walk;
    if (!s.pendingShot.empty())
        return;
    if (std::chrono::steady_clock::now() < s.waitUntil)
        return;
    if (auto* lobby = dynamic_cast<LobbyScene*>(scene)) {
        s.lobbyReached = true;
        if (!settled() || !lobby->enteredOnce())
            return;
        if (!s.lobbyShot) {
            s.lobbyShot = true;
            s.pendingShot = "lobby-hand-over.png";
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        // A raised level shows its preview whenever the profile next comes in; it goes first.
        if (s.everyFeature && s.closeLevelUpPreview(lobby))
            return;
        if (s.everyFeature && s.leg == Script::LegPhase::Idle) {
            s.startNextLeg();
            return;
        }
        if (s.walkingRegisteredLeg()) {
            s.walkRegisteredLeg(lobby);
            return;
        }
        if (s.duckIncubator) {
            walkDuckIncubator(s, lobby);
            return;
        }
        if (s.topUp) {
            walkTopUp(s, lobby);
            return;
        }
        if (s.friendsWalk) {
            walkFriends(s, lobby);
            return;
        }
        if (s.refill != Script::Refill::None) {
            refillStamina(s, lobby);
            return;
        }
        const auto& walk = lobby->worldView().world().walk();
        if (!s.lobbyTapped) {
            // A tap through the window on the path, well to the right of where the character stands.
            s.lobbyTapped = true;
            const cocos2d::Vec2 point = lobby->pathScreenPoint(std::min(1.f, walk.position + 0.12f));
            tapThroughWindow(point);
            s.lobbyTarget = walk.target;
            cocos2d::log("Scripted run tapped the lobby at (%.0f, %.0f): walking from %.3f to %.3f", point.x, point.y,
                         walk.position, walk.target);
            return;
        }
        if (!walk.moving && std::abs(walk.position - walk.target) < 1e-4f && walk.target > 0.f) {
            cocos2d::log("Scripted run walked in the lobby to %.3f", walk.position);
            s.pendingShot = "lobby.png";
        }
        return;
    }
    if (s.walkingRegisteredLeg() && s.registeredLegOwns(scene)) {
        s.walkRegisteredLeg(scene);
        return;
    }
    if (s.lobbyReached) {
        stopAtDialog("the lobby was left");
        return;
    }
    if (auto* home = dynamic_cast<HomeScene*>(scene)) {
        if (!settled())
            return;
        if (home->loginErrorDialog()) {
            stopAtDialog(s.walkAccount + ": the login was turned away");
            return;
        }
        if (home->noticeRoot()) {
            home->closeNotice(nullptr);
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        const std::string password = "matkhau!9";
        if (s.walk == Walk::Home) {
            if (!s.handOverShot) {
                s.handOverShot = true;
                s.pendingShot = "home.png";
                return;
            }
            home->openRegisterDialog();
            const std::string values[] = {s.walkAccount, password, password, s.walkAccount + "@mail.vn", "0912345678"};
            for (int i = 0; i < HomeScene::kRegisterFieldCount; ++i)
                if (auto* field = home->registerField(i))
                    field->setString(values[i]);
            s.walk = Walk::Registering;
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        if (s.walk == Walk::Registering && !s.registerShot) {
            s.registerShot = true;
            s.pendingShot = "register.png";
            return;
        }
        if (s.walk == Walk::Registering && !s.registerSent) {
            s.registerSent = true;
            home->submitRegistration();
            return;
        }
        if (s.walk == Walk::Registering && !home->registrationBusy()) {
            if (home->registerDialog()) {
                stopAtDialog(home->registerErrorLabel() ? home->registerErrorLabel()->getString() : "registration");
                return;
            }
            s.walk = Walk::LoggingIn;
            home->submitLogin(nullptr);
        }
        return;
    }
    if (auto* creation = dynamic_cast<SelectCharacterScene*>(scene)) {
        if (!settled() || s.walk == Walk::Creating)
            return;
        s.walk = Walk::Creating;
        creation->updateSelection(SelectCharacterScene::Gender::Female);
        if (auto* field = creation->nameField())
            field->setString(s.walkCharacter);
        s.pendingShot = "create-character.png";
        s.createPending = true;
        return;
    }
    if (auto* loading = dynamic_cast<LoadingScene*>(scene)) {
        s.walk = Walk::Loading;
        if (loading->failed()) {
            stopAtDialog(loading->view().statusLabel ? loading->view().statusLabel->getString() : "loading");
            return;
        }
        if (!s.loadingShot && loading->displayPercent() >= 50.f) {
            s.loadingShot = true;
            s.pendingShot = "loading.png";
        }
    }
}

void watch(float)
{
    Script& s = script();
    if (s.ending)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(now - s.start).count() > s.limitSeconds) {
        // A need asked for in the last few frames is what the run was left waiting for.
        if (!s.waitingFor.empty() && now - s.waitingSince < std::chrono::seconds(2))
            cocos2d::log("Scripted run gave up waiting for %s", s.waitingFor.c_str());
        finish("timeout");
        return;
    }
    if (s.handOver && s.walkAccount.empty()) {
        if (s.pendingShot.empty())
            s.pendingShot = "hand-over.png";
        return;
    }
    cocos2d::Scene* scene = currentScene();
    if (!s.walkAccount.empty() && s.handOver) {
        if (s.everyFeature && s.leg == Script::LegPhase::Closing)
            s.closeLeg(scene);
        else
            walkOn(s, scene);
        return;
    }
    if (dynamic_cast<SplashScene*>(scene) && !s.splashShot) {
        if (!s.splashTimed) {
            s.splashTimed = true;
            s.splashSeen = now;
        } else if (std::chrono::duration<double>(now - s.splashSeen).count() >= 1.0 && s.pendingShot.empty()) {
            s.splashShot = true;
            s.pendingShot = "splash.png";
        }
        return;
    }
    auto* boot = dynamic_cast<BootLoadingScene*>(scene);
    if (!boot)
        return;
    if (boot->bootState() == BootLoadingScene::Downloading && !s.downloadShot && s.pendingShot.empty()) {
        s.downloadShot = true;
        s.pendingShot = "boot-download.png";
    }
    auto* dialog = dynamic_cast<AssetUpdateDialog*>(boot->currentDialog());
    if (!dialog)
        return;
    if (boot->currentStatusText() == localization::localVi[vi::kNewDataAvailable]) {
        dialog->onAction(nullptr);
        return;
    }
    cocos2d::log("Scripted run stopped at a dialog: %s",
                 dialog->messageLabel() ? dialog->messageLabel()->getString().c_str() : "");
    finish("dialog");
}

// The result a walk's script ends with: its feature's, or the lobby's own hand-over.
const char* walkResult(const Script& s)
{
    return s.everyFeature           ? "every-feature"
           : s.switchedLegResult() ? s.switchedLegResult()
           : s.duckIncubator    ? "duck-incubator"
           : s.friendsWalk      ? "friends"
           : s.topUp            ? "topup"
           : s.lobbyWalk        ? "lobby-walk"
                                : "lobby-hand-over";
}

void Script::shotWritten(const std::string& name)
{
    Script& s = *this;
    if (name == "hand-over.png")
        finish("hand-over");
    if (name == "create-character.png" && s.createPending) {
        s.createPending = false;
        if (auto* creation = dynamic_cast<SelectCharacterScene*>(currentScene()))
            creation->submitSelection();
    }
    if (name == "friends.png")
        finish("friends");
    if (name == "duck-incubator.png")
        finish("duck-incubator");
    if (name == "topup.png")
        finish("topup");
    if (name == "lobby-hand-over.png" && std::string(walkResult(s)) == "lobby-hand-over")
        finish("lobby-hand-over");
    if (name == "lobby.png")
        s.refill = Script::Refill::Tap;
    if (name == "stamina.png")
        s.startRegisteredLeg("bag-use");
}

// Outside the every-feature run the potion and the enchant are the lobby walk's last steps.
void Script::legWalked(const std::string& result)
{
    if (!everyFeature && result == "bag-use")
        startRegisteredLeg("enchant");
    else
        finish(!everyFeature && result == "enchant" ? "lobby-walk" : result);
}

} // namespace

namespace {

// The walk's names for this run. The account is the one asked for on the folder's first run and
// gets the run's number after it on later runs (the counter lives in the folder), so a walk run
// again against the same stand-in registers an account nobody holds. The character is named after
// the account, which the stand-in already holds unique, cut to the creation rule's length.
void pickWalkNames(Script& s)
{
    const std::string counter = s.dir + "/walk-runs.txt";
    long runs = 0;
    if (std::ifstream in(counter); in)
        in >> runs;
    runs = std::max(runs, 0L) + 1;
    std::ofstream(counter, std::ios::trunc) << runs << "\n";
    if (runs > 1) {
        const std::string suffix = "_" + std::to_string(runs);
        s.walkAccount = s.walkAccount.substr(0, validation::kMaxAccountNameBytes - suffix.size()) + suffix;
    }
    s.walkCharacter = s.walkAccount;
    if (s.walkCharacter.size() > validation::kMaxCharacterNameCodePoints) {
        // A cut name keeps a hash of the whole one, so two long accounts seldom share it.
        uint32_t hash = 2166136261u;
        for (unsigned char c : s.walkAccount)
            hash = (hash ^ c) * 16777619u;
        char tail[8];
        std::snprintf(tail, sizeof tail, "_%06x", hash & 0xffffffu);
        s.walkCharacter = s.walkAccount.substr(0, validation::kMaxCharacterNameCodePoints - 7) + tail;
    }
    cocos2d::log("Scripted run walks as account %s, character %s (run %ld in this folder)", s.walkAccount.c_str(),
                 s.walkCharacter.c_str(), runs);
}

} // namespace

bool ScriptedRun::installFromEnvironment()
{
    const char* dir = std::getenv("QARN_SCRIPTED_RUN");
    if (!dir || !*dir)
        return false;
    Script& s = script();
    s.active = true;
    s.dir = dir;
    s.start = std::chrono::steady_clock::now();
    if (const char* limit = std::getenv("QARN_SCRIPTED_RUN_SECONDS")) {
        const double seconds = std::atof(limit);
        if (seconds > 0)
            s.limitSeconds = seconds;
    }
    if (const char* path = std::getenv("QARN_SCRIPTED_RUN_ADMIN_TOKEN_FILE"); path && *path) {
        std::ifstream in(path);
        in >> s.adminToken;
        if (s.adminToken.empty())
            cocos2d::log("Scripted run has no admin token in QARN_SCRIPTED_RUN_ADMIN_TOKEN_FILE");
    }
    if (const char* url = std::getenv("QARN_SCRIPTED_RUN_ADMIN_URL"))
        s.adminUrl = url;
    if (const char* account = std::getenv("QARN_SCRIPTED_RUN_ACCOUNT"); account && *account) {
        s.walkAccount = account;
        pickWalkNames(s);
    }
    if (const char* walk = std::getenv("QARN_SCRIPTED_RUN_LOBBY_WALK"))
        s.lobbyWalk = std::string(walk) == "1";
    if (const char* duck = std::getenv("QARN_SCRIPTED_RUN_DUCK_INCUBATOR"))
        s.duckIncubator = std::string(duck) == "1";
    if (const char* friends = std::getenv("QARN_SCRIPTED_RUN_FRIENDS"))
        s.friendTarget = std::atoll(friends);
    s.friendsWalk = s.friendTarget > 0;
    if (const char* topUp = std::getenv("QARN_SCRIPTED_RUN_TOPUP"))
        s.topUp = std::string(topUp) == "1";
    walk::registerLegs();
    s.startSwitchedLegs();
    if (const char* every = std::getenv("QARN_SCRIPTED_RUN_EVERY_FEATURE"); every && std::string(every) == "1") {
        s.everyFeature = true;
        s.friendsWalk = false; // its leg's turn comes; QARN_SCRIPTED_RUN_FRIENDS names the one to ask
        const char* names = std::getenv("QARN_SCRIPTED_RUN_FEATURES");
        std::string list = names ? names : "";
        for (size_t at = 0; at <= list.size() && !list.empty();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, comma - at);
            s.legs.push_back(name);
            at = comma + 1;
        }
        if (s.legs.empty())
            s.legs = s.defaultLegs();
    }
    auto& handOver = scenes::SceneHandOver::instance();
    std::function<void()> previous = handOver.reached;
    handOver.reached = [previous] {
        script().handOver = true;
        if (previous)
            previous();
    };
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->getScheduler()->schedule(watch, &script(), 0.0f, false, "qarn.scripted-run");
    director->getEventDispatcher()->addCustomEventListener(cocos2d::Director::EVENT_AFTER_DRAW,
                                                           [](cocos2d::EventCustom*) { script().afterDraw(); });
    return true;
}

bool ScriptedRun::active() { return script().active; }

int ScriptedRun::exitCode(int runResult)
{
    if (runResult != 0)
        return runResult;
    const Script& s = script();
    const char* expected = s.walkAccount.empty() ? "hand-over" : walkResult(s);
    return s.result == expected ? 0 : 3;
}

} // namespace qarn::app
