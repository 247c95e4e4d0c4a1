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
#include <optional>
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
#include "battle/BattleLoadingScene.h"
#include "battle/BattleResultDialog.h"
#include "battle/BattleScene.h"
#include "battle/minigame/SliceStrokes.h"
#include "core/PlayerDataStore.h"
#include "names/CharacterNameValidation.h"
#include "features/adventure/AdventureScene.h"
#include "features/adventure/StageChallengeDialog.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaDialog.h"
#include "features/arena/ArenaMonumentChestDialog.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "features/ballmachine/BallMachineDialog.h"
#include "features/activity/ActivityDialog.h"
#include "features/ballmachine/BallMachineRewardDialog.h"
#include "features/duck_incubator/DuckIncubatorDialog.h"
#include "features/duck_incubator/DuckRewardReveal.h"
#include "features/pet-details/PetExchangeDialog.h"
#include "features/pet-details/PetFormationDialog.h"
#include "features/pet/PetDialog.h"
#include "base/CCEventKeyboard.h"
#include "features/clan/ClanDialog.h"
#include "features/clan/ClanListDialog.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "features/clan/LeaderboardDialog.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureFragmentInfoDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TreasureRobberyDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "features/guardian/GuardianDialog.h"
#include "features/inventory/InventoryDialog.h"
#include "features/shop/AccountWalletDialog.h"
#include "features/social/ChatDialog.h"
#include "features/social/FriendLookupDialog.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "features/social/MailDialog.h"
#include "features/shop/ShopDialog.h"
#include "features/shop/VipPrivilegeDialog.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "features/upgrading/EquipmentForgeDialog.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/UIScrollView.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "lobby/ArenaMonumentGroup.h"
#include "lobby/LobbyScene.h"
#include "lobby/MapPortal.h"
#include "lobby/hud/ActionBadge.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/HudFormat.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/dialogs/AlchemyDialog.h"
#include "lobby/dialogs/QuestDialog.h"
#include "ui/ItemInfoDialog.h"
#include "lobby/zone/SocialPopup.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "platform/CCGLView.h"
#include "renderer/CCTextureCache.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/SceneHandOver.h"
#include "scenes/SelectCharacterScene.h"
#include "scenes/SplashScene.h"
#include "testing/Screenshot.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameNotification.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/RewardNotification.h"
#include "ui/UITextField.h"

namespace vi = qarn::localization::vi;

namespace qarn::app {

namespace {

struct Script {
    bool active = false;
    std::string dir;
    std::string result;
    double limitSeconds = 120;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point splashSeen;
    bool splashTimed = false;
    bool splashShot = false;
    bool downloadShot = false;
    bool handOver = false;
    bool ending = false;
    // The walk past the home scene: an account to register, log in with and create a character for.
    std::string walkAccount;
    std::string walkCharacter; // the walk's own, not one of the creation screen's random names
    // The stand-in's admin endpoint, where a leg asks for what it needs (a level, a settled top-up);
    // no token: the walk waits for a test or an operator to grant it.
    std::string adminUrl; // empty: the game's server
    std::string adminToken;
    std::vector<std::string> asked; // each request sent to it, once
    std::vector<std::string> waitsLogged; // each need the walk said it waits for, once
    std::string waitingFor; // the need asked for last, and when: what the run's deadline ends
    std::chrono::steady_clock::time_point waitingSince;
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
    // After the refill: the bag opened from the HUD and a stamina potion used from it (in the
    // every-feature run a leg of its own, "bag-use").
    bool bagUse = false;
    enum class Bag { None, Open, Slot, Use, Confirm, Used, Shot, Done } bag = Bag::None;
    int32_t potionsBefore = 0;
    // After the potion: the worn sword's enchant dialog opened from the bag, fed the fragments (in
    // the every-feature run a leg of its own, "enchant", which opens the bag first).
    bool enchantUse = false;
    enum class Enchant { None, Open, Tab, Piece, Button, Select, Send, Confirm, Wait, Shot, Done } enchant = Enchant::None;
    int32_t starBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_ADVENTURE_BATTLE=1): a stage battle started from the
    // adventure's stage dialog, its loading, the replay at the highest unlocked speed, the result
    // and the way back to the adventure.
    bool adventureBattle = false;
    enum class Battle { None, Starting, Loading, Playing, Result, Confirmed, Back, Returned } battle = Battle::None;
    // Before that battle: the stage's dialog over the lobby, one sweep of its cleared first row and
    // the reward grid it opens.
    enum class Sweep { None, Loading, Open, Sent, Shown, Done } sweep = Sweep::None;
    adventure::StageChallengeDialog* stageDialog = nullptr;
    // After the sweep: the adventure opened from the lobby, map 101, its claimable chest claimed,
    // the stage's dialog from its node and the attack; after the battle the stage dialog closed.
    enum class Adventure { None, Opened, Map, Chest, Claim, Stage, Attack, Back, Refreshed };
    Adventure adventure = Adventure::None;
    // From the lobby (QARN_SCRIPTED_RUN_PET_HANDBOOK=1): the handbook, its fire tab, a card's preview.
    bool petHandbook = false;
    enum class Handbook { None, Opened, Tab, Shot, Preview, PreviewShot } handbook = Handbook::None;
    // No step before this time, so that opening and closing animations end first.
    std::chrono::steady_clock::time_point waitUntil;
    bool registerSent = false;
    bool registerShot = false;
    bool createPending = false;
    bool resultShot = false;
    // The special skill's slice game, while the walk plays it: the stroke held open for its picture.
    std::shared_ptr<battle::SliceGameState> sliceGame;
    std::optional<cocos2d::Vec2> strokeEnd;
    bool minigameShot = false;
    std::string pendingShot; // written after the next frame is drawn
    // From the lobby (QARN_SCRIPTED_RUN_ARENA_BATTLE=1): once the character has the arena's level,
    // the arena from the launcher, the first opponent challenged and the fight confirmed through the
    // window, the battle as above, and the arena again with its new state.
    bool arenaBattle = false;
    enum class Arena { None, Opened, Challenged, Fighting, Back } arena = Arena::None;
    bool profileRefreshing = false;
    int32_t arenaRankBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_MONUMENT=1): at the arena's level, the first place's monument
    // tapped through the window, its leader shown, a chest claimed and its rewards announced, then
    // the arena from the preview and an opponent's avatar tapped for the character card.
    bool monument = false;
    enum class Monument { None, Tapped, ChestOpened, Claimed, Announced, Arena, Inspecting };
    Monument monumentStep = Monument::None;
    bool monumentWaitLogged = false;
    bool monumentRewardShot = false;
    // From the lobby (QARN_SCRIPTED_RUN_GUARDIAN=1): once the character has the guardian's level,
    // the guardian from its launcher, one orb upgraded through the window, the maturity risen.
    bool guardian = false;
    enum class Guardian { None, Opened, Upgrading, Shot } guardianStep = Guardian::None;
    std::string maturityBefore;
    // From the lobby (QARN_SCRIPTED_RUN_CHALLENGES=1): at the trial tower's level, the challenges hub
    // from its HUD slot, the treasure hunt from its card, one treasure composed and revealed, the
    // hunt closed, then the trial tower from its card showing its floor.
    bool challengesWalk = false;
    enum class Challenges { None, Hub, Hunt, Composing, Revealed, Tower } challenges = Challenges::None;
    // From the lobby (QARN_SCRIPTED_RUN_TRIAL_TOWER=1): at the tower's level its lobby portal, the
    // next floor challenged, the battle at the highest speed, and the tower again on the new floor.
    bool towerWalk = false;
    enum class Tower { None, Opening, Challenged } towerStep = Tower::None;
    bool towerPortalTapped = false;
    bool treasureRevealShot = false;
    // From the lobby (QARN_SCRIPTED_RUN_TREASURE_ROBBERY=1): at level 18 the treasure hunt from the
    // challenges hub, a fragment tapped, its robbery, one rob won at the highest speed, a card chosen,
    // and back on the hunt with both robbery dialogs gone.
    bool robberyWalk = false;
    enum class Robbery { None, Hub, Hunt, Fragment, Opponents, Fighting, Back } robbery = Robbery::None;
    int32_t robberyWillBefore = -1;
    // From the lobby (QARN_SCRIPTED_RUN_BALL_MACHINE=1): the ball machine, its free premium draw
    // tapped through the window, the spin animation, the reveal scene and back to the dialog.
    bool ballMachine = false;
    enum class Ball { None, Opened, Drawing, Revealed, Closed } ball = Ball::None;
    bool ballAnimationSeen = false;
    bool revealShot = false;
    // From the lobby (QARN_SCRIPTED_RUN_DUCK_INCUBATOR=1): the incubator, two pets auto-selected and
    // hatched through the window, the reward popup and the lower coin balance.
    bool duckIncubator = false;
    enum class Duck { None, Refreshing, Opened, Selected, Confirming, Hatching, Popup, Shot } duck = Duck::None;
    int64_t duckCoinsBefore = 0;
    // From the lobby HUD (QARN_SCRIPTED_RUN_PET_SCREEN=1): the pet screen, its storage bought through
    // the window and confirmed, the counter's larger capacity and the lower diamonds.
    bool petScreen = false;
    // From the lobby (QARN_SCRIPTED_RUN_PET_FATES=1): the pet screen, equip-all tapped, then the
    // first pet's fate "Đồng Hành" activated from its bloodline row and popup.
    bool petFates = false;
    enum class PetFates { None, Opening, Dressing, Bloodline, Popup, Activating, Shot } petFatesStep = PetFates::None;
    int64_t petFatesPowerBefore = 0;
    int64_t petFatesCoinsBefore = 0;
    enum class PetScreen { None, Opening, Confirm, Buying, Shot } petScreenStep = PetScreen::None;
    int64_t petDiamondsBefore = 0;
    // From the lobby HUD (QARN_SCRIPTED_RUN_PET_UPGRADE=1): the pet screen's upgrade tab and one
    // experience item card tapped through the window; the card count drops and the pet's exp rises.
    bool petUpgrade = false;
    enum class PetUpgrade { None, Opening, Feeding, Shot } petUpgradeStep = PetUpgrade::None;
    int64_t petUpgradeExpBefore = 0;
    std::string petUpgradeCardBefore;
    // From the lobby (QARN_SCRIPTED_RUN_ACTIVITIES=1): the activities hub, its gifts tab, lunch claimed.
    bool activitiesWalk = false;
    // Then the hub closed, the seven-day event from the lobby and its day 1 claimed through the window.
    enum class Activities {
        None,
        Opened,
        Gifts,
        Claiming,
        Claimed,
        Shot,
        CheckInTab,
        CheckingIn,
        CheckedIn,
        CheckInShot,
        ClosingHub,
        SevenDayOpened,
        SevenDayClaiming,
        SevenDayClaimed,
        Done
    } activities = Activities::None;
    int32_t lunchStaminaBefore = 0;
    // Before the hub opens, the stand-in's clock read and, outside lunch's window, set to noon.
    enum class LunchClock { Unread, Reading, Setting, Ready } lunchClock = LunchClock::Unread;
    // From the lobby (QARN_SCRIPTED_RUN_SHOP=1): the shop, its first item bought through the
    // window, the new balance on the HUD; then the VIP screen from the profile.
    bool shop = false;
    enum class Shop { None, Opening, Chooser, Buying, Shot, Bought, Profile, Vip } shopStep = Shop::None;
    int64_t coinsBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_TREASURE=1): once the profile holds a plain talisman, the
    // bag's treasure tab, the talisman's enhancement dialog, auto-select and one enhancement.
    bool treasureWalk = false;
    enum class Treasure { None, Open, Tab, Piece, Button, Auto, Send, Wait, Shot, Done } treasure = Treasure::None;
    int32_t treasureLevelBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_LEADERBOARD=1): the leaderboard with the stand-in's boards,
    // its pet tab, and the first pet row's card.
    bool leaderboard = false;
    enum class Board { None, Opened, PetTab, Shot, Card, CardShot } board = Board::None;
    // From the lobby (QARN_SCRIPTED_RUN_CLAN=1): at the clan's level, its HUD slot tapped, apply on
    // the list's first row, the home screen's technology tile, and the back key closing it.
    bool clan = false;
    enum class Clan { None, List, Home, Technology, Back, Done } clanStep = Clan::None;
    // From the lobby (QARN_SCRIPTED_RUN_WALLET=1): the wallet from its HUD button once the operator
    // has credited it (asked of the admin endpoint), its exchange tab, the first package exchanged, the diamonds on the HUD.
    bool wallet = false;
    enum class Wallet { None, Opening, Exchange, Confirm, Exchanging, Shot } walletStep = Wallet::None;
    int64_t walletDiamondsBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_TOPUP=1): the wallet from its HUD button, the automatic bank
    // transfer, a 20.000 đ order confirmed, "Kiểm tra" until the operator has settled it (the walk asks
    // the admin endpoint for the bank's report), the success
    // overlay, the new balance and the HUD's top-up badge off.
    bool topUp = false;
    enum class TopUp { None, Opening, Method, Submit, Confirm, Creating, Paid, Shot } topUpStep = TopUp::None;
    // From the lobby (QARN_SCRIPTED_RUN_EQUIPMENT_UPGRADE=1): at level 10 the bag, its equipment
    // tab, the sword's upgrade preview, one upgrade, its reveal and the list with the new level.
    bool equipmentUpgrade = false;
    enum class Upgrade { None, Tab, Piece, Button, Send, Wait, Reveal, Done } upgrade = Upgrade::None;
    int32_t upgradeLevelBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_FORGE=1): at level 23 the forge from its launcher, one basic
    // and one super craft through the window, each piece revealed and confirmed.
    bool forgeWalk = false;
    enum class Forge { None, Opened, Craft, Reveal, Confirm, Done, Shot } forge = Forge::None;
    int forgeCrafts = 0;
    std::string forgePityBefore;
    // From the lobby (QARN_SCRIPTED_RUN_FRIENDS=<character id>): the social popup's friends entry,
    // the search, that character looked up by id and asked, its row then showing the request.
    int64_t friendTarget = 0;
    bool friendRegistering = false; // no character named: another player registered through the gateway
    bool friendsWalk = false;
    enum class Friends { None, Popup, Opened, Search, Found, Confirm, Sent, Done } friends = Friends::None;
    // From the lobby (QARN_SCRIPTED_RUN_CHAT_MAIL=1): the chat from the HUD's strip, a line sent
    // through its field and send button, shown as an own bubble and in the strip; then the mail
    // from the social popup, the welcome mail's card and its claim, the HUD's coins up and the mail
    // badge down.
    bool chatMail = false;
    enum class ChatMail { None, Chat, Sent, Closing, Popup, Mail, Card, Claim, Claimed, Done } chatMailStep =
        ChatMail::None;
    int64_t chatMailCoinsBefore = 0;
    int32_t chatMailBadgeBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_PET_FORMATION=1): the formation editor, its second battle
    // slot emptied and the unplaced pet placed through the window, the close that saves it and the
    // lobby's new power; then the fragment exchange, the summon of the pet whose fragments the
    // start set holds, and its reveal.
    bool petFormation = false;
    enum class Formation { None, Opened, Cleared, Placed, Shot, Saving, Exchange, Summon, Confirming, Revealed };
    Formation formation = Formation::None;
    int64_t formationPowerBefore = 0;
    int64_t formationPlacedPet = 0;
    int64_t formationRemovedPet = 0;
    // From the lobby (QARN_SCRIPTED_RUN_ALCHEMY=1): at alchemy's level, its HUD slot's launcher,
    // two crafts through the window and the coins they bring ("alchemy.png").
    bool alchemyWalk = false;
    enum class Alchemy { None, Opened, Crafting, Shot } alchemy = Alchemy::None;
    int alchemyCrafts = 0;
    int64_t alchemyCoinsBefore = 0;
    // From the lobby (QARN_SCRIPTED_RUN_QUEST=1): the quests from their HUD slot's launcher, the
    // ready alchemy quest's reward tapped for its information ("quest-reward.png"), then its claim
    // ("quest.png").
    bool questWalk = false;
    enum class Quest { None, Opened, Reward, Claim, Claimed } quest = Quest::None;
    // QARN_SCRIPTED_RUN_EVERY_FEATURE=1: the feature walks above one after another from one lobby,
    // each closed back to the lobby before the next; QARN_SCRIPTED_RUN_FEATURES names them (a comma
    // list of walk results; empty: every one of them).
    bool everyFeature = false;
    std::vector<std::string> legs;
    size_t legIndex = 0;
    enum class Leg { Idle, Running, Closing } leg = Leg::Idle;
    std::chrono::steady_clock::time_point legStart, legActed;
    int closeAttempts = 0;
};

// The walks the every-feature run chains, by the result each ends with, and the switch that runs it.
struct FeatureLeg {
    const char* name;
    bool Script::*flag;
};

constexpr FeatureLeg kFeatureLegs[] = {
    {"pet-handbook", &Script::petHandbook},
    {"ball-machine", &Script::ballMachine},
    {"pet-formation", &Script::petFormation},
    {"pet-screen", &Script::petScreen},
    {"duck-incubator", &Script::duckIncubator},
    {"shop", &Script::shop},
    {"activities", &Script::activitiesWalk},
    {"guardian", &Script::guardian},
    {"bag-use", &Script::bagUse},
    {"enchant", &Script::enchantUse},
    {"pet-fates", &Script::petFates},
    {"pet-upgrade", &Script::petUpgrade},
    {"equipment-upgrade", &Script::equipmentUpgrade},
    {"equipment-forge", &Script::forgeWalk},
    {"treasure", &Script::treasureWalk},
    {"challenges", &Script::challengesWalk},
    {"treasure-robbery", &Script::robberyWalk},
    {"trial-tower", &Script::towerWalk},
    {"leaderboard", &Script::leaderboard},
    {"clan", &Script::clan},
    {"alchemy", &Script::alchemyWalk},
    {"quest", &Script::questWalk},
    {"wallet", &Script::wallet},
    {"topup", &Script::topUp},
    {"friends", &Script::friendsWalk},
    {"chat-mail", &Script::chatMail},
    {"adventure-battle", &Script::adventureBattle},
    {"arena-battle", &Script::arenaBattle},
    {"monument", &Script::monument},
};

const FeatureLeg* findFeatureLeg(const std::string& name)
{
    for (const FeatureLeg& leg : kFeatureLegs)
        if (name == leg.name)
            return &leg;
    return nullptr;
}

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

Script& script()
{
    static Script s_script;
    return s_script;
}

cocos2d::Scene* currentScene()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

// In the every-feature run, the end of the walk under way: its feature opened and acted; the
// run goes on with closing it.
bool finishLeg(Script& s, const std::string& result)
{
    if (!s.everyFeature || s.leg != Script::Leg::Running || s.legIndex >= s.legs.size() ||
        result != s.legs[s.legIndex])
        return false;
    s.*(findFeatureLeg(result)->flag) = false;
    s.leg = Script::Leg::Closing;
    s.legActed = std::chrono::steady_clock::now();
    s.closeAttempts = 0;
    cocos2d::log("Every feature: %s opened and acted in %.1f s", result.c_str(), secondsSince(s.legStart));
    return true;
}

void finish(const std::string& result)
{
    Script& s = script();
    if (s.ending || finishLeg(s, result))
        return;
    s.ending = true;
    s.result = result;
    std::ofstream(s.dir + "/result.txt") << result << "\n";
    cocos2d::log("Scripted run finished: %s", result.c_str());
    cocos2d::Director::getInstance()->end();
}

