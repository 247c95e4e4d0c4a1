// Quests with their daily reset, alchemy, the mailbox and gift codes on the stand-in, read with the
// client's own readers.
#include "PlayerFixture.h"

#include "records/MailboxState.h"
#include "records/QuestRecords.h"

namespace qarn::test {
namespace {

using network::AlchemyState;
using network::QuestEntry;
using network::QuestState;

// Each helper sends one gateway request and reads the answer with the client's parser, so a test
// fails both when the rule is wrong and when the client could not read the answer.
class QuestsAndMailTest : public PlayerTest {
protected:
    QuestState quests()
    {
        rapidjson::Document doc = json(call("quests.state"));
        QuestState out;
        // EXPECT rather than ASSERT, because the fatal form can only be used in a function
        // returning void. The other readers here do the same.
        EXPECT_TRUE(network::parseQuestState(doc, &out));
        return out;
    }
    // The result refers into `s`, so it lasts no longer than that state; a temporary state serves
    // only within one statement. An unknown key records a failure and falls back to the first
    // quest, which needs a list that is not empty.
    static const QuestEntry& quest(const QuestState& s, const std::string& key)
    {
        for (const QuestEntry& q : s.quests) {
            if (q.key == key)
                return q;
        }
        ADD_FAILURE() << "no quest " << key;
        return s.quests.front();
    }
    GatewayAnswer claimQuest(const std::string& key, const std::string& businessDate)
    {
        return call("quests.claim", ",\"questKey\":\"" + key + "\",\"businessDate\":\"" + businessDate + "\"");
    }
    // `shown` is the state the player last saw. Its day and used count go along as what the craft
    // expects, and a craft whose expectation no longer holds is refused.
    AlchemyState alchemy(bool craft, const AlchemyState& shown, int64_t expectStatus = 200)
    {
        const GatewayAnswer answer =
            call(craft ? "alchemy.craft" : "alchemy.state",
                 ",\"businessDate\":\"" + shown.businessDate + "\",\"expectedUsed\":" + std::to_string(shown.used));
        EXPECT_EQ(answer.status, expectStatus) << answer.body;
        AlchemyState out;
        // Only a 200 body is parsed; a refusal gives back a default state. lastCode is set in both
        // cases, so read it before the next call.
        if (answer.status == 200) {
            rapidjson::Document doc = json(answer);
            EXPECT_TRUE(network::parseAlchemyState(doc, &out)) << answer.body;
        }
        lastCode = codeOf(answer);
        return out;
    }
    network::MailboxState mailbox()
    {
        network::MailboxState out;
        const GatewayAnswer answer = call("mail.state");
        rapidjson::Document doc = json(answer);
        EXPECT_TRUE(network::readMailboxState(doc, &out)) << answer.body;
        return out;
    }
    int64_t badge() { return integer(json(call("mail.badge")), "/count"); }
    GatewayAnswer onMail(const char* address, int64_t mailId)
    {
        return call(address, ",\"mailId\":" + std::to_string(mailId));
    }
    // Takes the code as raw JSON, quotes included, so a test can also send a value that is not a
    // string, such as 42.
    GatewayAnswer redeem(const std::string& codeJson) { return call("giftcode.redeem", ",\"code\":" + codeJson); }

