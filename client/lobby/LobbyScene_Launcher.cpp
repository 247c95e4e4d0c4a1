// The feature launcher: the gate of every HUD feature icon, the key-to-launcher table, the dialogs
// made for one opening with their own gates and texts, the adventure map and the quest router.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "2d/CCTransition.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "lobby/LobbyScene.h"
#include "lobby/dialogs/AlchemyDialog.h"
#include "lobby/dialogs/QuestDialog.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/LobbyHud.h"
#include "localization/TextFormat.h"
#include "ui/BaseDialog.h"
#include "ui/CharacterLevelUpPreview.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/WaitingOverlays.h"

using cocos2d::Node;
using qarn::lobby::FeatureDialog;
using qarn::lobby::FeatureDialogHooks;
using qarn::lobby::FeatureDialogRegistry;
using qarn::lobby::Launcher;
using qarn::network::CharacterProfile;
namespace feature = qarn::lobby::feature;

namespace {

constexpr const char* kLeaderboardTitle = "BXH";
constexpr const char* kTrialTowerLocked = "Cấp 18 mở Tháp thử luyện.";

const char* pendingText() { return qarn::localization::localVi[qarn::localization::vi::kFeatureInProgress]; }

// Callers compare nothing themselves: they read implemented, enabled, levelReached or canOpen()
// from the answer, and print its unlockLevel where the text has a number. The level they pass last
// is only a fallback, so a number shown to the player should come from the answer and not be
// copied from the call.
qarn::server::ServerFeatureAccess accessOf(const std::string& key, int32_t level, int32_t fallbackLevel)
{
    return qarn::server::ServerCatalogStorage::instance().featureAccess(key, level, fallbackLevel, true, true);
}

// A text-table format with one number; the catalogue's own text is never a format.
std::string withLevel(const char* format, int32_t level) { return qarn::localization::formatText(format, level); }

// The catalogue's message when it has one, else the table's text for the unlock level.
std::string lockedText(const qarn::server::ServerFeatureAccess& access, const std::string& fallback)
{
    // The message is returned exactly as it came, so a percent sign in it is harmless. The
    // fallback must already be formatted when it arrives; callers build it before the call even
    // when the message wins.
    return access.message.empty() ? fallback : access.message;
}

} // namespace

// --- Tap handler and launcher table ---

void LobbyScene::launchFeature(const std::string& key, const std::string& title, int32_t fallbackUnlockLevel,
                               bool implemented)
{
    // A tap passes two stages. The slot is judged against the current level, and a refusal shows
    // the notice that came with it; only then is the key turned into a launcher. Many openers ask
    // the catalogue again because continueQuest calls them directly, without this gate.
    qarn::lobby::HudFeatureSlot slot;
    slot.key = key;
    slot.title = title;
    slot.fallbackUnlockLevel = fallbackUnlockLevel;
    slot.implemented = implemented;
    const qarn::lobby::FeatureTapAnswer answer = qarn::lobby::answerFeatureTap(slot, _profile.level);
    if (!answer.launch) {
        showNotice(answer.notice);
        return;
    }
    // An empty function means the key has no opener, so a feature that passes the gate without a
    // table entry still answers with the pending notice instead of doing nothing.
    if (std::function<void()> launcher = featureLauncher(key))
        launcher();
    else
        showNotice(pendingText());
}

