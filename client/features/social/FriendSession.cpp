/*
 * Sends friends actions to the server and turns each JSON reply into session state. run lets one
 * request through at a time and sends the stored revision and query with it; applyResponse then
 * checks the whole reply before it replaces the lists, the cap and the gift counts. validPlayer
 * and playerOf work as a pair: the first proves the required members, the second reads them
 * unchecked. A valid reply is applied even when the host has gone, but toasts, onChanged and done
 * need a host that is still running.
 */
#include "features/social/FriendSession.h"

#include <algorithm>
#include <limits>

#include <rapidjson/document.h>

#include "2d/CCNode.h"
#include "core/SafeRef.h"
#include "features/social/FriendNotice.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/GameNotification.h"
#include "ui/WaitingOverlays.h"

namespace qarn::social {

namespace vi = localization::vi;

namespace {

constexpr float kToastSeconds = 2.6f;

bool isInt32(const rapidjson::Value& v) { return v.IsInt(); }
bool isInt64(const rapidjson::Value& v) { return v.IsInt64(); }

// Null stands for an absent member, so callers can tell it from one of the wrong type. The value
// passed in must already be known to be an object, as FindMember requires.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Only id, name and level are required, with id and level above zero; one player failing here
// makes applyResponse reject the entire reply.
bool validPlayer(const rapidjson::Value& player)
{
    if (!player.IsObject())
        return false;
    const rapidjson::Value* id = member(player, "id");
    const rapidjson::Value* name = member(player, "name");
    const rapidjson::Value* level = member(player, "level");
    return id && isInt64(*id) && id->GetInt64() > 0 && name && name->IsString() && level && isInt32(*level) &&
        level->GetInt() > 0;
}

// Optional members of the wrong type count as missing.
bool flag(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = member(object, key);
    return v && v->IsBool() && v->GetBool();
}

int64_t number(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = member(object, key);
    return v && isInt64(*v) ? v->GetInt64() : 0;
}

// The length is passed along so that text containing a zero character is not cut short.
std::string memberText(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = member(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

std::string format(std::size_t index, long long value)
{
    return localization::formatText(localization::localVi[index], value);
}

// Call this only on a player that passed validPlayer: id and level are read directly, while the
// other members fall back to empty text, zero or false.
FriendItemData playerOf(const rapidjson::Value& player)
{
    FriendItemData row;
    row.id = player["id"].GetInt64();
    row.name = memberText(player, "name");
    row.level = player["level"].GetInt();
    row.avatarPath = memberText(player, "avatar");
    row.online = flag(player, "online");
    if (row.online) {
        row.statusText = localization::localVi[vi::kFriendOnline];
    } else {
        // A missing count reads as 0 and a large one stops at 30, so 45 days away is shown as 30.
        const int64_t days = std::clamp<int64_t>(number(player, "daysAgo"), 0, 30);
        row.statusText = localization::formatText(localization::localVi[vi::kFriendDaysAgoFormat], days);
    }
    row.powerText = format(vi::kFriendPowerFormat, number(player, "power"));
    row.intimacyText = format(vi::kFriendIntimacyFormat, number(player, "intimacy"));
    row.sentFlower = flag(player, "sentFlower");
    row.sentWill = flag(player, "sentWill");
    row.pendingWill = number(player, "pendingWill") > 0;
    row.isFriend = flag(player, "isFriend");
    row.requested = flag(player, "requested");
    return row;
}

// Ties a reply key to its largest accepted length and to the session list it fills, so checking
// and filling walk the same table and cannot disagree on the keys.
struct ListSpec {
    const char* key;
    size_t cap;
    std::vector<FriendItemData> FriendSession::*list;
};

const ListSpec kLists[] = {
    {"friends", 100, &FriendSession::friends},
    {"requests", 100, &FriendSession::requests},
    {"blocked", 200, &FriendSession::blocked},
    {"results", 20, &FriendSession::results},
};

} // namespace

int32_t FriendSession::ownedOf(int32_t templateId) const
{
    auto it = owned.find(templateId);
    return it == owned.end() ? 0 : it->second;
}

// Works in two passes. Everything up to the generation step only reads the reply, so an early
// return leaves the old state whole; nothing after that step can reject it.
bool FriendSession::applyResponse(const std::string& reply)
{
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    if (doc.HasParseError() || !doc.IsObject())
        return false;
    const rapidjson::Value* rev = member(doc, "revision");
    if (!rev || !isInt64(*rev) || rev->GetInt64() < 0)
        return false;
    const rapidjson::Value* cap = member(doc, "maxFriends");
    if (!cap || !isInt32(*cap) || cap->GetInt() < 1 || cap->GetInt() > 100)
        return false;
    for (const ListSpec& spec : kLists) {
        const rapidjson::Value* list = member(doc, spec.key);
        // A list over its cap is refused, not trimmed: 101 friends fail the reply, 100 pass.
        if (!list || !list->IsArray() || list->Size() > spec.cap)
            return false;
        for (const rapidjson::Value& player : list->GetArray()) {
            if (!validPlayer(player))
                return false;
        }
    }
    const rapidjson::Value* items = member(doc, "owned");
    if (!items || !items->IsObject())
        return false;
    // Every count must be a non-negative int, including those for templates that are not kept
    // below.
    for (const auto& item : items->GetObject()) {
        if (!isInt32(item.value) || item.value.GetInt() < 0)
            return false;
    }

    // Moves on with each applied reply, even one carrying the same revision, so a view can compare
    // it with the value it last drew.
    ++generation;
    revision = rev->GetInt64();
    maxFriends = cap->GetInt();
    for (const ListSpec& spec : kLists) {
        std::vector<FriendItemData>& rows = this->*spec.list;
        rows.clear();
        for (const rapidjson::Value& player : doc[spec.key].GetArray())
            rows.push_back(playerOf(player));
    }
    owned.clear();
    // Templates the reply leaves out get no entry, and ownedOf reports them as 0.
    for (int32_t kept : {kFlowerTemplate, kWillTemplate, kSmallWillTemplate}) {
        if (const rapidjson::Value* count = member(*items, std::to_string(kept).c_str()))
            owned[kept] = count->GetInt();
    }
    return true;
}

void FriendSession::run(cocos2d::Node* host, const std::string& action, int64_t targetId, const std::string& queryText,
                        int32_t templateId, int32_t quantity, std::function<void()> done)
{
    if (busy)
        return;
    busy = true;
    // The last search text stays stored and goes out with later actions too, whatever query text
    // those pass.
    if (action == "search")
        query = queryText;
    if (host)
        ui::setDataLoading(host, kLoadingName, true);
    // Needs a session owned by a shared pointer, as create() gives; the callback's copy keeps it
    // alive until the reply.
    std::shared_ptr<FriendSession> self = shared_from_this();
    memory::SafeRef<cocos2d::Node> hostRef(host);
    network::GameApiClient::instance().friendsExecute(
        action, targetId, revision, query, templateId, quantity,
        [self, hostRef, done, action, templateId](bool ok, const std::string& body, const network::ApiError& error) {
            // Cleared before anything else, so the refresh below and the callbacks can start a new
            // action at once.
            self->busy = false;
            cocos2d::Node* node = hostRef.get();
            const bool running = node && node->isRunning();
            if (running)
                ui::setDataLoading(node, kLoadingName, false);
            const bool applied = ok && self->applyResponse(body);
            if (!running)
                return;
            // A reply that came back ok but failed the checks is reported here as well, with the
            // general text when its code has none.
            if (!applied) {
                const char* known = localization::errorTextForCode(error.code);
                const std::string message = known && *known ? known : localization::localVi[vi::kActionFailed];
                ui::GameNotification::show(node, message, ui::GameNotification::Options(0, kToastSeconds, 0));
            }
            // One automatic refresh per user action: a failed "state" ends like any other failure.
            if (!ok && action != "state" &&
                (error.code == "FRIENDS_STATE_CHANGED" || error.code == "FRIENDS_ALREADY_REQUESTED")) {
                // done travels with the refresh and so runs once, after the second reply, not
                // after this one.
                self->run(node, "state", 0, std::string(), 0, 1, done);
                return;
            }
            if (applied) {
                const std::string key =
                    action == "gift" ? (templateId == kFlowerTemplate ? "gift-flower" : "gift-will") : action;
                const std::string notice = friendNotice(key, std::string());
                if (!notice.empty())
                    ui::GameNotification::show(node, notice, ui::GameNotification::Options(0, kToastSeconds, 0));
            }
            // Called through a copy, because the callback may clear or replace onChanged while it
            // is running. It is also called after a failure, when generation has not moved.
            if (std::function<void()> changed = self->onChanged)
                changed();
            if (done)
                done();
        });
}

} // namespace qarn::social
