/*
 * Runs the flows that start at another player's row, each as a chain of requests whose replies
 * carry the host, the session and the row along. A duel goes from `duel` through repeated `poll`
 * calls to `play`, which pushes the battle scene; a replay chosen in the reports dialog goes to
 * `play` directly. The named waiting nodes on the host double as locks: while one is there, the
 * same flow does not start again. Replies hold the host through a handle and test that it still
 * runs before they touch it.
 */
#include "features/social/FriendActions.h"

#include <map>

#include <rapidjson/document.h>

#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "battle/BattleLoadingScene.h"
#include "core/SafeRef.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendSession.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/ContextActionMenu.h"
#include "ui/GameNotification.h"
#include "ui/WaitingOverlays.h"

namespace qarn::social {

namespace vi = localization::vi;

namespace {

using HostRef = memory::SafeRef<cocos2d::Node>;

// At most 20 duel reports, as the friends rules keep: each is a row of the reports dialog.
constexpr std::size_t kFriendReportsShown = 20;

void toast(cocos2d::Node* host, const std::string& text)
{
    ui::GameNotification::show(host, text, ui::GameNotification::Options(0, 2.6f, 0));
}

// The handle keeps the node itself valid, not its place on the stage, so a reply tests both.
bool running(const HostRef& host) { return host.get() && host->isRunning(); }

// Asks for the "state" without a target, a text or a completion callback.
void refresh(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session)
{
    session->run(host, "state", 0, std::string(), 0, 1, nullptr);
}

// The room's failure ends the duel; its final status plays it; anything else is polled again.
bool finalStatus(const std::string& status) { return status == "completed" || status == "settled"; }
bool failedStatus(const std::string& status) { return status == "failed" || status == "canceled"; }

} // namespace

void FriendActions::inspect(cocos2d::Node* host, int64_t characterId)
{
    // Both the request under way and the dialog already open count as "inspecting", so a second
    // tap in either phase does nothing.
    if (!host || host->getChildByName(kInspectionLoading) ||
        host->getChildByName(arena::ArenaCharacterDialog::kNodeName))
        return;
    ui::showCharacterInspectionWaiting(host, kInspectionLoading);
    HostRef hostRef(host);
    network::GameApiClient::instance().inspectCharacter(
        characterId,
        [hostRef](bool ok, const network::CharacterInspection& card, const network::ApiError& error) {
            if (!running(hostRef))
                return;
            // Ends the wait before the result is looked at, so failure and success both leave the
            // host without it.
            ui::clearCharacterInspectionWaiting(hostRef.get(), kInspectionLoading);
            if (!ok) {
                toast(hostRef.get(), error.displayMessage());
                return;
            }
            if (auto* dialog = arena::ArenaCharacterDialog::create(arena::ArenaCharacterDialog::fromInspection(card)))
                dialog->show(hostRef.get(), 500);
        },
        false);
}

void FriendActions::menu(cocos2d::Node* host, const FriendItemData& row, const std::shared_ptr<FriendSession>& session,
                         const FriendImageLoader& loader, std::function<void(bool block)> onRemoveOrBlock,
                         bool allowInvite)
{
    if (!host || host->getChildByName(ui::ContextActionMenu::kNodeName))
        return;
    // The menu is a child of the host, so its entries hold the plain pointer (a retaining handle
    // would keep the host alive through its own child).
    cocos2d::Node* owner = host;
    // The entries run long after this call, when the caller's row may be gone, so they hold their
    // own copy.
    const FriendItemData copy = row;
    // Builds the click handler for either meaning: `removeOrBlock(false)` removes,
    // `removeOrBlock(true)` blocks. An empty callback makes the entry do nothing.
    auto removeOrBlock = [onRemoveOrBlock](bool block) {
        return [onRemoveOrBlock, block] {
            if (onRemoveOrBlock)
                onRemoveOrBlock(block);
        };
    };
    // The order matters, because the invite case below erases by index: 0 inspect, 1 the notice, 2
    // duel, 3 remove, 4 block.
    std::vector<ui::ContextAction> entries;
    entries.emplace_back(
        "/assets/imgs/img9987.bin", cocos2d::Rect(10, 8, 53, 22), [owner, copy] { inspect(owner, copy.id); }, 22.f,
        19.f);
    entries.emplace_back(
        "/assets/imgs/img9965.bin", cocos2d::Rect(3, 8, 105, 27),
        [owner] { toast(owner, localization::localVi[vi::kFeatureInProgress]); }, 22.f, 19.f);
    entries.emplace_back(
        "/assets/imgs/img9966.bin", cocos2d::Rect(4, 7, 78, 28), [owner, copy, session] { duel(owner, copy, session); },
        22.f, 19.f);
    entries.emplace_back("/assets/imgs/img9967.bin", cocos2d::Rect(16, 8, 45, 22), removeOrBlock(false), 22.f, 19.f);
    entries.emplace_back("/assets/imgs/img7207.bin", cocos2d::Rect(0, 3, 106, 47), removeOrBlock(true), 39.f, 22.5f);
    if (allowInvite && !row.isFriend) {
        // Drops indexes 2 and 3, duel and remove, which are for friends. With the invite entry put
        // in front, the menu then reads invite, inspect, notice, block. The erase must come before
        // that insert, or the indexes would be one off.
        entries.erase(entries.begin() + 2, entries.begin() + 4);
        // The confirmation wants textures while the menu was given a sprite loader, so this takes
        // the texture out of the sprite; null if there is no loader or no sprite.
        FriendTextureLoader textures = [loader](const std::string& path) -> cocos2d::Texture2D* {
            cocos2d::Sprite* sprite = loader ? loader(path) : nullptr;
            return sprite ? sprite->getTexture() : nullptr;
        };
        auto invite = [owner, session, copy, textures] {
            FriendInviteFlow::confirm(owner, session, copy, textures, nullptr);
        };
        // Both pictures share one handler. For a row already requested,
        // `FriendInviteFlow::confirm` returns at once, so that entry only shows the state.
        if (row.requested)
            entries.insert(
                entries.begin(),
                ui::ContextAction("/assets/imgs/img9976.bin", cocos2d::Rect(3, 7, 77, 23), invite, 22.f, 18.5f));
        else
            entries.insert(
                entries.begin(),
                ui::ContextAction("/assets/imgs/img9968.bin", cocos2d::Rect(3, 8, 105, 27), invite, 22.f, 19.f));
    }
    if (auto* menu = ui::ContextActionMenu::create(entries, loader))
        menu->show(host, 500);
}

void FriendActions::duel(cocos2d::Node* host, const FriendItemData& row, const std::shared_ptr<FriendSession>& session)
{
    // A busy session or a duel already waiting on this host blocks a new one. The waiting node
    // raised next stays up through all the polling, until `poll` or `play` clears it.
    if (!host || !session || session->busy || host->getChildByName(kDuelLoading))
        return;
    ui::showCharacterInspectionWaiting(host, kDuelLoading);
    HostRef hostRef(host);
    network::GameApiClient::instance().friendBattle(
        "duel", row.id, session->revision, std::string(),
        [hostRef, session, row](bool ok, const network::BattleRoom& room, const network::ApiError& error) {
            if (!running(hostRef))
                return;
            // The first reply goes through `poll` as attempt 0, so a room that is already final is
            // played without any delay.
            if (ok) {
                poll(hostRef.get(), session, row, room, 0);
                return;
            }
            // A refused start also fetches the session state again; a failed poll further down
            // does not.
            ui::clearCharacterInspectionWaiting(hostRef.get(), kDuelLoading);
            toast(hostRef.get(), error.displayMessage());
            refresh(hostRef.get(), session);
        });
}

// Handles one state of the room: play it, give up, or schedule one more request whose reply comes
// back here with `attempt` raised by one.
void FriendActions::poll(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session, const FriendItemData& row,
                         const network::BattleRoom& room, int32_t attempt)
{
    if (!host)
        return;
    // Tested before the attempt limit, so a duel that finishes with the very last reply is still
    // played.
    if (finalStatus(room.status)) {
        play(host, session, row, room, false);
        return;
    }
    // Attempts 0 to 89 each send one request; the reply that arrives as attempt 90 ends the wait
    // unless it is final. With half a second before each, that is 90 x 0.5 = 45 seconds of delay,
    // plus the time the requests take.
    if (failedStatus(room.status) || attempt >= kMaxPolls) {
        ui::clearCharacterInspectionWaiting(host, kDuelLoading);
        toast(host, localization::localVi[vi::kActionFailed]);
        return;
    }
    // `room` belongs to the reply being handled, so the id is copied for the request that goes out
    // later.
    const std::string roomId = room.roomId;
    // Scheduled on the host, so it stops with it; only the request holds a handle.
    host->scheduleOnce(
        [host, session, row, roomId, attempt](float) {
            if (!host->isRunning())
                return;
            HostRef hostRef(host);
            // A poll names the room in the text argument and passes 0 as the player, where the
            // starting request passes the player's id and an empty text. The revision is read when
            // the request goes out, not when the duel began.
            network::GameApiClient::instance().friendBattle(
                "duel-get", 0, session->revision, roomId,
                [hostRef, session, row, attempt](bool ok, const network::BattleRoom& next,
                                                 const network::ApiError& error) {
                    if (!running(hostRef))
                        return;
                    if (ok) {
                        poll(hostRef.get(), session, row, next, attempt + 1);
                        return;
                    }
                    // One failed request ends the polling; it is not tried again.
                    ui::clearCharacterInspectionWaiting(hostRef.get(), kDuelLoading);
                    toast(hostRef.get(), error.displayMessage());
                });
        },
        kPollSeconds, kDuelPollKey);
}

// Last step of both a fresh duel and a replay. Of `row` it uses only the avatar path, so a replay
// may pass a row with nothing else filled in.
void FriendActions::play(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session, const FriendItemData& row,
                         const network::BattleRoom& room, bool replay)
{
    if (!host)
        return;
    // A duel arrives here with its waiting node still up; it goes before the scene is made, so a
    // failure to make it leaves no wait behind.
    ui::clearCharacterInspectionWaiting(host, kDuelLoading);
    const network::CharacterProfile profile = network::GameApiClient::instance().session().profile;
    HostRef hostRef(host);
    // Handed to the battle scene to call on closing. The pushed scene takes the one below off the
    // stage, so the session is refreshed only if the host is running again by then.
    auto onClosed = [hostRef, session] {
        if (running(hostRef) && session)
            refresh(hostRef.get(), session);
    };
    battle::BattleLoadingScene* scene = nullptr;
    if (replay) {
        // True when the local player was the defender: if account 7 replays a battle that account
        // 3 started against it, the defender is 7 and the sides are swapped.
        const bool swapped = room.battle.defender.accountId == profile.accountId;
        scene = battle::BattleLoadingScene::createArena(room, profile, true, swapped, onClosed);
    } else {
        scene = battle::BattleLoadingScene::createFriendDuel(room, profile, onClosed);
    }
    if (!scene) {
        toast(host, localization::localVi[vi::kActionFailed]);
        return;
    }
    // Set before the push, while the scene is not yet running.
    scene->setArenaOpponentAvatar(row.avatarPath);
    cocos2d::Director::getInstance()->pushScene(scene);
}

void FriendActions::reports(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session)
{
    if (!host || !session || host->getChildByName(arena::ArenaReportsDialog::kNodeName))
        return;
    // Opened without rows and in its loading state, so the player sees it at once; the request at
    // the end fills it.
    arena::ArenaReportsDialog* dialog = arena::ArenaReportsDialog::create({});
    if (!dialog)
        return;
    dialog->setLoading();
    dialog->show(host, 300);
    // Avatar path by battle id, shared by two callbacks: the list reply writes it, a replay reads
    // it. Shared ownership keeps it valid whichever of them ends last.
    auto avatars = std::make_shared<std::map<std::string, std::string>>();
    // The report dialog is a child of the host: the plain pointer, a handle only per request.
    cocos2d::Node* owner = host;
    dialog->setReplayCallback([owner, session, avatars](const std::string& battleId) {
        HostRef hostRef(owner);
        network::GameApiClient::instance().friendBattle(
            "replay", 0, session->revision, battleId,
            [hostRef, session, avatars, battleId](bool ok, const network::BattleRoom& room,
                                                  const network::ApiError& error) {
                if (!running(hostRef))
                    return;
                if (!ok) {
                    toast(hostRef.get(), error.displayMessage());
                    return;
                }
                // The replay reply is played with a row that carries just the avatar noted from
                // the list; for a battle not in the map the path stays as a new row has it.
                FriendItemData opponent;
                auto found = avatars->find(battleId);
                if (found != avatars->end())
                    opponent.avatarPath = found->second;
                play(hostRef.get(), session, opponent, room, true);
            });
    });
    // Here the handle is on the dialog, not the host, since the reply only fills the dialog. It
    // keeps the object valid until then, and `acceptsData` tells whether the rows are still
    // wanted.
    memory::SafeRef<arena::ArenaReportsDialog> dialogRef(dialog);
    network::GameApiClient::instance().friendsExecute(
        "reports", 0, session->revision, std::string(), 0, 1,
        [dialogRef, avatars](bool ok, const std::string& body, const network::ApiError& error) {
            arena::ArenaReportsDialog* reports = dialogRef.get();
            if (!reports->acceptsData())
                return;
            rapidjson::Document doc;
            doc.Parse(body.c_str(), body.size());
            // The order of the tests matters: rapidjson allows member access only on an object, so
            // the type is checked before "reports" is looked up and its own type last.
            if (!ok || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("reports") ||
                !doc["reports"].IsArray()) {
                reports->setLoadError(error.displayMessage());
                return;
            }
            std::vector<arena::ArenaReportViewData> rows;
            for (const rapidjson::Value& entry : doc["reports"].GetArray()) {
                // Counts the rows kept, not the entries read, so an entry skipped for not being an
                // object does not use up a place.
                if (rows.size() == kFriendReportsShown)
                    break;
                if (!entry.IsObject())
                    continue;
                // A missing key or another type gives an empty text; calling `GetString` on
                // another type would break rapidjson's precondition.
                auto str = [&entry](const char* key) {
                    auto it = entry.FindMember(key);
                    return it != entry.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString())
                                                                           : std::string();
                };
                // Only a real JSON true counts; a missing key, a number or a string reads as
                // false.
                auto boolean = [&entry](const char* key) {
                    auto it = entry.FindMember(key);
                    return it != entry.MemberEnd() && it->value.IsBool() && it->value.GetBool();
                };
                // A level that is missing or not a 32-bit integer, such as 3.5 or "12", is shown
                // as 1.
                auto level = entry.FindMember("opponentLevel");
                const int32_t lv = level != entry.MemberEnd() && level->value.IsInt() ? level->value.GetInt() : 1;
                const std::string levelText =
                    localization::formatText(localization::localVi[vi::kFriendLevelFormat], lv);
                arena::ArenaReportViewData report(boolean("won"), str("opponentName") + " (" + levelText + ")",
                                                  str("opponentIconUrl"));
                report.battleId = str("battleId");
                report.draw = boolean("draw");
                report.replayAvailable = boolean("replayAvailable");
                (*avatars)[report.battleId] = report.opponentAvatar;
                // The row is moved away last, because the avatar entry above still reads its
                // battle id and avatar. If a battle id comes twice, the later avatar replaces the
                // earlier one.
                rows.push_back(std::move(report));
            }
            reports->setReports(rows);
        });
}

} // namespace qarn::social
