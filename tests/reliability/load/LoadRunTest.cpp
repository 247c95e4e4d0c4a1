// The stand-in under 20 players for 10 s, each drawing its feature actions in a seeded order,
// SIGKILLed and started again half way: no acknowledged write is lost or applied twice, every
// account's purses, items and pets add up to its acknowledged actions, and no answered request
// waited longer than 2 s. (200 x 60 s: bench/LoadRunBench.cpp.) The same with bags nearly full.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LoadRun.h"

namespace qarn::test {
namespace {

TEST(LoadRun, TwentyPlayersAcrossAKillLoseNothingAndDoubleNothing)
{
    load::Options options;
    options.clients = 20;
    options.length = std::chrono::seconds(10);
    options.seed = 20261218;
    const load::Result result = load::run(options);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.accounts, 20);
    EXPECT_EQ(result.mismatchedAccounts, 0) << result.firstMismatch;
    EXPECT_EQ(result.unreadReplies, 0);
    EXPECT_EQ(result.over2s, 0);
    // Every write kind was acknowledged at least once, and none lost or applied twice.
    for (const load::KindInfo& kind : load::kinds()) {
        if (!kind.writes)
            continue;
        const auto found = result.byKind.find(kind.name);
        ASSERT_NE(found, result.byKind.end()) << kind.name;
        const load::Tally& tally = found->second;
        EXPECT_GT(tally.acknowledged, 0) << kind.name;
        EXPECT_EQ(tally.lost(), 0) << kind.name << ": an acknowledged write was lost";
        EXPECT_EQ(tally.doubles(), 0) << kind.name << ": a write was applied twice";
        EXPECT_LE(tally.recorded, tally.acknowledged) << kind.name << ": recorded more successes than answered";
        RecordProperty(std::string(kind.name) + "_acknowledged", static_cast<int>(tally.acknowledged));
        RecordProperty(std::string(kind.name) + "_refused", static_cast<int>(tally.refused));
    }
    RecordProperty("acknowledged", static_cast<int>(result.acknowledged));
    RecordProperty("resent", static_cast<int>(result.resent));
    RecordProperty("p50_ms", std::to_string(result.percentile(50)));
    RecordProperty("p99_ms", std::to_string(result.percentile(99)));
}

// Bags with 3 free slots at the start: a player sells what it forged or got once a bag is nearly
// full, and forges on; what a full bag refuses changes nothing, and every account still adds up.
TEST(LoadRun, TwentyPlayersWithNearlyFullBagsSellToMakeRoomAndStillAddUp)
{
    load::Options options;
    options.clients = 20;
    options.length = std::chrono::seconds(10);
    options.seed = 20261229;
    options.bagRoom = 3;
    const load::Result result = load::run(options);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.mismatchedAccounts, 0) << result.firstMismatch;
    EXPECT_EQ(result.unreadReplies, 0);
    EXPECT_EQ(result.lost(), 0);
    EXPECT_EQ(result.doubles(), 0);
    ASSERT_EQ(result.byKind.count("forge_craft"), 1u);
    ASSERT_EQ(result.byKind.count("item_sell"), 1u);
    const load::Tally& forged = result.byKind.at("forge_craft");
    // More pieces forged than the bags had room for: the sales made the room, and made it before
    // a forge met a full bag.
    EXPECT_GT(forged.acknowledged, 3 * options.clients);
    EXPECT_EQ(forged.refused, 0);
    EXPECT_GT(result.byKind.at("item_sell").acknowledged, 0);
    EXPECT_EQ(result.byKind.at("item_sell").refused, 0);
}

