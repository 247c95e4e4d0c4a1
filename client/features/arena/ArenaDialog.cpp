// The arena dialog's data and behaviour: profile changes, the state requests and their replies,
// the timers, honor claims, fights and replays, inspections and the sub-dialogs.
#include "features/arena/ArenaDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerTouch.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleLoadingScene.h"
#include "core/SafeRef.h"
#include "features/arena/ArenaChallengeDialog.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaLeaderboardDialog.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/arena/ArenaRulesDialog.h"
#include "features/shop/ShopDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/AvatarView.h"
#include "ui/GameNotification.h"
#include "ui/UpgradeRevealEffect.h"
#include "ui/UIScrollView.h"
#include "ui/WaitingOverlays.h"

namespace qarn::arena {

namespace {

using localization::localVi;
namespace vi = localization::vi;

constexpr const char* kCharacterDialogName = "arena-character-dialog";
constexpr const char* kWaitingAnimation = "/assets/ani/5801.bin";
// Character ids the server gives its own entrants run down to -20; below that, and 0, no one.
constexpr int64_t kLowestCharacterId = -20;

// -20 and 17 pass; 0 and -21 do not. Fights and inspections are refused for the latter before a
// request is sent.
bool knownCharacter(int64_t id) { return id != 0 && id >= kLowestCharacterId; }

std::string builtInAvatar(bool female) { return ui::AvatarView::defaultPath(female, ui::AvatarStyle::Standard); }

// An empty icon falls back to the built-in avatar, where any gender text other than "female"
// selects the other picture.
ArenaPlayerViewData toPlayerView(const network::ArenaPlayer& player)
{
    ArenaPlayerViewData v(player.rank, player.name, player.level, player.power,
                          player.iconUrl.empty() ? builtInAvatar(player.gender == "female") : player.iconUrl);
    v.characterId = player.characterId;
    v.gender = player.gender;
    return v;
}

// Compares identity and looks only. Level, power and rank are left out, so a profile that merely
// gained some of these does not make setProfile throw away the loaded arena state.
bool characterChanged(const network::CharacterProfile& a, const network::CharacterProfile& b)
{
    return a.id != b.id || a.accountId != b.accountId || a.name != b.name || a.armatureId != b.armatureId ||
        a.iconUrl != b.iconUrl;
}

// The waiting animation, preloaded or materialized from the downloaded then the bootstrap store.
animation::BinAnimationPlayer* waitingAnimation()
{
    std::string error;
    if (auto* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(kWaitingAnimation, &error))
        return player;
    assets::MaterializedAsset asset;
    // The second store is tried only when the first fails. Null comes back when neither has the
    // animation, and beginBattleLoading then refuses to start.
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(kWaitingAnimation, &asset, &error) &&
        !assets::BootstrapAssetManager::instance().materializeByLogicalPath(kWaitingAnimation, &asset, &error))
        return nullptr;
    return animation::BinAnimationPlayer::create(asset, &error);
}

} // namespace

ArenaDialog* ArenaDialog::create(const std::string& genderText)
{
    auto* dialog = new (std::nothrow) ArenaDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(genderText));
}

ArenaDialog::~ArenaDialog() = default;

// Starts with preview data so that setupUi has something to draw before a profile is set. Success
// depends on _uiReady.
bool ArenaDialog::initialize(const std::string& genderText)
{
    if (!BaseDialog::init())
        return false;
    // Tied to this node by scene graph priority, so the listener goes away with the dialog. The
    // event is ignored off the scene, where onEnter will refresh anyway.
    _changedListener = cocos2d::EventListenerCustom::create(kChangedEvent, [this](cocos2d::EventCustom*) {
        if (isRunning() && !_closing && !_battleLoading)
            refreshState();
    });
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_changedListener, this);
    setName(kNodeName);
    _view = previewData(genderText);
    setupUi();
    return _uiReady;
}

// A different character replaces the whole view with one built from the profile alone and marks
// the state as not loaded, so opponents of the previous character disappear at once. For the same
// character just the stored profile changes. An open honor shop is told in both cases.
void ArenaDialog::setProfile(const network::CharacterProfile& profile)
{
    if (_closing)
        return;
    const bool changed = characterChanged(_profile, profile);
    _profile = profile;
    if (changed) {
        _stateLoaded = false;
        ArenaViewData v;
        v.ownRank = std::max(0, profile.arenaRank);
        v.gender = profile.gender;
        v.ownPlayer = ArenaPlayerViewData(v.ownRank, profile.name, profile.level, profile.power,
                                          ui::AvatarView::pathFor(profile, ui::AvatarStyle::Standard));
        v.ownPlayer.characterId = profile.id;
        v.ownPlayer.gender = profile.female() ? "female" : "male";
        _view = v;
        if (_arenaContent)
            render();
        if (isRunning())
            refreshState();
    }
    if (auto* honorShop = dynamic_cast<shop::ShopDialog*>(getChildByName(kHonorShopName)))
        honorShop->setProfile(_profile);
}