constexpr std::chrono::milliseconds kSettle(1000);

bool settled() { return !dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getRunningScene()); }

// On a loaded machine what a step looks for can come some frames late: the same miss, looked for
// again within a few seconds, stops the run only once it has lasted kMissGrace.
constexpr std::chrono::seconds kMissGrace(10);
constexpr std::chrono::seconds kMissForgotten(3);

void stopAtDialog(const std::string& text)
{
    static std::string missed;
    static std::chrono::steady_clock::time_point since, last;
    const auto now = std::chrono::steady_clock::now();
    if (text != missed || now - last > kMissForgotten) {
        missed = text;
        since = now;
    }
    last = now;
    if (now - since < kMissGrace)
        return;
    cocos2d::log("Scripted run stopped at a dialog: %s", text.c_str());
    finish("dialog");
}

enum class Touch { Began, Moved, Ended };

// One touch event through the window at a point of the design space.
void touchThroughWindow(Touch phase, const cocos2d::Vec2& point)
{
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    const cocos2d::Rect& vp = view->getViewPortRect();
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    float x = vp.origin.x + point.x * view->getScaleX();
    float y = vp.origin.y + (height - point.y) * view->getScaleY();
    intptr_t id = 0;
    if (phase == Touch::Began)
        view->handleTouchesBegin(1, &id, &x, &y);
    else if (phase == Touch::Moved)
        view->handleTouchesMove(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
}

void tapThroughWindow(const cocos2d::Vec2& point)
{
    touchThroughWindow(Touch::Began, point);
    touchThroughWindow(Touch::Ended, point);
}

void tapCentreThroughWindow(cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    tapThroughWindow(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
}

// The label of a node tree whose text holds `part`, or empty.
std::string textHolding(cocos2d::Node* root, const std::string& part)
{
    if (!root)
        return {};
    if (auto* label = dynamic_cast<cocos2d::Label*>(root); label && label->getString().find(part) != std::string::npos)
        return label->getString();
    for (cocos2d::Node* child : root->getChildren())
        if (std::string found = textHolding(child, part); !found.empty())
            return found;
    return {};
}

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

// The first stage of the first adventure map, started at the server as its stage dialog would.
constexpr int32_t kWalkMap = 101;
constexpr int32_t kWalkStage = 10101;
constexpr int32_t kWalkStageMode = 101011;

// The stage dialog of the walk's stage over the lobby, one sweep of its first row, the grid.
void walkAdventureSweep(Script& s, LobbyScene* lobby)
{
    using Sweep = Script::Sweep;
    if (s.sweep == Sweep::None) {
        s.sweep = Sweep::Loading;
        auto& client = network::GameApiClient::instance();
        client.getAdventureMap(
            client.session().accountId, kWalkMap,
            [lobby](bool ok, const network::AdventureMapDetail& detail, const network::ApiError& error) {
                Script& s = script();
                if (!ok) {
                    stopAtDialog("the adventure map did not load: " + error.displayMessage());
                    return;
                }
                const auto stage =
                    std::find_if(detail.stages.begin(), detail.stages.end(),
                                 [](const network::AdventureMapStage& st) { return st.stageId == kWalkStage; });
                const bool cleared = stage != detail.stages.end() &&
                    std::any_of(stage->modes.begin(), stage->modes.end(), [](const network::AdventureStageMode& m) {
                                         return m.stageModeId == kWalkStageMode && m.isCleared && m.bestStars > 0;
                                     });
                if (!cleared || currentScene() != lobby) {
                    // The clear the test holds reaches the rows a moment after the character exists;
                    // the stand-in has no control that grants one, so the walk only says what it waits for.
                    if (!cleared) {
                        if (s.waitingFor != "a clear of the first stage to sweep")
                            cocos2d::log("Scripted run waits for a clear of the first stage to sweep (stage %d)",
                                         kWalkStage);
                        s.waitingFor = "a clear of the first stage to sweep";
                        s.waitingSince = std::chrono::steady_clock::now();
                    }
                    s.sweep = Sweep::None;
                    s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                    return;
                }
                auto* dialog = adventure::StageChallengeDialog::create(
                    *stage, kWalkMap, detail.mapName, network::GameApiClient::instance().session().profile);
                if (!dialog) {
                    stopAtDialog("the stage dialog could not be made");
                    return;
                }
                lobby->addChild(dialog, 1050);
                dialog->present([](bool) { script().stageDialog = nullptr; });
                s.stageDialog = dialog;
                s.sweep = Sweep::Open;
                s.waitUntil = std::chrono::steady_clock::now() + kSettle;
                cocos2d::log("Scripted run opened the stage dialog of %d: %s, %d attempts", kWalkStage,
                             dialog->titleText().c_str(), stage->dailyAttemptsRemaining);
            });
        return;
    }
    adventure::StageChallengeDialog* dialog = s.stageDialog;
    if (s.sweep == Sweep::Loading)
        return;
    if (!dialog) {
        stopAtDialog("the stage dialog closed during the sweep");
        return;
    }
    if (s.sweep == Sweep::Open) {
        cocos2d::Node* sweep = cocos2d::utils::findChild(dialog->rowsContent(), "row-sweep");
        if (!sweep) {
            stopAtDialog("the stage dialog has no sweep button");
            return;
        }
        tapCentreThroughWindow(sweep);
        s.sweep = Sweep::Sent;
        cocos2d::log("Scripted run tapped the stage's sweep once");
        return;
    }
    if (s.sweep == Sweep::Sent) {
        if (dialog->actionInFlight() || !dialog->rewardDialog())
            return;
        std::string shown;
        for (const network::AdventureBattleReward& reward : dialog->rewardDialog()->rewards())
            shown += " " + reward.rewardType + " " + std::to_string(reward.quantity);
        cocos2d::log("Scripted run swept stage %d once, the grid shows:%s", kWalkStage, shown.c_str());
        s.sweep = Sweep::Shown;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    if (s.sweep == Sweep::Shown) {
        s.pendingShot = "adventure-sweep.png";
        s.sweep = Sweep::Done;
        return;
    }
}

// The adventure scene's steps, one per frame, each through the window where the player would tap.
void walkAdventureScene(Script& s, AdventureScene* scene)
{
    using Step = Script::Adventure;
    if (!settled())
        return;
    cocos2d::Node* view = scene->mapDetailView();
    switch (s.adventure) {
    case Step::None:
    case Step::Opened: {
        cocos2d::Node* area = scene->chapterView()->getChildByName("area-" + std::to_string(kWalkMap));
        cocos2d::Node* button = area ? cocos2d::utils::findChild(area, "area-button") : nullptr;
        if (!button) {
            stopAtDialog("the adventure has no node of map 101");
            return;
        }
        cocos2d::log("Scripted run is in the adventure scene, chapter %d", scene->shownChapter());
        tapCentreThroughWindow(button);
        s.adventure = Step::Map;
        return;
    }
    case Step::Map: {
        if (!scene->cachedDetail(kWalkMap) || !view)
            return;
        cocos2d::Node* chest = cocos2d::utils::findChild(view, "chest-0");
        if (!chest || chest->getTag() != 8412) {
            stopAtDialog("map 101 has no claimable chest");
            return;
        }
        cocos2d::log("Scripted run opened map %d: %d stars", kWalkMap, scene->cachedDetail(kWalkMap)->totalStars);
        tapCentreThroughWindow(chest);
        s.adventure = Step::Chest;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    case Step::Chest: {
        cocos2d::Node* claim =
            scene->starRewardView() ? cocos2d::utils::findChild(scene->starRewardView(), "star-reward-claim") : nullptr;
        if (!claim) {
            stopAtDialog("the star reward dialog has no claim button");
            return;
        }
        tapCentreThroughWindow(claim);
        s.adventure = Step::Claim;
        return;
    }
    case Step::Claim: {
        if (scene->isStarClaimInFlight() || scene->starRewardView() || !view)
            return;
        const auto* detail = scene->cachedDetail(kWalkMap);
        if (!detail || detail->starRewards.empty() || !detail->starRewards[0].isClaimed) {
            stopAtDialog("the star chest was not claimed");
            return;
        }
        cocos2d::log("Scripted run claimed the first star chest of map %d", kWalkMap);
        cocos2d::Node* stage = cocos2d::utils::findChild(view, "stage-" + std::to_string(kWalkStage));
        if (!stage) {
            stopAtDialog("map 101 has no node of stage 10101");
            return;
        }
        tapCentreThroughWindow(stage);
        s.adventure = Step::Stage;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    case Step::Stage: {
        adventure::StageChallengeDialog* dialog = scene->stageDialog();
        cocos2d::Node* attack = dialog && scene->isStageDialogShowing()
                                    ? cocos2d::utils::findChild(dialog->rowsContent(), "row-attack")
                                    : nullptr;
        if (!attack) {
            stopAtDialog("the stage dialog has no attack button");
            return;
        }
        tapCentreThroughWindow(attack);
        s.adventure = Step::Attack;
        s.battle = Script::Battle::Loading;
        cocos2d::log("Scripted run started the adventure battle from the stage dialog of %d", kWalkStage);
        return;
    }
    case Step::Attack:
        if (s.battle != Script::Battle::Confirmed)
            return;
        cocos2d::log("Scripted run is back in the adventure scene after the battle");
        s.battle = Script::Battle::Returned;
        s.adventure = Step::Back;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    case Step::Back:
        // The back key closes the stage dialog, whose change refreshes the map.
        if (scene->stageDialog() && scene->stageDialog()->actionInFlight())
            return;
        scene->handleBackKey();
        s.adventure = Step::Refreshed;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    case Step::Refreshed: {
        if (scene->isStageDialogShowing() || !view || network::GameApiClient::instance().requestQueue().inFlight())
            return;
        const auto* detail = scene->cachedDetail(kWalkMap);
        const network::AdventureMapStage* stage = nullptr;
        if (detail)
            for (const network::AdventureMapStage& st : detail->stages)
                if (st.stageId == kWalkStage)
                    stage = &st;
        cocos2d::log("Scripted run sees map %d with %d stars, stage %d with %d", kWalkMap,
                     detail ? detail->totalStars : -1, kWalkStage, stage ? stage->bestStars : -1);
        s.pendingShot = "battle-adventure.png";
        return;
    }
    }
}

// The special skill's slice game while it is open: strokes through the window across single
// elements, the first one held open over a frame for its picture. False when no game is running.
bool playSliceGame(Script& s, battle::BattleScene* scene)
{
    if (s.strokeEnd) {
        touchThroughWindow(Touch::Ended, *s.strokeEnd);
        s.strokeEnd.reset();
        return true;
    }
    if (!s.sliceGame) {
        // A finished game stays reachable while its last actions run; it is not played again.
        std::shared_ptr<battle::SliceGameState> game = scene->sliceGame();
        if (!game || game->finished || !game->root)
            return false;
        s.sliceGame = std::move(game);
        cocos2d::log("Scripted run opened the slice game");
    }
    if (s.sliceGame->finished || !s.sliceGame->root) {
        cocos2d::log("Scripted run cut %d stars in the slice game", s.sliceGame->score);
        s.sliceGame.reset();
        return false;
    }
    if (const auto stroke = battle::nextSliceStroke(*s.sliceGame)) {
        touchThroughWindow(Touch::Began, stroke->from);
        touchThroughWindow(Touch::Moved, stroke->to);
        if (s.minigameShot) {
            touchThroughWindow(Touch::Ended, stroke->to);
        } else {
            s.minigameShot = true;
            s.strokeEnd = stroke->to;
            s.pendingShot = "minigame.png";
        }
    }
    return true;
}

// A node's centre, tapped through the window; false when there is no such node.
bool tapNamed(cocos2d::Node* root, const std::string& name)
{
    cocos2d::Node* node = cocos2d::utils::findChild(root, name);
    if (node)
        tapCentreThroughWindow(node);
    return node != nullptr;
}

// The bag's steps: its HUD button tapped, the stamina potion's slot, its use button and the quantity
// dialog's confirmation, each through the window; done once the gain's toast shows and the bag
// holds one potion less ("inventory.png").
constexpr int32_t kWalkPotion = 1012;

int32_t potionsIn(const network::CharacterProfile& profile)
{
    int32_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        if (bag.type == "props")
            for (const network::CharacterInventoryItem& item : bag.items)
                if (item.templateId == kWalkPotion)
                    total += item.quantity;
    return total;
}

// The lobby's bag while it is open, else null.
inventory::InventoryDialog* openBag(LobbyScene* lobby)
{
    if (!lobby->keptDialogOpen(LobbyScene::Kept::Inventory))
        return nullptr;
    return dynamic_cast<inventory::InventoryDialog*>(lobby->keptDialog(LobbyScene::Kept::Inventory)->dialogNode());
}

// The bag's first visible slot of the template, tapped through the window; false without one.
bool tapBagSlot(inventory::InventoryDialog* bag, int32_t templateId)
{
    for (const auto& slot : bag->slotViews())
        if (slot.itemIndex < bag->visibleItems().size() && bag->visibleItems()[slot.itemIndex]->templateId == templateId) {
            tapCentreThroughWindow(slot.widget);
            return true;
        }
    return false;
}

// The bag from the HUD, the stamina prompt closed first as a player would close it; false while
// that prompt was closed instead (or the walk stopped).
bool launchBag(Script& s, LobbyScene* lobby)
{
    s.waitUntil = std::chrono::steady_clock::now() + kSettle;
    if (cocos2d::Node* prompt = lobby->getChildByName(ui::kResourcePurchasePromptName)) {
        if (!tapNamed(prompt, "resource-recovery-cancel"))
            stopAtDialog("the stamina prompt has no cancel button");
        return false;
    }
    // Through the launch the HUD's bag button runs (a tap through the window does not reach the
    // buttons of the scrolling right rail), as the handbook walk opens its dialog.
    if (!cocos2d::utils::findChild(lobby, "lobby-right-action-inventory")) {
        stopAtDialog("the bag button is missing");
        return false;
    }
    if (const auto launch = lobby->featureLauncher("inventory"))
        launch();
    return true;
}

void walkBag(Script& s, LobbyScene* lobby)
{
    using Bag = Script::Bag;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    inventory::InventoryDialog* bag = openBag(lobby);
    switch (s.bag) {
    case Bag::None:
    case Bag::Done: return;
    case Bag::Open:
        if (!launchBag(s, lobby))
            return;
        s.potionsBefore = potionsIn(network::GameApiClient::instance().session().profile);
        cocos2d::log("Scripted run opened the bag: %d stamina potions", s.potionsBefore);
        s.bag = Bag::Slot;
        return;
    case Bag::Slot:
        if (!bag) {
            stopAtDialog("the bag did not open");
            return;
        }
        if (!tapBagSlot(bag, kWalkPotion)) {
            stopAtDialog("the bag shows no stamina potion");
            return;
        }
        s.bag = Bag::Use;
        settle();
        return;
    case Bag::Use:
        if (!bag || bag->selectedIndex() >= bag->visibleItems().size() ||
            bag->visibleItems()[bag->selectedIndex()]->templateId != kWalkPotion ||
            !tapNamed(bag->detailNode(), "inventory-item-use")) {
            stopAtDialog("the stamina potion has no use button");
            return;
        }
        s.bag = Bag::Confirm;
        settle();
        return;
    case Bag::Confirm:
        if (!bag || !tapNamed(bag->getChildByName("inventory-item-use-dialog"), "item-quantity-confirm")) {
            if (bag && bag->useInFlight())
                return;
            stopAtDialog("the potion's quantity dialog is not open");
            return;
        }
        s.bag = Bag::Used;
        return;
    case Bag::Used: {
        const std::string toast =
            textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                            ui::GameNotification::kNodeName),
                        "Nhận thể lực");
        const int32_t now = bag ? potionsIn(bag->character()) : -1;
        if (toast.empty() || now != s.potionsBefore - 1)
            return;
        cocos2d::log("Scripted run used a stamina potion from the bag: potions %d -> %d; %s", s.potionsBefore, now,
                     toast.c_str());
        // The picture once the quantity dialog has faded, with the toast still up.
        s.bag = Bag::Shot;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        return;
    }
    case Bag::Shot:
        s.bag = Bag::Done;
        s.pendingShot = "inventory.png";
        return;
    }
}

// The enchant steps: the bag's equipment tab, the starting sword's slot, its enchant button, each
// fragment cell of the dialog, its enchant button and the confirmation, each tapped through the
// window; done once the reply has raised the sword's star value ("enchant.png").
constexpr int32_t kWalkSword = 1101;

void walkEnchant(Script& s, LobbyScene* lobby)
{
    using Enchant = Script::Enchant;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    inventory::InventoryDialog* bag = openBag(lobby);
    auto* dialog =
        bag ? dynamic_cast<inventory::EquipmentEnchantDialog*>(bag->getChildByName("equipment-enchant-dialog")) : nullptr;
    switch (s.enchant) {
    case Enchant::None:
    case Enchant::Done: return;
    case Enchant::Open:
        // On its own the enchant opens the bag first; after the potion it is open already.
        if (!bag && !launchBag(s, lobby))
            return;
        s.enchant = Enchant::Tab;
        return;
    case Enchant::Tab:
        if (!bag) {
            stopAtDialog("the bag is not open for the enchant");
            return;
        }
        bag->focusEquipmentTab();
        s.enchant = Enchant::Piece;
        settle();
        return;
    case Enchant::Piece:
        if (!bag) {
            stopAtDialog("the bag closed before the enchant");
            return;
        }
        if (!tapBagSlot(bag, kWalkSword)) {
            stopAtDialog("the bag shows no sword");
            return;
        }
        s.enchant = Enchant::Button;
        settle();
        return;
    case Enchant::Button:
        if (!bag || !tapNamed(bag->detailNode(), "inventory-equipment-enchant")) {
            stopAtDialog("the sword has no enchant button");
            return;
        }
        s.enchant = Enchant::Select;
        settle();
        return;
    case Enchant::Select:
        if (!dialog) {
            stopAtDialog("the enchant dialog did not open");
            return;
        }
        s.starBefore = dialog->equipment().enchantLevel;
        // One fragment cell tapped per step, until every fragment is selected.
        for (const auto& slot : dialog->materialSlots())
            if (slot.isFragment && slot.selected < slot.available) {
                tapCentreThroughWindow(slot.cell);
                settle();
                return;
            }
        if (dialog->selectedMaterialExp() <= 0) {
            stopAtDialog("the enchant dialog offers no fragment");
            return;
        }
        s.enchant = Enchant::Send;
        return;
    case Enchant::Send:
        if (!dialog || !tapNamed(dialog->actions(), "equipment-enchant-enchant")) {
            stopAtDialog("the enchant dialog has no enchant button");
            return;
        }
        s.enchant = Enchant::Confirm;
        settle();
        return;
    case Enchant::Confirm:
        if (!dialog || !tapNamed(dialog->confirmationOverlay(), "equipment-enchant-confirm")) {
            stopAtDialog("the enchant confirmation is not open");
            return;
        }
        s.enchant = Enchant::Wait;
        return;
    case Enchant::Wait:
        if (!dialog) {
            stopAtDialog("the enchant dialog closed");
            return;
        }
        if (dialog->busy() || dialog->equipment().enchantLevel <= s.starBefore)
            return;
        cocos2d::log("Scripted run enchanted %s: star %d -> %d; %s", dialog->equipment().name.c_str(), s.starBefore,
                     dialog->equipment().enchantLevel,
                     textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                                     ui::GameNotification::kNodeName),
                                 "Phụ ma")
                         .c_str());
        s.enchant = Enchant::Shot;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        return;
    case Enchant::Shot:
        s.enchant = Enchant::Done;
        s.pendingShot = "enchant.png";
        return;
    }
}

bool reachItems(Script& s, LobbyScene* lobby, int32_t templateId, int64_t count);

// The treasure steps: a profile refresh until the bag holds a plain talisman, the bag from its
// launcher, the treasure tab, the talisman's slot, its enhance button, auto-select and enhance,
// each tapped through the window; done once the reply has raised its level ("treasure-enhance.png").
constexpr int32_t kWalkTalisman = 2705;
constexpr int32_t kWalkTalismanSlot = 5;

void walkTreasure(Script& s, LobbyScene* lobby)
{
    using Treasure = Script::Treasure;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    inventory::InventoryDialog* bag = openBag(lobby);
    auto* dialog =
        bag ? dynamic_cast<inventory::TreasureEnhanceDialog*>(bag->getChildByName("treasure-enhance-dialog")) : nullptr;
    switch (s.treasure) {
    case Treasure::None: {
        // The enhancement feeds on another plain treasure of the talisman's slot: once a pet wears the
        // starting one, the walk asks for a second talisman as well.
        int64_t talismans = 0, plain = 0;
        if (const auto* treasures = inventory::treasure::findBag(lobby->profile(), "treasure"))
            for (const auto& item : treasures->items) {
                talismans += item.templateId == kWalkTalisman ? item.quantity : 0;
                if (item.treasureEnhancementMaterialEquipSlot == kWalkTalismanSlot && item.petId == 0 &&
                    item.rankId < 5 && item.level <= 1 && item.levelExp == 0 && item.enchantLevel == 0 && item.exp == 0)
                    plain += item.quantity;
            }
        if (!reachItems(s, lobby, kWalkTalisman, std::max<int64_t>(1, talismans + 2 - plain)))
            return;
        s.treasure = Treasure::Open;
        return;
    }
    case Treasure::Open:
        if (const auto launch = lobby->featureLauncher("inventory"))
            launch();
        s.treasure = Treasure::Tab;
        settle();
        return;
    case Treasure::Tab:
        if (!bag) {
            stopAtDialog("the bag did not open for the treasure");
            return;
        }
        bag->selectTab(2);
        s.treasure = Treasure::Piece;
        settle();
        return;
    case Treasure::Piece:
        if (!bag) {
            stopAtDialog("the bag closed before the treasure");
            return;
        }
        if (!tapBagSlot(bag, kWalkTalisman)) {
            stopAtDialog("the bag shows no talisman");
            return;
        }
        s.treasure = Treasure::Button;
        settle();
        return;
    case Treasure::Button:
        if (!bag || !tapNamed(bag->detailNode(), "inventory-treasure-enhance")) {
            stopAtDialog("the talisman has no enhance button");
            return;
        }
        s.treasure = Treasure::Auto;
        settle();
        return;
    case Treasure::Auto:
        if (!dialog || !tapNamed(dialog->content(), "treasure-enhance-auto")) {
            stopAtDialog("the treasure enhancement dialog did not open");
            return;
        }
        s.treasureLevelBefore = dialog->treasure().level;
        s.treasure = Treasure::Send;
        settle();
        return;
    case Treasure::Send:
        if (!dialog || dialog->selectedExperience() <= 0 || !tapNamed(dialog->content(), "treasure-enhance-submit")) {
            stopAtDialog("the treasure enhancement dialog chose no material");
            return;
        }
        s.treasure = Treasure::Wait;
        return;
    case Treasure::Wait: {
        if (!dialog) {
            stopAtDialog("the treasure enhancement dialog closed");
            return;
        }
        if (dialog->busy() || dialog->treasure().level <= s.treasureLevelBefore)
            return;
        const auto* options =
            dynamic_cast<cocos2d::Label*>(cocos2d::utils::findChild(dialog->content(), "treasure-enhance-option-0"));
        cocos2d::log("Scripted run enhanced %s: level %d -> %d, %s; %s", dialog->treasure().name.c_str(),
                     s.treasureLevelBefore, dialog->treasure().level,
                     options ? options->getString().c_str() : "no option",
                     textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                                     ui::GameNotification::kNodeName),
                                 "Cường hóa")
                         .c_str());
        s.treasure = Treasure::Shot;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        return;
    }
    case Treasure::Shot:
        s.treasure = Treasure::Done;
        s.pendingShot = "treasure-enhance.png";
        return;
    case Treasure::Done: return;
    }
}

