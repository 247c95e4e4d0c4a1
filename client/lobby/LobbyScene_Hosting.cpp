// The feature dialogs kept on the lobby: their building, opening and closing, the hand-overs from
// one to another, the lobby shop's state and the profile pushed into the open dialogs.
#include <memory>
#include <utility>

#include "base/CCEventDispatcher.h"
#include "core/PlayerDataStore.h"
#include "core/SafeRef.h"
#include "localization/LocalizedText.h"
#include "lobby/LobbyScene.h"
#include "lobby/dialogs/AppearanceDialog.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "lobby/dialogs/QuestDialog.h"
#include "lobby/dialogs/SettingDialog.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/zone/ChatPreview.h"
#include "network/GameApiClient.h"
#include "network/realtime/GameRealtimeService.h"
#include "ui/BaseDialog.h"
#include "ui/GameNotification.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"
#include "ui/WaitingOverlays.h"

using cocos2d::Node;
using qarn::lobby::FeatureDialog;
using qarn::lobby::FeatureDialogHooks;
using qarn::lobby::FeatureDialogOpening;
using qarn::lobby::FeatureDialogRegistry;
using qarn::lobby::HostedDialog;
using qarn::lobby::Launcher;
using qarn::network::CharacterProfile;

namespace {


// One row per kept dialog: the key its factory is registered under in FeatureDialogRegistry, and
// the z order its node gets among the scene's children.
struct KeptEntry {
    const char* feature;
    int z;
};

// By LobbyScene::Kept.
constexpr KeptEntry kKeptEntrys[] = {
    {qarn::lobby::feature::kInventory, 110},      {qarn::lobby::feature::kPets, 111},
    {qarn::lobby::feature::kPetFormation, 111},   {qarn::lobby::feature::kBallMachine, 112},
    {qarn::lobby::feature::kDuckIncubator, 114},  {qarn::lobby::feature::kActivities, 115},
    {qarn::lobby::feature::kEquipmentForge, 115}, {qarn::lobby::feature::kPetHandbook, 115},
    {qarn::lobby::feature::kMail, 116},           {qarn::lobby::feature::kPetExchange, 116},
    {qarn::lobby::feature::kChallenge, 116},      {qarn::lobby::feature::kShop, 116},
    {qarn::lobby::feature::kChat, 120},
};
// This catches a Kept value added without a row, or a row without a value, but not a wrong order.
// Rows are found by position, so a new dialog's row must stand at the same place as its
// enumerator.
static_assert(sizeof(kKeptEntrys) / sizeof(kKeptEntrys[0]) == static_cast<size_t>(LobbyScene::Kept::Count));

// Plain indexing without a range check, so Kept::Count must not be passed. Kept::BallMachine, for
// example, has the value 3 and picks the fourth row, with z 112.
const KeptEntry& entryOf(LobbyScene::Kept kept) { return kKeptEntrys[static_cast<size_t>(kept)]; }

} // namespace

// Pausing works at any time, while resuming is skipped for a tree that is not running. Nothing is
// lost by that, because the engine's own entry resumes a node's listeners when the tree starts to
// run.
void LobbyScene::setTreeListenersActive(Node* node, bool active)
{
    cocos2d::EventDispatcher* dispatcher = node->getEventDispatcher();
    if (!active)
        dispatcher->pauseEventListenersForTarget(node, true);
    else if (node->isRunning())
        dispatcher->resumeEventListenersForTarget(node, true);
}

void LobbyScene::pauseHiddenTree(Node* node)
{
    setTreeListenersActive(node, false);
    qarn::ui::setNodeTreeRuntimeActive(node, false);
    // This has to come last: the two calls before it stop the whole tree, and this one gives the
    // dialogs that are just closing inside it their runtime back.
    qarn::ui::resumeClosingDialogs(node);
}

// A dialog that pauses itself is told to through setRuntimeActive, and the generic tree pause is
// left out for it. On showing, only its listeners are resumed here and its runtime is not touched.
// All other dialogs have listeners, timers and actions switched together in both directions.
void LobbyScene::setDialogActive(FeatureDialog* dialog, bool active)
{
    Node* node = dialog->dialogNode();
    if (!active) {
        if (dialog->pausesItself()) {
            setTreeListenersActive(node, false);
            dialog->setRuntimeActive(false);
        } else {
            pauseHiddenTree(node);
        }
        return;
    }
    setTreeListenersActive(node, true);
    if (!dialog->pausesItself())
        qarn::ui::setNodeTreeRuntimeActive(node, true);
}

int LobbyScene::keptZOrder(Kept kept) { return entryOf(kept).z; }

const char* LobbyScene::keptFeature(Kept kept) { return entryOf(kept).feature; }

// Only the direct parent counts. A dialog already taken off the scene has no parent and gives
// null, and so does one whose lobby is covered by a pushed scene, since that lobby is not running.
// Callbacks use this to drop late results instead of changing a lobby that is off screen.
LobbyScene* LobbyScene::runningLobbyFor(Node* dialog)
{
    if (!dialog)
        return nullptr;
    auto* lobby = dynamic_cast<LobbyScene*>(dialog->getParent());
    return lobby && lobby->isRunning() ? lobby : nullptr;
}

// --- Common steps ---

void LobbyScene::showNotice(const std::string& text) { qarn::ui::GameNotification::show(this, text); }

