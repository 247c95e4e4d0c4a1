// The leaderboard request on the scripted transport: one request per account and type at a time,
// the five-minute replay window and its refusal, the sub-tab limits of the reader, and replies of
// an ended session that must answer nobody.
#include "GatewayFixture.h"

#include <chrono>
#include <utility>

#include "records/LeaderboardRecords.h"

using namespace gwtest;
using qarn::leaderboard::LeaderboardViewData;

namespace {

using std::chrono::minutes;

// One row and the player's own standing. The tests recognise this reply by rank 1 and value 900.
const std::string kBoard = R"({"playerPowerRows":[{"characterId":7,"rank":1,"name":"Hoa","value":900}],)"
                           R"("ownPlayerPowerRank":1,"ownPlayerPowerValue":900})";

// Runs the client on a clock the tests move by hand. The clock function reads the elapsed field at
// each call, so assigning a new value is enough to change the client's time.
class LeaderboardRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // A machine just switched on: the steady clock starts at its epoch.
        client->setSteadyClock([this] { return std::chrono::steady_clock::time_point{} + elapsed; });
        loginAs(42, "tok-1");
    }

    struct Answer {
        int calls = 0;
        bool ok = false;
        LeaderboardViewData view;
        ApiError error;
    };
    // The callback writes into the caller's Answer by reference, so that object has to outlive the
    // reply. Counting calls lets a test tell silence (0) from one answer and from a repeated one.
    LeaderboardCallback into(Answer& answer)
    {
        return [&answer](bool ok, const LeaderboardViewData& view, const ApiError& error) {
            ++answer.calls;
            answer.ok = ok;
            answer.view = view;
            answer.error = error;
        };
    }
    // Counts by address, so other requests on the same transport do not disturb the numbers.
    size_t boardRequests() const
    {
        return std::count_if(transport->posted.begin(), transport->posted.end(),
                             [](const Posted& p) { return p.address() == "leaderboard.get"; });
    }

    // Time since the steady clock's epoch; a fresh fixture starts at zero.
    std::chrono::steady_clock::duration elapsed{};
};

// At time zero a never-used timestamp equals the present. A window check on the time alone would
// take the first call for a repeat made 0 minutes later, so the client has to tell "never asked"
// from "asked at zero".
TEST_F(LeaderboardRequests, FirstCallSendsEvenWhenTheClockStartsAtZero)
{
    Answer answer;
    client->getLeaderboard(42, "", into(answer));
    ASSERT_EQ(boardRequests(), 1u);
    // An empty type leaves the "type" key out instead of sending an empty string; the limit of 50
    // goes along either way.
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","limit":50})");
    transport->replyNext(200, kBoard);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.ok) << answer.error.message;
    ASSERT_EQ(answer.view.playerPowerRows.size(), 1u);
    EXPECT_EQ(answer.view.playerPowerRows[0].name, "Hoa");
    EXPECT_EQ(answer.view.ownPlayerPowerValue, 900);

    Answer typed;
    client->getLeaderboard(42, "all", into(typed));
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","type":"all","limit":50})");
    // The cache key is account, colon, type. "42:" and "42:all" are separate entries, which is why
    // the second call sent a request although the first had just been answered.
    EXPECT_EQ(client->leaderboardCache().count("42:all"), 1u);
    EXPECT_EQ(client->leaderboardCache().count("42:"), 1u);
}

// Only the first caller sends. The other two join the waiting list of the same key, and the single
// reply runs all three callbacks in the order the calls were made.
TEST_F(LeaderboardRequests, CallersDuringARequestShareItsAnswerInCallOrder)
{
    std::vector<std::string> order;
    for (const char* who : {"first", "second", "third"})
        client->getLeaderboard(42, "", [&order, who](bool ok, const LeaderboardViewData& view, const ApiError&) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(view.playerPowerRows.size(), 1u);
            order.push_back(who);
        });
    EXPECT_EQ(boardRequests(), 1u);
    transport->replyNext(200, kBoard);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