// The pet handbook's steps from the lobby, each after the last has settled: the handbook opened
// as its lobby button opens it, the fire tab tapped ("pet-handbook.png"), Zizerav's card tapped
// and its preview loaded from the server ("pet-handbook-preview.png").
constexpr int32_t kWalkHandbookTab = 2;
constexpr int32_t kWalkHandbookPet = 51230;

void walkHandbook(Script& s, LobbyScene* lobby)
{
    using Handbook = Script::Handbook;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    switch (s.handbook) {
    case Handbook::None:
        lobby->openPetHandbookDialog();
        if (!lobby->keptDialogOpen(LobbyScene::Kept::PetHandbook)) {
            stopAtDialog("the pet handbook did not open");
            return;
        }
        cocos2d::log("Scripted run opened the pet handbook");
        s.handbook = Handbook::Opened;
        settle();
        return;
    case Handbook::Opened:
        if (!tapNamed(lobby, "handbook-tab-" + std::to_string(kWalkHandbookTab))) {
            stopAtDialog("the pet handbook has no tab " + std::to_string(kWalkHandbookTab));
            return;
        }
        s.handbook = Handbook::Tab;
        settle();
        return;
    case Handbook::Tab:
        s.handbook = Handbook::Shot;
        s.pendingShot = "pet-handbook.png";
        return;
    case Handbook::Shot:
        if (!tapNamed(lobby, "handbook-pet-open-" + std::to_string(kWalkHandbookPet))) {
            stopAtDialog("the pet handbook shows no card " + std::to_string(kWalkHandbookPet));
            return;
        }
        cocos2d::log("Scripted run tapped the handbook card %d", kWalkHandbookPet);
        s.handbook = Handbook::Preview;
        return;
    case Handbook::Preview: {
        if (cocos2d::utils::findChild(lobby, "handbook-preview-retry")) {
            auto* status = dynamic_cast<cocos2d::Label*>(cocos2d::utils::findChild(lobby, "handbook-preview-status"));
            stopAtDialog("the handbook preview failed: " + (status ? status->getString() : std::string()));
            return;
        }
        auto* hp = dynamic_cast<cocos2d::Label*>(cocos2d::utils::findChild(lobby, "handbook-preview-stat-0"));
        if (!hp)
            return;
        cocos2d::log("Scripted run shows the handbook preview of %d: HP %s", kWalkHandbookPet, hp->getString().c_str());
        s.handbook = Handbook::PreviewShot;
        settle();
        return;
    }
    case Handbook::PreviewShot: s.pendingShot = "pet-handbook-preview.png"; return;
    }
}

void logWait(Script& s, const std::string& need);

// Whether lunch can be claimed: the stand-in's clock within its window (11:00 to 13:00 players'
// time, UTC+7, the data set's), ten minutes to spare. With admin access the walk reads the clock
// (an advance by nothing answers it) and, outside the window, sets it running from the next noon;
// without, a test or an operator has set it.
bool reachLunchTime(Script& s)
{
    using LunchClock = Script::LunchClock;
    if (s.lunchClock == LunchClock::Ready || s.adminToken.empty())
        return true;
    if (s.lunchClock != LunchClock::Unread)
        return false;
    s.lunchClock = LunchClock::Reading;
    const auto post = [&s](const std::string& body, std::function<void(const network::GatewayHttpResponse&)> then) {
        network::GatewayHttpRequest request;
        request.url =
            (s.adminUrl.empty() ? network::GameApiClient::instance().serverBaseUrl() : s.adminUrl) + "/admin/clock";
        request.headers = {"Content-Type: application/json", "X-Qarn-Admin-Token: " + s.adminToken};
        request.body = body;
        network::GatewayTransport::current()->post(request, std::move(then));
    };
    const std::string need = "lunch time (the stand-in's clock from 11:00 to 13:00 players' time)";
    logWait(s, need);
    post("{\"advanceMs\":0}", [post, need](const network::GatewayHttpResponse& reply) {
        long long nowMs = -1;
        if (reply.status != 200 || std::sscanf(reply.body.c_str(), "{\"unixMs\":%lld", &nowMs) != 1) {
            cocos2d::log("Scripted run was refused %s: status %lld %s", need.c_str(),
                         static_cast<long long>(reply.status), reply.body.c_str());
            finish("dialog");
            return;
        }
        constexpr long long kZoneMs = 7 * 3600 * 1000LL, kDayMs = 24 * 3600 * 1000LL, kMinuteMs = 60 * 1000LL;
        const long long minute = ((nowMs + kZoneMs) % kDayMs) / kMinuteMs;
        if (minute >= 11 * 60 && minute < 13 * 60 - 10) {
            script().lunchClock = Script::LunchClock::Ready;
            return;
        }
        long long noon = nowMs - (nowMs + kZoneMs) % kDayMs + 12 * 60 * kMinuteMs;
        if (noon <= nowMs)
            noon += kDayMs;
        script().lunchClock = Script::LunchClock::Setting;
        post("{\"unixMs\":" + std::to_string(noon) + "}", [need](const network::GatewayHttpResponse& set) {
            if (set.status != 200) {
                cocos2d::log("Scripted run was refused %s: status %lld %s", need.c_str(),
                             static_cast<long long>(set.status), set.body.c_str());
                finish("dialog");
                return;
            }
            cocos2d::log("Scripted run was granted %s: %s", need.c_str(), set.body.c_str());
            script().lunchClock = Script::LunchClock::Ready;
        });
    });
    return false;
}

// The activities hub's steps from the lobby, each after the last has settled: the hub opened as its
// launcher opens it, the gifts tab tapped, lunch's claim button tapped through the window, then,
// once its claimed stamp shows, "activities.png" with the toast; then the check-in tab tapped, today
// checked in through the window and, once the button says so, "activities-check-in.png".
void walkActivities(Script& s, LobbyScene* lobby)
{
    using Activities = Script::Activities;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    switch (s.activities) {
    case Activities::None:
        if (!reachLunchTime(s))
            return;
        lobby->openActivityDialog();
        if (!lobby->keptDialogOpen(LobbyScene::Kept::Activity)) {
            stopAtDialog("the activities hub did not open");
            return;
        }
        cocos2d::log("Scripted run opened the activities hub");
        s.activities = Activities::Opened;
        settle();
        return;
    case Activities::Opened:
        if (!tapNamed(lobby, "activity-tab-touch-0")) {
            stopAtDialog("the activities hub has no gifts tab");
            return;
        }
        s.activities = Activities::Gifts;
        settle();
        return;
    case Activities::Gifts: {
        cocos2d::Node* card = cocos2d::utils::findChild(lobby, "activity-card-lunch");
        if (!card)
            return; // the state is still on its way
        cocos2d::Node* button = cocos2d::utils::findChild(card, "activity-claim-button");
        if (!button || !button->isVisible()) {
            stopAtDialog("lunch cannot be claimed");
            return;
        }
        s.lunchStaminaBefore = store::PlayerDataStore::instance().profile().staminaCurrent;
        tapCentreThroughWindow(button);
        cocos2d::log("Scripted run tapped the claim of lunch");
        s.activities = Activities::Claiming;
        return;
    }
    case Activities::Claiming: {
        cocos2d::Node* card = cocos2d::utils::findChild(lobby, "activity-card-lunch");
        cocos2d::Node* stamp = card ? cocos2d::utils::findChild(card, "activity-claim-status") : nullptr;
        if (!stamp || !stamp->isVisible())
            return;
        std::string toast;
        if (cocos2d::Node* note = cocos2d::utils::findChild(lobby, ui::GameNotification::kNodeName))
            for (cocos2d::Node* child : note->getChildren())
                if (auto* label = dynamic_cast<cocos2d::Label*>(child); label && toast.empty())
                    toast = label->getString();
        cocos2d::log("Scripted run claimed lunch: \"%s\", stamina %d to %d", toast.c_str(), s.lunchStaminaBefore,
                     store::PlayerDataStore::instance().profile().staminaCurrent);
        // The claimed card closes the list: scrolled down to it, the toast still shown.
        if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(cocos2d::utils::findChild(lobby, "activity-gift-list")))
            list->jumpToBottom();
        s.activities = Activities::Claimed;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        return;
    }
    case Activities::Claimed:
        s.activities = Activities::Shot;
        s.pendingShot = "activities.png";
        return;
    case Activities::Shot:
        if (!s.pendingShot.empty())
            return;
        if (!tapNamed(lobby, "activity-tab-touch-1")) {
            stopAtDialog("the activities hub has no check-in tab");
            return;
        }
        s.activities = Activities::CheckInTab;
        settle();
        return;
    case Activities::CheckInTab: {
        cocos2d::Node* button = cocos2d::utils::findChild(lobby, "check-in-today-button");
        if (!button)
            return; // the state is still on its way
        tapCentreThroughWindow(button);
        cocos2d::log("Scripted run tapped today's check-in");
        s.activities = Activities::CheckingIn;
        return;
    }
    case Activities::CheckingIn: {
        cocos2d::Node* claimed = cocos2d::utils::findChild(lobby, "check-in-today-claimed-caption");
        if (!claimed || !claimed->isVisible())
            return;
        std::string ticked; // the grid's claimed cells, by name
        if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(cocos2d::utils::findChild(lobby, "check-in-reward-list")))
            for (cocos2d::Node* cell : list->getInnerContainer()->getChildren())
                if (cell->getChildByName("check-in-claimed-tick"))
                    ticked += (ticked.empty() ? "" : " ") + cell->getName();
        std::string toast;
        if (cocos2d::Node* note = cocos2d::utils::findChild(lobby, ui::GameNotification::kNodeName))
            for (cocos2d::Node* child : note->getChildren())
                if (auto* label = dynamic_cast<cocos2d::Label*>(child); label && toast.empty())
                    toast = label->getString();
        cocos2d::log("Scripted run checked in today: \"%s\", claimed cells: %s", toast.c_str(), ticked.c_str());
        s.activities = Activities::CheckedIn;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        return;
    }
    case Activities::CheckedIn:
        s.activities = Activities::CheckInShot;
        s.pendingShot = "activities-check-in.png";
        return;
    case Activities::CheckInShot: {
        if (!s.pendingShot.empty())
            return;
        cocos2d::Node* root = cocos2d::utils::findChild(lobby, "activity-dialog-root");
        if (auto* hub = root ? dynamic_cast<activity::ActivityDialog*>(root->getParent()) : nullptr)
            hub->dismiss();
        s.activities = Activities::ClosingHub;
        settle();
        return;
    }
    case Activities::ClosingHub: {
        if (lobby->keptDialogOpen(LobbyScene::Kept::Activity))
            return;
        lobby->openSevenDayEventDialog();
        if (!lobby->getChildByName("seven-day-event-dialog")) {
            stopAtDialog("the seven-day event did not open");
            return;
        }
        cocos2d::log("Scripted run opened the seven-day event");
        s.activities = Activities::SevenDayOpened;
        settle();
        return;
    }
    case Activities::SevenDayOpened: {
        cocos2d::Node* card = cocos2d::utils::findChild(lobby, "activity-card-seven-day-event-1");
        if (!card)
            return; // the state is still on its way
        cocos2d::Node* button = cocos2d::utils::findChild(card, "activity-claim-button");
        if (!button || !button->isVisible()) {
            stopAtDialog("day 1 of the seven-day event cannot be claimed");
            return;
        }
        tapCentreThroughWindow(button);
        cocos2d::log("Scripted run tapped the claim of the seven-day event's day 1");
        s.activities = Activities::SevenDayClaiming;
        return;
    }
    case Activities::SevenDayClaiming: {
        cocos2d::Node* grid = cocos2d::utils::findChild(lobby, "seven-day-event-rewards");
        cocos2d::Node* card = cocos2d::utils::findChild(lobby, "activity-card-seven-day-event-1");
        cocos2d::Node* stamp = card ? cocos2d::utils::findChild(card, "activity-claim-status") : nullptr;
        if (!grid || !stamp || !stamp->isVisible())
            return;
        cocos2d::log("Scripted run claimed the seven-day event's day 1: the reward grid, day 1 stamped claimed");
        s.activities = Activities::SevenDayClaimed;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        return;
    }
    case Activities::SevenDayClaimed:
        s.activities = Activities::Done;
        s.pendingShot = "seven-day-event.png";
        return;
    case Activities::Done: return;
    }
}

// The leaderboard's steps from the lobby, each after the last has settled: opened from the lobby
// and answered by the stand-in, its pet tab tapped ("leaderboard.png"), then the first row's pet
// card ("leaderboard-pet.png").
void walkLeaderboard(Script& s, LobbyScene* lobby)
{
    using Board = Script::Board;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    if (s.board == Board::None) {
        lobby->openLeaderboardDialog();
        s.board = Board::Opened;
        settle();
        cocos2d::log("Scripted run opened the leaderboard");
        return;
    }
    auto* dialog = dynamic_cast<leaderboard::LeaderboardDialog*>(
        lobby->getChildByName(leaderboard::LeaderboardDialog::kNodeName));
    if (!dialog) {
        stopAtDialog("the leaderboard is not open");
        return;
    }
    const auto& petRows = dialog->viewData().petRowsBySubTab[0];
    switch (s.board) {
    case Board::None: return;
    case Board::Opened:
        if (!dialog->replyApplied())
            return;
        if (!tapNamed(dialog, "leaderboard-main-tab-1")) {
            stopAtDialog("the leaderboard has no pet tab");
            return;
        }
        s.board = Board::PetTab;
        settle();
        return;
    case Board::PetTab:
        if (dialog->mainTab() != leaderboard::LeaderboardMainTab::Pets || petRows.empty()) {
            stopAtDialog("the leaderboard shows no pet board");
            return;
        }
        cocos2d::log("Scripted run shows the pet boards: %d rows, the first %s of %s (character %lld)",
                     static_cast<int>(petRows.size()), petRows[0].pet.name.c_str(), petRows[0].ownerName.c_str(),
                     static_cast<long long>(petRows[0].ownerCharacterId));
        s.board = Board::Shot;
        s.pendingShot = "leaderboard.png";
        return;
    case Board::Shot:
        if (!tapNamed(dialog->list(), "leaderboard-pet-slot-touch")) {
            stopAtDialog("the first pet row has no slot to tap");
            return;
        }
        s.board = Board::Card;
        settle();
        return;
    case Board::Card:
        if (!dialog->getChildByName("pet-info-dialog")) {
            stopAtDialog("the pet card did not open");
            return;
        }
        cocos2d::log("Scripted run opened the pet card of %s", petRows[0].pet.name.c_str());
        s.board = Board::CardShot;
        s.pendingShot = "leaderboard-pet.png";
        return;
    case Board::CardShot: return;
    }
}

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

