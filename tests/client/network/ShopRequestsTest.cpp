// The shop and fragment summon operations on the scripted transport: payloads, the session's lobby
// copy, what each reply leaves committed, and the summon's time-stamped request id.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// The text is pasted together without escaping, so a name or code passed in must not hold a quote.
// The id is fixed at 1, which is the value the purchase test later expects in result.shop.id, and
// rowId becomes the id of the single item for sale.
std::string shopJson(const std::string& code, const std::string& name = "Cửa Hàng", int rowId = 101)
{
    return "{\"id\":1,\"code\":\"" + code + "\",\"name\":\"" + name +
        "\",\"coin\":5000,\"items\":[{\"id\":" + std::to_string(rowId) +
        ",\"itemTemplateId\":1012,\"coinPrice\":2000}]}";
}

// Every test starts with account 42 logged in under tok-1 with a level 9 character. That login
// already takes up one entry in transport->posted, so counts of sent requests in the tests start
// from 1, not 0.
class ShopRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterAtLevel(9));
    }

    // Asks for a shop and hands back what the callback heard (called: false when it was not).
    struct Heard {
        bool called = false;
        bool ok = false;
        ShopState shop;
        ApiError error;
    };
    // The record is shared between the caller and the callback, so it stays alive whichever lets
    // go first. The callback may run before getShopState returns, when the answer comes from the
    // session or the request is refused locally, or later, when the test feeds a reply with
    // replyNext.
    std::shared_ptr<Heard> askShop(int64_t accountId, const std::string& code, bool force = false)
    {
        auto heard = std::make_shared<Heard>();
        client->getShopState(
            accountId, code,
            [heard](bool ok, const ShopState& shop, const ApiError& e) {
                heard->called = true;
                heard->ok = ok;
                heard->shop = shop;
                heard->error = e;
            },
            force);
        return heard;
    }
};

TEST_F(ShopRequests, TheLobbyCopyIsAnsweredFromTheSessionUntilForced)
{
    auto first = askShop(42, "lobby");
    // Two entries: the login from SetUp and this shop request.
    ASSERT_EQ(transport->posted.size(), 2u);
    EXPECT_EQ(transport->posted.back().address(), "shop.state");
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","shopCode":"lobby"})");
    EXPECT_FALSE(client->session().hasLobbyShop);
    transport->replyNext(200, "{\"shop\":" + shopJson("lobby", "first") + "}");
    ASSERT_TRUE(first->ok);
    EXPECT_TRUE(first->error.empty());
    EXPECT_TRUE(client->session().hasLobbyShop);
    EXPECT_EQ(client->session().lobbyShop.name, "first");

    // No reply is scripted for this request, so the callback can have run only if the client
    // answered from session().lobbyShop.
    auto cached = askShop(42, "lobby");
    EXPECT_TRUE(cached->called) << "answered before the call returns";
    EXPECT_TRUE(cached->ok);
    EXPECT_EQ(cached->shop.name, "first");
    EXPECT_EQ(transport->posted.size(), 2u) << "nothing sent";

    // With force set the held copy is passed over and a third request goes out. Its reply replaces
    // the copy, which is why the name changes from first to second.
    auto forced = askShop(42, "lobby", true);
    ASSERT_EQ(transport->posted.size(), 3u);
    transport->replyNext(200, "{\"shop\":" + shopJson("lobby", "second") + "}");
    EXPECT_TRUE(forced->ok);
    EXPECT_EQ(client->session().lobbyShop.name, "second");

    // Other shops are always asked for and never touch the copy.
    for (int round = 0; round < 2; ++round) {
        // The second round is the one that proves the point: had the first arena reply been kept,
        // this call would be answered at once and called would already be true.
        auto arena = askShop(42, "arena");
        EXPECT_FALSE(arena->called);
        EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","shopCode":"arena"})");
        transport->replyNext(200, "{\"shop\":" + shopJson("arena", "arena shop") + "}");
        EXPECT_TRUE(arena->ok);
        EXPECT_EQ(arena->shop.code, "arena");
    }
    EXPECT_EQ(client->session().lobbyShop.name, "second");
    // Three lobby-related entries (login, first request, forced request) plus one for each arena
    // round make five.
    EXPECT_EQ(transport->posted.size(), 5u);
}