// Returns the action without running it. The returned function holds a raw this, so it must be
// called while this lobby is alive; launchFeature calls it at once. An unknown key gives an empty
// function, which callers must test before calling.
std::function<void()> LobbyScene::featureLauncher(const std::string& key)
{
    using Member = void (LobbyScene::*)();
    // Built once and shared by every LobbyScene, which works because it stores member pointers and
    // not bound objects; the instance is added at the end of the method. Several keys may share
    // one opener: the four extra pet keys all reach openPetDialog. Only void methods without
    // parameters fit here, so openers with arguments are matched by hand below.
    static const std::map<std::string, Member> kLaunchers = {
        {"top_up", &LobbyScene::openWalletDialog},
        {"shop", &LobbyScene::openShopDialog},
        {"leaderboard", &LobbyScene::openLeaderboardDialog},
        {"clan", &LobbyScene::openClanListDialog},
        {"announcement", &LobbyScene::openCharacterLevelUpPreview},
        {"activities", &LobbyScene::openActivityDialog},
        {"seven_day_event", &LobbyScene::openSevenDayEventDialog},
        {"duck_incubator", &LobbyScene::openDuckIncubatorDialog},
        {"equipment_forge", &LobbyScene::openEquipmentForgeDialog},
        {"pets", &LobbyScene::openPetDialog},
        {"inventory", &LobbyScene::openInventoryDialog},
        {"guardian", &LobbyScene::openGuardianDialog},
        {"pet_formation", &LobbyScene::openPetFormationDialog},
        {"alchemy", &LobbyScene::openAlchemyDialog},
        {"arena", &LobbyScene::openArenaDialog},
        {"challenge", &LobbyScene::openChallengeDialog},
        {"equipment_upgrade", &LobbyScene::openInventoryDialog},
        {"pet_equipment", &LobbyScene::openPetDialog},
        {"pet_ascension", &LobbyScene::openPetDialog},
        {"pet_skills", &LobbyScene::openPetDialog},
        {"pet_breakthrough", &LobbyScene::openPetDialog},
        {"pet_exchange", &LobbyScene::openPetExchangeDialog},
        {"mail", &LobbyScene::openMailDialog},
    };
    if (key == "social")
        return [this] {
            // Without a popup the tap does nothing, yet the launcher itself is not empty, so
            // launchFeature shows no pending notice for it.
            if (_socialPopup)
                _socialPopup->toggle();
        };
    if (key == "ball_machine")
        return [this] { openBallMachineDialog(false); };
    if (key == "quest")
        return [this] { openQuestDialog(); };
    if (key == "adventure")
        return [this] { openAdventure(false, false); };
    auto found = kLaunchers.find(key);
    if (found == kLaunchers.end())
        return {};
    // Copied out of the map entry so that the lambda carries the member pointer itself along with
    // this.
    Member member = found->second;
    return [this, member] { (this->*member)(); };
}

// --- Dialogs made for one opening ---

FeatureDialog* LobbyScene::openPerOpening(const std::string& key, FeatureDialogHooks hooks, int z, const char* name,
                                          bool withProfile, std::function<void(LobbyScene& owner)> onClosed)
{
    // Shared path for dialogs that live for one opening: create, name, optionally fill, attach,
    // then present. Gates, notices and stopping the walk belong to the callers. The returned
    // pointer is for use right after opening only, since the node leaves the scene on closing;
    // null means that nothing was added to the scene.
    qarn::lobby::FeatureDialogContext context{_profile};
    context.hooks = std::move(hooks);
    FeatureDialog* dialog = FeatureDialogRegistry::instance().createDialog(key, context);
    if (!dialog || !dialog->dialogNode())
        return nullptr;
    Node* node = dialog->dialogNode();
    // A name the dialog gave itself wins; the caller's name only fills an empty one. Code that
    // looks the node up by name depends on this.
    if (name && node->getName().empty())
        node->setName(name);
    // Filled before the node is attached and presented, so the dialog has its profile before it is
    // first shown. Of the openers here, only the arena asks for this.
    if (withProfile)
        dialog->setProfile(_profile);
    addChild(node, z);
    qarn::lobby::FeatureDialogOpening opening;
    // Made for this opening only: it leaves the scene when it has closed.
    opening.onClosed = [node, onClosed](const CharacterProfile*) {
        // The owner is found through the parent at closing time, not through a captured this. The
        // callback must therefore run before removeFromParent, which clears the parent and may
        // release the node; nothing may touch the node after that.
        if (auto* owner = dynamic_cast<LobbyScene*>(node->getParent()); owner && onClosed)
            onClosed(*owner);
        node->removeFromParent();
    };
    dialog->present(opening);
    return dialog;
}

void LobbyScene::openLeaderboardDialog()
{
    // Done before any gate, so the social popup closes even when the opening is then refused.
    closeSocialPopup();
    if (launcherBusy(Launcher::Leaderboard))
        return;
    // A switched-off leaderboard is reported before the level is looked at, so it gives the
    // pending text at any level. Arena and guardian test in the opposite order.
    const auto access = accessOf(feature::kLeaderboard, _profile.level, 1);
    if (!access.implemented || !access.enabled) {
        showNotice(pendingText());
        return;
    }
    // With an unlock level of 5 and no catalogue message, the notice reads "Cấp 5 mở BXH."
    if (!access.levelReached) {
        showNotice(
            lockedText(access, qarn::localization::formatText("Cấp %d mở %s.", access.unlockLevel, kLeaderboardTitle)));
        return;
    }
    if (featureMissing(feature::kLeaderboard))
        return;
    // Placed after the last gate, so a refused opening leaves the character walking. If creating
    // the dialog fails after this, the walk has already ended.
    stopWalking();
    if (!openPerOpening(feature::kLeaderboard, {}, kPerOpeningDialogZ, "leaderboard-dialog", false))
        showNotice(qarn::localization::localVi[qarn::localization::vi::kLeaderboardIncomplete]);
}