// Runs at the first showing and again on each return from a battle scene, so the state is
// requested anew both times. Without an account the preview stays, with no timers and no requests.
void ArenaDialog::onEnter()
{
    BaseDialog::onEnter();
    if (_profile.accountId <= 0)
        return;
    // Preview opponents and leaders are removed before the first reply, so they cannot be tapped
    // as if they were real.
    if (!_stateLoaded) {
        _view.opponents.clear();
        _view.leaders.clear();
        _view.podium = {};
        render();
    }
    _stateLoading = false;
    _inspecting = false;
    refreshState();
    schedule([this](float) { countdownTick(); }, kCountdownSeconds, kCountdownKey);
    schedule([this](float) { refreshTick(); }, kRefreshSeconds, kRefreshKey);
}

void ArenaDialog::onExit()
{
    // A battle not yet opened is given up: a return to the lobby must not open it later.
    unschedule(kOpenBattleKey);
    cancelBattleLoading();
    // Makes a reply still on its way stale: a request sent with serial 4 finds 5 on arrival and is
    // dropped by applyState. That is why _stateLoading can be cleared here without waiting for it.
    ++_stateSerial;
    _stateLoading = false;
    _refreshQueued = false;
    setLoading(kStateLoading, false);
    setLoading(kInspectionLoading, false);
    BaseDialog::onExit();
}

// Refused while a battle is loading, since the scheduled opening of the battle belongs to this
// dialog.
void ArenaDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing || _battleLoading)
        return;
    _closing = true;
    stopListScroll();
    _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

// Finds sub-dialogs by child name. The show methods use it to keep to one sub-dialog at a time and
// refreshTick to pause, so a new sub-dialog has to be listed here.
bool ArenaDialog::hasOpenOverlay() const
{
    for (const char* name : {kCharacterDialogName, ArenaRulesDialog::kNodeName, ArenaLeaderboardDialog::kNodeName,
                             ArenaReportsDialog::kNodeName, ArenaChallengeDialog::kNodeName, kHonorShopName}) {
        if (getChildByName(name))
            return true;
    }
    return false;
}

void ArenaDialog::toast(const std::string& text) { ui::GameNotification::show(this, text); }

void ArenaDialog::stopListScroll()
{
    if (_opponentList)
        _opponentList->stopAutoScroll();
}

// --- State ---

void ArenaDialog::refreshState()
{
    // Allows one state request at a time. Calls made during a request set one flag, so three of
    // them lead to a single follow-up once the reply is applied.
    if (_closing || _battleLoading || _profile.accountId <= 0)
        return;
    if (_stateLoading) {
        _refreshQueued = true;
        return;
    }
    _stateLoading = true;
    // The waiting overlay is for the first load; later refreshes happen behind the list already
    // shown.
    if (!_stateLoaded)
        setLoading(kStateLoading, true);
    const uint64_t serial = ++_stateSerial;
    memory::SafeRef<ArenaDialog> self(this);
    network::GameApiClient::instance().getArenaState(
        _profile.accountId, [self, serial](bool ok, const network::ArenaState& state, const network::ApiError& error) {
            self->applyState(serial, ok, state, ok ? std::string() : error.displayMessage());
        });
}