TEST_F(ShopRequests, ARefusedSessionSendsNothing)
{
    struct Row {
        const char* name;
        int64_t accountId;
        bool withoutToken;
    } rows[] = {{"no account", 0, false}, {"another account", 43, false}, {"no token", 42, true}};
    // The row without a token has to stay last. clearSession is not undone inside the loop, so a
    // row placed after it would also run logged out and would no longer test its own reason for
    // refusal.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.withoutToken)
            client->clearSession();
        // Counted after the session has been cleared, so the comparison below measures just the
        // shop request.
        const size_t sent = transport->posted.size();
        auto heard = askShop(row.accountId, "lobby");
        EXPECT_TRUE(heard->called);
        EXPECT_FALSE(heard->ok);
        EXPECT_EQ(heard->error.code, "INVALID_SESSION");
        EXPECT_TRUE(heard->error.message.empty());
        // Status 0 with an empty message marks a refusal made by the client itself, before any
        // HTTP exchange took place.
        EXPECT_EQ(heard->error.httpStatus, 0);
        EXPECT_EQ(transport->posted.size(), sent);
    }
}

TEST_F(ShopRequests, AReplyThatArrivesAfterANewLoginIsRefused)
{
    auto heard = askShop(42, "lobby");
    bool loggedIn = false;
    // The login is started while the shop request is still open, so there are two replies to give:
    // the first goes to the shop request and the second to the login.
    client->login("hoa", "secret", [&](bool ok, const LoginResult&, const ApiError&) { loggedIn = ok; });
    transport->replyNext(200, "{\"shop\":" + shopJson("lobby") + "}");
    // The shop reply is well formed and has status 200, and the login has not been answered yet.
    // Starting the login is therefore enough to make the client refuse what was asked under the
    // earlier session.
    EXPECT_FALSE(heard->ok);
    EXPECT_EQ(heard->error.code, "INVALID_SESSION");
    EXPECT_FALSE(client->session().hasLobbyShop);
    transport->replyNext(200, loginReply(42, "tok-2", ",\"character\":" + characterAtLevel(9)));
    ASSERT_TRUE(loggedIn);
    EXPECT_FALSE(client->session().hasLobbyShop) << "the new session starts without the old reply";
}

// Each row asks without force, so the table depends on no lobby copy being held. A row that
// succeeded would leave a copy behind, the next askShop would be answered from the session, and
// its scripted reply would have no request to go to.
TEST_F(ShopRequests, UnreadableAndFailedShopReplies)
{
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        const char* code;
        const char* message;
    } rows[] = {
        {"no shop", 200, "{}", "", "Dữ liệu cửa hàng từ máy chủ không hợp lệ."},
        {"shop id 0", 200, R"({"shop":{"id":0,"code":"lobby"}})", "", "Dữ liệu cửa hàng từ máy chủ không hợp lệ."},
        {"not JSON", 200, "<html>", "", "Dữ liệu cửa hàng từ máy chủ không hợp lệ."},
        {"server refusal", 404, R"({"code":"NOT_FOUND"})", "NOT_FOUND", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto heard = askShop(42, "lobby");
        transport->replyNext(row.status, row.body);
        EXPECT_FALSE(heard->ok);
        // The two kinds of failure are told apart by which field is filled: a 200 that cannot be
        // read has a message and no code, while a server refusal has the server's code and no
        // message.
        EXPECT_EQ(heard->error.code, row.code);
        EXPECT_EQ(heard->error.message, row.message);
        EXPECT_EQ(heard->shop.id, 0);
        EXPECT_FALSE(client->session().hasLobbyShop);
    }
}

TEST_F(ShopRequests, PurchasePayloads)
{
    client->purchaseShopItem(42, "lobby", 101, 2, "2f1e7c9a-4b3d-4e5f-8a6b-7c8d9e0f1a2b", nullptr);
    EXPECT_EQ(transport->posted.back().address(), "shop.purchase");
    EXPECT_EQ(transport->posted.back().payload(),
              R"({"accountId":42,"accessToken":"tok-1","shopCode":"lobby","shopItemId":101,"quantity":2,)"
              R"("requestId":"2f1e7c9a-4b3d-4e5f-8a6b-7c8d9e0f1a2b"})");
    // The failing reply closes the first purchase, so posted.back() below is the second one. Both
    // purchases pass a null callback, which the client has to accept when the reply comes in.
    transport->replyNext(503, "");
    // With shop item id 0 the payload ends after shopCode: the item id, the quantity 5 and the
    // request id are all left out, although the caller passed the last two.
    client->purchaseShopItem(42, "clan", 0, 5, "ignored", nullptr);
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","shopCode":"clan"})");
    transport->replyNext(503, "");
}