// Has a visible side effect, so launchers test it after launcherBusy: with the short-circuit, a
// tap on a busy lobby is ignored silently, and the notice appears only when the dialog could
// otherwise have opened.
bool LobbyScene::featureMissing(const std::string& key)
{
    if (FeatureDialogRegistry::instance().hasDialog(key))
        return false;
    showNotice(qarn::localization::localVi[qarn::localization::vi::kFeatureInProgress]);
    return true;
}

void LobbyScene::closeSocialPopup()
{
    if (_socialPopup)
        _socialPopup->close();
}

void LobbyScene::stopWalking() { _worldView->world().walk().holdStill(); }

void LobbyScene::refreshResourceValues()
{
    if (_resourceValuesRefresher)
        _resourceValuesRefresher();
}

// Copies the store's profile over the lobby's and updates only the resource values. Callers that
// also need the other profile values of the HUD call powerRefresh as well.
void LobbyScene::storeRefresh()
{
    _profile = qarn::store::PlayerDataStore::instance().profile();
    refreshResourceValues();
}

void LobbyScene::powerRefresh() { refreshHudProfileValues(); }

// Builds a fresh snapshot on each call, so nothing has to be kept in step. The profile hub has no
// flag of its own: it counts as open while its root node exists. The kept dialogs are read from
// their slots, and Guardian, Alchemy and Quest from separate flags.
qarn::lobby::OpenDialogs LobbyScene::openDialogs() const
{
    qarn::lobby::OpenDialogs open;
    setOpen(open, HostedDialog::Guardian, _guardianDialogOpen);
    setOpen(open, HostedDialog::Alchemy, _alchemyDialogOpen);
    setOpen(open, HostedDialog::Quest, _questDialogOpen);
    setOpen(open, HostedDialog::Profile, profileDialog() != nullptr);
    setOpen(open, HostedDialog::Activity, keptDialogOpen(Kept::Activity));
    setOpen(open, HostedDialog::Mail, keptDialogOpen(Kept::Mail));
    setOpen(open, HostedDialog::Chat, keptDialogOpen(Kept::Chat));
    setOpen(open, HostedDialog::BallMachine, keptDialogOpen(Kept::BallMachine));
    setOpen(open, HostedDialog::DuckIncubator, keptDialogOpen(Kept::DuckIncubator));
    setOpen(open, HostedDialog::EquipmentForge, keptDialogOpen(Kept::EquipmentForge));
    setOpen(open, HostedDialog::Inventory, keptDialogOpen(Kept::Inventory));
    setOpen(open, HostedDialog::Pet, keptDialogOpen(Kept::Pet));
    setOpen(open, HostedDialog::PetHandbook, keptDialogOpen(Kept::PetHandbook));
    setOpen(open, HostedDialog::PetExchange, keptDialogOpen(Kept::PetExchange));
    setOpen(open, HostedDialog::PetFormation, keptDialogOpen(Kept::PetFormation));
    setOpen(open, HostedDialog::Shop, keptDialogOpen(Kept::Shop));
    setOpen(open, HostedDialog::Challenge, keptDialogOpen(Kept::Challenge));
    return open;
}

// The second argument lets the guard ask for dialogs that have no flag in OpenDialogs. They are
// recognised by the node name of a direct child of the scene, so such a dialog must be added under
// the name the guard looks for.
bool LobbyScene::launcherBusy(Launcher launcher) const
{
    return qarn::lobby::launcherBusy(launcher, openDialogs(),
                                     [this](const char* name) { return getChildByName(name) != nullptr; });
}

// Changes only the flag and neither shows nor dismisses anything. For a kept dialog this is the
// same flag that presentKept sets and its closed callback clears.
void LobbyScene::setHostedDialogOpen(HostedDialog dialog, bool open)
{
    switch (dialog) {
    case HostedDialog::Guardian: _guardianDialogOpen = open; return;
    case HostedDialog::Alchemy: _alchemyDialogOpen = open; return;
    case HostedDialog::Quest: _questDialogOpen = open; return;
    case HostedDialog::Chat: _kept[static_cast<size_t>(Kept::Chat)].open = open; return;
    case HostedDialog::Activity: _kept[static_cast<size_t>(Kept::Activity)].open = open; return;
    case HostedDialog::Mail: _kept[static_cast<size_t>(Kept::Mail)].open = open; return;
    case HostedDialog::BallMachine: _kept[static_cast<size_t>(Kept::BallMachine)].open = open; return;
    case HostedDialog::DuckIncubator: _kept[static_cast<size_t>(Kept::DuckIncubator)].open = open; return;
    case HostedDialog::EquipmentForge: _kept[static_cast<size_t>(Kept::EquipmentForge)].open = open; return;
    case HostedDialog::Inventory: _kept[static_cast<size_t>(Kept::Inventory)].open = open; return;
    case HostedDialog::Pet: _kept[static_cast<size_t>(Kept::Pet)].open = open; return;
    case HostedDialog::PetHandbook: _kept[static_cast<size_t>(Kept::PetHandbook)].open = open; return;
    case HostedDialog::PetExchange: _kept[static_cast<size_t>(Kept::PetExchange)].open = open; return;
    case HostedDialog::PetFormation: _kept[static_cast<size_t>(Kept::PetFormation)].open = open; return;
    case HostedDialog::Shop: _kept[static_cast<size_t>(Kept::Shop)].open = open; return;
    case HostedDialog::Challenge: _kept[static_cast<size_t>(Kept::Challenge)].open = open; return;
    // The profile hub's state is derived from its root node in openDialogs, so there is no flag to
    // write, and Count names no dialog.
    case HostedDialog::Profile:
    case HostedDialog::Count: return;
    }
}