// The battle's steps, one per frame. Input the battle asks of the player during the replay is
// answered in the Playing step, before the result is looked for.
void walkBattle(Script& s, battle::BattleScene* scene)
{
    using Battle = Script::Battle;
    if (!settled())
        return;
    if (s.battle == Battle::Loading) {
        s.battle = Battle::Playing;
        while (scene->speedIndex() < scene->maximumUnlockedSpeedIndex())
            scene->toggleSpeed();
        cocos2d::log("Scripted run plays the battle at speed index %d", scene->speedIndex());
        return;
    }
    if (s.battle == Battle::Playing) {
        if (playSliceGame(s, scene))
            return;
        if (!scene->resultView())
            return;
        s.battle = Battle::Result;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    if (s.battle != Battle::Result)
        return;
    auto* dialog = dynamic_cast<battle::BattleResultDialog*>(
        cocos2d::utils::findChild(scene->resultView(), "battle-result-dialog"));
    if (!dialog) {
        stopAtDialog("the battle result has no dialog");
        return;
    }
    if (dialog->data().hasChoices() && dialog->choiceState() == 0) {
        cocos2d::Node* card = dialog->choiceCard(0);
        tapThroughWindow(card->convertToWorldSpace(cocos2d::Vec2::ZERO));
        return;
    }
    if (dialog->data().hasChoices() && dialog->choiceState() != 3)
        return;
    if (!s.resultShot) {
        s.resultShot = true;
        s.pendingShot = "result.png";
        return;
    }
    cocos2d::MenuItemSprite* confirm = dialog->confirmButton();
    const cocos2d::Size size = confirm->getContentSize();
    tapThroughWindow(confirm->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    cocos2d::log("Scripted run confirmed the battle result: victory=%d", dialog->data().victory ? 1 : 0);
    s.battle = Battle::Confirmed;
}

// Says once what the walk waits for, and who it expects to grant it.
void logWait(Script& s, const std::string& need)
{
    s.waitingFor = need;
    s.waitingSince = std::chrono::steady_clock::now();
    if (std::find(s.waitsLogged.begin(), s.waitsLogged.end(), need) != s.waitsLogged.end())
        return;
    s.waitsLogged.push_back(need);
    cocos2d::log("Scripted run waits for %s (%s)", need.c_str(),
                 s.adminToken.empty() ? "no admin access: a test or an operator grants it"
                                      : "asked of the stand-in's admin endpoint");
}

// Sends `body` to the admin endpoint's `path` once, when the walk has admin access. A refusal ends
// the walk, since what the leg waits for would never come.
void askStandIn(Script& s, const std::string& path, const std::string& body, const std::string& need)
{
    logWait(s, need);
    if (s.adminToken.empty() || std::find(s.asked.begin(), s.asked.end(), path + body) != s.asked.end())
        return;
    s.asked.push_back(path + body);
    network::GatewayHttpRequest request;
    request.url = (s.adminUrl.empty() ? network::GameApiClient::instance().serverBaseUrl() : s.adminUrl) + path;
    request.headers = {"Content-Type: application/json", "X-Qarn-Admin-Token: " + s.adminToken};
    request.body = body;
    network::GatewayTransport::current()->post(request, [need](const network::GatewayHttpResponse& reply) {
        if (reply.status == 200) {
            cocos2d::log("Scripted run was granted %s", need.c_str());
            return;
        }
        cocos2d::log("Scripted run was refused %s: status %lld %s", need.c_str(), static_cast<long long>(reply.status),
                     reply.body.c_str());
        finish("dialog");
    });
}

// Whether the lobby's character has `level`. The walk asks the admin endpoint for it; the raised
// level reaches the lobby with a profile refresh, asked for here one at a time.
bool reachLevel(Script& s, LobbyScene* lobby, int32_t level)
{
    if (lobby->profile().level >= level)
        return true;
    askStandIn(s, "/admin/characters/level",
               "{\"characterId\":" + std::to_string(lobby->profile().id) + ",\"level\":" + std::to_string(level) + "}",
               "level " + std::to_string(level));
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

// Whether the lobby's character holds `count` of an item template; the walk asks the admin endpoint
// for what is missing, which reaches the lobby with a profile refresh.
bool reachItems(Script& s, LobbyScene* lobby, int32_t templateId, int64_t count)
{
    int64_t held = 0;
    for (const auto& bag : lobby->profile().inventories)
        for (const auto& item : bag.items)
            held += item.templateId == templateId ? item.quantity : 0;
    if (held >= count)
        return true;
    askStandIn(s, "/admin/characters/items",
               "{\"characterId\":" + std::to_string(lobby->profile().id) +
                   ",\"templateId\":" + std::to_string(templateId) + ",\"count\":" + std::to_string(count - held) + "}",
               std::to_string(count) + " of item " + std::to_string(templateId));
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
    askStandIn(s, "/admin/characters/pets",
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

// The raised level shows its preview over everything; a touch outside its panel closes it. Whether
// there was one to close.
bool closeLevelUpPreview(Script& s, LobbyScene* lobby)
{
    if (!lobby->getChildByName(ui::CharacterLevelUpNotifier::kAutoPreviewName))
        return false;
    tapThroughWindow(cocos2d::Vec2(4, 4));
    s.waitUntil = std::chrono::steady_clock::now() + kSettle;
    cocos2d::log("Scripted run closed the level-up preview");
    return true;
}

// The clan's steps from the lobby, each after the last has settled: at level 24 (the stand-in's
// catalogue) the HUD's clan slot tapped through the window, apply on the list's first row, the
// technology tile of its home screen ("clan-technology.png"), then the back key, which closes the
// technology screen and leaves the home screen open ("clan.png").
void walkClan(Script& s, LobbyScene* lobby)
{
    using Clan = Script::Clan;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    if (closeLevelUpPreview(s, lobby))
        return;
    auto* home = dynamic_cast<clan::ClanDialog*>(lobby->getChildByName(clan::ClanDialog::kNodeName));
    switch (s.clanStep) {
    case Clan::None:
        if (!reachLevel(s, lobby, 24))
            return;
        if (!tapNamed(lobby, lobby::hudIconName(lobby::HudRegion::Bottom, "clan"))) {
            stopAtDialog("the lobby has no clan slot");
            return;
        }
        s.clanStep = Clan::List;
        settle();
        cocos2d::log("Scripted run tapped the lobby's clan slot at level %d", lobby->profile().level);
        return;
    case Clan::List: {
        auto* list = dynamic_cast<clan::ClanListDialog*>(lobby->getChildByName(clan::ClanListDialog::kNodeName));
        if (!list || list->items().empty()) {
            stopAtDialog("the clan list did not open");
            return;
        }
        cocos2d::log("Scripted run sees the clan list: %d rows, the first %s", static_cast<int>(list->items().size()),
                     list->items().front().clanName.c_str());
        cocos2d::Node* row = cocos2d::utils::findChild(
            list->list(), "clan-list-item-" + std::to_string(list->items().front().clanId));
        if (!row || !tapNamed(row, "clan-list-apply")) {
            stopAtDialog("the clan list's first row has no apply button");
            return;
        }
        s.clanStep = Clan::Home;
        settle();
        return;
    }
    case Clan::Home:
        if (!home || lobby->getChildByName(clan::ClanListDialog::kNodeName)) {
            stopAtDialog("apply did not move on to the clan's home screen");
            return;
        }
        cocos2d::log("Scripted run opened the clan home of %s: clan %lld, emblem %d, %d members",
                     home->viewData().clanName.c_str(), static_cast<long long>(home->viewData().clanId),
                     home->viewData().emblemIconId, static_cast<int>(home->viewData().members.size()));
        if (!tapNamed(home, "clan-feature-tech")) {
            stopAtDialog("the clan home has no technology tile");
            return;
        }
        s.clanStep = Clan::Technology;
        settle();
        return;
    case Clan::Technology:
        if (!home || !home->getChildByName(clan::ClanTechnologyDialog::kNodeName)) {
            stopAtDialog("the technology screen did not open");
            return;
        }
        cocos2d::log("Scripted run opened the clan technology screen");
        s.clanStep = Clan::Back;
        s.pendingShot = "clan-technology.png";
        return;
    case Clan::Back: {
        cocos2d::EventKeyboard pressed(cocos2d::EventKeyboard::KeyCode::KEY_BACK, true);
        cocos2d::EventKeyboard released(cocos2d::EventKeyboard::KeyCode::KEY_BACK, false);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&pressed);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
        cocos2d::log("Scripted run pressed the back key over the technology screen");
        s.clanStep = Clan::Done;
        settle();
        return;
    }
    case Clan::Done:
        if (!home || home->getChildByName(clan::ClanTechnologyDialog::kNodeName)) {
            stopAtDialog("the back key did not leave the clan home with the technology screen closed");
            return;
        }
        cocos2d::log("Scripted run is back on the clan home screen, the technology screen closed");
        s.pendingShot = "clan.png";
        return;
    }
}

// The equipment upgrade's steps, each after the last has settled: the bag opened at level 10 as its
// launcher opens it, its equipment tab, the sword's slot, its upgrade button and the preview's
// upgrade button tapped through the window; the reveal ("equipment-upgrade.png"), then the preview
// and its list with the new level ("equipment-upgrade-list.png").
// The forge's steps: its launcher at level 23, a basic then a super single craft tapped through the
// window, each reveal seen and its confirm tapped; the super pity text before and after.
void walkForge(Script& s, LobbyScene* lobby)
{
    using Forge = Script::Forge;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    if (closeLevelUpPreview(s, lobby))
        return;
    forge::EquipmentForgeDialog* dialog = nullptr;
    if (lobby->keptDialogOpen(LobbyScene::Kept::EquipmentForge))
        dialog = dynamic_cast<forge::EquipmentForgeDialog*>(lobby->keptDialog(LobbyScene::Kept::EquipmentForge)->dialogNode());
    const auto text = [](cocos2d::Label* label) { return label ? label->getString() : std::string(); };
    const auto pity = [dialog, text] { return dialog ? text(dialog->labels().superPity) : std::string(); };
    switch (s.forge) {
    case Forge::None:
        // Five of each material, for a basic and a super craft.
        if (!reachLevel(s, lobby, 23) || !reachItems(s, lobby, 1070, 5) || !reachItems(s, lobby, 1071, 5))
            return;
        if (const auto launch = lobby->featureLauncher("equipment_forge"))
            launch();
        cocos2d::log("Scripted run opened the forge from the lobby at level %d", lobby->profile().level);
        s.forge = Forge::Opened;
        settle();
        return;
    case Forge::Opened:
        if (!dialog) {
            stopAtDialog("the forge did not open");
            return;
        }
        if (!dialog->stateLoaded())
            return;
        s.forgePityBefore = pity();
        cocos2d::log("Scripted run sees the forge: %s basic and %s super materials, %s",
                     text(dialog->labels().basicOwned).c_str(), text(dialog->labels().superOwned).c_str(),
                     s.forgePityBefore.c_str());
        s.forge = Forge::Craft;
        return;
    case Forge::Craft: {
        const std::string button = s.forgeCrafts == 0 ? "equipment-forge-craft-0-1" : "equipment-forge-craft-2-1";
        if (!dialog || !tapNamed(dialog, button)) {
            stopAtDialog("the forge has no " + button);
            return;
        }
        cocos2d::log("Scripted run tapped the forge's %s craft", s.forgeCrafts == 0 ? "basic" : "super");
        s.forge = Forge::Reveal;
        return;
    }
    case Forge::Reveal: {
        forge::EquipmentForgeRewardDialog* overlay = dialog ? dialog->rewardDialog() : nullptr;
        if (!overlay) {
            stopAtDialog("the forge's craft ended without a reveal");
            return;
        }
        if (!overlay->rewardsShown())
            return;
        for (const forge::EquipmentForgeRewardItem& piece : overlay->rewards())
            cocos2d::log("Scripted run sees the forged piece %d of rank %d", piece.itemTemplateId, piece.rankId);
        if (s.forgeCrafts == 0)
            s.pendingShot = "forge-reveal.png";
        s.forge = Forge::Confirm;
        settle();
        return;
    }
    case Forge::Confirm: {
        cocos2d::Node* confirm = dialog && dialog->rewardDialog()
            ? cocos2d::utils::findChild(dialog->rewardDialog(), "forge-reward-confirm")
            : nullptr;
        if (!confirm || confirm->getChildren().empty()) {
            stopAtDialog("the forged piece has no confirm button");
            return;
        }
        tapCentreThroughWindow(confirm->getChildren().at(0));
        s.forge = Forge::Done;
        settle();
        return;
    }
    case Forge::Done:
        if (!dialog || dialog->rewardDialog()) {
            stopAtDialog("the forged piece was not confirmed");
            return;
        }
        cocos2d::log("Scripted run confirmed the forged piece");
        if (++s.forgeCrafts < 2) {
            s.forge = Forge::Craft;
            return;
        }
        cocos2d::log("Scripted run moved the forge's pity: %s -> %s", s.forgePityBefore.c_str(), pity().c_str());
        s.pendingShot = "forge.png";
        s.forge = Forge::Shot;
        return;
    case Forge::Shot:
        return;
    }
}

void walkEquipmentUpgrade(Script& s, LobbyScene* lobby)
{
    using Upgrade = Script::Upgrade;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    if (closeLevelUpPreview(s, lobby))
        return;
    inventory::InventoryDialog* bag = nullptr;
    if (lobby->keptDialogOpen(LobbyScene::Kept::Inventory))
        bag = dynamic_cast<inventory::InventoryDialog*>(lobby->keptDialog(LobbyScene::Kept::Inventory)->dialogNode());
    cocos2d::Node* preview = bag ? bag->panelRoot()->getChildByName("upgrade-preview") : nullptr;
    const auto swordLevel = [bag]() {
        for (const network::CharacterInventoryItem* item : bag->visibleItems())
            if (item->templateId == kWalkSword)
                return item->level;
        return -1;
    };
    switch (s.upgrade) {
    case Upgrade::None:
        if (!reachLevel(s, lobby, 10))
            return;
        if (const auto launch = lobby->featureLauncher("inventory"))
            launch();
        cocos2d::log("Scripted run opened the bag at level %d for an upgrade", lobby->profile().level);
        s.upgrade = Upgrade::Tab;
        settle();
        return;
    case Upgrade::Tab:
        if (!bag) {
            stopAtDialog("the bag did not open for the upgrade");
            return;
        }
        bag->focusEquipmentTab();
        s.upgrade = Upgrade::Piece;
        settle();
        return;
    case Upgrade::Piece:
        for (const auto& slot : bag ? bag->slotViews() : std::vector<inventory::InventoryDialog::SlotView>())
            if (slot.itemIndex < bag->visibleItems().size() &&
                bag->visibleItems()[slot.itemIndex]->templateId == kWalkSword) {
                tapCentreThroughWindow(slot.widget);
                s.upgrade = Upgrade::Button;
                settle();
                return;
            }
        stopAtDialog("the bag's equipment tab shows no sword");
        return;
    case Upgrade::Button:
        if (!bag || !tapNamed(bag->detailNode(), "inventory-equipment-upgrade")) {
            stopAtDialog("the sword has no upgrade button");
            return;
        }
        s.upgrade = Upgrade::Send;
        settle();
        return;
    case Upgrade::Send:
        if (!preview || !tapNamed(preview, "upgrade-preview-once")) {
            stopAtDialog("the upgrade preview did not open");
            return;
        }
        s.upgradeLevelBefore = swordLevel();
        cocos2d::log("Scripted run tapped the upgrade of the sword at level %d", s.upgradeLevelBefore);
        s.upgrade = Upgrade::Wait;
        return;
    case Upgrade::Wait: {
        if (!bag) {
            stopAtDialog("the bag closed during the upgrade");
            return;
        }
        cocos2d::Node* effect = bag->getChildByName("upgrade-effect");
        if (!effect) {
            if (!bag->upgradeInFlight())
                stopAtDialog("the upgrade ended without a reveal");
            return;
        }
        cocos2d::log("Scripted run sees the upgrade reveal: %s", textHolding(effect, " -> ").c_str());
        s.upgrade = Upgrade::Reveal;
        s.pendingShot = "equipment-upgrade.png";
        return;
    }
    case Upgrade::Reveal: {
        if (!bag || bag->getChildByName("upgrade-effect") || bag->upgradeInFlight())
            return;
        auto* level = preview ? dynamic_cast<cocos2d::Label*>(cocos2d::utils::findChild(preview, "upgrade-preview-level"))
                              : nullptr;
        ui::CollectionSlotVisual* cell = nullptr;
        for (std::size_t i = 0; preview && i < bag->visibleItems().size(); ++i)
            if (bag->visibleItems()[i]->templateId == kWalkSword)
                cell = dynamic_cast<ui::CollectionSlotVisual*>(cocos2d::utils::findChild(
                    cocos2d::utils::findChild(preview, "upgrade-cell-" + std::to_string(i)), "upgrade-cell-slot"));
        if (!level || !cell) {
            stopAtDialog("the upgrade preview is gone after the reveal");
            return;
        }
        cocos2d::log("Scripted run upgraded the sword: level %d -> %d, the preview shows %s, the list Lv. %d",
                     s.upgradeLevelBefore, swordLevel(), level->getString().c_str(), cell->data().level);
        s.upgrade = Upgrade::Done;
        s.pendingShot = "equipment-upgrade-list.png";
        return;
    }
    case Upgrade::Done: return;
    }
}

// The monument's steps in the lobby, one per frame.
void walkMonument(Script& s, LobbyScene* lobby)
{
    using Monument = Script::Monument;
    cocos2d::Scene* scene = currentScene();
    auto* preview = dynamic_cast<arena::ArenaMonumentPreviewDialog*>(
        scene->getChildByName(arena::ArenaMonumentPreviewDialog::kNodeName));
    if (s.monumentStep == Monument::None) {
        if (closeLevelUpPreview(s, lobby) || !reachLevel(s, lobby, 12))
            return;
        ui::ArenaMonumentGroup* group = lobby->arenaMonuments();
        if (!group) {
            stopAtDialog("the lobby shows no monuments");
            return;
        }
        if (group->loading()) {
            if (!s.monumentWaitLogged)
                cocos2d::log("Scripted run waits for the monuments' leaders");
            s.monumentWaitLogged = true;
            return;
        }
        const cocos2d::Rect& area = group->hitRects()[0];
        tapThroughWindow(group->convertToWorldSpace(cocos2d::Vec2(area.getMidX(), area.getMidY())));
        s.monumentStep = Monument::Tapped;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        cocos2d::log("Scripted run tapped the first place's monument at level %d", lobby->profile().level);
        return;
    }
    if (!preview) {
        stopAtDialog("the monument preview is not open");
        return;
    }
    if (s.monumentStep == Monument::Tapped) {
        if (!preview->inspectionLoaded() || preview->loadingChests() || preview->chests().revision < 1)
            return;
        cocos2d::Node* chest = cocos2d::utils::findChild(preview->footer(), "monument-chest-0");
        if (!chest) {
            stopAtDialog("the monument shows no chest");
            return;
        }
        cocos2d::log("Scripted run sees the monument leader %s", preview->inspection().profile.name.c_str());
        tapCentreThroughWindow(chest);
        s.monumentStep = Monument::ChestOpened;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    if (s.monumentStep == Monument::ChestOpened) {
        auto* chest = dynamic_cast<arena::ArenaMonumentChestDialog*>(
            preview->getChildByName(arena::ArenaMonumentChestDialog::kNodeName));
        if (!chest || !chest->claimButton()) {
            stopAtDialog("the chest dialog has no claim button");
            return;
        }
        tapCentreThroughWindow(chest->claimButton());
        s.monumentStep = Monument::Claimed;
        cocos2d::log("Scripted run claims the chest");
        return;
    }
    if (s.monumentStep == Monument::Claimed) {
        if (preview->claiming() || !scene->getChildByName(ui::RewardStream::kNodeName))
            return;
        cocos2d::log("Scripted run sees the chest's rewards announced");
        // Its lines rise in one after another: the picture once the first has come in.
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        s.monumentStep = Monument::Announced;
        return;
    }
    if (s.monumentStep == Monument::Announced && !s.monumentRewardShot) {
        s.monumentRewardShot = true;
        s.pendingShot = "monument-reward.png";
        return;
    }
    if (s.monumentStep == Monument::Announced) {
        // The arena button: the left one of the two that share its picture.
        cocos2d::Node* arenaButton = nullptr;
        for (cocos2d::Node* menu : preview->root()->getChildren()) {
            for (cocos2d::Node* item : menu->getChildren()) {
                if (item->getName() == "img7328" &&
                    (!arenaButton || item->getPositionX() < arenaButton->getPositionX()))
                    arenaButton = item;
            }
        }
        if (!arenaButton) {
            stopAtDialog("the monument has no arena button");
            return;
        }
        tapCentreThroughWindow(arenaButton);
        s.monumentStep = Monument::Arena;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    auto* dialog =
        dynamic_cast<arena::ArenaDialog*>(preview->getChildByName(arena::ArenaMonumentPreviewDialog::kArenaName));
    if (!dialog) {
        stopAtDialog("the monument's arena is not open");
        return;
    }
    if (s.monumentStep == Monument::Arena) {
        if (!dialog->stateLoaded() || dialog->stateLoading() || dialog->view().opponents.empty())
            return;
        const arena::ArenaPlayerViewData& opponent = dialog->view().opponents[0];
        cocos2d::Node* row =
            cocos2d::utils::findChild(dialog->opponentList(), "arena-opponent-" + std::to_string(opponent.rank));
        cocos2d::Node* avatar = row ? row->getChildByName("arena-avatar-click") : nullptr;
        if (!avatar) {
            stopAtDialog("the first opponent has no avatar");
            return;
        }
        tapCentreThroughWindow(avatar);
        s.monumentStep = Monument::Inspecting;
        cocos2d::log("Scripted run tapped the avatar of %s", opponent.name.c_str());
        return;
    }
    auto* card =
        dynamic_cast<arena::ArenaCharacterDialog*>(dialog->getChildByName(arena::ArenaCharacterDialog::kNodeName));
    if (!card || dialog->inspecting())
        return;
    cocos2d::log("Scripted run sees the character card of %s", card->data().player.name.c_str());
    s.waitUntil = std::chrono::steady_clock::now() + kSettle;
    s.pendingShot = "monument.png";
}

// The arena's steps in the lobby, one per frame.
void walkArena(Script& s, LobbyScene* lobby)
{
    using Arena = Script::Arena;
    auto* dialog = dynamic_cast<arena::ArenaDialog*>(lobby->getChildByName(arena::ArenaDialog::kNodeName));
    if (closeLevelUpPreview(s, lobby))
        return;
    if (s.arena == Arena::None) {
        if (!reachLevel(s, lobby, 12))
            return;
        lobby->openArenaDialog();
        s.arena = Arena::Opened;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        cocos2d::log("Scripted run opened the arena from the lobby at level %d", lobby->profile().level);
        return;
    }
    if (!dialog) {
        stopAtDialog("the arena dialog is not open");
        return;
    }
    if (s.arena == Arena::Opened) {
        if (!dialog->stateLoaded() || dialog->stateLoading() || dialog->view().opponents.empty())
            return;
        cocos2d::Node* row = cocos2d::utils::findChild(dialog->opponentList(),
                                                       "arena-opponent-" +
                                                           std::to_string(dialog->view().opponents[0].rank));
        cocos2d::Node* challenge = row ? row->getChildByName("arena-challenge") : nullptr;
        if (!challenge) {
            stopAtDialog("the first opponent has no challenge button");
            return;
        }
        s.arenaRankBefore = dialog->view().ownRank;
        const cocos2d::Size size = challenge->getContentSize();
        tapThroughWindow(challenge->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        s.arena = Arena::Challenged;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        cocos2d::log("Scripted run challenged %s from rank %d", dialog->view().opponents[0].name.c_str(),
                     s.arenaRankBefore);
        return;
    }
    if (s.arena == Arena::Challenged) {
        auto* fight = dynamic_cast<cocos2d::MenuItemSprite*>(cocos2d::utils::findChild(dialog, "arena-challenge-fight"));
        if (!fight) {
            std::string shown;
            for (cocos2d::Node* child : lobby->getChildren())
                shown += " " + child->getName();
            stopAtDialog("the challenge has no fight button; the lobby shows" + shown);
            return;
        }
        const cocos2d::Size size = fight->getContentSize();
        tapThroughWindow(fight->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        s.arena = Arena::Fighting;
        s.battle = Script::Battle::Loading;
        cocos2d::log("Scripted run confirmed the fight");
        return;
    }
    if (s.arena == Arena::Fighting) {
        if (s.battle != Script::Battle::Confirmed)
            return;
        s.arena = Arena::Back;
        cocos2d::log("Scripted run is back in the arena after the battle");
        return;
    }
    if (dialog->stateLoading() || !dialog->stateLoaded() || dialog->view().ownRank == s.arenaRankBefore)
        return;
    cocos2d::log("Scripted run sees the arena at rank %d (was %d)", dialog->view().ownRank, s.arenaRankBefore);
    s.pendingShot = "arena.png";
}

// Long enough for a dialog's pop-in or a reveal's close.
constexpr std::chrono::milliseconds kChallengeStep(400);

// The challenges' steps in the lobby, one per frame, each through the window: the hub from its HUD
// slot at level 18, the treasure hunt's card, its compose button once its state is in, the reveal
// ("treasure-reveal.png") and the hunt's close button, the trial tower's card, and
// "trial-tower.png" once the tower shows the server's floor.
void walkChallenges(Script& s, LobbyScene* lobby)
{
    using Step = Script::Challenges;
    challenge::ChallengeDialog* hub = nullptr;
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* found = dynamic_cast<challenge::ChallengeDialog*>(child))
            hub = found;
    challenge::TreasureHuntDialog* hunt = nullptr;
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* found = dynamic_cast<challenge::TreasureHuntDialog*>(child))
            hunt = found;
    auto tapCard = [&](const std::string& key) {
        cocos2d::Node* card = hub ? cocos2d::utils::findChild(hub, "challenge-card-" + key) : nullptr;
        if (!card)
            return false;
        tapThroughWindow(card->convertToWorldSpace(cocos2d::Vec2(0, -60)));
        return true;
    };
    switch (s.challenges) {
    case Step::None:
        // The hunt's set 3708 composes from the start set's piece and these two.
        if (closeLevelUpPreview(s, lobby) || !reachLevel(s, lobby, 18) || !reachItems(s, lobby, 370802, 1) ||
            !reachItems(s, lobby, 370803, 1))
            return;
        if (!tapNamed(lobby, lobby::hudIconName(lobby::HudRegion::Bottom, "challenge"))) {
            stopAtDialog("the lobby has no challenge slot");
            return;
        }
        s.challenges = Step::Hub;
        s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
        cocos2d::log("Scripted run opened the challenges hub at level %d", lobby->profile().level);
        return;
    case Step::Hub:
        if (!hub || !hub->isVisible() || !tapCard("treasure_hunt")) {
            stopAtDialog("the challenges hub shows no treasure hunt");
            return;
        }
        s.challenges = Step::Hunt;
        s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
        cocos2d::log("Scripted run tapped the treasure hunt's card");
        return;
    case Step::Hunt: {
        if (!hunt) {
            stopAtDialog("the treasure hunt did not open");
            return;
        }
        if (!hunt->loaded() || hunt->loading() || hunt->currentList().empty())
            return;
        const challenge::TreasureHuntItemData& item = hunt->currentList()[hunt->selected()];
        std::string counts;
        for (const auto& fragment : item.fragments)
            counts += (counts.empty() ? "" : ",") + std::to_string(fragment.quantity);
        auto* compose = dynamic_cast<cocos2d::MenuItem*>(cocos2d::utils::findChild(hunt, "treasure-compose-button"));
        if (!compose) {
            stopAtDialog("the treasure hunt has no compose button");
            return;
        }
        tapCentreThroughWindow(compose);
        s.challenges = Step::Composing;
        cocos2d::log("Scripted run composes treasure %d from fragments %s", item.templateId, counts.c_str());
        return;
    }
    case Step::Composing:
        if (!hunt) {
            stopAtDialog("the treasure hunt closed while composing");
            return;
        }
        if (!hunt->getChildByName(challenge::TreasureHuntDialog::kSynthesisPopup))
            return;
        s.challenges = Step::Revealed;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle; // the reveal grown to its size
        cocos2d::log("Scripted run sees the composed treasure revealed");
        return;
    case Step::Revealed:
        if (!hunt)
            return;
        if (!s.treasureRevealShot) {
            s.treasureRevealShot = true;
            s.pendingShot = "treasure-reveal.png";
            return;
        }
        if (hunt->getChildByName(challenge::TreasureHuntDialog::kSynthesisPopup)) {
            tapThroughWindow(cocos2d::Vec2(4, 4)); // the reveal closes on a tap
            s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
            return;
        }
        if (hunt->isVisible() && !hunt->isClosing()) {
            if (!tapNamed(hunt, "treasure-hunt-close")) {
                stopAtDialog("the treasure hunt has no close button");
                return;
            }
            s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
            cocos2d::log("Scripted run closed the treasure hunt");
        }
        return;
    case Step::Tower: {
        auto* tower = hub ? dynamic_cast<challenge::TrialTowerDialog*>(
                                hub->getChildByName(challenge::TrialTowerDialog::kNodeName))
                          : nullptr;
        if (!tower) {
            stopAtDialog("the trial tower did not open");
            return;
        }
        if (tower->requestInFlight())
            return;
        cocos2d::log("Scripted run sees the trial tower at %s", tower->floorText()->getString().c_str());
        s.pendingShot = "trial-tower.png";
        return;
    }
    }
}

// After the treasure hunt left the lobby: the trial tower's card.
void walkChallengesTower(Script& s, LobbyScene* lobby)
{
    for (cocos2d::Node* child : lobby->getChildren()) {
        auto* hub = dynamic_cast<challenge::ChallengeDialog*>(child);
        cocos2d::Node* card = hub ? cocos2d::utils::findChild(hub, "challenge-card-trial_tower") : nullptr;
        if (!card)
            continue;
        tapThroughWindow(card->convertToWorldSpace(cocos2d::Vec2(0, -60)));
        s.challenges = Script::Challenges::Tower;
        s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
        cocos2d::log("Scripted run tapped the trial tower's card");
        return;
    }
    stopAtDialog("the challenges hub shows no trial tower");
}

// The trial tower's steps in the lobby: its portal at level 18 (tapped through the window when it is
// on screen, else its handler, as a tap on it would), the challenge button once the server's state
// is in, and after the battle "trial-tower-climbed.png" once the reloaded state shows the new floor.
void walkTrialTower(Script& s, LobbyScene* lobby)
{
    using Tower = Script::Tower;
    auto* tower = dynamic_cast<challenge::TrialTowerDialog*>(
        cocos2d::utils::findChild(lobby, challenge::TrialTowerDialog::kNodeName));
    switch (s.towerStep) {
    case Tower::None: {
        if (closeLevelUpPreview(s, lobby) || !reachLevel(s, lobby, 18))
            return;
        auto* portal = dynamic_cast<ui::MapPortal*>(cocos2d::utils::findChild(lobby, "portal-trial-tower"));
        const cocos2d::Vec2 at = portal ? portal->convertToWorldSpace(cocos2d::Vec2::ZERO) : cocos2d::Vec2::ZERO;
        const cocos2d::Rect screen(cocos2d::Vec2::ZERO, cocos2d::Director::getInstance()->getVisibleSize());
        s.towerPortalTapped = portal && screen.containsPoint(at) && portal->containsScreenPoint(at);
        if (s.towerPortalTapped)
            tapThroughWindow(at);
        else
            lobby->handlePortalTap("TrialTower");
        s.towerStep = Tower::Opening;
        s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
        cocos2d::log("Scripted run opened the trial tower from its portal at level %d", lobby->profile().level);
        return;
    }
    case Tower::Opening: {
        // Right after the hub closes a first tap can open nothing; as a person would, the walk taps
        // once more through the window (a second tap that opens nothing stops the walk).
        if (!tower && s.towerPortalTapped) {
            s.towerPortalTapped = false;
            auto* portal = dynamic_cast<ui::MapPortal*>(cocos2d::utils::findChild(lobby, "portal-trial-tower"));
            if (!portal) {
                stopAtDialog("the trial tower's portal is gone");
                return;
            }
            cocos2d::log("Scripted run taps the trial tower's portal again: the first tap opened nothing");
            tapThroughWindow(portal->convertToWorldSpace(cocos2d::Vec2::ZERO));
            s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep;
            return;
        }
        if (!tower) {
            stopAtDialog("the trial tower did not open");
            return;
        }
        if (tower->requestInFlight())
            return;
        auto* button = tower->actions()->getChildByName("trial-tower-challenge");
        if (!button) {
            stopAtDialog("the trial tower has no challenge button");
            return;
        }
        cocos2d::log("Scripted run challenges the trial tower from %s", tower->floorText()->getString().c_str());
        tapCentreThroughWindow(button);
        s.towerStep = Tower::Challenged;
        s.battle = Script::Battle::Loading;
        return;
    }
    case Tower::Challenged:
        if (s.battle != Script::Battle::Confirmed)
            return; // the waiting animation, then the battle scene
        if (!tower) {
            stopAtDialog("the trial tower is gone after its battle");
            return;
        }
        if (tower->requestInFlight() || tower->currentState().currentFloor < 1)
            return;
        cocos2d::log("Scripted run sees the trial tower at %s after its battle",
                     tower->floorText()->getString().c_str());
        s.pendingShot = "trial-tower-climbed.png";
        return;
    }
}

int namedCount(cocos2d::Node* node, const std::string& name)
{
    if (!node)
        return 0;
    int n = node->getName() == name ? 1 : 0;
    for (cocos2d::Node* child : node->getChildren())
        n += namedCount(child, name);
    return n;
}

// The robbery's steps in the lobby, each after the last has settled: the challenges hub from its
// HUD slot at level 18, the treasure hunt's card, the set's fragment 370802 tapped, the fragment
// dialog's rob button, the first opponent's single rob once the list is in (the battle is walked by
// walkBattle), then back on the hunt "treasure-robbery.png".
void walkRobbery(Script& s, LobbyScene* lobby)
{
    using Step = Script::Robbery;
    constexpr int32_t kRobbedFragment = 370802;
    challenge::ChallengeDialog* hub = nullptr;
    challenge::TreasureHuntDialog* hunt = nullptr;
    for (cocos2d::Node* child : lobby->getChildren()) {
        if (auto* found = dynamic_cast<challenge::ChallengeDialog*>(child))
            hub = found;
        if (auto* found = dynamic_cast<challenge::TreasureHuntDialog*>(child))
            hunt = found;
    }
    auto* info = hunt ? dynamic_cast<ui::TreasureFragmentInfoDialog*>(
                            hunt->getChildByName(challenge::TreasureHuntDialog::kFragmentInfo))
                      : nullptr;
    auto* robbery = info ? dynamic_cast<ui::TreasureRobberyDialog*>(info->getChildByName(ui::TreasureRobberyDialog::kName))
                         : nullptr;
    const auto wait = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kChallengeStep; };
    switch (s.robbery) {
    case Step::None:
        // A piece of the set held, so that the hunt offers the rest of it to rob.
        if (closeLevelUpPreview(s, lobby) || !reachLevel(s, lobby, 18) || !reachItems(s, lobby, 370801, 1))
            return;
        if (!tapNamed(lobby, lobby::hudIconName(lobby::HudRegion::Bottom, "challenge"))) {
            stopAtDialog("the lobby has no challenge slot");
            return;
        }
        s.robbery = Step::Hub;
        wait();
        return;
    case Step::Hub: {
        cocos2d::Node* card = hub ? cocos2d::utils::findChild(hub, "challenge-card-treasure_hunt") : nullptr;
        if (!card || !hub->isVisible()) {
            stopAtDialog("the challenges hub shows no treasure hunt");
            return;
        }
        tapThroughWindow(card->convertToWorldSpace(cocos2d::Vec2(0, -60)));
        s.robbery = Step::Hunt;
        wait();
        return;
    }
    case Step::Hunt: {
        if (!hunt) {
            stopAtDialog("the treasure hunt did not open");
            return;
        }
        if (!hunt->loaded() || hunt->loading() || hunt->currentList().empty())
            return;
        const auto& list = hunt->currentList();
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& fragments = list[i].fragments;
            for (size_t k = 0; k < fragments.size(); ++k) {
                if (fragments[k].templateId != kRobbedFragment)
                    continue;
                if (hunt->selected() != static_cast<int32_t>(i)) {
                    hunt->selectItem(static_cast<int32_t>(i));
                    wait();
                    return;
                }
                if (!hunt->fragments() || static_cast<size_t>(hunt->fragments()->getChildrenCount()) <= k) {
                    stopAtDialog("the treasure hunt shows no fragment slots");
                    return;
                }
                cocos2d::Node* slot = hunt->fragments()->getChildren().at(static_cast<ssize_t>(k));
                tapThroughWindow(slot->convertToWorldSpace(cocos2d::Vec2::ZERO));
                s.robbery = Step::Fragment;
                wait();
                cocos2d::log("Scripted run tapped the hunt's fragment %d", kRobbedFragment);
                return;
            }
        }
        stopAtDialog("the treasure hunt lists no fragment 370802");
        return;
    }
    case Step::Fragment: {
        cocos2d::Node* rob = info ? cocos2d::utils::findChild(info, "fragment-info-rob-button") : nullptr;
        if (!rob) {
            stopAtDialog("the fragment information did not open");
            return;
        }
        tapCentreThroughWindow(rob);
        s.robbery = Step::Opponents;
        wait();
        cocos2d::log("Scripted run opened the robbery of fragment %d", info->data().fragmentId);
        return;
    }
    case Step::Opponents: {
        if (!robbery) {
            stopAtDialog("the robbery did not open");
            return;
        }
        if (robbery->requestOutstanding())
            return;
        if (robbery->currentData().opponents.empty()) {
            stopAtDialog("the robbery lists no opponents");
            return;
        }
        cocos2d::Node* rob = cocos2d::utils::findChild(robbery, "opponent-rob-one");
        if (!rob) {
            stopAtDialog("the robbery's first opponent has no rob button");
            return;
        }
        s.robberyWillBefore = store::PlayerDataStore::instance().will();
        tapCentreThroughWindow(rob);
        s.robbery = Step::Fighting;
        s.battle = Script::Battle::Loading;
        cocos2d::log("Scripted run robs %s once at will %d",
                     robbery->currentData().opponents.front().name.c_str(), s.robberyWillBefore);
        return;
    }
    case Step::Fighting:
        if (s.battle != Script::Battle::Confirmed)
            return;
        s.robbery = Step::Back;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    case Step::Back: {
        if (!hunt || !hunt->isVisible()) {
            stopAtDialog("the treasure hunt is gone after the robbery");
            return;
        }
        int items = 0;
        for (const auto& bag : store::PlayerDataStore::instance().profile().inventories)
            for (const auto& item : bag.items)
                items += item.templateId == 1010 || item.templateId == 1012 ? static_cast<int>(item.quantity) : 0;
        cocos2d::log("Scripted run is back on the treasure hunt: will %d to %d, fragment dialogs %d, robbery "
                     "dialogs %d, cards' items %d",
                     s.robberyWillBefore, store::PlayerDataStore::instance().will(),
                     namedCount(hunt, challenge::TreasureHuntDialog::kFragmentInfo),
                     namedCount(hunt, ui::TreasureRobberyDialog::kName), items);
        s.pendingShot = "treasure-robbery.png";
        return;
    }
    }
}

// The guardian's steps in the lobby, one per frame: opened at level 13 as its launcher opens it, the
// first orb's upgrade tapped once the server's state is in, and "guardian.png" once the maturity
// the presentation held back shows.
void walkGuardian(Script& s, LobbyScene* lobby)
{
    using Guardian = Script::Guardian;
    auto* dialog = dynamic_cast<guardian::GuardianDialog*>(lobby->getChildByName(LobbyScene::kGuardianDialogName));
    if (closeLevelUpPreview(s, lobby))
        return;
    if (s.guardianStep == Guardian::None) {
        if (!reachLevel(s, lobby, 13))
            return;
        lobby->openGuardianDialog();
        if (!lobby->getChildByName(LobbyScene::kGuardianDialogName)) {
            stopAtDialog("the guardian did not open");
            return;
        }
        s.guardianStep = Guardian::Opened;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        cocos2d::log("Scripted run opened the guardian from the lobby at level %d", lobby->profile().level);
        return;
    }
    if (!dialog) {
        stopAtDialog("the guardian dialog is not open");
        return;
    }
    if (s.guardianStep == Guardian::Opened) {
        if (!dialog->isSynced() || dialog->isBusy())
            return;
        cocos2d::MenuItem* orb = dialog->orbButton(1);
        if (!orb || !orb->isEnabled()) {
            stopAtDialog("the guardian's first orb cannot be upgraded");
            return;
        }
        s.maturityBefore = dialog->statusLabel()->getString();
        tapCentreThroughWindow(orb);
        s.guardianStep = Guardian::Upgrading;
        cocos2d::log("Scripted run tapped the guardian's orb at %s", s.maturityBefore.c_str());
        return;
    }
    if (s.guardianStep != Guardian::Upgrading || dialog->isBusy() || !dialog->isSynced() ||
        dialog->statusLabel()->getString() == s.maturityBefore)
        return;
    cocos2d::log("Scripted run upgraded the guardian: %s -> %s", s.maturityBefore.c_str(),
                 dialog->statusLabel()->getString().c_str());
    s.guardianStep = Guardian::Shot;
    s.pendingShot = "guardian.png";
}

// The pet screen's steps: its HUD button, the storage button and the confirmation's action, each
// through the window; "pet-screen.png" once the reply has grown the counter's capacity.
void walkPetScreen(Script& s, LobbyScene* lobby)
{
    using Step = Script::PetScreen;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* screen = dynamic_cast<pet::PetDialog*>(cocos2d::utils::findChild(lobby, pet::PetDialog::kNodeName));
    switch (s.petScreenStep) {
    case Step::None:
        // The stamina prompt is closed first, as a player would close it.
        if (cocos2d::Node* prompt = lobby->getChildByName(ui::kResourcePurchasePromptName)) {
            if (!tapNamed(prompt, "resource-recovery-cancel"))
                stopAtDialog("the stamina prompt has no cancel button");
            settle();
            return;
        }
        s.petDiamondsBefore = lobby->profile().diamonds;
        // Through the launch the HUD's pet button runs (a tap through the window does not reach the
        // buttons of the scrolling right rail), as the bag walk opens its dialog.
        if (!cocos2d::utils::findChild(lobby, lobby::hudIconName(lobby::HudRegion::Right, "pets"))) {
            stopAtDialog("the HUD has no pet button");
            return;
        }
        if (const auto launch = lobby->featureLauncher("pets"))
            launch();
        s.petScreenStep = Step::Opening;
        settle();
        return;
    case Step::Opening:
        if (!screen || !screen->isVisible() || !lobby->keptDialogOpen(LobbyScene::Kept::Pet)) {
            stopAtDialog("the pet screen did not open from the HUD");
            return;
        }
        cocos2d::log("Scripted run opened the pet screen from the HUD: capacity %s, %lld diamonds",
                     screen->capacity()->getString().c_str(), static_cast<long long>(s.petDiamondsBefore));
        if (!tapNamed(screen, "pet-storage-expand")) {
            stopAtDialog("the pet screen has no storage button");
            return;
        }
        s.petScreenStep = Step::Confirm;
        settle();
        return;
    case Step::Confirm: {
        cocos2d::Node* confirm = screen ? screen->getChildByName(pet::PetDialog::kStorageConfirmName) : nullptr;
        if (!confirm || !tapNamed(confirm, "dialog-action-button")) {
            stopAtDialog("the storage purchase asked for no confirmation");
            return;
        }
        cocos2d::log("Scripted run confirmed the pet storage purchase");
        s.petScreenStep = Step::Buying;
        return;
    }
    case Step::Buying:
        if (!screen || screen->storageRequestInFlight())
            return;
        cocos2d::log("Scripted run bought pet storage: capacity %s, diamonds %lld -> %lld",
                     screen->capacity()->getString().c_str(), static_cast<long long>(s.petDiamondsBefore),
                     static_cast<long long>(screen->currentProfile().diamonds));
        s.petScreenStep = Step::Shot;
        s.pendingShot = "pet-screen.png";
        return;
    case Step::Shot: return;
    }
}

// The pet fates walk: the pet screen opened as its launcher opens it, equip-all tapped through the
// window (the start pieces stay, the pet's power rises), then the bloodline tab, the row of the
// fate "Đồng Hành" and the popup's activation; "pet-fates.png" once the toast shows.
constexpr int kWalkFate = 1;

// The pet screen's upgrade tab: opened from the HUD's launcher, the 1801 card tapped through the
// window, then "pet-upgrade.png" once the use's reply and its bar animation are done.
void walkPetUpgrade(Script& s, LobbyScene* lobby)
{
    using Step = Script::PetUpgrade;
    auto* screen = dynamic_cast<pet::PetDialog*>(cocos2d::utils::findChild(lobby, pet::PetDialog::kNodeName));
    const auto cardText = [screen] {
        const auto found = screen->expQuantities().find(1801);
        return found == screen->expQuantities().end() ? std::string("?") : found->second->getString();
    };
    const auto petExp = [screen] { return screen->selectedPet() ? screen->selectedPet()->info.exp : -1; };
    switch (s.petUpgradeStep) {
    case Step::None:
        if (cocos2d::Node* prompt = lobby->getChildByName(ui::kResourcePurchasePromptName)) {
            if (!tapNamed(prompt, "resource-recovery-cancel"))
                stopAtDialog("the stamina prompt has no cancel button");
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        if (const auto launch = lobby->featureLauncher("pets"))
            launch();
        s.petUpgradeStep = Step::Opening;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    case Step::Opening:
        if (!screen || !screen->isVisible()) {
            stopAtDialog("the pet screen did not open from the HUD");
            return;
        }
        screen->selectTab(pet::PetDialog::Upgrade);
        s.petUpgradeExpBefore = petExp();
        s.petUpgradeCardBefore = cardText();
        cocos2d::log("Scripted run opened the pet upgrade tab: pet %lld, exp %lld, 1801 x %s",
                     static_cast<long long>(screen->currentPetId()), static_cast<long long>(s.petUpgradeExpBefore),
                     s.petUpgradeCardBefore.c_str());
        if (!tapNamed(screen, "pet-exp-card-1801")) {
            stopAtDialog("the upgrade tab has no 1801 card");
            return;
        }
        s.petUpgradeStep = Step::Feeding;
        return;
    case Step::Feeding:
        if (!screen || screen->isBusy() || screen->expInFlight() || screen->expAnimating())
            return;
        cocos2d::log("Scripted run fed pet %lld with 1801: exp %lld -> %lld, card %s -> %s",
                     static_cast<long long>(screen->currentPetId()), static_cast<long long>(s.petUpgradeExpBefore),
                     static_cast<long long>(petExp()), s.petUpgradeCardBefore.c_str(), cardText().c_str());
        s.petUpgradeStep = Step::Shot;
        s.pendingShot = "pet-upgrade.png";
        return;
    case Step::Shot: return;
    }
}

void walkPetFates(Script& s, LobbyScene* lobby)
{
    using Step = Script::PetFates;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* screen = dynamic_cast<pet::PetDialog*>(cocos2d::utils::findChild(lobby, pet::PetDialog::kNodeName));
    const network::CharacterPet* pet = screen ? screen->selectedPet() : nullptr;
    const auto worn = [](const network::CharacterPet& p) {
        std::string out;
        for (const network::CharacterPetEquipmentSlot& slot : p.itemBody) {
            if (slot.templateId > 0)
                out += (out.empty() ? "" : ",") + std::to_string(slot.templateId);
        }
        return out;
    };
    switch (s.petFatesStep) {
    case Step::None:
        if (cocos2d::Node* prompt = lobby->getChildByName(ui::kResourcePurchasePromptName)) {
            if (!tapNamed(prompt, "resource-recovery-cancel"))
                stopAtDialog("the stamina prompt has no cancel button");
            settle();
            return;
        }
        if (const auto launch = lobby->featureLauncher("pets"))
            launch();
        s.petFatesStep = Step::Opening;
        settle();
        return;
    case Step::Opening:
        if (!screen || !screen->isVisible() || !pet) {
            stopAtDialog("the pet screen did not open");
            return;
        }
        s.petFatesPowerBefore = pet->info.power;
        if (!tapNamed(screen, "pet-equip-all")) {
            stopAtDialog("the pet screen has no equip-all button");
            return;
        }
        cocos2d::log("Scripted run tapped equip-all for pet %lld wearing %s", static_cast<long long>(pet->id),
                     worn(*pet).c_str());
        s.petFatesStep = Step::Dressing;
        return;
    case Step::Dressing:
        if (!screen || screen->isBusy() || !pet)
            return;
        cocos2d::log("Scripted run dressed pet %lld: wearing %s, power %lld -> %lld", static_cast<long long>(pet->id),
                     worn(*pet).c_str(), static_cast<long long>(s.petFatesPowerBefore),
                     static_cast<long long>(pet->info.power));
        s.petFatesCoinsBefore = screen->currentProfile().coins;
        screen->selectTab(pet::PetDialog::Bloodline);
        s.petFatesStep = Step::Bloodline;
        settle();
        return;
    case Step::Bloodline:
        if (!screen || !tapNamed(screen->detail(), "pet-bloodline-action-" + std::to_string(kWalkFate))) {
            stopAtDialog("the bloodline tab has no row for fate " + std::to_string(kWalkFate));
            return;
        }
        s.petFatesStep = Step::Popup;
        settle();
        return;
    case Step::Popup: {
        cocos2d::Node* popup = screen ? screen->getChildByName(pet::PetDialog::kFateDialogName) : nullptr;
        if (!popup || !tapNamed(popup, pet::PetDialog::kFateActionName)) {
            stopAtDialog("the fate popup did not open");
            return;
        }
        cocos2d::log("Scripted run asked to activate fate %d", kWalkFate);
        s.petFatesStep = Step::Activating;
        return;
    }
    case Step::Activating: {
        if (!screen || screen->isBusy() || !pet)
            return;
        const std::string toast =
            textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                            ui::GameNotification::kNodeName),
                        "huyết thống");
        if (toast.empty())
            return;
        const auto fate = std::find_if(pet->fates.begin(), pet->fates.end(),
                                       [](const network::CharacterPetFate& f) { return f.id == kWalkFate; });
        cocos2d::log("Scripted run activated fate %d (%s): coins %lld -> %lld; %s", kWalkFate,
                     fate != pet->fates.end() && fate->active ? "active" : "not active",
                     static_cast<long long>(s.petFatesCoinsBefore),
                     static_cast<long long>(screen->currentProfile().coins), toast.c_str());
        s.petFatesStep = Step::Shot;
        s.pendingShot = "pet-fates.png";
        return;
    }
    case Step::Shot: return;
    }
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

// While the draw is out, a look first in every frame, before any node's update: the walk's own look
// comes after them, so one long frame could start and end the spin unseen.
void watchSpinAnimation()
{
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    void* const key = &script().ballAnimationSeen;
    scheduler->schedulePerFrame(
        [scheduler, key](float) {
            Script& s = script();
            auto* lobby = dynamic_cast<LobbyScene*>(currentScene());
            lobby::FeatureDialog* hosted = lobby ? lobby->keptDialog(LobbyScene::Kept::BallMachine) : nullptr;
            auto* dialog = hosted ? dynamic_cast<ballmachine::BallMachineDialog*>(hosted->dialogNode()) : nullptr;
            if (s.ball == Script::Ball::Drawing && dialog && dialog->machineViews()[1].spinAnimation) {
                s.ballAnimationSeen = true;
                cocos2d::log("Scripted run sees the spin animation play");
            }
            if (s.ballAnimationSeen || s.ball != Script::Ball::Drawing)
                scheduler->unscheduleUpdate(key);
        },
        key, std::numeric_limits<int>::min(), false);
}

// The ball machine's steps in the lobby, one per frame: opened as its lobby button opens it, the
// premium machine's free single draw tapped once the state is in, its spin animation seen; then
// (walkReveal) the reveal scene, and back in the dialog "ball-machine.png" with the new countdown.
void walkBallMachine(Script& s, LobbyScene* lobby)
{
    using Ball = Script::Ball;
    lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::BallMachine);
    auto* dialog = hosted ? dynamic_cast<ballmachine::BallMachineDialog*>(hosted->dialogNode()) : nullptr;
    if (s.ball == Ball::None) {
        lobby->openBallMachineDialog(false);
        if (!lobby->keptDialogOpen(LobbyScene::Kept::BallMachine)) {
            stopAtDialog("the ball machine did not open");
            return;
        }
        s.ball = Ball::Opened;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        cocos2d::log("Scripted run opened the ball machine from the lobby");
        return;
    }
    if (!dialog || !dialog->isVisible()) {
        stopAtDialog("the ball machine dialog is not shown");
        return;
    }
    const ballmachine::BallMachineDialog::MachineView& premium = dialog->machineViews()[1];
    if (s.ball == Ball::Opened) {
        if (!dialog->isStateLoaded())
            return;
        const std::string status = premium.statusLabel ? premium.statusLabel->getString() : "";
        if (status != localization::localVi[vi::kBallMachineFree] || premium.spinButtons.empty()) {
            stopAtDialog("the premium machine has no free draw: " + status);
            return;
        }
        tapCentreThroughWindow(premium.spinButtons[0]);
        s.ball = Ball::Drawing;
        watchSpinAnimation();
        cocos2d::log("Scripted run tapped the premium machine's free draw");
        return;
    }
    if (s.ball == Ball::Drawing)
        return;
    if (s.ball != Ball::Closed || dialog->isSpinInFlight())
        return;
    const auto badgeAt = lobby->hud()->badges().ballFreeAt();
    if (!lobby->hud()->badges().ballFreeKnown() || badgeAt <= lobby::HudBadges::Clock::now())
        return;
    cocos2d::log("Scripted run is back in the ball machine: %d premium draws, status %s, the HUD's free draw in %lld s",
                 dialog->machineState().premiumTotalSpins, premium.statusLabel->getString().c_str(),
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::seconds>(badgeAt - lobby::HudBadges::Clock::now()).count()));
    s.pendingShot = "ball-machine.png";
}

// The reveal scene the draw pushed: "ball-machine-reveal.png" once its pets show, then closed.
void walkReveal(Script& s, ballmachine::BallMachineRewardDialog* reveal)
{
    using Ball = Script::Ball;
    if (s.ball == Ball::Drawing) {
        if (!settled() || reveal->currentOptions().rewards.empty())
            return;
        s.ball = Ball::Revealed;
        s.waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
        cocos2d::log("Scripted run sees the reveal of %zu reward(s), first pet %d", reveal->currentOptions().rewards.size(),
                     reveal->currentOptions().primaryReward.petTemplateId);
        return;
    }
    if (s.ball == Ball::Revealed && !s.revealShot) {
        s.revealShot = true;
        s.pendingShot = "ball-machine-reveal.png";
        return;
    }
    if (s.ball == Ball::Revealed) {
        reveal->dismiss();
        s.ball = Ball::Closed;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        cocos2d::log("Scripted run closed the reveal");
    }
}

// Whether some label under the node shows the text.
bool showsText(cocos2d::Node* node, const std::string& text)
{
    if (node == nullptr)
        return false;
    if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && label->getString() == text)
        return true;
    for (cocos2d::Node* child : node->getChildren())
        if (showsText(child, text))
            return true;
    return false;
}

// The lobby's kept dialog of that class, or null.
template <typename Dialog>
Dialog* keptChild(LobbyScene* lobby)
{
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* dialog = dynamic_cast<Dialog*>(child))
            return dialog;
    return nullptr;
}

