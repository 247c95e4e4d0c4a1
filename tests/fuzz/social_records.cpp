// Feeds arbitrary bytes to the friends reply reader: a reply is applied whole or not at all, so a
// refused one leaves the session as it was, and an applied one keeps the lists within their caps,
// every player with an id and a level, and only the gift items it counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "features/social/FriendSession.h"

namespace {

using qarn::social::FriendItemData;
using qarn::social::FriendSession;

// A state the session holds before each input, so that a refusal has something to keep.
const char* const kHeld =
    R"({"revision":7,"maxFriends":50,"friends":[{"id":11,"name":"Lan","level":3,"online":true}],)"
    R"("requests":[{"id":12,"name":"Minh","level":9,"daysAgo":4}],"blocked":[],"results":[],)"
    R"("owned":{"1055":2,"1010":1,"1011":0}})";

struct Snapshot {
    int64_t revision;
    uint64_t generation;
    int32_t maxFriends;
    std::vector<int64_t> ids;
    std::map<int32_t, int32_t> owned;

    explicit Snapshot(const FriendSession& s)
        : revision(s.revision), generation(s.generation), maxFriends(s.maxFriends), owned(s.owned)
    {
        for (const auto* list : {&s.friends, &s.requests, &s.blocked, &s.results}) {
            ids.push_back(-static_cast<int64_t>(list->size()));
            for (const FriendItemData& row : *list)
                ids.push_back(row.id);
        }
    }
    bool operator==(const Snapshot& o) const
    {
        return revision == o.revision && generation == o.generation && maxFriends == o.maxFriends && ids == o.ids &&
            owned == o.owned;
    }
};

bool rowsSound(const std::vector<FriendItemData>& rows, size_t cap)
{
    if (rows.size() > cap)
        return false;
    for (const FriendItemData& row : rows)
        if (row.id <= 0 || row.level <= 0 || row.powerText.empty() || row.statusText.empty())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto session = FriendSession::create();
    if (!session->applyResponse(kHeld))
        std::abort();
    const Snapshot before(*session);

    if (!session->applyResponse(text)) {
        if (!(Snapshot(*session) == before))
            std::abort(); // a refused reply changed the state
        return 0;
    }
    if (session->generation != before.generation + 1 || session->revision < 0 || session->maxFriends < 1 ||
        session->maxFriends > 100)
        std::abort();
    if (!rowsSound(session->friends, 100) || !rowsSound(session->requests, 100) ||
        !rowsSound(session->blocked, 200) || !rowsSound(session->results, 20))
        std::abort();
    for (const auto& [templateId, count] : session->owned)
        if (count < 0 || (templateId != FriendSession::kFlowerTemplate && templateId != FriendSession::kWillTemplate &&
                          templateId != FriendSession::kSmallWillTemplate))
            std::abort();
    return 0;
}