// --- Kept dialogs ---

FeatureDialogHooks LobbyScene::keptHooks(Kept kept, const std::shared_ptr<Node*>& node)
{
    // The hooks are made before the dialog exists, because they are part of what it is created
    // with. They therefore share `node`, a holder that prepareKept fills in once the dialog is
    // there. A hook called during creation finds null in it and does nothing.
    FeatureDialogHooks hooks;
    // Each hook reaches the lobby through the dialog's parent, and only a running one.
    auto onLobby = [node](auto step) {
        // Wraps a step into a callback of any signature: a badgeCount call with 3 becomes
        // step(lobby, 3) when the lobby runs, and nothing otherwise. The holder is captured by
        // value, so it lives as long as the hook.
        return [node, step](auto... args) {
            if (LobbyScene* lobby = runningLobbyFor(*node))
                step(*lobby, args...);
        };
    };
    // Shared by the dialogs whose profile updates touch only the resource values. Inventory has
    // its own version below, which refreshes the other HUD profile values too.
    auto profileUpdate = [](LobbyScene& lobby, const CharacterProfile& p) {
        lobby._profile = p;
        lobby.refreshResourceValues();
    };
    switch (kept) {
    case Kept::Activity:
        hooks.badgeCount = onLobby([](LobbyScene& lobby, int32_t n) { lobby._hud->badges().setActivityBadgeCount(n); });
        hooks.giftCodeRedeemed = onLobby([](LobbyScene& lobby) { lobby._hud->badges().refreshMailBadge(); });
        break;
    case Kept::Mail:
        hooks.badgeCount = onLobby([](LobbyScene& lobby, int32_t n) { lobby._hud->badges().setMailBadgeCount(n); });
        hooks.profileUpdated = onLobby(profileUpdate);
        break;
    case Kept::Inventory:
        hooks.profileUpdated = onLobby([](LobbyScene& lobby, const CharacterProfile& p) {
            lobby._profile = p;
            lobby.refreshResourceValues();
            lobby.powerRefresh();
        });
        break;
    case Kept::EquipmentForge:
        hooks.profileUpdated = onLobby(profileUpdate);
        hooks.freeSeconds =
            onLobby([](LobbyScene& lobby, int64_t s) { lobby._hud->badges().setForgeFreeSecondsRemaining(s); });
        break;
    case Kept::Pet:
        hooks.openHandbook = onLobby([](LobbyScene& lobby) { lobby.openPetHandbookDialog(); });
        hooks.openExchange = onLobby([](LobbyScene& lobby) { lobby.openPetExchangeDialog(); });
        break;
    case Kept::PetHandbook:
        hooks.collect = onLobby([](LobbyScene& lobby) { lobby.openBallMachineFromHandbook(); });
        break;
    case Kept::BallMachine:
        hooks.freeSeconds =
            onLobby([](LobbyScene& lobby, int64_t s) { lobby._hud->badges().setBallFreeSecondsRemaining(s); });
        break;
    case Kept::DuckIncubator:
        // The flag must be set before closing, since the incubator's closed step reads it. That
        // step then opens the ball machine with returnToDuckIncubator set, and closing the machine
        // brings the incubator back.
        hooks.openBallMachine = onLobby([](LobbyScene& lobby) {
            lobby._ballMachineAfterDuckIncubator = true;
            lobby.closeDuckIncubatorDialog();
        });
        hooks.profileUpdated = onLobby(profileUpdate);
        break;
    case Kept::Challenge:
        // The lobby that made the dialog, covered or not.
        hooks.badgeCount = [node](int32_t n) {
            if (auto* lobby = *node ? dynamic_cast<LobbyScene*>((*node)->getParent()) : nullptr)
                lobby->_hud->badges().setChallengeBadgeCount(n);
        };
        break;
    case Kept::Chat:
        // The preview exists only while the HUD is built, hence the null test. The chat dialog is
        // looked up at call time and handed on as the source of the line, or null if it has not
        // been stored in its slot yet.
        hooks.latestMessage = onLobby([](LobbyScene& lobby, const std::string& preview) {
            if (!lobby._chatPreview)
                return;
            FeatureDialog* chat = lobby.keptDialog(Kept::Chat);
            lobby._chatPreview->update(preview, chat ? chat->chatPreviewSource() : nullptr,
                                       lobby.latestChatLineOwn());
        });
        // Refuses empty lines and sends only while the link is in the zone.
        hooks.sendMessage = [](const std::string& text) {
            return qarn::network::GameRealtimeService::instance().sendChatMessage(text);
        };
        break;
    // These need no hooks. The pet exchange reports profile changes through the onProfile callback
    // given to presentKept, and the shop gets its state through the creation context and
    // setShopState.
    case Kept::PetFormation:
    case Kept::PetExchange:
    case Kept::Shop:
    case Kept::Count: break;
    }
    return hooks;
}