    std::string lastCode;
};

// The daily quest goes from waiting to ready after two crafts, is claimed once, and starts again
// from 0 the next day.
TEST_F(QuestsAndMailTest, DailyQuestsCountResetAndClaimOnce)
{
    // The diamonds pay for the crafts below.
    setCharacter(1000, 0, 5, 0);
    QuestState s = quests();
    EXPECT_EQ(s.businessDate, "2026-01-10");
    EXPECT_EQ(quest(s, "daily-alchemy").status, "waiting");
    EXPECT_EQ(quest(s, "daily-alchemy").action, "Alchemy");
    EXPECT_EQ(quest(s, "once-level-10").action, "");
    EXPECT_EQ(codeOf(claimQuest("daily-alchemy", s.businessDate)), "ACTIVITY_NOT_ELIGIBLE");

    // The first read only learns the day and the used count, which the craft has to send back.
    AlchemyState shown = alchemy(false, {});
    shown = alchemy(true, shown);
    EXPECT_EQ(quest(quests(), "daily-alchemy").progress, 1);
    shown = alchemy(true, shown);
    s = quests();
    EXPECT_EQ(quest(s, "daily-alchemy").status, "ready");
    // Taken after the crafts, which cost diamonds themselves, so the difference is the quest's
    // reward of 10 alone.
    const int64_t before = diamonds();
    const GatewayAnswer claimed = claimQuest("daily-alchemy", s.businessDate);
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    QuestState after;
    rapidjson::Document doc = json(claimed);
    ASSERT_TRUE(network::parseQuestState(doc, &after)) << "the claim answers the new list";
    EXPECT_EQ(quest(after, "daily-alchemy").status, "claimed");
    EXPECT_EQ(diamonds(), before + 10);
    EXPECT_EQ(codeOf(claimQuest("daily-alchemy", s.businessDate)), "ACTIVITY_ALREADY_CLAIMED");

    // Exactly one day: from 10:00 on the 10th to 10:00 on the 11th. `s` still holds the old date,
    // and the claim is refused for that rather than as already claimed.
    advanceMinutes(24 * 60);
    EXPECT_EQ(codeOf(claimQuest("daily-alchemy", s.businessDate)), "QUEST_DAY_CHANGED");
    s = quests();
    EXPECT_EQ(s.businessDate, "2026-01-11");
    EXPECT_EQ(quest(s, "daily-alchemy").status, "waiting");
    EXPECT_EQ(quest(s, "daily-alchemy").progress, 0);
    EXPECT_EQ(codeOf(claimQuest("no-such-quest", s.businessDate)), "NOT_FOUND");
}

// A once quest follows the character's level instead of a daily count, and its claim outlasts the
// change of day.
TEST_F(QuestsAndMailTest, OnceQuestsFollowTheCharacter)
{
    QuestState s = quests();
    EXPECT_EQ(quest(s, "once-level-10").status, "waiting");
    // Level 12 is past the target of 10, so the progress has to be cut to 10.
    setCharacter(0, 0, 12, 0);
    s = quests();
    EXPECT_EQ(quest(s, "once-level-10").progress, 10) << "progress never passes the target";
    EXPECT_EQ(quest(s, "once-level-10").status, "ready");
    EXPECT_EQ(claimQuest("once-level-10", s.businessDate).status, 200);
    advanceMinutes(24 * 60);
    EXPECT_EQ(quest(quests(), "once-level-10").status, "claimed") << "once is once";
}

// Crafts are checked against the day and count the player saw, then against the daily limit and
// the balance.
TEST_F(QuestsAndMailTest, AlchemyCountsItsDayAndRefusesStaleCrafts)
{
    setCharacter(1000, 0, 5, 0);
    AlchemyState s = alchemy(false, {});
    EXPECT_EQ(s.used, 0);
    EXPECT_EQ(s.dailyLimit, 5);
    EXPECT_EQ(s.remaining, 5);
    EXPECT_EQ(s.diamondCost, 20);
    // At level 5 this is 5000 + 4 * 500 = 7000: 500 for each level above the first.
    EXPECT_EQ(s.baseCoin, 5000 + 4 * 500);
    EXPECT_EQ(s.coins, -1) << "the state carries no balance";

    alchemy(true, AlchemyState(), 409);
    EXPECT_EQ(lastCode, "ALCHEMY_STATE_CHANGED") << "an empty day is a stale day";
    const int64_t coinsBefore = coins();
    AlchemyState crafted = alchemy(true, s);
    EXPECT_EQ(crafted.used, 1);
    EXPECT_EQ(crafted.diamonds, 980);
    EXPECT_EQ(crafted.coins, coinsBefore + crafted.awardedCoin);
    // The product is cut to a whole number, not rounded, so the expectation casts in the same way.
    EXPECT_EQ(crafted.awardedCoin, static_cast<int64_t>(crafted.baseCoin * crafted.multiplier));
    // `s` still says 0 used while the server counts 1, so sending a craft twice does not pay
    // twice.
    alchemy(true, s, 409);
    EXPECT_EQ(lastCode, "ALCHEMY_STATE_CHANGED") << "a repeat of the same craft";
    // Each craft has to carry the count the one before it answered; with the first craft above,
    // this makes five.
    for (int i = 2; i <= 5; ++i)
        crafted = alchemy(true, crafted);
    EXPECT_EQ(crafted.remaining, 0);
    // The count sent is current, so the refusal comes from the limit and not from a stale state.
    alchemy(true, crafted, 409);
    EXPECT_EQ(lastCode, "ALCHEMY_DAILY_LIMIT");
    // Five crafts at 20 leave 900; the three refused ones cost nothing.
    EXPECT_EQ(diamonds(), 1000 - 5 * 20);

    // Each VIP tier crafts the count its privilege page promises: five a tier.
    for (const auto& [vip, limit] : std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {3, 15}, {18, 90}}) {
        setCharacter(10, vip, 5, 0);
        EXPECT_EQ(alchemy(false, {}).dailyLimit, limit) << "VIP " << vip;
    }
    // VIP 2 allows 10 and only 5 are used, so the limit is not in the way and the balance of 10,
    // below the cost of 20, is what refuses the craft.
    setCharacter(10, 2, 5, 0);
    s = alchemy(false, {});
    EXPECT_EQ(s.dailyLimit, 10);
    const GatewayAnswer poor = call("alchemy.craft", ",\"businessDate\":\"2026-01-10\",\"expectedUsed\":5");
    EXPECT_EQ(poor.status, 409);
    EXPECT_NE(codeOf(poor).find("DIAMOND"), std::string::npos);