constexpr const char* kWalkChatLine = "Xin chao ca lang";

void walkChatMail(Script& s, LobbyScene* lobby)
{
    using Step = Script::ChatMail;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* chat = keptChild<chat::ChatDialog>(lobby);
    auto* mail = keptChild<mail::MailDialog>(lobby);
    switch (s.chatMailStep) {
    case Step::None:
        if (!lobby->hud() || !tapNamed(lobby->hud()->root(), "lobby-chat-touch")) {
            stopAtDialog("the HUD has no chat strip");
            return;
        }
        s.chatMailStep = Step::Chat;
        settle();
        return;
    case Step::Chat:
        if (!chat || !lobby->chatDialogOpen() || !chat->inputField()) {
            stopAtDialog("the chat did not open from its strip");
            return;
        }
        chat->inputField()->setString(kWalkChatLine);
        if (!tapNamed(chat, chat::ChatDialog::kSendName)) {
            stopAtDialog("the chat has no send button");
            return;
        }
        s.chatMailStep = Step::Sent;
        settle();
        return;
    case Step::Sent: {
        if (chat->inputField()->getString() == kWalkChatLine) {
            // The link was not in the zone yet: the line stayed in the field; send it again.
            s.chatMailStep = Step::Chat;
            settle();
            return;
        }
        const auto& lines = chat->messages();
        if (lines.empty() || lines.back().text != kWalkChatLine)
            return; // the stand-in's echo is on its way
        const bool ownBubble = lines.back().own && cocos2d::utils::findChild(chat, chat::ChatDialog::kBodyName) &&
            textHolding(chat->scrollView(), kWalkChatLine) == kWalkChatLine;
        const bool inStrip = lobby->hud() && !textHolding(lobby->hud()->chatPreviewClip(), kWalkChatLine).empty();
        if (!ownBubble || !inStrip) {
            stopAtDialog("the sent line shows neither as an own bubble nor in the strip");
            return;
        }
        cocos2d::log("Scripted run sent a chat line: an own bubble in the chat and \"%s\" in the strip",
                     chat->latestMessagePreview().c_str());
        s.pendingShot = "chat.png";
        s.chatMailStep = Step::Closing;
        return;
    }
    case Step::Closing:
        if (lobby->chatDialogOpen()) {
            lobby->closeChatDialog();
            settle();
            return;
        }
        if (!lobby->socialPopup()) {
            stopAtDialog("the lobby has no social popup");
            return;
        }
        lobby->socialPopup()->toggle();
        s.chatMailStep = Step::Popup;
        settle();
        return;
    case Step::Popup:
        if (!lobby->socialPopup()->mailItem()) {
            stopAtDialog("the social popup has no mail entry");
            return;
        }
        s.chatMailCoinsBefore = lobby->profile().coins;
        s.chatMailBadgeBefore = lobby->hud()->badges().mailBadgeCount();
        tapCentreThroughWindow(lobby->socialPopup()->mailItem());
        s.chatMailStep = Step::Mail;
        settle();
        return;
    case Step::Mail:
        if (!mail || !mail->isVisible()) {
            stopAtDialog("the mail did not open from the social popup");
            return;
        }
        if (mail->loading())
            return;
        if (mail->mails().empty() || !tapNamed(mail, "mail-row-0")) {
            stopAtDialog("the mailbox shows no mail");
            return;
        }
        cocos2d::log("Scripted run opened the mailbox from the social popup: %d mails, the first \"%s\"",
                     static_cast<int>(mail->mails().size()), mail->mails()[0].subject.c_str());
        s.chatMailStep = Step::Card;
        settle();
        return;
    case Step::Card: {
        cocos2d::Node* area =
            mail->detailRoot() ? cocos2d::utils::findChild(mail->detailRoot(), mail::MailDialog::kClaimAreaName) : nullptr;
        cocos2d::Node* claim = area && !area->getChildren().empty() && !area->getChildren().front()->getChildren().empty()
            ? area->getChildren().front()->getChildren().front()
            : nullptr;
        if (!dynamic_cast<cocos2d::MenuItem*>(claim)) {
            stopAtDialog("the welcome mail's card offers no claim");
            return;
        }
        tapCentreThroughWindow(claim);
        s.chatMailStep = Step::Claim;
        settle();
        return;
    }
    case Step::Claim: {
        if (mail->claimingMailId() != 0 || lobby->profile().coins == s.chatMailCoinsBefore)
            return;
        const std::string shown = lobby::formatCompactNumber(lobby->profile().coins);
        if (!showsText(lobby->hud()->root(), shown))
            return;
        cocos2d::log("Scripted run claimed the welcome mail: coins %lld -> %lld, the HUD shows %s, the mail badge %d -> %d",
                     static_cast<long long>(s.chatMailCoinsBefore), static_cast<long long>(lobby->profile().coins),
                     shown.c_str(), s.chatMailBadgeBefore, lobby->hud()->badges().mailBadgeCount());
        s.pendingShot = "mail.png";
        s.chatMailStep = Step::Claimed;
        return;
    }
    case Step::Claimed:
    case Step::Done: return;
    }
}