// Creates the dialog on first use and returns the same one afterwards. On failure the slot stays
// empty, so a later call tries again. Success leaves the dialog on the scene, hidden, paused and
// with its open flag still false; presentKept does the rest.
FeatureDialog* LobbyScene::prepareKept(Kept kept)
{
    KeptSlot& slot = _kept[static_cast<size_t>(kept)];
    if (slot.dialog)
        return slot.dialog;
    auto& session = qarn::network::GameApiClient::instance().session();
    // The shop dialog is built around a known shop state, so before the session has one there is
    // nothing to build. openShopDialog loads the state first for this reason.
    if (kept == Kept::Shop && !session.hasLobbyShop)
        return nullptr;
    auto node = std::make_shared<Node*>(nullptr);
    qarn::lobby::FeatureDialogContext context{_profile};
    context.hooks = keptHooks(kept, node);
    if (kept == Kept::Shop)
        context.shopState = &session.lobbyShop;
    FeatureDialog* dialog = FeatureDialogRegistry::instance().createDialog(entryOf(kept).feature, context);
    if (!dialog || !dialog->dialogNode())
        return nullptr;
    *node = dialog->dialogNode();
    (*node)->setVisible(false);
    addChild(*node, entryOf(kept).z);
    // Must follow addChild: adding a child to a running scene enters it at once, which resumes its
    // timers, actions and listeners. Pausing before that would be undone, and the hidden dialog
    // would take input.
    setDialogActive(dialog, false);
    slot.dialog = dialog;
    return dialog;
}

// The common path of each kept opening. It does not check the busy guards; the launchers do that
// first. `closedStep` runs once the dialog has closed, and `onProfile` for each profile the dialog
// reports while it is open. Both may be empty.
bool LobbyScene::presentKept(Kept kept, ClosedStep closedStep,
                             std::function<void(LobbyScene&, const CharacterProfile&)> onProfile)
{
    FeatureDialog* dialog = prepareKept(kept);
    if (!dialog)
        return false;
    KeptSlot& slot = _kept[static_cast<size_t>(kept)];
    // Set before present, so that a dialog closing itself during present still ends with the flag
    // false. Setting it afterwards would mark a closed dialog as open and block the launchers
    // whose guards look at it.
    slot.open = true;
    // A kept dialog may have been closed while the profile changed, and closed ones are mostly
    // passed over by refreshVisibleDialogsFromProfile, so it is brought up to date at each
    // opening.
    dialog->setProfile(_profile);
    setDialogActive(dialog, true);
    Node* node = dialog->dialogNode();
    FeatureDialogOpening opening;
    // The order matters: the flag is cleared and the node hidden and paused before closedStep
    // runs, because that step may open another dialog at once and its launcher checks the guards.
    // The lobby is taken from the node's parent; if the dialog has left the scene, nothing is
    // done. Under a covering scene the bookkeeping still happens, but closedStep is skipped.
    opening.onClosed = [node, kept, dialog, closedStep](const CharacterProfile* handedBack) {
        // The flag follows the dialog even under a covering scene, or every guard would stay shut.
        auto* owner = dynamic_cast<LobbyScene*>(node->getParent());
        if (!owner)
            return;
        owner->_kept[static_cast<size_t>(kept)].open = false;
        // The lobby showed the node, so the lobby hides it, also when the dialog hid its own
        // content: a guard that asks whether the dialog shows must see it closed.
        node->setVisible(false);
        setDialogActive(dialog, false);
        if (closedStep && owner->isRunning())
            closedStep(*owner, handedBack);
    };
    if (onProfile)
        opening.onProfile = [node, onProfile](const CharacterProfile& p) {
            if (LobbyScene* lobby = runningLobbyFor(node))
                onProfile(*lobby, p);
        };
    node->setVisible(true);
    dialog->present(opening);
    return true;
}

// Only asks the dialog to leave. The open flag is not touched here but in the closed callback from
// presentKept, so keptDialogOpen stays true until the dialog reports that it has closed. Calling
// this for a dialog never built or already closed does nothing.
void LobbyScene::closeKept(Kept kept)
{
    const KeptSlot& slot = _kept[static_cast<size_t>(kept)];
    if (slot.dialog && slot.open)
        slot.dialog->dismiss();
}

void LobbyScene::pauseHiddenDialogs()
{
    for (const KeptSlot& slot : _kept)
        if (slot.dialog && !slot.open)
            setDialogActive(slot.dialog, false);
    // The quest dialog is also kept between openings, but it has its own pointer and flag instead
    // of a slot, so the loop above does not reach it.
    if (_questDialog && !_questDialogOpen)
        pauseHiddenTree(_questDialog);
}

FeatureDialog* LobbyScene::preparePetDialog() { return prepareKept(Kept::Pet); }

FeatureDialog* LobbyScene::preparePetHandbookDialog() { return prepareKept(Kept::PetHandbook); }

FeatureDialog* LobbyScene::preparePetExchangeDialog() { return prepareKept(Kept::PetExchange); }

FeatureDialog* LobbyScene::prepareShopDialog() { return prepareKept(Kept::Shop); }

FeatureDialog* LobbyScene::prepareChatDialog() { return prepareKept(Kept::Chat); }

// The social popup is closed even when the chat is then refused. Walking is stopped only after the
// guards, so a refused tap leaves the character moving.
void LobbyScene::openChatDialog()
{
    closeSocialPopup();
    if (keptDialogOpen(Kept::Chat) || launcherBusy(Launcher::Chat) || featureMissing(keptFeature(Kept::Chat)))
        return;
    stopWalking();
    presentKept(Kept::Chat, nullptr);
}

void LobbyScene::openActivityDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Activity) || featureMissing(keptFeature(Kept::Activity)))
        return;
    // The activity badge is asked for again on closing, and the profile is taken from the store
    // because the closed step ignores the one handed back. The mail dialog follows the same
    // pattern.
    presentKept(Kept::Activity, [](LobbyScene& lobby, const CharacterProfile*) {
        lobby._hud->badges().refreshActivityBadge();
        lobby.storeRefresh();
    });
}