void ArenaDialog::applyState(uint64_t serial, bool ok, const network::ArenaState& state,
                             const std::string& errorText)
{
    // The serial is tested before _stateLoading is touched, because a stale reply must not clear
    // the flag of a newer request.
    if (_closing || serial != _stateSerial)
        return;
    _stateLoading = false;
    setLoading(kStateLoading, false);
    // A failed refresh keeps the view, offer and revision that were there before.
    if (!ok) {
        if (isRunning())
            toast(errorText);
        return;
    }
    ArenaViewData v;
    v.gender = _profile.gender;
    v.ownPlayer = toPlayerView(state.ownPlayer);
    v.ownRank = state.ownPlayer.rank;
    for (const network::ArenaPlayer& leader : state.leaders) {
        v.leaders.push_back(toPlayerView(leader));
        // Ranks 1 to 3 fill podium indexes 0 to 2, so rank 2 goes to podium[1]. The test also
        // keeps a rank of 0 or below from indexing outside the array; such a leader is still
        // listed.
        if (leader.rank >= 1 && leader.rank <= 3)
            v.podium[static_cast<size_t>(leader.rank - 1)] = v.leaders.back();
    }
    for (const network::ArenaPlayer& opponent : state.opponents)
        v.opponents.push_back(toPlayerView(opponent));
    v.honor = state.honor;
    v.honorCap = state.honorCap;
    v.honorPerPeriod = state.honorPerPeriod;
    v.remainingSeconds = state.remainingSeconds;
    v.honorClaimable = state.honor > 0;
    // Both are sent back to the server later: the offer id with a fight, the revision with an
    // honor claim.
    _offerId = state.offerId;
    _revision = state.revision;
    _stateLoaded = true;

    // Read before setViewData, which replaces _view and may rebuild the list. An empty old list
    // has no position worth keeping.
    const bool keepOffset = _opponentList && !_view.opponents.empty();
    const cocos2d::Vec2 saved = _opponentList ? _opponentList->getInnerContainerPosition() : cocos2d::Vec2::ZERO;
    setViewData(v);
    if (keepOffset && _opponentList) {
        // The inner container's y runs from view height minus content height up to 0. With a 400
        // high list and 1000 of content the lowest is -600, so a saved -700 becomes -600 and -250
        // stays. Content shorter than the list gives 0.
        const float lowest = std::min(0.f, _opponentList->getContentSize().height -
                                               _opponentList->getInnerContainerSize().height);
        _opponentList->setInnerContainerPosition(cocos2d::Vec2(0, std::max(lowest, std::min(0.f, saved.y))));
    }
    // Handled last, when the flag is down and the new view is in place; refreshState would only
    // queue itself again while _stateLoading was set.
    if (_refreshQueued) {
        _refreshQueued = false;
        refreshState();
    }
}

void ArenaDialog::setViewData(const ArenaViewData& view)
{
    if (_closing)
        return;
    // Compared while _view still holds the old data. When both look the same, the nodes are kept
    // and just the data is swapped, which spares a rebuild on routine refreshes.
    const bool keep = _arenaContent && _arenaContent->getChildrenCount() > 0 && samePresentation(_view, view);
    _view = view;
    if (!keep && _arenaContent)
        render();
}

// For changes made directly in _view, which setViewData could not detect by comparison.
// _opponentList is read again after render, as the list may have been rebuilt, and the offset is
// clamped as in applyState.
void ArenaDialog::renderKeepingOffset()
{
    const bool keepOffset = _opponentList != nullptr;
    const cocos2d::Vec2 saved = keepOffset ? _opponentList->getInnerContainerPosition() : cocos2d::Vec2::ZERO;
    render();
    if (keepOffset && _opponentList) {
        const float lowest = std::min(0.f, _opponentList->getContentSize().height -
                                               _opponentList->getInnerContainerSize().height);
        _opponentList->setInnerContainerPosition(cocos2d::Vec2(0, std::max(lowest, std::min(0.f, saved.y))));
    }
}

void ArenaDialog::countdownTick()
{
    if (_closing || _battleLoading)
        return;
    // Taken before the decrement, so it is true on the one tick that goes from 1 to 0. At 0 the
    // counter stays put and sends no further requests.
    const bool periodEnds = _view.remainingSeconds == 1;
    if (_view.remainingSeconds > 0)
        --_view.remainingSeconds;
    if (_arenaContent) {
        if (auto* label = dynamic_cast<cocos2d::Label*>(_arenaContent->getChildByName("arena-honor-countdown"))) {
            // Just this label is rewritten, not the whole view. 125 seconds are formatted as 2 and
            // 5.
            const long long s = std::max<int64_t>(0, _view.remainingSeconds);
            label->setString(localization::formatText(localVi[vi::kArenaCountdownFormat], s / 60, s % 60));
        }
    }
    // The end of a period is where honor may have grown, so the new amount is fetched unless the
    // cap is already reached.
    if (periodEnds && _view.honor < _view.honorCap)
        refreshState();
}

void ArenaDialog::refreshTick()
{
    // The timed refresh pauses under an open sub-dialog. The change event and the end of a
    // countdown call refreshState directly and are not held back by this.
    if (hasOpenOverlay() || _battleLoading)
        return;
    refreshState();
}