void LobbyScene::openClanListDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Clan))
        return;
    // The only gate here that folds closed and too low into one test, because both get the same
    // answer; 24 is the fallback unlock level.
    const auto access = accessOf(feature::kClan, _profile.level, 24);
    // Closed or too low: the catalogue's message, else the pending text.
    if (!access.canOpen()) {
        showNotice(lockedText(access, pendingText()));
        return;
    }
    if (featureMissing(feature::kClan))
        return;
    stopWalking();
    if (!openPerOpening(feature::kClan, {}, kPerOpeningDialogZ, "clan-list-dialog", false))
        showNotice(qarn::localization::localVi[qarn::localization::vi::kClanListImagesMissing]);
}

void LobbyScene::openArenaDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Arena))
        return;
    // The level first: a quest or a portal names the arena's own unlock text.
    const auto access = accessOf(feature::kArena, _profile.level, 12);
    // For a player below the unlock level of an arena that is also switched off, this branch
    // answers first, so the level text is shown and not the pending one.
    if (!access.levelReached) {
        showNotice(lockedText(
            access, withLevel(qarn::localization::localVi[qarn::localization::vi::kArenaLocked], access.unlockLevel)));
        return;
    }
    if (!access.implemented || !access.enabled) {
        showNotice(pendingText());
        return;
    }
    if (featureMissing(feature::kArena))
        return;
    stopWalking();
    if (!openPerOpening(feature::kArena, {}, kPerOpeningDialogZ, "arena-dialog", true))
        showNotice(qarn::localization::localVi[qarn::localization::vi::kArenaImagesMissing]);
}

void LobbyScene::openGuardianDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Guardian))
        return;
    const auto access = accessOf(feature::kGuardian, _profile.level, 13);
    // Same order as the arena: level first, then availability. The number in the text is the
    // answer's unlockLevel, so it follows the catalogue and not the 13 passed above.
    if (!access.levelReached) {
        showNotice(lockedText(
            access,
            withLevel(qarn::localization::localVi[qarn::localization::vi::kGuardianLocked], access.unlockLevel)));
        return;
    }
    if (!access.implemented || !access.enabled) {
        showNotice(pendingText());
        return;
    }
    if (featureMissing(feature::kGuardian))
        return;
    stopWalking();
    // On the lobby that opened it, running or covered.
    if (!openPerOpening(feature::kGuardian, {}, kPerOpeningDialogZ, kGuardianDialogName, false,
                        [](LobbyScene& owner) { owner._guardianDialogOpen = false; })) {
        showNotice(qarn::localization::localVi[qarn::localization::vi::kGuardianEffectsMissing]);
        return;
    }
    // Raised only after a successful opening, so a failed one leaves no flag behind. The closing
    // callback lowers it on the dialog's parent lobby, without asking whether that lobby is
    // running.
    _guardianDialogOpen = true;
}