void LobbyScene::openMailDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Mail) || featureMissing(keptFeature(Kept::Mail)))
        return;
    presentKept(Kept::Mail, [](LobbyScene& lobby, const CharacterProfile*) {
        lobby._hud->badges().refreshMailBadge();
        lobby.storeRefresh();
    });
}

void LobbyScene::openInventoryDialog()
{
    if (launcherBusy(Launcher::Inventory) || featureMissing(keptFeature(Kept::Inventory)))
        return;
    presentKept(Kept::Inventory, nullptr);
}

void LobbyScene::openEquipmentForgeDialog()
{
    if (launcherBusy(Launcher::EquipmentForge) || featureMissing(keptFeature(Kept::EquipmentForge)))
        return;
    presentKept(Kept::EquipmentForge, nullptr);
}

void LobbyScene::openPetDialog()
{
    if (launcherBusy(Launcher::Pet) || featureMissing(keptFeature(Kept::Pet)))
        return;
    // Tested before presentKept, so an account without pets gets a notice and no dialog is built
    // or marked open.
    if (_profile.pets.empty()) {
        showNotice(qarn::localization::localVi[qarn::localization::vi::kNoPets]);
        return;
    }
    const bool opened = presentKept(
        Kept::Pet,
        [](LobbyScene& lobby, const CharacterProfile* handedBack) {
            // The dialog may close without handing back a profile. The lobby then keeps the one it
            // has, which the onProfile callback below has kept current, and still redraws the
            // values and the follower pet.
            if (handedBack)
                lobby._profile = *handedBack;
            lobby.refreshResourceValues();
            lobby.refreshFollowerPet();
            lobby.powerRefresh();
            // Ends the hold begun after the opening. It comes after powerRefresh, so the refresh
            // on closing still falls within the hold.
            if (FeatureDialog* pet = lobby.keptDialog(Kept::Pet))
                qarn::ui::PowerChangeNotification::endHold(pet->dialogNode());
            if (lobby._ballMachineAfterPetDialog) {
                // Cleared before the next dialog opens, so the request from the handbook is used
                // once and a later closing of the pet dialog does not open the ball machine again.
                lobby._ballMachineAfterPetDialog = false;
                lobby.openBallMachineDialog(false);
            }
        },
        [](LobbyScene& lobby, const CharacterProfile& p) {
            lobby._profile = p;
            lobby.refreshResourceValues();
            lobby.refreshFollowerPet();
            lobby.powerRefresh();
            if (FeatureDialog* pet = lobby.keptDialog(Kept::Pet))
                qarn::ui::PowerChangeNotification::pulseHold(pet->dialogNode());
        });
    // The hold begins only when the dialog really opened, because its end is in the closed step,
    // which a failed opening never reaches. A true result also guarantees that keptDialog is not
    // null here.
    if (opened)
        qarn::ui::PowerChangeNotification::beginHold(keptDialog(Kept::Pet)->dialogNode());
}

void LobbyScene::openPetHandbookDialog()
{
    if (launcherBusy(Launcher::PetHandbook) || featureMissing(keptFeature(Kept::PetHandbook)))
        return;
    presentKept(Kept::PetHandbook, nullptr);
}

void LobbyScene::openPetExchangeDialog()
{
    if (launcherBusy(Launcher::PetExchange) || featureMissing(keptFeature(Kept::PetExchange)))
        return;
    presentKept(Kept::PetExchange, nullptr, [](LobbyScene& lobby, const CharacterProfile& p) {
        lobby._profile = p;
        lobby.syncProfileFromSession();
    });
}

void LobbyScene::openPetFormationDialog()
{
    if (launcherBusy(Launcher::PetFormation) || featureMissing(keptFeature(Kept::PetFormation)))
        return;
    const bool opened = presentKept(Kept::PetFormation, [](LobbyScene& lobby, const CharacterProfile* handedBack) {
        // The handed-back profile replaces the lobby's unless both carry the same non-empty stamp.
        // With the lobby at "a", a profile stamped "a" is dropped and one stamped "b" is taken.
        // While the lobby's stamp is empty, no comparison is possible and the profile is taken.
        if (handedBack &&
            (lobby._profile.contentStamp.empty() || lobby._profile.contentStamp != handedBack->contentStamp))
            lobby._profile = *handedBack;
        lobby.refreshFollowerPet();
        lobby.powerRefresh();
        if (FeatureDialog* formation = lobby.keptDialog(Kept::PetFormation))
            qarn::ui::PowerChangeNotification::endHold(formation->dialogNode());
    });
    if (opened)
        qarn::ui::PowerChangeNotification::beginHold(keptDialog(Kept::PetFormation)->dialogNode());
}

void LobbyScene::openBallMachineDialog(bool returnToDuckIncubator)
{
    if (launcherBusy(Launcher::BallMachine) || featureMissing(keptFeature(Kept::BallMachine)))
        return;
    // Built ahead of presentKept so that the return flag below is written only when the dialog can
    // open. Otherwise a failed opening would leave the flag behind for a later, unrelated one.
    // presentKept then finds the dialog in its slot.
    if (!prepareKept(Kept::BallMachine))
        return;
    _duckIncubatorAfterBallMachine = returnToDuckIncubator;
    presentKept(
        Kept::BallMachine,
        [](LobbyScene& lobby, const CharacterProfile*) {
            if (lobby._duckIncubatorAfterBallMachine) {
                // Cleared first, because reopening the incubator starts a new round: if the player
                // closes it without asking for the ball machine again, the chain ends there.
                lobby._duckIncubatorAfterBallMachine = false;
                lobby.openDuckIncubatorDialog();
            }
        },
        [](LobbyScene& lobby, const CharacterProfile& p) { lobby._profile = p; });
}