// --- Honor ---

void ArenaDialog::claimHonor()
{
    // _claiming blocks a second claim while one is on its way. A revision of 0 or below means
    // there is no loaded state to claim against.
    if (_claiming || _battleLoading || _closing || !_view.honorClaimable || _revision <= 0)
        return;
    _claiming = true;
    if (_claimButton)
        _claimButton->setEnabled(false);
    memory::SafeRef<ArenaDialog> self(this);
    network::GameApiClient::instance().claimArenaHonor(
        _profile.accountId, _revision,
        [self](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            ArenaDialog* dialog = self.get();
            if (dialog->_closing)
                return;
            dialog->_claiming = false;
            if (ok) {
                dialog->setProfile(profile);
                // A state request sent before the claim may still report the old honor. Raising
                // the serial drops its reply, and clearing the flags lets the refreshState at the
                // end send a new request at once instead of queueing.
                ++dialog->_stateSerial;
                dialog->_stateLoading = false;
                dialog->_refreshQueued = false;
                dialog->setLoading(kStateLoading, false);
                // Shown as zero right away, without waiting for the refreshed state.
                dialog->_view.honor = 0;
                dialog->_view.honorClaimable = false;
                dialog->renderKeepingOffset();
                if (dialog->isRunning())
                    ui::showUpgradeResultNotification(dialog, localVi[vi::kArenaHonorClaimed], 0.75f);
            } else {
                if (dialog->_claimButton)
                    dialog->_claimButton->setEnabled(dialog->_view.honorClaimable);
                if (dialog->isRunning())
                    dialog->toast(error.displayMessage());
            }
            dialog->refreshState();
        });
}

// --- Fights and replays ---

void ArenaDialog::showChallenge(const ArenaPlayerViewData& opponent)
{
    // Opens the confirmation and starts no fight itself. The scroll is stopped so that the list
    // does not go on gliding behind the dialog.
    if (_closing || hasOpenOverlay())
        return;
    stopListScroll();
    ArenaChallengeDialog* challenge = ArenaChallengeDialog::create(opponent, std::string());
    if (!challenge) {
        toast(localVi[vi::kArenaImagesMissing]);
        return;
    }
    // The opponent is captured by value because a refresh can replace _view.opponents while the
    // confirmation is open.
    challenge->setFightCallback([this, opponent] {
        if (isRunning() && !_closing)
            startBattle(opponent);
    });
    challenge->show(this, 110);
}

void ArenaDialog::startBattle(const ArenaPlayerViewData& opponent)
{
    // beginBattleLoading comes last because it has effects: it puts up the loading layer, which a
    // failed id or offer test would leave standing. There is no overlay test here, as the
    // challenge dialog that calls this is itself an open overlay.
    if (!knownCharacter(opponent.characterId) || _offerId.empty() || !beginBattleLoading())
        return;
    memory::SafeRef<ArenaDialog> self(this);
    network::GameApiClient::instance().startArenaBattle(
        _profile.accountId, opponent.characterId, _offerId,
        [self, opponent](bool ok, const network::BattleRoom& room, const network::ApiError& error) {
            ArenaDialog* dialog = self.get();
            // Off the scene, or given up meanwhile: the room is not opened.
            if (dialog->_closing || !dialog->_battleLoading || !dialog->isRunning()) {
                dialog->cancelBattleLoading();
                return;
            }
            if (ok) {
                dialog->finishBattleLoading(room, false, false, opponent.gender, opponent.avatar);
                return;
            }
            // Must precede refreshState, which returns at once while _battleLoading is set. The
            // refresh brings the current opponents and offer id for the next try.
            dialog->cancelBattleLoading();
            dialog->toast(error.displayMessage());
            dialog->refreshState();
        });
}

// Shares the loading layer with real fights but needs no offer. The reports dialog stays open
// beneath it.
void ArenaDialog::replayBattle(const std::string& battleId)
{
    if (battleId.empty() || !beginBattleLoading())
        return;
    memory::SafeRef<ArenaDialog> self(this);
    network::GameApiClient::instance().getArenaReplay(
        _profile.accountId, battleId,
        [self](bool ok, const network::ArenaReplay& replay, const network::ApiError& error) {
            ArenaDialog* dialog = self.get();
            if (dialog->_closing)
                return;
            if (ok) {
                // The report's role tells which side the player had, so a replay of a defended
                // fight is passed on as watched by the defender.
                dialog->finishBattleLoading(replay.room, true, replay.report.role == "Defender",
                                            replay.report.opponentGender, replay.report.opponentIconUrl);
                return;
            }
            dialog->cancelBattleLoading();
            dialog->toast(error.displayMessage());
        });
}