// The shop's steps in the lobby, one per frame: opened as its lobby button opens it, the first
// item's price tapped through the window and the chooser confirmed, the bought item's coins off
// the HUD ("shop.png"); then the profile, its VIP button tapped, the VIP screen with the server's
// gifts ("vip.png").
void walkShop(Script& s, LobbyScene* lobby)
{
    using Shop = Script::Shop;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::Shop);
    auto* dialog = hosted ? dynamic_cast<shop::ShopDialog*>(hosted->dialogNode()) : nullptr;
    switch (s.shopStep) {
    case Shop::None:
        s.coinsBefore = lobby->profile().coins;
        lobby->openShopDialog();
        s.shopStep = Shop::Opening;
        settle();
        cocos2d::log("Scripted run opened the shop from the lobby with %lld coins", static_cast<long long>(s.coinsBefore));
        return;
    case Shop::Opening: {
        if (!dialog || !dialog->isVisible() || dialog->pageView() == nullptr || dialog->pageView()->getItems().empty())
            return;
        cocos2d::Node* cell = dialog->pageView()->getItems().at(0)->getChildByName("shop-item-0");
        if (!cell || !cell->isVisible())
            return;
        if (!tapNamed(cell, "shop-item-price")) {
            stopAtDialog("the shop's first item has no price to tap");
            return;
        }
        s.shopStep = Shop::Chooser;
        settle();
        return;
    }
    case Shop::Chooser:
        if (!dialog || !tapNamed(dialog, "item-quantity-confirm")) {
            stopAtDialog("the shop's chooser did not open");
            return;
        }
        s.shopStep = Shop::Buying;
        return;
    case Shop::Buying: {
        if (!dialog || dialog->purchasing() || lobby->profile().coins == s.coinsBefore)
            return;
        const std::string shown = lobby::formatCompactNumber(lobby->profile().coins);
        if (!lobby->hud() || !showsText(lobby->hud()->root(), shown))
            return;
        cocos2d::log("Scripted run bought the shop's first item: coins %lld -> %lld, the HUD shows %s",
                     static_cast<long long>(s.coinsBefore), static_cast<long long>(lobby->profile().coins),
                     shown.c_str());
        s.shopStep = Shop::Shot;
        settle(); // the chooser's closing first
        return;
    }
    case Shop::Shot:
        s.shopStep = Shop::Bought;
        s.pendingShot = "shop.png";
        return;
    case Shop::Bought:
        lobby->closeShopDialog();
        s.shopStep = Shop::Profile;
        settle();
        return;
    case Shop::Profile:
        if (lobby->keptDialogOpen(LobbyScene::Kept::Shop))
            return;
        if (!lobby->profileDialog()) {
            lobby->openProfileDialog();
            settle();
            return;
        }
        if (!tapNamed(lobby, "profile-vip-button")) {
            stopAtDialog("the profile has no VIP button");
            return;
        }
        s.shopStep = Shop::Vip;
        settle();
        return;
    case Shop::Vip: {
        auto* screen = dynamic_cast<vip::VipPrivilegeDialog*>(lobby->getChildByName("vip-privilege-dialog"));
        if (!screen) {
            stopAtDialog("the VIP screen did not open from the profile");
            return;
        }
        if (screen->busy() || screen->activityState().activities.empty())
            return;
        cocos2d::log("Scripted run opened VIP from the profile: level %d, viewing %d", screen->currentVip(),
                     screen->viewedVip());
        s.pendingShot = "vip.png";
        return;
    }
    }
}