// Together with openBallMachineDialog this forms a two-way hand-over, in which each dialog opens
// the other only from its closed step. The two are never on screen together, and the guards see
// the first one closed before the second is launched.
void LobbyScene::openDuckIncubatorDialog()
{
    if (launcherBusy(Launcher::DuckIncubator) || featureMissing(keptFeature(Kept::DuckIncubator)))
        return;
    presentKept(Kept::DuckIncubator, [](LobbyScene& lobby, const CharacterProfile*) {
        if (lobby._ballMachineAfterDuckIncubator) {
            lobby._ballMachineAfterDuckIncubator = false;
            lobby.openBallMachineDialog(true);
        }
    });
}

void LobbyScene::openChallengeDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Challenge) || featureMissing(keptFeature(Kept::Challenge)))
        return;
    // The store's profile is taken over before the quest badge is refreshed, and both happen only
    // if the lobby is running when the dialog closes.
    presentKept(Kept::Challenge, [](LobbyScene& lobby, const CharacterProfile*) {
        lobby.storeRefresh();
        lobby._hud->badges().refreshQuestBadge();
    });
}

// Chooses by what is open, the pet dialog first. With that open, the ball machine waits for its
// closed step through the flag. With only the profile hub open, it follows after 0.16 s. With
// neither, it opens at once.
void LobbyScene::openBallMachineFromHandbook()
{
    if (keptDialogOpen(Kept::Pet)) {
        _ballMachineAfterPetDialog = true;
        closePetDialog();
        return;
    }
    if (profileDialog()) {
        closeProfileDialog();
        // The hub's closing has no closed step here to continue from, unlike the pet dialog's, so
        // a timer bridges it. The fixed key keeps a single pending opening when the request comes
        // twice, and the launcher checks its guards again when the timer fires.
        scheduleOnce([this](float) { openBallMachineDialog(false); }, kHandbookBallMachineDelay,
                     kHandbookBallMachineKey);
        return;
    }
    openBallMachineDialog(false);
}

void LobbyScene::openDuckIncubatorFromItemSource()
{
    // Must be read before the two closings, because a dialog that closes immediately clears its
    // open flag. Asking afterwards could then report nothing open and skip the delay.
    const bool busy = keptDialogOpen(Kept::Pet) || keptDialogOpen(Kept::Activity);
    if (keptDialogOpen(Kept::Pet))
        closePetDialog();
    if (keptDialogOpen(Kept::Activity))
        closeActivityDialog();
    if (!busy) {
        openDuckIncubatorDialog();
        return;
    }
    // The closing animations end first.
    scheduleOnce([this](float) { openDuckIncubatorDialog(); }, kDuckIncubatorFromItemSourceDelay,
                 kDuckIncubatorFromItemSourceKey);
}

// --- Lobby shop ---

void LobbyScene::openShopDialog()
{
    closeSocialPopup();
    if (launcherBusy(Launcher::Shop))
        return;
    // Without a known state the opening is put off: the loading overlay goes up, the wish to open
    // is recorded, and loadLobbyShop calls this method again once the state has arrived. A tap
    // during a running load joins that request, whose reply also takes the overlay down.
    if (!qarn::network::GameApiClient::instance().session().hasLobbyShop) {
        qarn::ui::setDataLoading(this, kShopLoadingName, true);
        loadLobbyShop(true);
        return;
    }
    if (featureMissing(keptFeature(Kept::Shop)))
        return;
    FeatureDialog* dialog = prepareShopDialog();
    if (!dialog)
        return;
    // The kept dialog may have been built with an earlier state, so the session's current one is
    // handed over at each opening.
    dialog->setShopState(qarn::network::GameApiClient::instance().session().lobbyShop);
    presentKept(Kept::Shop, [](LobbyScene& lobby, const CharacterProfile*) { lobby.storeRefresh(); });
}