// A player's next action by what its bags hold: a sale comes first in a bag crowded with what the
// run brought or nearly full with something to sell, and a drawn sale with nothing to sell only
// looks at the bags.
TEST(LoadRun, APlayerSellsFirstWhenABagIsCrowdedAndLooksWhenThereIsNothingToSell)
{
    struct Case {
        const char* name;
        int64_t used;
        int64_t slots;
        size_t sellable;
        load::Kind drawn;
        load::Kind taken;
    };
    const size_t kept = load::kPiecesKept;
    const int64_t room = load::kRoomKept;
    const Case cases[] = {
        {"roomy, a forge drawn", 10, 100, 1, load::Kind::ForgeCraft, load::Kind::ForgeCraft},
        {"roomy, a sale drawn", 10, 100, 1, load::Kind::ItemSell, load::Kind::ItemSell},
        {"roomy, nothing to sell", 10, 100, 0, load::Kind::ItemSell, load::Kind::Profile},
        {"as many of the run's rows as are kept", 10, 100, kept, load::Kind::ShopPurchase, load::Kind::ShopPurchase},
        {"more of the run's rows than are kept", 10, 100, kept + 1, load::Kind::ShopPurchase, load::Kind::ItemSell},
        {"nearly full", 100 - room, 100, 1, load::Kind::BallDraw, load::Kind::ItemSell},
        {"one slot more than kept free", 99 - room, 100, 1, load::Kind::BallDraw, load::Kind::BallDraw},
        {"full of what it held at the start", 100, 100, 0, load::Kind::ForgeCraft, load::Kind::ForgeCraft},
    };
    for (const Case& c : cases) {
        load::Seat seat;
        load::Bag bag;
        bag.type = "equipment";
        bag.used = c.used;
        bag.slots = c.slots;
        for (size_t i = 0; i < c.sellable; ++i)
            bag.sellable.push_back({static_cast<int64_t>(100 + i), 2101, 1});
        seat.bags = {load::Bag{"props", 5, 100, {}}, bag};
        EXPECT_EQ(load::nextKind(c.drawn, seat), c.taken) << c.name;
        const load::BagPiece* piece = load::pieceToSell(seat);
        EXPECT_EQ(piece ? piece->id : 0, c.sellable ? 100 : 0) << c.name << ": the oldest row is sold";
    }
}

// The gateway keeps an account's newest records only: an acknowledged write whose record went
// with at least that many later ones recorded was let go, and one missing with fewer was lost.
TEST(LoadRun, AWriteWhoseRecordTheCapLetGoIsNotLostAndOneMissingBeforeTheCapIs)
{
    const char* forge = "forge_craft";
    struct Case {
        const char* name;
        std::vector<load::Sent> sent; // oldest first
        std::set<std::string> recorded;
        int64_t letGo;
        int64_t lost; // of a tally of the case's acknowledged writes
    };
    const Case cases[] = {
        {"every write recorded", {{"a", forge}, {"b", forge}, {"c", forge}}, {"a", "b", "c"}, 0, 0},
        {"the oldest gone under two later records", {{"a", forge}, {"b", forge}, {"c", forge}}, {"b", "c"}, 1, 0},
        {"a write gone with one later record", {{"a", forge}, {"b", forge}, {"c", forge}}, {"a", "c"}, 0, 1},
        {"the newest gone", {{"a", forge}, {"b", forge}, {"c", forge}}, {"a", "b"}, 0, 1},
        {"reads and refusals are not writes to keep", {{"a", nullptr}, {"b", forge}, {"r", nullptr}, {"c", forge}},
         {"b", "c"}, 0, 0},
        {"a read between does not count as a later record", {{"a", forge}, {"r", nullptr}, {"c", forge}}, {"c"}, 0, 1},
        {"one sent and never answered, but recorded, is a later record", {{"a", forge}, {"b", forge}, {"u", nullptr}},
         {"b", "u"}, 1, 0},
    };
    for (const Case& c : cases) {
        const std::map<std::string, load::Gone> gone = load::goneOf(c.sent, c.recorded, 2);
        load::Tally tally;
        if (gone.count(forge) != 0) {
            tally.letGo = gone.at(forge).letGo;
            tally.missing = gone.at(forge).missing;
        }
        EXPECT_EQ(tally.letGo, c.letGo) << c.name;
        for (const load::Sent& a : c.sent)
            tally.acknowledged += a.acknowledgedKind ? 1 : 0;
        EXPECT_EQ(tally.lost(), c.lost) << c.name;
        // A feature's table that counts fewer than were acknowledged: lost too.
        tally.applied = tally.acknowledged - 2;
        EXPECT_EQ(tally.lost(), std::max<int64_t>(c.lost, 2)) << c.name;
    }
}

} // namespace
} // namespace qarn::test