// The wallet's steps in the lobby, one per frame, each tap through the window ("wallet.png").
// What the operator credits the walk's wallet with: more than the first package, which it exchanges.
constexpr int64_t kWalkWalletCreditVnd = 50000;

void walkWallet(Script& s, LobbyScene* lobby)
{
    using Wallet = Script::Wallet;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* dialog = dynamic_cast<payment::AccountWalletDialog*>(lobby->getChildByName(LobbyScene::kWalletDialogName));
    switch (s.walletStep) {
    case Wallet::None:
        s.walletDiamondsBefore = lobby->profile().diamonds;
        if (!tapNamed(lobby, lobby::hudIconName(lobby::HudRegion::Top, "top_up"))) {
            stopAtDialog("the HUD has no wallet button");
            return;
        }
        s.walletStep = Wallet::Opening;
        settle();
        return;
    case Wallet::Opening:
        if (!dialog) {
            stopAtDialog("the wallet did not open from the HUD");
            return;
        }
        // The operator's credit (asked of the admin endpoint) may land after the first state; the
        // 10 s poll brings it.
        if (!dialog->walletLoaded() || dialog->walletBusy() || dialog->packages().empty())
            return;
        if (dialog->balanceVnd() < dialog->packages().front().amountVnd) {
            askStandIn(s, "/admin/wallet/credit",
                       "{\"accountId\":" + std::to_string(lobby->profile().accountId) +
                           ",\"amountVnd\":" + std::to_string(kWalkWalletCreditVnd) + "}",
                       "a wallet credit of " + std::to_string(kWalkWalletCreditVnd) + " VND");
            return;
        }
        cocos2d::log("Scripted run opened the wallet from the HUD with %lld VND and %lld diamonds",
                     static_cast<long long>(dialog->balanceVnd()), static_cast<long long>(s.walletDiamondsBefore));
        if (!tapNamed(dialog, "wallet-tab-1")) {
            stopAtDialog("the wallet has no exchange tab");
            return;
        }
        s.walletStep = Wallet::Exchange;
        settle();
        return;
    case Wallet::Exchange: {
        cocos2d::Node* list = dialog ? cocos2d::utils::findChild(dialog, "exchange-package-list") : nullptr;
        if (!list || !tapNamed(list, "exchange-package-action")) {
            stopAtDialog("the wallet's exchange tab shows no package");
            return;
        }
        s.walletStep = Wallet::Confirm;
        settle();
        return;
    }
    case Wallet::Confirm:
        if (!dialog || !tapNamed(dialog, "item-quantity-confirm")) {
            stopAtDialog("the exchange's confirmation did not open");
            return;
        }
        s.walletStep = Wallet::Exchanging;
        return;
    case Wallet::Exchanging: {
        // The confirmation closes with an animation that can outlast the reply: the shot waits it out.
        if (!dialog || dialog->walletBusy() || lobby->profile().diamonds <= s.walletDiamondsBefore ||
            cocos2d::utils::findChild(dialog, "item-quantity-confirm"))
            return;
        const std::string shown = lobby::formatCompactNumber(lobby->profile().diamonds);
        if (!lobby->hud() || !showsText(lobby->hud()->root(), shown))
            return;
        cocos2d::log("Scripted run exchanged a wallet package: diamonds %lld -> %lld, the HUD shows %s, %lld VND left",
                     static_cast<long long>(s.walletDiamondsBefore), static_cast<long long>(lobby->profile().diamonds),
                     shown.c_str(), static_cast<long long>(dialog->balanceVnd()));
        s.walletStep = Wallet::Shot;
        s.pendingShot = "wallet.png";
        return;
    }
    case Wallet::Shot:
        return;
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
            askStandIn(s, "/admin/wallet/transfer",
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
// The summoned pet of the formation walk: its fragments are in the start set.
constexpr int32_t kWalkSummonedPet = 31110;

// The formation's and the exchange's steps in the lobby, one per frame (see Script::Formation).
void walkFormation(Script& s, LobbyScene* lobby)
{
    using Formation = Script::Formation;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    lobby::FeatureDialog* kept = lobby->keptDialog(LobbyScene::Kept::PetFormation);
    auto* editor = kept && kept->dialogNode() && !kept->dialogNode()->getChildren().empty()
                       ? dynamic_cast<petformation::PetFormationDialog*>(kept->dialogNode()->getChildren().at(0))
                       : nullptr;
    switch (s.formation) {
    case Formation::None:
        s.formationPowerBefore = lobby->profile().power;
        lobby->openPetFormationDialog();
        if (!lobby->keptDialogOpen(LobbyScene::Kept::PetFormation)) {
            stopAtDialog("the pet formation did not open");
            return;
        }
        cocos2d::log("Scripted run opened the pet formation with power %lld",
                     static_cast<long long>(s.formationPowerBefore));
        s.formation = Formation::Opened;
        settle();
        return;
    case Formation::Opened:
        s.formationRemovedPet = editor ? editor->battleSlots().at(1) : 0;
        if (!editor || !tapNamed(lobby, "pet-formation-battle-slot-1")) {
            stopAtDialog("the pet formation has no second battle slot");
            return;
        }
        s.formation = Formation::Cleared;
        settle();
        return;
    case Formation::Cleared: {
        if (!editor)
            return;
        for (const network::CharacterPet& pet : editor->profile().pets)
            if (!editor->containsAssignedPet(pet.id) && pet.id != s.formationRemovedPet) {
                s.formationPlacedPet = pet.id;
                break;
            }
        if (!s.formationPlacedPet || !tapNamed(lobby, "pet-formation-card-" + std::to_string(s.formationPlacedPet))) {
            stopAtDialog("the pet formation shows no unplaced pet");
            return;
        }
        cocos2d::log("Scripted run placed pet %lld in the formation", static_cast<long long>(s.formationPlacedPet));
        s.formation = Formation::Placed;
        settle();
        return;
    }
    case Formation::Placed:
        s.formation = Formation::Shot;
        s.pendingShot = "pet-formation.png";
        return;
    case Formation::Shot:
        if (!tapNamed(lobby, "pet-formation-close")) {
            stopAtDialog("the pet formation has no close button");
            return;
        }
        s.formation = Formation::Saving;
        return;
    case Formation::Saving:
        if (lobby->keptDialogOpen(LobbyScene::Kept::PetFormation))
            return;
        cocos2d::log("Scripted run saved the formation with pet %lld: power %lld -> %lld",
                     static_cast<long long>(s.formationPlacedPet), static_cast<long long>(s.formationPowerBefore),
                     static_cast<long long>(lobby->profile().power));
        lobby->openPetExchangeDialog();
        if (!lobby->keptDialogOpen(LobbyScene::Kept::PetExchange)) {
            stopAtDialog("the pet exchange did not open");
            return;
        }
        s.formation = Formation::Exchange;
        settle();
        return;
    case Formation::Exchange: {
        cocos2d::Node* cell = cocos2d::utils::findChild(lobby, "pet-exchange-cell-" + std::to_string(kWalkSummonedPet));
        cocos2d::Node* summon = cell ? cocos2d::utils::findChild(cell, "pet-exchange-summon") : nullptr;
        if (!summon) {
            stopAtDialog("the pet exchange shows no pet " + std::to_string(kWalkSummonedPet));
            return;
        }
        tapCentreThroughWindow(summon);
        s.formation = Formation::Summon;
        settle();
        return;
    }
    case Formation::Summon:
        if (!tapNamed(lobby, "pet-exchange-confirm-button")) {
            stopAtDialog("the pet exchange asked for no confirmation");
            return;
        }
        cocos2d::log("Scripted run confirmed the summon of pet %d", kWalkSummonedPet);
        s.formation = Formation::Confirming;
        return;
    case Formation::Confirming:
    case Formation::Revealed: return;
    }
}

// Runs a HUD slot's launcher as its tap does; false when the HUD has no such slot.
bool launchHudSlot(LobbyScene* lobby, const char* key)
{
    const qarn::lobby::HudFeatureSlot* slot = qarn::lobby::findHudFeatureSlot(key);
    if (!slot)
        return false;
    lobby->launchFeature(slot->key, slot->title, slot->fallbackUnlockLevel, slot->implemented);
    return true;
}

// The alchemy's steps, each after the last has settled: at level 14 its launcher, two crafts
// through the window, each answered, then the coins it brought ("alchemy.png").
void walkAlchemy(Script& s, LobbyScene* lobby)
{
    using Alchemy = Script::Alchemy;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    auto* dialog = dynamic_cast<alchemy::AlchemyDialog*>(lobby->getChildByName(alchemy::AlchemyDialog::kNodeName));
    switch (s.alchemy) {
    case Alchemy::None:
        if (!reachLevel(s, lobby, 14))
            return;
        s.alchemyCoinsBefore = lobby->profile().coins;
        launchHudSlot(lobby, "alchemy");
        s.alchemy = Alchemy::Opened;
        settle();
        return;
    case Alchemy::Opened:
        if (!dialog) {
            stopAtDialog("the alchemy did not open");
            return;
        }
        if (!dialog->isLoaded() || dialog->isBusy())
            return;
        cocos2d::log("Scripted run opened the alchemy with %lld coins", static_cast<long long>(s.alchemyCoinsBefore));
        s.alchemy = Alchemy::Crafting;
        return;
    case Alchemy::Crafting:
        if (!dialog) {
            stopAtDialog("the alchemy closed while crafting");
            return;
        }
        if (dialog->isBusy())
            return;
        if (s.alchemyCrafts == 2) {
            cocos2d::log("Scripted run crafted twice at the alchemy: coins %lld -> %lld",
                         static_cast<long long>(s.alchemyCoinsBefore), static_cast<long long>(lobby->profile().coins));
            s.alchemy = Alchemy::Shot;
            s.pendingShot = "alchemy.png";
            return;
        }
        if (!dialog->craftAllowed() || !tapNamed(dialog, "alchemy-craft")) {
            stopAtDialog("the alchemy does not let the character craft");
            return;
        }
        ++s.alchemyCrafts;
        cocos2d::log("Scripted run tapped the alchemy's craft (%d)", s.alchemyCrafts);
        settle();
        return;
    case Alchemy::Shot:
        return;
    }
}

// The quests' steps: their launcher, the ready alchemy quest's reward tapped through the window for
// its information ("quest-reward.png"), the information closed, then the claim through the window
// until the quest shows claimed ("quest.png").
void walkQuest(Script& s, LobbyScene* lobby)
{
    using Quest = Script::Quest;
    const auto settle = [&s] { s.waitUntil = std::chrono::steady_clock::now() + kSettle; };
    quest::QuestDialog* dialog = lobby->questDialogOpen() ? lobby->questDialog() : nullptr;
    const auto entry = [dialog]() -> const quest::QuestEntry* {
        if (!dialog)
            return nullptr;
        for (const quest::QuestEntry& e : dialog->entries())
            if (e.key == "daily-alchemy")
                return &e;
        return nullptr;
    };
    switch (s.quest) {
    case Quest::None:
        launchHudSlot(lobby, "quest");
        s.quest = Quest::Opened;
        settle();
        return;
    case Quest::Opened: {
        if (!dialog) {
            stopAtDialog("the quests did not open");
            return;
        }
        if (dialog->replyPending())
            return;
        const quest::QuestEntry* alchemy = entry();
        if (!alchemy || alchemy->status != quest::QuestDialog::kReady || !dialog->card(alchemy->key)) {
            stopAtDialog("the alchemy quest is not ready to claim");
            return;
        }
        cocos2d::Node* area = cocos2d::utils::findChild(dialog->card(alchemy->key), "activity-reward-info-0");
        if (!area) {
            stopAtDialog("the alchemy quest shows no reward");
            return;
        }
        tapCentreThroughWindow(area);
        cocos2d::log("Scripted run tapped the alchemy quest's reward");
        s.quest = Quest::Reward;
        settle();
        return;
    }
    case Quest::Reward: {
        auto* info = dialog ? dynamic_cast<ui::ItemInfoDialog*>(dialog->getChildByName(ui::ItemInfoDialog::kNodeName))
                            : nullptr;
        if (!info) {
            stopAtDialog("the quest reward's information did not open");
            return;
        }
        if (info->isDismissing())
            return;
        cocos2d::log("Scripted run sees the quest reward's information: %s", info->data().name.c_str());
        s.quest = Quest::Claim;
        s.pendingShot = "quest-reward.png";
        return;
    }
    case Quest::Claim:
        if (auto* info = dialog ? dynamic_cast<ui::ItemInfoDialog*>(dialog->getChildByName(ui::ItemInfoDialog::kNodeName))
                                : nullptr) {
            if (!info->isDismissing())
                info->dismiss();
            return;
        }
        if (!dialog || !entry() || !tapNamed(dialog->card("daily-alchemy"), "activity-claim-button")) {
            stopAtDialog("the alchemy quest has no claim");
            return;
        }
        cocos2d::log("Scripted run tapped the alchemy quest's claim");
        s.quest = Quest::Claimed;
        settle();
        return;
    case Quest::Claimed:
        if (!dialog || dialog->replyPending() || !entry())
            return;
        if (entry()->status != quest::QuestDialog::kClaimed) {
            stopAtDialog("the alchemy quest was not claimed");
            return;
        }
        cocos2d::log("Scripted run claimed the alchemy quest: diamonds %lld", static_cast<long long>(lobby->profile().diamonds));
        s.pendingShot = "quest.png";
        return;
    }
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

void startNextLeg(Script& s)
{
    if (s.legIndex >= s.legs.size()) {
        cocos2d::log("Every feature: %zu features walked in %.1f s", s.legs.size(), secondsSince(s.start));
        const cocos2d::TextureCache* textures = cocos2d::Director::getInstance()->getTextureCache();
        cocos2d::log("Every feature: the texture cache holds %zu textures, %zu bytes", textures->getTextureCount(),
                     textures->getTotalTextureBytes());
        finish("every-feature");
        return;
    }
    const std::string& name = s.legs[s.legIndex];
    const FeatureLeg* leg = findFeatureLeg(name);
    if (!leg) {
        stopAtDialog("no feature walk is named \"" + name + "\"");
        return;
    }
    if (leg->flag == &Script::friendsWalk && s.friendTarget <= 0) {
        registerFriendToAsk(s);
        return;
    }
    // The lobby walk's later steps, each begun here on its own.
    if (leg->flag == &Script::bagUse)
        s.bag = Script::Bag::Open;
    if (leg->flag == &Script::enchantUse)
        s.enchant = Script::Enchant::Open;
    s.*(leg->flag) = true;
    s.leg = Script::Leg::Running;
    s.legStart = std::chrono::steady_clock::now();
    cocos2d::log("Every feature: %s from the lobby", name.c_str());
}

constexpr const char* kTreasureHuntOpen = "treasure-hunt";

// The treasure hunt over the lobby, else null.
challenge::TreasureHuntDialog* treasureHuntOver(LobbyScene* lobby)
{
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* hunt = dynamic_cast<challenge::TreasureHuntDialog*>(child))
            return hunt;
    return nullptr;
}

// What is still open over the lobby: a hosted dialog, a dialog or host node shown on it, or the
// level-up preview; empty when nothing is.
std::string openOverLobby(LobbyScene* lobby)
{
    if (lobby->socialPopup() && lobby->socialPopup()->isOpen())
        return "social-popup";
    for (cocos2d::Node* child : lobby->getChildren()) {
        if (!child->isVisible())
            continue;
        // The treasure hunt, a plain node over the lobby, stays open after the robbery.
        if (auto* hunt = dynamic_cast<challenge::TreasureHuntDialog*>(child); hunt && !hunt->isClosing())
            return kTreasureHuntOpen;
        const std::string& name = child->getName();
        // A host node stays shown around a dialog that hides itself.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "-host") == 0) {
            for (cocos2d::Node* hosted : child->getChildren())
                if (hosted->isVisible())
                    return name;
            continue;
        }
        if (dynamic_cast<ui::BaseDialog*>(child) || name.find("dialog") != std::string::npos ||
            name == ui::CharacterLevelUpNotifier::kAutoPreviewName)
            return name.empty() ? std::string("an unnamed dialog") : name;
    }
    const qarn::lobby::OpenDialogs open = lobby->openDialogs();
    for (size_t i = 0; i < open.size(); ++i)
        if (open.test(i))
            return "hosted dialog " + std::to_string(i);
    return {};
}

// Closes what a feature's walk left open, the way a player would: scenes over the lobby go back,
// the back key closes the dialogs; what it does not close closes through its own dismissal.
void closeLeg(Script& s, cocos2d::Scene* scene)
{
    const auto now = std::chrono::steady_clock::now();
    if (!s.pendingShot.empty() || now < s.waitUntil || !settled())
        return;
    const std::string& name = s.legs[s.legIndex];
    auto* lobby = dynamic_cast<LobbyScene*>(scene);
    if (!lobby) {
        cocos2d::log("Every feature: %s leaves its scene for the lobby", name.c_str());
        cocos2d::Director::getInstance()->popScene();
        s.waitUntil = now + kSettle;
        return;
    }
    const std::string open = openOverLobby(lobby);
    if (open.empty()) {
        cocos2d::log("Every feature: %s opened, acted, closed in %.1f s (closing %.1f s)", name.c_str(),
                     secondsSince(s.legStart), secondsSince(s.legActed));
        s.leg = Script::Leg::Idle;
        ++s.legIndex;
        s.waitUntil = now + kSettle;
        return;
    }
    if (++s.closeAttempts > 12) {
        stopAtDialog(name + ": " + open + " did not close");
        return;
    }
    if (open == ui::CharacterLevelUpNotifier::kAutoPreviewName) {
        closeLevelUpPreview(s, lobby);
        return;
    }
    // The hunt has no back key: its close button, as the challenges walk closes it.
    if (open == kTreasureHuntOpen) {
        challenge::TreasureHuntDialog* hunt = treasureHuntOver(lobby);
        if (!hunt || !tapNamed(hunt, "treasure-hunt-close")) {
            stopAtDialog(name + ": the treasure hunt has no close button");
            return;
        }
        cocos2d::log("Every feature: the treasure hunt's close button");
        s.waitUntil = now + kChallengeStep;
        return;
    }
    if (s.closeAttempts <= 6) {
        cocos2d::EventKeyboard pressed(cocos2d::EventKeyboard::KeyCode::KEY_BACK, true);
        cocos2d::EventKeyboard released(cocos2d::EventKeyboard::KeyCode::KEY_BACK, false);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&pressed);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
        cocos2d::log("Every feature: the back key over %s", open.c_str());
    } else {
        cocos2d::log("Every feature: %s closes itself", open.c_str());
        if (auto* dialog = dynamic_cast<ui::BaseDialog*>(lobby->getChildByName(open)))
            dialog->dismiss(nullptr);
        if (lobby->socialPopup())
            lobby->socialPopup()->close();
        for (size_t k = 0; k < static_cast<size_t>(LobbyScene::Kept::Count); ++k) {
            const auto kept = static_cast<LobbyScene::Kept>(k);
            if (lobby->keptDialogOpen(kept) && lobby->keptDialog(kept))
                lobby->keptDialog(kept)->dismiss();
        }
    }
    s.waitUntil = now + std::chrono::milliseconds(700);
}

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
        if (s.everyFeature && closeLevelUpPreview(s, lobby))
            return;
        if (s.everyFeature && s.leg == Script::Leg::Idle) {
            startNextLeg(s);
            return;
        }
        if (s.arenaBattle) {
            walkArena(s, lobby);
            return;
        }
        if (s.guardian) {
            walkGuardian(s, lobby);
            return;
        }
        if (s.towerWalk) {
            walkTrialTower(s, lobby);
            return;
        }
        if (s.challengesWalk) {
            bool huntOpen = false;
            for (cocos2d::Node* child : lobby->getChildren())
                huntOpen = huntOpen || dynamic_cast<challenge::TreasureHuntDialog*>(child) != nullptr;
            if (s.challenges == Script::Challenges::Revealed && !huntOpen)
                walkChallengesTower(s, lobby);
            else
                walkChallenges(s, lobby);
            return;
        }
        if (s.robberyWalk) {
            walkRobbery(s, lobby);
            return;
        }
        if (s.ballMachine) {
            walkBallMachine(s, lobby);
            return;
        }
        if (s.duckIncubator) {
            walkDuckIncubator(s, lobby);
            return;
        }
        if (s.petScreen) {
            walkPetScreen(s, lobby);
            return;
        }
        if (s.petFates) {
            walkPetFates(s, lobby);
            return;
        }
        if (s.petUpgrade) {
            walkPetUpgrade(s, lobby);
            return;
        }
        if (s.shop) {
            walkShop(s, lobby);
            return;
        }
        if (s.petFormation) {
            walkFormation(s, lobby);
            return;
        }
        if (s.wallet) {
            walkWallet(s, lobby);
            return;
        }
        if (s.topUp) {
            walkTopUp(s, lobby);
            return;
        }
        if (s.monument) {
            walkMonument(s, lobby);
            return;
        }
        if (s.adventureBattle) {
            if (s.sweep != Script::Sweep::Done) {
                walkAdventureSweep(s, lobby);
                return;
            }
            if (adventure::StageChallengeDialog* dialog = s.stageDialog) {
                // After the grid's picture: the grid and the dialog closed before the battle.
                dialog->closeSweepRewardDialog();
                dialog->dismiss(true);
                if (!s.stageDialog)
                    dialog->removeFromParent();
                s.waitUntil = std::chrono::steady_clock::now() + kSettle;
                return;
            }
            if (s.adventure == Script::Adventure::None) {
                s.adventure = Script::Adventure::Opened;
                cocos2d::log("Scripted run opens the adventure from the lobby");
                lobby->openAdventure(false, false);
                s.waitUntil = std::chrono::steady_clock::now() + kSettle;
                return;
            }
            stopAtDialog("the lobby came back during the adventure");
            return;
        }
        if (s.petHandbook) {
            walkHandbook(s, lobby);
            return;
        }
        if (s.treasureWalk) {
            walkTreasure(s, lobby);
            return;
        }
        if (s.equipmentUpgrade) {
            walkEquipmentUpgrade(s, lobby);
            return;
        }
        if (s.forgeWalk) {
            walkForge(s, lobby);
            return;
        }
        if (s.activitiesWalk) {
            walkActivities(s, lobby);
            return;
        }
        // Done (in the every-feature run, a leg walked) lets the walks after it have their turn.
        if (s.enchant != Script::Enchant::None && s.enchant != Script::Enchant::Done) {
            walkEnchant(s, lobby);
            return;
        }
        if (s.bag != Script::Bag::None && s.bag != Script::Bag::Done) {
            walkBag(s, lobby);
            return;
        }
        if (s.leaderboard) {
            walkLeaderboard(s, lobby);
            return;
        }
        if (s.friendsWalk) {
            walkFriends(s, lobby);
            return;
        }
        if (s.chatMail) {
            walkChatMail(s, lobby);
            return;
        }
        if (s.clan) {
            walkClan(s, lobby);
            return;
        }
        if (s.alchemyWalk) {
            walkAlchemy(s, lobby);
            return;
        }
        if (s.questWalk) {
            walkQuest(s, lobby);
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
    // The fades into and out of the adventure and its battle.
    if (s.adventureBattle && !settled())
        return;
    if (auto* adventureScene = dynamic_cast<AdventureScene*>(scene); adventureScene && s.adventureBattle) {
        walkAdventureScene(s, adventureScene);
        return;
    }
    if (auto* battle = dynamic_cast<battle::BattleScene*>(scene);
        battle && (s.adventureBattle || s.arenaBattle || s.robberyWalk || s.towerWalk)) {
        walkBattle(s, battle);
        return;
    }
    if ((s.adventureBattle || s.arenaBattle || s.robberyWalk || s.towerWalk) &&
        dynamic_cast<battle::BattleLoadingScene*>(scene))
        return;
    if (auto* reveal = dynamic_cast<ballmachine::BallMachineRewardDialog*>(scene);
        reveal && s.petFormation && s.formation == Script::Formation::Confirming) {
        if (!settled())
            return;
        cocos2d::log("Scripted run sees the summoned pet %d revealed",
                     reveal->currentOptions().primaryReward.petTemplateId);
        s.formation = Script::Formation::Revealed;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        s.pendingShot = "pet-exchange-reveal.png";
        return;
    }
    if (dynamic_cast<ballmachine::BallMachineRewardDialog*>(scene) && s.petFormation)
        return;
    if (auto* reveal = dynamic_cast<ballmachine::BallMachineRewardDialog*>(scene); reveal && s.ballMachine) {
        walkReveal(s, reveal);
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
        if (s.everyFeature && s.leg == Script::Leg::Closing)
            closeLeg(s, scene);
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
    return s.everyFeature       ? "every-feature"
           : s.adventureBattle  ? "adventure-battle"
           : s.arenaBattle      ? "arena-battle"
           : s.petHandbook      ? "pet-handbook"
           : s.monument         ? "monument"
           : s.guardian         ? "guardian"
           : s.challengesWalk   ? "challenges"
           : s.towerWalk        ? "trial-tower"
           : s.robberyWalk      ? "treasure-robbery"
           : s.ballMachine      ? "ball-machine"
           : s.duckIncubator    ? "duck-incubator"
           : s.petScreen        ? "pet-screen"
           : s.petFates         ? "pet-fates"
           : s.petUpgrade       ? "pet-upgrade"
           : s.activitiesWalk   ? "activities"
           : s.shop             ? "shop"
           : s.leaderboard      ? "leaderboard"
           : s.friendsWalk      ? "friends"
           : s.chatMail         ? "chat-mail"
           : s.clan             ? "clan"
           : s.alchemyWalk      ? "alchemy"
           : s.questWalk        ? "quest"
           : s.wallet           ? "wallet"
           : s.topUp            ? "topup"
           : s.equipmentUpgrade ? "equipment-upgrade"
           : s.forgeWalk        ? "equipment-forge"
           : s.treasureWalk     ? "treasure"
           : s.petFormation     ? "pet-formation"
           : s.lobbyWalk        ? "lobby-walk"
                                : "lobby-hand-over";
}

void afterDraw()
{
    Script& s = script();
    if (s.pendingShot.empty() || s.ending)
        return;
    const std::string name = s.pendingShot;
    s.pendingShot.clear();
    // Before the capture, so that a reader timing the run (the start-up benchmark) leaves it out.
    cocos2d::log("Scripted run drew the frame of %s", name.c_str());
    if (!cocos2d::testing::captureFrameToPNG(s.dir + "/" + name))
        cocos2d::log("Scripted run could not write %s", name.c_str());
    if (name == "hand-over.png")
        finish("hand-over");
    if (name == "create-character.png" && s.createPending) {
        s.createPending = false;
        if (auto* creation = dynamic_cast<SelectCharacterScene*>(currentScene()))
            creation->submitSelection();
    }
    if (name == "battle-adventure.png")
        finish("adventure-battle");
    if (name == "arena.png")
        finish("arena-battle");
    if (name == "monument.png")
        finish("monument");
    if (name == "pet-handbook-preview.png")
        finish("pet-handbook");
    if (name == "seven-day-event.png")
        finish("activities");
    if (name == "leaderboard-pet.png")
        finish("leaderboard");
    if (name == "friends.png")
        finish("friends");
    if (name == "mail.png")
        finish("chat-mail");
    if (name == "guardian.png")
        finish("guardian");
    if (name == "trial-tower.png")
        finish("challenges");
    if (name == "trial-tower-climbed.png")
        finish("trial-tower");
    if (name == "treasure-robbery.png")
        finish("treasure-robbery");
    if (name == "clan.png")
        finish("clan");
    if (name == "alchemy.png")
        finish("alchemy");
    if (name == "quest.png")
        finish("quest");
    if (name == "ball-machine.png")
        finish("ball-machine");
    if (name == "duck-incubator.png")
        finish("duck-incubator");
    if (name == "pet-screen.png")
        finish("pet-screen");
    if (name == "pet-fates.png")
        finish("pet-fates");
    if (name == "pet-upgrade.png")
        finish("pet-upgrade");
    if (name == "vip.png")
        finish("shop");
    if (name == "wallet.png")
        finish("wallet");
    if (name == "topup.png")
        finish("topup");
    if (name == "equipment-upgrade-list.png")
        finish("equipment-upgrade");
    if (name == "forge.png")
        finish("equipment-forge");
    if (name == "lobby-hand-over.png" && std::string(walkResult(s)) == "lobby-hand-over")
        finish("lobby-hand-over");
    if (name == "lobby.png")
        s.refill = Script::Refill::Tap;
    if (name == "stamina.png")
        s.bag = Script::Bag::Open;
    if (name == "inventory.png") {
        if (s.everyFeature)
            finish("bag-use");
        else
            s.enchant = Script::Enchant::Tab;
    }
    if (name == "enchant.png")
        finish(s.everyFeature ? "enchant" : "lobby-walk");
    if (name == "treasure-enhance.png")
        finish("treasure");
    if (name == "pet-exchange-reveal.png")
        finish("pet-formation");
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
    if (const char* battle = std::getenv("QARN_SCRIPTED_RUN_ADVENTURE_BATTLE"))
        s.adventureBattle = std::string(battle) == "1";
    if (const char* arena = std::getenv("QARN_SCRIPTED_RUN_ARENA_BATTLE"))
        s.arenaBattle = std::string(arena) == "1";
    if (const char* handbook = std::getenv("QARN_SCRIPTED_RUN_PET_HANDBOOK"))
        s.petHandbook = std::string(handbook) == "1";
    if (const char* monument = std::getenv("QARN_SCRIPTED_RUN_MONUMENT"))
        s.monument = std::string(monument) == "1";
    if (const char* guardian = std::getenv("QARN_SCRIPTED_RUN_GUARDIAN"))
        s.guardian = std::string(guardian) == "1";
    if (const char* challenges = std::getenv("QARN_SCRIPTED_RUN_CHALLENGES"))
        s.challengesWalk = std::string(challenges) == "1";
    if (const char* tower = std::getenv("QARN_SCRIPTED_RUN_TRIAL_TOWER"))
        s.towerWalk = std::string(tower) == "1";
    if (const char* robbery = std::getenv("QARN_SCRIPTED_RUN_TREASURE_ROBBERY"))
        s.robberyWalk = std::string(robbery) == "1";
    if (const char* ball = std::getenv("QARN_SCRIPTED_RUN_BALL_MACHINE"))
        s.ballMachine = std::string(ball) == "1";
    if (const char* duck = std::getenv("QARN_SCRIPTED_RUN_DUCK_INCUBATOR"))
        s.duckIncubator = std::string(duck) == "1";
    if (const char* pets = std::getenv("QARN_SCRIPTED_RUN_PET_SCREEN"))
        s.petScreen = std::string(pets) == "1";
    if (const char* fates = std::getenv("QARN_SCRIPTED_RUN_PET_FATES"))
        s.petFates = std::string(fates) == "1";
    if (const char* upgrade = std::getenv("QARN_SCRIPTED_RUN_PET_UPGRADE"))
        s.petUpgrade = std::string(upgrade) == "1";
    if (const char* activities = std::getenv("QARN_SCRIPTED_RUN_ACTIVITIES"))
        s.activitiesWalk = std::string(activities) == "1";
    if (const char* shop = std::getenv("QARN_SCRIPTED_RUN_SHOP"))
        s.shop = std::string(shop) == "1";
    if (const char* board = std::getenv("QARN_SCRIPTED_RUN_LEADERBOARD"))
        s.leaderboard = std::string(board) == "1";
    if (const char* friends = std::getenv("QARN_SCRIPTED_RUN_FRIENDS"))
        s.friendTarget = std::atoll(friends);
    s.friendsWalk = s.friendTarget > 0;
    if (const char* chatMail = std::getenv("QARN_SCRIPTED_RUN_CHAT_MAIL"))
        s.chatMail = std::string(chatMail) == "1";
    if (const char* clan = std::getenv("QARN_SCRIPTED_RUN_CLAN"))
        s.clan = std::string(clan) == "1";
    if (const char* wallet = std::getenv("QARN_SCRIPTED_RUN_WALLET"))
        s.wallet = std::string(wallet) == "1";
    if (const char* topUp = std::getenv("QARN_SCRIPTED_RUN_TOPUP"))
        s.topUp = std::string(topUp) == "1";
    if (const char* upgrade = std::getenv("QARN_SCRIPTED_RUN_EQUIPMENT_UPGRADE"))
        s.equipmentUpgrade = std::string(upgrade) == "1";
    if (const char* formation = std::getenv("QARN_SCRIPTED_RUN_PET_FORMATION"))
        s.petFormation = std::string(formation) == "1";
    if (const char* treasure = std::getenv("QARN_SCRIPTED_RUN_TREASURE"))
        s.treasureWalk = std::string(treasure) == "1";
    if (const char* forge = std::getenv("QARN_SCRIPTED_RUN_FORGE"))
        s.forgeWalk = std::string(forge) == "1";
    if (const char* alchemy = std::getenv("QARN_SCRIPTED_RUN_ALCHEMY"))
        s.alchemyWalk = std::string(alchemy) == "1";
    if (const char* quests = std::getenv("QARN_SCRIPTED_RUN_QUEST"))
        s.questWalk = std::string(quests) == "1";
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
            for (const FeatureLeg& leg : kFeatureLegs)
                s.legs.push_back(leg.name);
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
                                                           [](cocos2d::EventCustom*) { afterDraw(); });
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