void LobbyScene::loadLobbyShop(bool openWhenLoaded)
{
    // The wish to open only adds up: a quiet load followed by a tap turns it to true, and a
    // further quiet call does not take it back. It is recorded before the early returns, so a call
    // made during a running request still counts.
    _openShopWhenLoaded = _openShopWhenLoaded || openWhenLoaded;
    auto& api = qarn::network::GameApiClient::instance();
    // The state is known: feed the dialog (or build it) and open it when someone waits.
    auto deliver = [](LobbyScene& lobby) {
        auto& session = qarn::network::GameApiClient::instance().session();
        if (FeatureDialog* shop = lobby.keptDialog(Kept::Shop))
            shop->setShopState(session.lobbyShop);
        else
            lobby.prepareShopDialog();
        if (lobby._openShopWhenLoaded) {
            // Cleared before opening, so one request leads to one opening even if openShopDialog
            // has to start another load.
            lobby._openShopWhenLoaded = false;
            lobby.openShopDialog();
        }
    };
    if (api.session().hasLobbyShop) {
        deliver(*this);
        return;
    }
    // One request at a time. A second caller needs no reply of its own, since its wish is already
    // recorded above and the running request's reply acts on it.
    if (_lobbyShopLoading)
        return;
    _lobbyShopLoading = true;
    // The reply may come long after the lobby was left, and the callback uses the scene without a
    // null test. It relies on this reference to keep the scene alive until then.
    qarn::memory::SafeRef<LobbyScene> hold(this);
    api.getShopState(
        _profile.accountId, "lobby",
        [hold, deliver](bool ok, const qarn::network::ShopState&, const qarn::network::ApiError& error) {
            LobbyScene* lobby = hold.get();
            // Cleared for success and failure alike and before anything else, so a failed load can
            // be tried again and the overlay does not stay up, even when the lobby is covered.
            lobby->_lobbyShopLoading = false;
            qarn::ui::setDataLoading(lobby, kShopLoadingName, false);
            if (ok) {
                // A covered lobby keeps the pending open for a later load or tap.
                if (lobby->isRunning())
                    deliver(*lobby);
                return;
            }
            // A load nobody waits for fails silently; the error is shown only when the player
            // asked for the shop.
            if (!lobby->_openShopWhenLoaded)
                return;
            // Dropped on failure, or a later quiet load would open the shop without a tap.
            lobby->_openShopWhenLoaded = false;
            if (lobby->isRunning())
                lobby->showNotice(error.displayMessage());
        },
        false);
}

// --- Profiles into the open dialogs ---

void LobbyScene::refreshVisibleDialogsFromProfile()
{
    auto feedChild = [this](const char* name) {
        // Dialogs made for one opening are found by name; only hosted ones take a profile.
        if (auto* dialog = dynamic_cast<FeatureDialog*>(getChildByName(name)))
            dialog->setProfile(_profile);
    };
    // Closed dialogs are skipped because presentKept gives them the current profile when they next
    // open.
    auto feedKept = [this](Kept kept) {
        const KeptSlot& slot = _kept[static_cast<size_t>(kept)];
        if (slot.dialog && slot.open)
            slot.dialog->setProfile(_profile);
    };
    feedChild("arena-dialog");
    feedChild("leaderboard-dialog");
    feedKept(Kept::Activity);
    if (_questDialog && _questDialogOpen)
        _questDialog->setProfile(_profile);
    feedKept(Kept::BallMachine);
    // Chat is the exception and gets the profile while closed too, since the kept dialog also
    // serves as the source of the HUD's chat preview.
    if (FeatureDialog* chat = keptDialog(Kept::Chat))
        chat->setProfile(_profile);
    for (Kept kept : {Kept::DuckIncubator, Kept::EquipmentForge, Kept::Inventory, Kept::Pet, Kept::PetHandbook,
                      Kept::PetExchange, Kept::PetFormation, Kept::Mail, Kept::Shop, Kept::Challenge})
        feedKept(kept);
    // The guardian dialog is made for one opening and found by name like those above, but is fed
    // only while its flag says it is open.
    if (_guardianDialogOpen)
        feedChild(kGuardianDialogName);
}

// --- Keys ---

bool LobbyScene::actOnInput(qarn::lobby::LobbyInputAction action)
{
    using qarn::lobby::LobbyInputAction;
    // The result tells the input code whether the action was used up. The closing actions return
    // true even when there was nothing to close, since closeKept and the null tests make that
    // harmless.
    switch (action) {
    case LobbyInputAction::CloseSocialPopup: closeSocialPopup(); return true;
    case LobbyInputAction::CloseMailDialog: closeMailDialog(); return true;
    case LobbyInputAction::CloseActivityDialog: closeActivityDialog(); return true;
    case LobbyInputAction::CloseDuckIncubatorDialog: closeDuckIncubatorDialog(); return true;
    case LobbyInputAction::CloseEquipmentForgeDialog: closeEquipmentForgeDialog(); return true;
    case LobbyInputAction::ClosePetExchangeDialog: closePetExchangeDialog(); return true;
    case LobbyInputAction::ClosePetHandbookDialog: closePetHandbookDialog(); return true;
    case LobbyInputAction::CloseBallMachineDialog: closeBallMachineDialog(); return true;
    case LobbyInputAction::CloseChallengeDialog: closeKept(Kept::Challenge); return true;
    case LobbyInputAction::CloseInventoryDialog: closeInventoryDialog(); return true;
    case LobbyInputAction::ClosePetDialog: closePetDialog(); return true;
    case LobbyInputAction::ClosePetFormationDialog: closePetFormationDialog(); return true;
    case LobbyInputAction::CloseShopDialog: closeShopDialog(); return true;
    case LobbyInputAction::CloseProfileDialog: closeProfileDialog(); return true;
    case LobbyInputAction::DismissQuestDialog:
        if (_questDialog && _questDialogOpen)
            _questDialog->dismiss();
        return true;
    case LobbyInputAction::CloseLogoutConfirm:
        if (_profileHub)
            _profileHub->closeLogoutConfirm();
        return true;
    case LobbyInputAction::OpenLogoutConfirm:
        if (_profileHub)
            _profileHub->openLogoutConfirm();
        return true;
    case LobbyInputAction::CloseChatDialog: closeChatDialog(); return true;
    case LobbyInputAction::DismissInventoryOverlay: {
        FeatureDialog* inventory = keptDialog(Kept::Inventory);
        // The one case whose answer depends on the outcome: false when the inventory was never
        // built or had no overlay to dismiss, so the caller can go on to something else.
        return inventory != nullptr && inventory->dismissTopOverlay();
    }
    }
    return false;
}