TEST_F(ShopRequests, PurchaseRepliesWithWithoutAndWithAnUnreadableCharacter)
{
    // The committed level tells where the session's profile came from: 9 is the login's, 12 the
    // purchase reply's and 13 the refresh's. An absent character, or one that is not an object,
    // leads to a refresh, whereas an object that lacks required fields fails the purchase without
    // one. In that last case the lobby copy is not stored either, but when the refresh fails the
    // copy has already been stored.
    struct Row {
        const char* name;
        std::string code;
        std::string body;
        int refresh; // 0: none expected, 200: answered with level 13, 503: failed
        bool ok;
        int committedLevel;
        bool hasCharacter;
        const char* errorCode;
        const char* message;
        bool lobbyCopied;
    } rows[] = {
        {"with character", "lobby", "{\"shop\":" + shopJson("lobby") + ",\"character\":" + characterAtLevel(12) + "}",
         0, true, 12, true, "", "", true},
        {"with character, other shop", "clan",
         "{\"shop\":" + shopJson("clan") + ",\"character\":" + characterAtLevel(12) + "}", 0, true, 12, true, "", "",
         false},
        {"without character, refresh answers", "lobby", "{\"shop\":" + shopJson("lobby") + "}", 200, true, 13, true, "",
         "", true},
        {"without character, refresh fails", "lobby", "{\"shop\":" + shopJson("lobby") + "}", 503, false, 9, false,
         "SERVER_BUSY", "", true},
        {"character not an object", "lobby", "{\"shop\":" + shopJson("lobby") + ",\"character\":7}", 200, true, 13,
         true, "", "", true},
        {"unreadable character", "lobby", "{\"shop\":" + shopJson("lobby") + R"(,"character":{"id":7,"accountId":42}})",
         0, false, 9, false, "", "Character profile is missing accountId, name or gender.", false},
        {"no shop", "lobby", "{\"character\":" + characterAtLevel(12) + "}", 0, false, 9, false, "",
         "Kết quả mua vật phẩm không hợp lệ.", false},
        {"refused", "lobby", R"({"code":"INSUFFICIENT_COIN"})", 0, false, 9, false, "INSUFFICIENT_COIN", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new login for each row puts the level back to 9 and drops the lobby copy. Without it
        // the second row would still see the copy stored by the first, and the failing rows would
        // see level 12 or 13.
        loginAs(42, "tok-1", characterAtLevel(9));
        int calls = 0;
        bool ok = false;
        ShopPurchaseResult result;
        ApiError error;
        client->purchaseShopItem(42, row.code, 101, 1, "id",
                                 [&](bool r, const ShopPurchaseResult& p, const ApiError& e) {
                                     ++calls;
                                     ok = r;
                                     result = p;
                                     error = e;
                                 });
        // The status hangs on the row's name, so renaming the refused row would send its error
        // body with status 200.
        transport->replyNext(std::string(row.name) == "refused" ? 409 : 200, row.body);
        if (row.refresh != 0) {
            EXPECT_EQ(calls, 0) << "the caller hears after the refresh";
            // An ASSERT, because the reply that follows is meant for a profile request and would
            // make no sense to any other.
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            transport->replyNext(row.refresh,
                                 row.refresh == 200 ? characterAtLevel(13) : std::string(R"({"code":"SERVER_BUSY"})"));
        }
        // For rows with refresh 0 this shows that no profile request was sent after the purchase
        // reply.
        EXPECT_EQ(transport->unanswered(), 0u);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.errorCode);
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(result.hasCharacter, row.hasCharacter);
        if (row.hasCharacter) {
            EXPECT_EQ(result.character.level, row.committedLevel);
        }
        EXPECT_EQ(client->session().profile.level, row.committedLevel);
        EXPECT_EQ(client->session().hasLobbyShop, row.lobbyCopied);
        // A shop that was read goes back with the result, also when the purchase reports a failure.
        const bool shopRead = row.body.find("\"shop\"") != std::string::npos;
        // The search includes the quotes, so it matches a member called shop and nothing longer.
        // It finds one in every row but the two named no shop and refused, and 1 is the id
        // shopJson writes.
        EXPECT_EQ(result.shop.id, shopRead ? 1 : 0);
    }
}