// Has no entry in the launcher table; the quest router reaches it through the "TrialTower" action,
// so the gates here are the ones that apply on that path.
void LobbyScene::openTrialTowerDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::TrialTower))
        return;
    const auto access = accessOf(feature::kTrialTower, _profile.level, 18);
    if (!access.implemented || !access.enabled) {
        showNotice(pendingText());
        return;
    }
    if (!access.levelReached) {
        showNotice(lockedText(access, kTrialTowerLocked));
        return;
    }
    if (featureMissing(feature::kTrialTower))
        return;
    // The hook has to be handed over before the dialog exists, but it needs the dialog's node.
    // Both sides share this cell: the hook holds a copy of the pointer, and the cell is filled
    // once openPerOpening has returned. Until then the hook sees a null node.
    auto node = std::make_shared<Node*>(nullptr);
    FeatureDialogHooks hooks;
    hooks.badgeCount = [node](int32_t n) {
        if (LobbyScene* lobby = runningLobbyFor(*node))
            lobby->_hud->badges().setTrialTowerMysteryCount(n);
    };
    stopWalking();
    FeatureDialog* dialog = openPerOpening(feature::kTrialTower, std::move(hooks), kPerOpeningDialogZ,
                                           "trial-tower-dialog", false, [](LobbyScene& owner) {
                                               // A lobby covered by another scene skips the
                                               // refresh; the dialog is still removed, because
                                               // openPerOpening does that itself after this
                                               // callback.
                                               if (!owner.isRunning())
                                                   return;
                                               owner.storeRefresh();
                                               owner._hud->badges().refreshQuestBadge();
                                               owner._hud->badges().refreshChallengeBadge();
                                           });
    if (!dialog) {
        showNotice(qarn::localization::localVi[qarn::localization::vi::kTrialTowerImagesMissing]);
        return;
    }
    *node = dialog->dialogNode();
}

void LobbyScene::openSevenDayEventDialog()
{
    closeSocialPopup();
    // The busy test comes first, so featureMissing is not asked while the launcher is busy. This
    // opener has no level gate of its own and relies on launchFeature for it.
    if (launcherBusy(Launcher::SevenDayEvent) || featureMissing(feature::kSevenDayEvent))
        return;
    auto node = std::make_shared<Node*>(nullptr);
    const int64_t account = _profile.accountId;
    // Counts can arrive after the profile has changed. The account is copied at opening time and
    // compared with the lobby's present one, so a count for account 7 is dropped once the lobby
    // shows account 8.
    auto sameAccountLobby = [node, account]() -> LobbyScene* {
        LobbyScene* lobby = runningLobbyFor(*node);
        return lobby && lobby->_profile.accountId == account ? lobby : nullptr;
    };
    FeatureDialogHooks hooks;
    hooks.badgeCount = [sameAccountLobby](int32_t n) {
        if (LobbyScene* lobby = sameAccountLobby())
            lobby->_hud->badges().setSevenDayEventBadgeCount(n);
    };
    stopWalking();
    FeatureDialog* dialog =
        openPerOpening(feature::kSevenDayEvent, std::move(hooks), kPerOpeningDialogZ, "seven-day-event-dialog", false,
                       [account](LobbyScene& owner) {
                           if (!owner.isRunning() || owner._profile.accountId != account)
                               return;
                           // The refresh is put off to a later scheduler tick, by which time
                           // openPerOpening has removed the dialog. The raw pointer is acceptable
                           // because the callback is scheduled on that same node, and cocos2d
                           // drops a node's schedules when it is cleaned up.
                           LobbyScene* lobby = &owner;
                           owner.scheduleOnce([lobby](float) { lobby->_hud->badges().refreshActivityBadge(); }, 0.f,
                                              kSevenDayCloseRefreshKey);
                       });
    if (!dialog)
        return;
    *node = dialog->dialogNode();
    // An activities answer asked for before the dialog existed no longer sets its badge.
    _hud->badges().noteSevenDayEventDialogCreated();
}

void LobbyScene::openWalletDialog()
{
    if (launcherBusy(Launcher::Wallet) || featureMissing(feature::kWallet))
        return;
    // The result is ignored: if the dialog can't be made, the tap ends without a notice and the
    // scene is unchanged.
    openPerOpening(feature::kWallet, {}, kWalletZ, kWalletDialogName, false);
}

void LobbyScene::openCharacterLevelUpPreview()
{
    if (launcherBusy(Launcher::LevelUpPreview))
        return;
    // Levels below 1 count as 1, which keeps the derived values at 3 and 2 or more. At level 10
    // the integer divisions give 11 / 2 + 2 = 7 and 12 / 3 + 1 = 5. The cap of 40 is reached at
    // level 75 for the first value and at level 115 for the second.
    const int32_t level = std::max(1, _profile.level);
    const auto data = qarn::ui::CharacterLevelUpPreview::makeData(
        level, _profile.battleSlotCount, std::min(40, (level + 1) / 2 + 2), std::min(40, (level + 2) / 3 + 1));
    auto* preview = qarn::ui::CharacterLevelUpPreview::create(data, nullptr);
    if (!preview) {
        showNotice(pendingText());
        return;
    }
    addChild(preview, kLevelUpPreviewZ);
}