// --- Profile hub and settings ---

void LobbyScene::wireProfileHub()
{
    // The callbacks capture `this` directly, which holds because the lobby owns the hub through
    // _profileHub. The action scope is copied as a pointer here, so it must be set before this
    // method runs.
    qarn::lobby::ProfileDialog::Options options;
    options.scene = this;
    // Hands out the address of the lobby's own profile, so the hub reads the current values at
    // each call and not a copy from the time of wiring.
    options.profile = [this] { return &_profile; };
    options.displayName = [this] { return _playerDisplayName; };
    options.otherDialogOpen = [this] {
        for (Kept kept :
             {Kept::Activity, Kept::Chat, Kept::Mail, Kept::BallMachine, Kept::DuckIncubator, Kept::EquipmentForge,
              Kept::PetHandbook, Kept::Inventory, Kept::Pet, Kept::PetFormation, Kept::Shop, Kept::Challenge})
            if (keptDialogOpen(kept))
                return true;
        return false;
    };
    options.closeSocialPopup = [this] { closeSocialPopup(); };
    options.actionScope = _actionScope;
    options.otherPlayersHidden = [this] { return _otherPlayersHidden; };
    options.setOtherPlayersHidden = [this](bool hidden, bool notify) { setOtherPlayersHidden(hidden, notify); };
    options.openSettingDialog = [this](std::function<void()> onChanged) { openSettingDialog(std::move(onChanged)); };
    options.closeSettingDialog = [this] { closeSettingDialog(); };
    options.openPetHandbook = [this] { openPetHandbookDialog(); };
    options.createAppearanceDialog = [this]() -> qarn::ui::BaseDialog* {
        return qarn::character::CharacterTransformationDialog::create(_profile);
    };
    // The VIP screen is a feature's; the profile screen opens it anew each time.
    if (qarn::lobby::FeatureDialogRegistry::instance().hasDialog(qarn::lobby::feature::kVip))
        options.createVipDialog = [this]() -> qarn::ui::BaseDialog* {
            // The registry is asked just once, when the hub is wired, so the VIP feature must be
            // registered by then. The dialog itself is created at each request, with the profile
            // of that moment.
            qarn::lobby::FeatureDialogContext context{_profile};
            qarn::lobby::FeatureDialog* vip =
                qarn::lobby::FeatureDialogRegistry::instance().createDialog(qarn::lobby::feature::kVip, context);
            // Gives null both when the factory made nothing and when the dialog's node is not a
            // BaseDialog, which is the type the hub expects.
            return vip != nullptr ? dynamic_cast<qarn::ui::BaseDialog*>(vip->dialogNode()) : nullptr;
        };
    options.renamed = [this](const CharacterProfile& renamed) {
        // The profile and the display name are stored first, as each refresh below reads them. An
        // empty name falls back to the localized default for the name over the character and the
        // chat preview, while the profile itself keeps the empty name.
        _profile = renamed;
        _playerDisplayName = renamed.name.empty()
            ? qarn::localization::localVi[qarn::localization::vi::kDefaultPlayerName]
            : renamed.name;
        refreshVisibleDialogsFromProfile();
        _worldView->character().updateNamePresentation(_playerDisplayName);
        refreshHudProfileValues();
        if (_chatPreview)
            _chatPreview->setOwnDisplayName(_playerDisplayName);
    };
    _profileHub = std::make_unique<qarn::lobby::ProfileDialog>(std::move(options));
}

// Null before the hub is wired as well as while it is closed. openDialogs relies on this as the
// hub's open state.
Node* LobbyScene::profileDialog() const { return _profileHub ? _profileHub->profileDialog() : nullptr; }

void LobbyScene::openProfileDialog()
{
    if (_profileHub)
        _profileHub->openProfileDialog();
}

void LobbyScene::closeProfileDialog()
{
    if (_profileHub)
        _profileHub->closeProfileDialog(nullptr);
}

void LobbyScene::openSettingDialog(std::function<void()> onChanged)
{
    // One settings dialog at a time. A second call is dropped together with its `onChanged`, so
    // the callback of the first opening stays in use.
    if (_settingDialog)
        return;
    auto* dialog = qarn::gameplay::setting::SettingDialog::create(std::move(onChanged));
    if (!dialog)
        return;
    // The dialog can report its closing after the lobby has gone. The weak reference then fails to
    // lock and the callback does nothing.
    const std::weak_ptr<LobbyScene*> self = _self;
    // However it closes (its own button, a tap outside, the hub), the reference goes with it.
    dialog->setClosedCallback([self](qarn::gameplay::setting::SettingDialog* closed) {
        const std::shared_ptr<LobbyScene*> lobby = self.lock();
        // The comparison protects a newer dialog. If A is closing and B has been opened meanwhile,
        // A's late callback finds B in _settingDialog and leaves it there.
        if (lobby && *lobby && (*lobby)->_settingDialog == closed)
            (*lobby)->_settingDialog = nullptr;
    });
    _settingDialog = dialog;
    addChild(dialog, kSettingDialogZ);
}

void LobbyScene::closeSettingDialog()
{
    if (!_settingDialog)
        return;
    // The member is emptied before dismiss, so the settings can be opened again while the old
    // dialog is still leaving, and a closed callback that runs within dismiss finds nothing left
    // to clear.
    qarn::gameplay::setting::SettingDialog* dialog = _settingDialog;
    _settingDialog = nullptr;
    dialog->dismiss();
}