// Derives from ShopRequests for its login. The Heard declared here hides the one in the base
// class, and it counts calls instead of noting one, so a callback that runs twice shows up.
class SummonRequests : public ShopRequests {
protected:
    struct Heard {
        int calls = 0;
        bool ok = false;
        PetFragmentSummonResult result;
        ApiError error;
    };
    // An empty requestId leaves the client to make its own time-stamped id, while any other value
    // is sent unchanged.
    std::shared_ptr<Heard> summon(int32_t petTemplateId, const std::string& requestId = "")
    {
        auto heard = std::make_shared<Heard>();
        client->summonPetFromFragments(
            42, petTemplateId,
            [heard](bool ok, const PetFragmentSummonResult& r, const ApiError& e) {
                ++heard->calls;
                heard->ok = ok;
                heard->result = r;
                heard->error = e;
            },
            requestId);
        return heard;
    }
    size_t summonsSent() const
    {
        return std::count_if(transport->posted.begin(), transport->posted.end(),
                             [](const Posted& p) { return p.address() == "pet.fragment.summon"; });
    }
    // Reads the newest request, so call it before anything else is posted. The payload must be a
    // JSON object, since HasMember asserts on other values. The text is copied into the returned
    // string before the document that owns it goes away.
    std::string sentRequestId() const
    {
        rapidjson::Document d;
        d.Parse(transport->posted.back().payload().c_str());
        return d.HasMember("requestId") ? d["requestId"].GetString() : "<none>";
    }
};

// A bare member without the outer braces, so that a test can put further members such as the
// character after it.
const std::string kSummonedPet = R"("pet":{"instanceId":88,"petTemplateId":51230,"name":"Zizerav","rankId":7})";

TEST_F(SummonRequests, TheTimedIdIsKeptForARetryAndSettledByADefiniteAnswer)
{
    auto first = summon(51230);
    EXPECT_EQ(transport->posted.back().address(), "pet.fragment.summon");
    // The id is made of the account, the pet template and the clock at the first attempt. The test
    // moves that clock through wallMs.
    const std::string id = "summon-42-51230-" + std::to_string(wallMs);
    EXPECT_EQ(transport->posted.back().payload(),
              R"({"accountId":42,"accessToken":"tok-1","petTemplateId":51230,"requestId":")" + id + "\"}");
    transport->replyNext(504, "");
    EXPECT_EQ(first->error.code, "REQUEST_TIMEOUT");

    // One minute on, an id built afresh would end in a different number, so equality with the
    // first id proves that it was kept.
    wallMs += 60000;
    summon(51230);
    EXPECT_EQ(sentRequestId(), id) << "a retry within ten minutes carries the same id";
    transport->replyNext(0, "");
    summon(51230);
    EXPECT_EQ(sentRequestId(), id) << "kept after a connection error too";
    transport->replyNext(409, R"({"code":"INSUFFICIENT_PET_FRAGMENTS"})");

    summon(51230);
    EXPECT_EQ(sentRequestId(), "summon-42-51230-" + std::to_string(wallMs)) << "a definite refusal settles the id";
    transport->replyNext(200, "{" + kSummonedPet + "}");
    // The clock has to move by at least one millisecond here. Otherwise a new id would read the
    // same as the one just settled and the check could not tell them apart.
    wallMs += 1;
    summon(51230);
    EXPECT_EQ(sentRequestId(), "summon-42-51230-" + std::to_string(wallMs)) << "so does a success";
    transport->replyNext(503, R"({"code":"SERVER_BUSY"})");

    summon(52129, "caller-id");
    EXPECT_EQ(sentRequestId(), "caller-id") << "another pet, another key; a caller's id is sent as given";
    transport->replyNext(200, "{" + kSummonedPet + "}");
}