// A good reply is replayed at 4 minutes and fetched again at 6. A failed one blocks new requests
// at 1 minute but no longer at exactly 5, so the refusal covers less than five minutes. An
// unreadable 200 reply is treated like a failure. Each row makes a first call at zero and a second
// one laterMinutes on.
TEST_F(LeaderboardRequests, ReplayWindowAndRefusal)
{
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        int laterMinutes;
        bool sendsAgain;
        bool ok;
        const char* message;
    } rows[] = {
        {"good reply, 4 minutes on: replayed", 200, kBoard, 4, false, true, ""},
        {"good reply, 6 minutes on: fetched again", 200, kBoard, 6, true, true, ""},
        {"failed reply, 1 minute on: refused", 500, R"({"code":"SERVER_ERROR"})", 1, false, false,
         "Không thể thực hiện thao tác. Vui lòng thử lại."},
        {"unreadable reply, 1 minute on: refused", 200, "[1]", 1, false, false,
         "Không thể thực hiện thao tác. Vui lòng thử lại."},
        {"failed reply, 5 minutes on: fetched again", 500, R"({"code":"SERVER_ERROR"})", 5, true, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        client->clearSession(); // empties the cache
        loginAs(42, "tok-1");
        // The clock goes back to zero only after the cache was emptied; an entry from the previous
        // row would otherwise carry its old state into this one.
        elapsed = {};
        Answer first;
        client->getLeaderboard(42, "", into(first));
        transport->replyNext(row.status, row.body);
        ASSERT_EQ(first.calls, 1);
        // The transport keeps the requests of earlier rows, so the check compares with this count
        // instead of a fixed number.
        const size_t sent = boardRequests();

        elapsed = minutes(row.laterMinutes);
        Answer later;
        client->getLeaderboard(42, "", into(later));
        EXPECT_EQ(boardRequests(), sent + (row.sendsAgain ? 1 : 0));
        // A call that sends must leave its caller waiting until the reply. A replayed or refused
        // call has no reply to wait for and is answered before getLeaderboard returns.
        if (row.sendsAgain) {
            EXPECT_EQ(later.calls, 0);
            transport->replyNext(200, kBoard);
        }
        ASSERT_EQ(later.calls, 1);
        EXPECT_EQ(later.ok, row.ok);
        // A refusal carries the general text, also after an unreadable reply, whose first caller
        // is given a text naming the board.
        EXPECT_EQ(later.error.message, row.message);
        if (row.ok) {
            EXPECT_EQ(later.view.ownPlayerPowerRank, 1);
        }
    }
}

// The caller whose request brought the unreadable body gets a text of its own, different from the
// general one that refused calls see. The entry stays in the cache without a body, so there is
// nothing to replay.
TEST_F(LeaderboardRequests, AnOkReplyThatDoesNotReadNamesTheBoard)
{
    Answer answer;
    client->getLeaderboard(42, "", into(answer));
    transport->replyNext(200, "not json");
    ASSERT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error.message, "Chưa tải đủ dữ liệu Bảng xếp hạng.");
    EXPECT_FALSE(client->leaderboardCache().at("42:").hasBody);
}