bool ArenaDialog::beginBattleLoading()
{
    if (_battleLoading || _closing)
        return false;
    // Fetched before anything changes, so a missing animation leaves neither the flag nor a layer
    // behind.
    animation::BinAnimationPlayer* player = waitingAnimation();
    if (!player) {
        toast(localVi[vi::kArenaImagesMissing]);
        return false;
    }
    _battleLoading = true;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    auto* layer = cocos2d::LayerColor::create(cocos2d::Color4B(4, 12, 24, 185), visible.width, visible.height);
    layer->setName(kBattleLoading);
    auto* swallow = cocos2d::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Claiming each touch keeps taps from reaching the dialogs below while the battle loads.
    swallow->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, layer);
    player->setDisplaySize(cocos2d::Size(176, 176));
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setPosition(cocos2d::Vec2(visible.width / 2, visible.height / 2));
    player->setLoop(true);
    layer->addChild(player);
    // Above the sub-dialogs, which use 100 and 110, so an open challenge or report list is covered
    // too.
    addChild(layer, 500);
    stopListScroll();
    return true;
}

// Does no harm when nothing is loading. It serves failures, onExit and the successful opening
// alike, so the layer and the flag go together.
void ArenaDialog::cancelBattleLoading()
{
    if (cocos2d::Node* layer = getChildByName(kBattleLoading))
        layer->removeFromParent();
    _battleLoading = false;
}

// Common end of fights and replays: builds the scene, passes it the opponent's looks and opens it
// after a short delay, during which the loading layer stays up.
void ArenaDialog::finishBattleLoading(const network::BattleRoom& room, bool replay, bool watchedAsDefender,
                                      const std::string& opponentGender, const std::string& opponentAvatar)
{
    memory::SafeRef<ArenaDialog> self(this);
    battle::BattleLoadingScene* scene =
        battle::BattleLoadingScene::createArena(room, _profile, replay, watchedAsDefender, [self, replay] {
            self->finishBattleReturn(replay);
        });
    if (!scene) {
        cancelBattleLoading();
        toast(localVi[vi::kArenaImagesMissing]);
        return;
    }
    scene->setArenaOpponentGender(opponentGender);
    scene->setArenaOpponentAvatar(opponentAvatar);
    // The callback holds the scene until the director does.
    memory::SafeRef<cocos2d::Scene> held(scene);
    // Scheduled under a key so that onExit can withdraw it. Once pushScene has run, the director
    // retains the scene and the reference held by this callback may go.
    scheduleOnce(
        [this, held](float) {
            cancelBattleLoading();
            cocos2d::Director::getInstance()->pushScene(held.get());
        },
        kOpenBattleSeconds, kOpenBattleKey);
}

void ArenaDialog::finishBattleReturn(bool replay)
{
    // The session's profile is stored directly, without the comparison and redraw of setProfile;
    // the state itself is requested again by onEnter.
    _profile = network::GameApiClient::instance().session().profile;
    // After a real fight the confirmation has served its purpose. After a replay there is none to
    // remove, and the reports list is left open for another choice.
    if (!replay) {
        if (cocos2d::Node* challenge = getChildByName(ArenaChallengeDialog::kNodeName))
            challenge->removeFromParent();
    }
}

// --- Reports ---