void LobbyScene::openAdventure(bool elite, bool fromQuest)
{
    // A visible pet dialog blocks the adventure. The test comes before the walk is touched, so a
    // refusal changes nothing.
    if (FeatureDialog* pet = keptDialog(Kept::Pet); pet && pet->dialogNode()->isVisible())
        return;
    auto& walk = _worldView->world().walk();
    // Making the target equal to the position ends the walk where the character stands. This, the
    // sound and the animation are settled before the movement message goes out, and all of it
    // happens before the scene is created, so a failed creation still leaves the character
    // standing.
    walk.target = walk.position;
    walk.moving = false;
    qarn::audio::AudioService::instance().stopLobbyMovementSound();
    _worldView->character().playStandAnimation();
    if (_zoneMessages)
        _zoneMessages->sendMovement(true);
    cocos2d::Scene* adventure =
        FeatureDialogRegistry::instance().createScene(feature::kAdventure, _profile, elite, fromQuest);
    if (!adventure) {
        showNotice(pendingText());
        return;
    }
    // Pushed, not replaced: the lobby stays on the director's stack beneath the adventure and
    // keeps its state. While covered it is not running, which is why closing callbacks here check
    // isRunning().
    cocos2d::Director::getInstance()->pushScene(cocos2d::TransitionFade::create(kAdventureFadeSeconds, adventure));
}

// --- Resource purchase ---

bool LobbyScene::openResourcePurchase(qarn::ui::RecoverableResource resource)
{
    // The purchase may finish after the scene has changed, so the callback captures nothing and
    // asks the director for the running scene. If that is not a lobby, or shows another account,
    // the new profile is not applied here. The return value is the prompt's own.
    return qarn::ui::showResourcePurchasePrompt(this, resource, [](const CharacterProfile& p) {
        auto* lobby = dynamic_cast<LobbyScene*>(cocos2d::Director::getInstance()->getRunningScene());
        if (lobby && lobby->_profile.accountId == p.accountId) {
            lobby->_profile = p;
            lobby->refreshResourceValues();
        }
    });
}

// --- Quest router ---

void LobbyScene::continueQuest(const std::string& action, const std::string& params)
{
    (void)params;
    // Opening dialogs and scenes changes the node tree, so the router gives up when the thread
    // check fails. An action that matches no branch below is ignored without a notice.
    if (!qarn::threading::CocosThread::require("LobbyScene::continueQuest"))
        return;
    if (action == "Treasure") {
        if (featureMissing(feature::kTreasureHunt))
            return;
        qarn::lobby::FeatureDialogContext context{_profile};
        FeatureDialog* dialog = FeatureDialogRegistry::instance().createDialog(feature::kTreasureHunt, context);
        if (!dialog || !dialog->dialogNode())
            return;
        Node* node = dialog->dialogNode();
        // The treasure hunt has no slot of its own and borrows the open flag of Challenge, so that
        // slot reads as open while the hunt is up. It is set only after the dialog was made, and
        // onClosed must find the lobby before the node is removed.
        _kept[static_cast<size_t>(Kept::Challenge)].open = true;
        addChild(node, kTreasureHuntZ);
        qarn::lobby::FeatureDialogOpening opening;
        opening.onClosed = [node](const CharacterProfile*) {
            if (LobbyScene* lobby = runningLobbyFor(node)) {
                lobby->_kept[static_cast<size_t>(Kept::Challenge)].open = false;
                lobby->storeRefresh();
            }
            node->removeFromParent();
        };
        dialog->present(opening);
    } else if (action == "Alchemy") {
        openAlchemyDialog();
    } else if (action == "Arena") {
        openArenaDialog();
    } else if (action == "TrialTower") {
        openTrialTowerDialog();
    } else if (action == "StaminaPurchase") {
        openResourcePurchase(qarn::ui::RecoverableResource::Stamina);
    } else if (action == "EquipmentUpgrade") {
        openInventoryDialog();
        // openInventoryDialog reports no result, so the router looks at the kept dialog itself
        // before steering it; if the inventory did not open, the quest step ends here.
        FeatureDialog* inventory = keptDialog(Kept::Inventory);
        if (!inventory || !keptDialogOpen(Kept::Inventory))
            return;
        inventory->focusEquipmentTab();
        for (const auto& bag : _profile.inventories) {
            if (bag.type != "equipment")
                continue;
            for (const auto& item : bag.items) {
                // The first owned match wins. With items of type 2 quantity 1, type 1 quantity 0
                // and type 1 quantity 3, the third is opened. Without a match the inventory simply
                // stays on the equipment tab.
                if (item.type == 1 && item.quantity > 0) {
                    inventory->openEquipmentUpgrade(item.templateId, item.id);
                    return;
                }
            }
        }
    } else if (action == "Adventure") {
        openAdventure(false, true);
    } else if (action == "AdventureElite") {
        openAdventure(true, true);
    }
}