TEST_F(LeaderboardRequests, ARequestOfAnEndedSessionAnswersNobody)
{
    Answer stale;
    client->getLeaderboard(42, "", into(stale));
    // The index is kept because the second request becomes the last one posted, and the old one
    // must later be answered by position.
    const size_t staleIndex = transport->posted.size() - 1;
    // Clearing the session drops the in-flight entry together with its waiter. Without that, the
    // next call would join the old request instead of sending its own.
    client->clearSession();
    EXPECT_TRUE(client->leaderboardCache().empty());

    // The dialog asks again while the old request is still out.
    Answer fresh;
    client->getLeaderboard(42, "", into(fresh));
    ASSERT_TRUE(client->leaderboardCache().at("42:").inFlight);

    // The old request fails: it must not answer the new waiter.
    transport->reply(staleIndex, 500, R"({"code":"SERVER_ERROR"})");
    // The old reply finds a new entry under the same key "42:". It must neither call the old
    // waiter nor the new one, and must not end the new request's in-flight state, or a further
    // caller would send a duplicate.
    EXPECT_EQ(stale.calls, 0);
    EXPECT_EQ(fresh.calls, 0);
    EXPECT_TRUE(client->leaderboardCache().at("42:").inFlight);

    // Confirms that the newer leaderboard request is the last one posted before it is answered.
    // Its caller is still served, so the late failure did no harm to the entry.
    ASSERT_EQ(transport->posted.back().address(), "leaderboard.get");
    transport->replyNext(200, kBoard);
    EXPECT_EQ(stale.calls, 0);
    ASSERT_EQ(fresh.calls, 1);
    EXPECT_TRUE(fresh.ok) << fresh.error.code;
    EXPECT_EQ(fresh.view.ownPlayerPowerValue, 900);

    // The next login starts from an empty cache and sends again.
    client->clearSession();
    loginAs(42, "tok-2");
    // A null callback is allowed: the request goes out under the new token, and the reply below is
    // taken with nobody to call.
    client->getLeaderboard(42, "", nullptr);
    EXPECT_EQ(transport->posted.back().address(), "leaderboard.get");
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-2","limit":50})");
    transport->replyNext(200, kBoard);
}