void ArenaDialog::showReports()
{
    if (_closing || hasOpenOverlay() || _inspecting || _battleLoading)
        return;
    // With an account the dialog opens empty in its loading state and is filled by the reply;
    // without one it shows the preview reports and sends nothing.
    const bool live = _profile.accountId > 0;
    ArenaReportsDialog* reports = ArenaReportsDialog::create(live ? std::vector<ArenaReportViewData>() : _view.reports);
    if (!reports) {
        toast(localVi[vi::kArenaImagesMissing]);
        return;
    }
    // The owner is looked up through the parent at the moment of the tap, so a list already
    // detached from the arena dialog starts no replay.
    reports->setReplayCallback([reports](const std::string& battleId) {
        auto* owner = dynamic_cast<ArenaDialog*>(reports->getParent());
        if (owner && owner->isRunning() && !owner->_closing)
            owner->replayBattle(battleId);
    });
    if (!live) {
        reports->show(this, 110);
        return;
    }
    reports->setLoading();
    reports->show(this, 110);
    memory::SafeRef<ArenaDialog> self(this);
    // Both dialogs are held because either may be closed before the reply. The checks below then
    // drop a reply for a list that no longer takes data or has left this dialog.
    memory::SafeRef<ArenaReportsDialog> list(reports);
    network::GameApiClient::instance().getArenaReports(
        _profile.accountId,
        [self, list](bool ok, const std::vector<network::ArenaReport>& received, const network::ApiError& error) {
            ArenaDialog* dialog = self.get();
            if (dialog->_closing || !dialog->isRunning() || !list->acceptsData() || list->getParent() != dialog)
                return;
            if (!ok) {
                list->setLoadError(error.displayMessage());
                return;
            }
            dialog->_view.reports.clear();
            for (const network::ArenaReport& report : received) {
                // "Win" sets the first argument and "Draw" the draw flag; any other outcome leaves
                // both false.
                ArenaReportViewData v(report.outcome == "Win", report.opponentName,
                                      report.opponentIconUrl.empty() ? builtInAvatar(report.opponentGender == "female")
                                                                     : report.opponentIconUrl);
                v.draw = report.outcome == "Draw";
                v.battleId = report.battleId;
                v.replayAvailable = report.replayAvailable;
                dialog->_view.reports.push_back(std::move(v));
            }
            list->setReports(dialog->_view.reports);
        });
}

// --- Inspection ---

void ArenaDialog::showCharacter(const ArenaPlayerViewData& player)
{
    // One inspection at a time, and not for an id that knownCharacter rejects. The sub-dialog is
    // created when the reply arrives, not here.
    if (_closing || hasOpenOverlay() || _battleLoading || _inspecting || !knownCharacter(player.characterId))
        return;
    _inspecting = true;
    setLoading(kInspectionLoading, true);
    memory::SafeRef<ArenaDialog> self(this);
    network::GameApiClient::instance().inspectCharacter(
        player.characterId,
        [self](bool ok, const network::CharacterInspection& inspection, const network::ApiError& error) {
            ArenaDialog* dialog = self.get();
            // Cleared ahead of the checks, so that no early return leaves inspections blocked or
            // the waiting overlay up.
            dialog->_inspecting = false;
            dialog->setLoading(kInspectionLoading, false);
            if (dialog->_closing || !dialog->isRunning())
                return;
            if (!ok) {
                dialog->toast(error.displayMessage());
                return;
            }
            // Tested again because another sub-dialog may have been opened while the request was
            // running; the card is then dropped.
            if (dialog->hasOpenOverlay())
                return;
            if (auto* card = ArenaCharacterDialog::create(ArenaCharacterDialog::fromInspection(inspection)))
                card->show(dialog, 100);
        },
        true);
}

// --- Other sub-dialogs ---

void ArenaDialog::showLeaderboard()
{
    if (_closing || hasOpenOverlay())
        return;
    // The own entry is a copy that takes the view's ownRank. The leaders come from the last
    // applied state, so no request is needed.
    ArenaPlayerViewData own = _view.ownPlayer;
    own.rank = _view.ownRank;
    ArenaLeaderboardDialog* board = ArenaLeaderboardDialog::create(own, _view.leaders);
    if (!board) {
        toast(localVi[vi::kArenaImagesMissing]);
        return;
    }
    board->show(this, 110);
}

void ArenaDialog::showHonorShop()
{
    if (_closing || hasOpenOverlay())
        return;
    shop::ShopDialog* honorShop = shop::ShopDialog::create(_profile, shop::ShopType::Arena, nullptr);
    if (!honorShop)
        return;
    if (_opponentList)
        _opponentList->stopAutoScroll();
    // The shop is not shown through the arena's own sub-dialog calls, so it gets its name here;
    // hasOpenOverlay and setProfile find it by that name.
    honorShop->setName(kHonorShopName);
    addChild(honorShop, 110);
    // The shop may still touch itself after its callback: it lives to the end of the frame.
    honorShop->present([honorShop] {
        honorShop->retain();
        honorShop->removeFromParent();
        honorShop->autorelease();
    });
    // The shop is presented first and filled by the reply; without an account there is nothing to
    // request.
    if (_profile.accountId > 0)
        honorShop->requestShopState();
}

void ArenaDialog::showRules()
{
    if (_closing || hasOpenOverlay())
        return;
    if (ArenaRulesDialog* rules = ArenaRulesDialog::create())
        rules->show(this, 100);
}

} // namespace qarn::arena