// --- The lobby's own dialogs ---

void LobbyScene::openQuestDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Quest))
        return;
    // Created on the first opening and then kept as a child, hidden and paused between openings.
    // Creation can fail, and then the open flag is still untouched and the next tap tries again.
    if (!_questDialog) {
        qarn::quest::QuestDialog* dialog = qarn::quest::QuestDialog::create(nullptr);
        if (!dialog)
            return;
        dialog->setVisible(false);
        addChild(dialog, kQuestDialogZ);
        pauseHiddenTree(dialog);
        _questDialog = dialog;
    }
    Node* node = _questDialog;
    _questDialogOpen = true;
    stopWalking();
    // Undoes pauseHiddenTree, which ran at creation or at the last closing. It has to happen
    // before present, or the dialog would be shown with its listeners still off.
    setTreeListenersActive(node, true);
    qarn::ui::setNodeTreeRuntimeActive(node, true);
    // The dialog outlives a single opening, so profile and account are handed over each time;
    // otherwise it would show those of the previous opening.
    _questDialog->setProfile(_profile);
    _questDialog->setAccountId(_profile.accountId);
    // Set again at every opening, replacing the previous ones.
    _questDialog->setStateCallback([node](const qarn::network::QuestState& state) {
        if (LobbyScene* lobby = runningLobbyFor(node))
            lobby->_hud->badges().applyQuestStateFromDialog(state);
    });
    // Runs after the closing callback: the quest dialog already counts as closed for the router.
    _questDialog->setContinueCallback([node](const std::string& action, const std::string& params) {
        if (LobbyScene* lobby = runningLobbyFor(node))
            lobby->continueQuest(action, params);
    });
    _questDialog->present([node] {
        // Closing hides the dialog but does not remove it. The lobby is found through the parent,
        // so the flag is cleared even on a covered lobby; only the badge refresh waits for a
        // running one.
        auto* lobby = dynamic_cast<LobbyScene*>(node->getParent());
        if (!lobby)
            return;
        lobby->_questDialogOpen = false;
        pauseHiddenTree(node);
        if (lobby->isRunning())
            lobby->_hud->badges().refreshQuestBadge();
    });
}

void LobbyScene::openAlchemyDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Alchemy))
        return;
    // Refuses without a notice. On a HUD tap launchFeature has already judged the slot, but a
    // quest that leads here at too low a level gets no message.
    if (!accessOf("alchemy", _profile.level, 14).canOpen())
        return;
    stopWalking();
    const int64_t account = _profile.accountId;
    // The closing callback may outlive the lobby, so it holds a weak handle to the cell with the
    // lobby's address. An expired handle or a null cell both mean there is no lobby left to
    // update.
    const std::weak_ptr<LobbyScene*> opener = _self;
    auto* dialog = qarn::alchemy::AlchemyDialog::create(
        account,
        [opener] {
            const std::shared_ptr<LobbyScene*> lobby = opener.lock();
            if (!lobby || !*lobby)
                return;
            (*lobby)->_alchemyDialogOpen = false;
            (*lobby)->_hud->badges().refreshQuestBadge();
        },
        [account] {
            // Unlike the closing callback, this one serves whichever lobby is running now,
            // provided it shows the account the dialog was opened for.
            auto* lobby = dynamic_cast<LobbyScene*>(cocos2d::Director::getInstance()->getRunningScene());
            if (lobby && lobby->_profile.accountId == account)
                lobby->_hud->badges().refreshQuestBadge();
        });
    if (!dialog)
        return;
    // Set only once the dialog exists, so a failed creation doesn't leave alchemy marked as open.
    _alchemyDialogOpen = true;
    dialog->setName(kAlchemyDialogName);
    addChild(dialog, kPerOpeningDialogZ);
}