    advanceMinutes(24 * 60);
    s = alchemy(false, {});
    EXPECT_EQ(s.used, 0);
    EXPECT_EQ(s.businessDate, "2026-01-11");
}

// Takes the welcome mail through its whole life: read, kept while it holds gifts, claimed once,
// then deleted.
TEST_F(QuestsAndMailTest, MailboxReadClaimAndClose)
{
    network::MailboxState box = mailbox();
    ASSERT_EQ(box.mails.size(), 1u) << "the welcome mail";
    const network::CharacterMail welcome = box.mails[0];
    EXPECT_EQ(welcome.mailType, "system");
    EXPECT_TRUE(welcome.hasAttachments);
    EXPECT_FALSE(welcome.isRead);
    ASSERT_EQ(welcome.rewards.size(), 2u);
    EXPECT_EQ(box.unreadCount, 1);
    EXPECT_EQ(box.maxMail, 100);
    EXPECT_EQ(badge(), 1);
    // Kept the seven days the mailbox's footer promises.
    int64_t keptMs = 0;
    server.server().database().write([&](server::db::Transaction& tx) {
        keptMs = tx.integer("SELECT expires_at - created_at FROM mails WHERE id = ?1", welcome.id).value_or(0);
        return 0;
    });
    EXPECT_EQ(keptMs, 7 * 24 * 3600 * 1000LL);

    // Reading alone clears the badge, even though the gifts are still unclaimed.
    EXPECT_EQ(onMail("mail.read", welcome.id).status, 200);
    EXPECT_EQ(badge(), 0);
    // Closing a mail with unclaimed gifts succeeds but keeps the mail; the same call after the
    // claim deletes it.
    EXPECT_FALSE(flag(json(onMail("mail.close", welcome.id)), "/deleted")) << "its gifts are still there";
    const int64_t coinsBefore = coins();
    const int64_t potionsBefore = itemCount(1012);
    EXPECT_EQ(onMail("mail.claim", welcome.id).status, 200);
    EXPECT_EQ(coins(), coinsBefore + 10000);
    EXPECT_EQ(itemCount(1012), potionsBefore + 2);
    EXPECT_EQ(codeOf(onMail("mail.claim", welcome.id)), "MAIL_ALREADY_CLAIMED");
    EXPECT_TRUE(mailbox().mails[0].isClaimed);
    // With nothing left to claim the call is refused, not answered with a count of 0.
    EXPECT_EQ(codeOf(call("mail.claim-all")), "MAIL_CLAIM_ALL_EMPTY");
    EXPECT_TRUE(flag(json(onMail("mail.close", welcome.id)), "/deleted"));
    EXPECT_TRUE(mailbox().mails.empty());
    EXPECT_EQ(codeOf(onMail("mail.read", welcome.id)), "MAIL_NOT_FOUND");
    EXPECT_EQ(codeOf(onMail("mail.claim", 999999)), "MAIL_NOT_FOUND");
}

TEST_F(QuestsAndMailTest, GiftCodesArriveByMailOnce)
{
    // The rows run in order on one character. The first code is accepted despite its spaces and
    // lower case, so the second, in plain form, must be known as the same code. SQL text in a code
    // is looked up as ordinary text and not found, while a blank code and one of 65 characters are
    // refused before that as invalid.
    struct Row {
        std::string code;
        int64_t status;
        const char* error;
    } rows[] = {
        {"\"  tanthu2026 \"", 200, ""},
        {"\"TANTHU2026\"", 409, "GIFT_CODE_ALREADY_USED"},
        {"\"TET2025\"", 409, "GIFT_CODE_EXPIRED"},
        {"\"SAPRAMAT\"", 409, "GIFT_CODE_NOT_STARTED"},
        {"\"tamdung\"", 403, "GIFT_CODE_DISABLED"},
        {"\"quatrong\"", 409, "GIFT_CODE_REWARD_INVALID"},
        {"\"QUATRONG\"", 409, "GIFT_CODE_REWARD_INVALID"}, // refused, so not noted as used
        {"\"KHONGCO\"", 404, "GIFT_CODE_NOT_FOUND"},
        {"\"' OR 1=1 --\"", 404, "GIFT_CODE_NOT_FOUND"},
        {"\"   \"", 400, "GIFT_CODE_INVALID"},
        {"\"" + std::string(65, 'A') + "\"", 400, "GIFT_CODE_INVALID"},
        {"42", 400, "INVALID_PAYLOAD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const GatewayAnswer answer = redeem(row.code);
        EXPECT_EQ(answer.status, row.status) << answer.body;
        EXPECT_EQ(codeOf(answer), row.error);
    }
    network::MailboxState box = mailbox();
    // The welcome mail and one gift mail: the refused codes sent nothing.
    ASSERT_EQ(box.mails.size(), 2u);
    EXPECT_EQ(box.mails[0].mailType, "giftcode") << "newest first";
    EXPECT_EQ(box.mails[0].subject, "Quà mã TANTHU2026");
    const int64_t diamondsBefore = diamonds();
    const GatewayAnswer all = call("mail.claim-all");
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_EQ(integer(json(all), "/claimed"), 2);
    // The 100 come from the gift mail, as the welcome mail gives coins and items of template 1012.
    EXPECT_EQ(diamonds(), diamondsBefore + 100);

    // Mails expire after their days; an expired mail can no longer be claimed.
    EXPECT_EQ(redeem("\"TANTHU2026\"").status, 409);
    // 31 days are past the seven the welcome mail is kept and past the gift mail's own time.
    advanceMinutes(31LL * 24 * 60);
    EXPECT_TRUE(mailbox().mails.empty());
}

} // namespace
} // namespace qarn::test