TEST_F(SummonRequests, AnExpiredIdResynchronisesInsteadOfSending)
{
    summon(51230);
    const std::string stale = sentRequestId();
    transport->replyNext(504, "");
    // Eleven minutes is 660000 ms, just beyond the ten minutes for which an id may be sent again.
    wallMs += 11 * 60 * 1000;

    // The refresh fails: nothing is known and the id stays.
    auto unknown = summon(51230);
    EXPECT_EQ(transport->posted.back().address(), "character.profile");
    transport->replyNext(503, R"({"code":"SERVER_BUSY"})");
    EXPECT_FALSE(unknown->ok);
    // The refresh itself failed with 503, yet the caller sees status 0 and a code of the client's
    // own, because the error speaks about the summon and not about the profile request.
    EXPECT_EQ(unknown->error.httpStatus, 0);
    EXPECT_EQ(unknown->error.code, "MUTATION_RESULT_UNKNOWN");
    EXPECT_EQ(unknown->error.message,
              "Chưa xác định được kết quả giao dịch và không thể đồng bộ lại dữ liệu. Vui "
              "lòng kiểm tra kết nối mạng và thử lại.");
    // The map's key is the id without its time, summon-42-51230, and the value is the full id with
    // the time of the first attempt. As the entry is still there, the next summon is again treated
    // as expired.
    EXPECT_EQ(client->pendingRequestIds().at("summon-42-51230"), stale);

    auto expired = summon(51230);
    EXPECT_EQ(transport->posted.back().address(), "character.profile");
    transport->replyNext(200, characterAtLevel(14));
    EXPECT_EQ(expired->calls, 1);
    EXPECT_FALSE(expired->ok);
    // The 410 is made by the client, as the server answered the profile request with 200. The
    // summon is reported as failed even though the refresh went well, so the player can check the
    // result before trying again.
    EXPECT_EQ(expired->error.httpStatus, 410);
    EXPECT_EQ(expired->error.code, "MUTATION_EXPIRED_RESYNCED");
    EXPECT_EQ(expired->error.message,
              "Giao dịch triệu hồi trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy "
              "chủ. Vui lòng kiểm tra lại trước khi triệu hồi tiếp.");
    EXPECT_EQ(client->session().profile.level, 14);
    // The one summon counted is the first, which ended in the 504.
    EXPECT_EQ(summonsSent(), 1u) << "neither expired attempt was sent";

    summon(51230);
    EXPECT_EQ(transport->posted.back().address(), "pet.fragment.summon");
    EXPECT_EQ(sentRequestId(), "summon-42-51230-" + std::to_string(wallMs)) << "the next summon starts afresh";
    transport->replyNext(200, "{" + kSummonedPet + "}");
}

TEST_F(SummonRequests, RepliesCommitTheCharacterWhenThereIsOne)
{
    // Unlike a purchase, a summon whose reply has no character succeeds without a refresh and
    // leaves the profile at level 9. A pet that cannot be read also keeps the reply's good level
    // 12 character from being committed.
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        bool ok;
        bool hasCharacter;
        int committedLevel;
        const char* code;
        const char* message;
    } rows[] = {
        {"with character", 200,
         "{" + kSummonedPet + R"(,"fragmentTemplateId":151230,"fragmentsConsumed":50,"character":)" +
             characterAtLevel(12) + "}",
         true, true, 12, "", ""},
        {"without character", 200, "{" + kSummonedPet + "}", true, false, 9, "", ""},
        {"unreadable pet", 200, R"({"pet":{"instanceId":0},"character":)" + characterAtLevel(12) + "}", false, false, 9,
         "", "Phản hồi gọi T.linh không hợp lệ."},
        {"unreadable character", 200, "{" + kSummonedPet + R"(,"character":{"id":7}})", false, false, 9, "",
         "Character profile is missing accountId, name or gender."},
        {"refused", 409, R"({"code":"PET_INVENTORY_FULL"})", false, false, 9, "PET_INVENTORY_FULL", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Brings the level back to 9, since the first row commits level 12.
        loginAs(42, "tok-1", characterAtLevel(9));
        auto heard = summon(51230);
        transport->replyNext(row.status, row.body);
        EXPECT_EQ(transport->unanswered(), 0u) << "no refresh";
        ASSERT_EQ(heard->calls, 1);
        EXPECT_EQ(heard->ok, row.ok);
        EXPECT_EQ(heard->error.code, row.code);
        EXPECT_EQ(heard->error.message, row.message);
        EXPECT_EQ(heard->result.hasCharacter, row.hasCharacter);
        EXPECT_EQ(client->session().profile.level, row.committedLevel);
        if (row.ok) {
            EXPECT_EQ(heard->result.pet.instanceId, 88);
        }
    }
}

} // namespace