TEST(LeaderboardReader, SubTabLimitsAndRowDefaults)
{
    // Builds an array of count tabs holding one row each: tabs(2, row) gives [[row],[row]]. Every
    // filled tab then has size 1, and a tab's position shows in the list of sizes.
    auto tabs = [](int count, const char* row) {
        std::string out = "[";
        for (int i = 0; i < count; ++i)
            out += std::string(i ? "," : "") + "[" + row + "]";
        return out + "]";
    };
    const char* petRow = R"({"rank":1,"ownerCharacterId":7,"ownerName":"Hoa","power":55})";
    const char* itemRow = R"({"rank":2,"ownerCharacterId":8,"power":66})";
    // Expected sizes for the five pet and four equipment boards. Surplus tabs are dropped and
    // missing ones stay empty. In the last row the object {} empties board 0 without shifting the
    // next tab, so the pet row lands in board 1, and the 3 before it is skipped.
    struct Row {
        const char* name;
        std::string body;
        std::vector<size_t> petSizes;
        std::vector<size_t> equipmentSizes;
    } rows[] = {
        {"seven pet tabs fill five", R"({"petRowsBySubTab":)" + tabs(7, petRow) + "}", {1, 1, 1, 1, 1}, {0, 0, 0, 0}},
        {"two pet tabs leave the rest empty",
         R"({"petRowsBySubTab":)" + tabs(2, petRow) + "}",
         {1, 1, 0, 0, 0},
         {0, 0, 0, 0}},
        {"six equipment tabs fill four",
         R"({"equipmentRowsBySubTab":)" + tabs(6, itemRow) + "}",
         {0, 0, 0, 0, 0},
         {1, 1, 1, 1}},
        {"a tab that is no array stays empty; non-objects skipped",
         R"({"petRowsBySubTab":[{},[3,)" + std::string(petRow) + "]]}",
         {0, 1, 0, 0, 0},
         {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LeaderboardViewData view;
        ASSERT_TRUE(parseLeaderboardResponseJson(row.body, &view));
        // The board counts are fixed whatever the reply holds; checking them first keeps the
        // indexing below within bounds.
        ASSERT_EQ(view.petRowsBySubTab.size(), 5u);
        ASSERT_EQ(view.equipmentRowsBySubTab.size(), 4u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(view.petRowsBySubTab[i].size(), row.petSizes[i]) << "pet tab " << i;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(view.equipmentRowsBySubTab[i].size(), row.equipmentSizes[i]) << "equipment tab " << i;
    }

    LeaderboardViewData view;
    ASSERT_TRUE(parseLeaderboardResponseJson(
        R"({"playerPowerRows":[{"name":"A"},5],"playerStarRows":[{"name":"B","isStarValue":false,"value":12}],)"
        R"("ownPlayerStarRank":3,"personalRanking":{"sections":[{"headerTitle":"H","petRows":[{"power":9,)"
        R"("equippedItems":[{"templateId":1}]}]}]}})",
        &view));
    ASSERT_EQ(view.playerPowerRows.size(), 1u);
    // The row named only "A" gets level 1 by default, and the 5 after it is no object and is
    // skipped.
    EXPECT_EQ(view.playerPowerRows[0].level, 1);
    EXPECT_FALSE(view.playerPowerRows[0].isStarValue);
    ASSERT_EQ(view.playerStarRows.size(), 1u);
    // The star board marks its own rows as star values, overriding the reply's
    // "isStarValue":false.
    EXPECT_TRUE(view.playerStarRows[0].isStarValue);
    EXPECT_EQ(view.ownPlayerStarRank, 3);
    ASSERT_EQ(view.personalRanking.sections.size(), 1u);
    ASSERT_EQ(view.personalRanking.sections[0].petRows.size(), 1u);
    EXPECT_EQ(view.personalRanking.sections[0].petRows[0].power, 9);
    // The pet row in a section does send an equipped item, but the section reader leaves the list
    // empty.
    EXPECT_TRUE(view.personalRanking.sections[0].petRows[0].equippedItems.empty()) << "sections read no items";

    // A reply fills only what it names: boards past its array and absent keys keep what was there.
    LeaderboardViewData held;
    // Fills the view beforehand with values the reply below mostly does not name, to show which
    // ones survive. A caller that wants a clean result has to pass a fresh view.
    held.ownPlayerPowerRank = 4;
    held.ownPlayerStarValue = 972;
    held.playerStarRows.resize(2);
    for (auto& board : held.petRowsBySubTab)
        board.resize(3);
    held.equipmentRowsBySubTab[3].resize(2);
    ASSERT_TRUE(parseLeaderboardResponseJson(R"({"petRowsBySubTab":[[],7],"ownPlayerPowerValue":12})", &held));
    EXPECT_EQ(held.ownPlayerPowerRank, 4);
    EXPECT_EQ(held.ownPlayerPowerValue, 12);
    EXPECT_EQ(held.ownPlayerStarValue, 972);
    EXPECT_EQ(held.playerStarRows.size(), 2u);
    // Boards 0 and 1 are named by the reply and replaced: the empty array and the 7 both bring
    // them from 3 rows to 0. Boards 2 to 4 lie past the end of the array and keep theirs.
    EXPECT_EQ(held.petRowsBySubTab[0].size(), 0u);
    EXPECT_EQ(held.petRowsBySubTab[1].size(), 0u) << "a non-array entry empties its board";
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(held.petRowsBySubTab[i].size(), 3u) << "pet tab " << i;
    EXPECT_EQ(held.equipmentRowsBySubTab[3].size(), 2u);

    // Anything but a JSON object is refused, including "[]" and "3", which are valid JSON. A null
    // view is refused as well instead of being written to.
    for (const char* bad : {"", "x", "[]", "3"})
        EXPECT_FALSE(parseLeaderboardResponseJson(bad, &view)) << bad;
    EXPECT_FALSE(parseLeaderboardResponseJson("{}", nullptr));
}

// A board of any length keeps its first 50 rows, in order.
TEST(LeaderboardReader, BoardsKeepTheirFirstFiftyRows)
{
    // Numbers the ranks from 1, so rows(2) gives [{"rank":1},{"rank":2}] and a rank tells where
    // its row stood in the reply.
    auto rows = [](int count) {
        std::string out = "[";
        for (int i = 1; i <= count; ++i)
            out += std::string(i > 1 ? "," : "") + R"({"rank":)" + std::to_string(i) + "}";
        return out + "]";
    };
    // Pairs of rows sent and rows kept, on both sides of the limit: 50 stay whole, and of 51 the
    // last is dropped.
    const std::pair<int, size_t> cases[] = {{49, 49}, {50, 50}, {51, 50}, {4000, 50}};
    for (const auto& [sent, kept] : cases) {
        const std::string board = rows(sent);
        LeaderboardViewData view;
        ASSERT_TRUE(parseLeaderboardResponseJson(R"({"playerPowerRows":)" + board + R"(,"playerStarRows":)" + board +
                                                     R"(,"petRowsBySubTab":[)" + board +
                                                     R"(],"equipmentRowsBySubTab":[)" + board + "]}",
                                                 &view));
        // The ranks of the four boards are copied into plain lists so that one check serves them
        // all.
        std::vector<std::vector<int32_t>> ranks(4);
        for (const auto& r : view.playerPowerRows)
            ranks[0].push_back(r.rank);
        for (const auto& r : view.playerStarRows)
            ranks[1].push_back(r.rank);
        for (const auto& r : view.petRowsBySubTab[0])
            ranks[2].push_back(r.rank);
        for (const auto& r : view.equipmentRowsBySubTab[0])
            ranks[3].push_back(r.rank);
        for (const std::vector<int32_t>& board : ranks) {
            ASSERT_EQ(board.size(), kept) << sent;
            // Position i must hold rank i + 1. The size alone would also accept the last 50 rows
            // or a changed order; with 51 sent, keeping ranks 2 to 51 fails here at i = 0.
            for (size_t i = 0; i < kept; ++i)
                ASSERT_EQ(board[i], static_cast<int32_t>(i + 1)) << sent;
        }
    }
}

// The personal ranking keeps its first four sections, each with the first 50 rows of every kind, in
// reply order; the rest is left out.
TEST(LeaderboardReader, PersonalRankingKeepsFourSectionsOfFiftyRows)
{
    auto rows = [](int count) {
        std::string out = "[";
        for (int i = 1; i <= count; ++i)
            out += std::string(i > 1 ? "," : "") + R"({"rank":)" + std::to_string(i) + "}";
        return out + "]";
    };
    // Both limits are tried just below, at and just above their edge, then far past it: 60
    // sections of 300 rows still come out as 4 of 50.
    const struct {
        int sections, rows;
        size_t keptSections, keptRows;
    } cases[] = {{3, 49, 3, 49}, {4, 50, 4, 50}, {5, 51, 4, 50}, {60, 300, 4, 50}};
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.sections) + " sections of " + std::to_string(row.rows));
        const std::string board = rows(row.rows);
        std::string sections = "[";
        // Titles count from 1 like the ranks, so a section that was skipped or moved shows in its
        // title.
        for (int s = 1; s <= row.sections; ++s)
            sections += std::string(s > 1 ? "," : "") + R"({"headerTitle":")" + std::to_string(s) +
                        R"(","playerRows":)" + board + R"(,"petRows":)" + board + R"(,"equipmentRows":)" + board + "}";
        sections += "]";
        LeaderboardViewData view;
        ASSERT_TRUE(parseLeaderboardResponseJson(R"({"personalRanking":{"sections":)" + sections + "}}", &view));
        ASSERT_EQ(view.personalRanking.sections.size(), row.keptSections);
        for (size_t s = 0; s < row.keptSections; ++s) {
            const auto& section = view.personalRanking.sections[s];
            EXPECT_EQ(section.headerTitle, std::to_string(s + 1));
            std::vector<std::vector<int32_t>> ranks(3);
            for (const auto& r : section.playerRows)
                ranks[0].push_back(r.rank);
            for (const auto& r : section.petRows)
                ranks[1].push_back(r.rank);
            for (const auto& r : section.equipmentRows)
                ranks[2].push_back(r.rank);
            // Players, pets and equipment are each cut at the limit on their own. With 51 rows of
            // every kind, a section keeps 50 of each, not 50 in total.
            for (const std::vector<int32_t>& kind : ranks) {
                ASSERT_EQ(kind.size(), row.keptRows) << s;
                for (size_t i = 0; i < row.keptRows; ++i)
                    ASSERT_EQ(kind[i], static_cast<int32_t>(i + 1)) << s;
            }
        }
    }
}

} // namespace
