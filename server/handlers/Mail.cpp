// The mailbox: mails with attachments that the player claims one by one or all at once, read marks,
// removal of mails that hold nothing more, and gift codes, whose gifts arrive as a mail. A gift code
// is only data: it is trimmed, upper-cased and looked up, never interpreted.
#include "game/Character.h"
#include "game/Mailbox.h"
#include "game/ServerClock.h"
#include "handlers/JsonOut.h"

#include <cctype>

namespace qarn::server {
namespace {

// Counted in bytes, not characters, and compared after trimming, so blanks around a code do not
// use up the limit.
constexpr size_t kMaxCodeBytes = 64;

// A mail the player can see: neither removed nor expired.
struct MailRow {
    int64_t id = 0;
    bool read = false;
    bool claimed = false;
    // Comes from the rows in mail_rewards, which a claim leaves in place. It stays true after
    // claiming, so "something left to claim" needs a look at claimed as well.
    bool hasAttachments = false;
};

// Ownership, removal and expiry are tested in the one query, so another character's mail looks the
// same as one that does not exist. The bound is strict: a mail whose expires_at equals the present
// time is already gone.
std::optional<MailRow> visibleMail(Call& call, int64_t mailId)
{
    auto row = call.tx().query(
        "SELECT id, is_read, claimed, EXISTS (SELECT 1 FROM mail_rewards WHERE mail_id = mails.id) FROM mails"
        " WHERE id = ?1 AND character_id = ?2 AND deleted = 0 AND expires_at > ?3",
        mailId, call.characterId(), call.nowMs());
    if (!row.next())
        return std::nullopt;
    return MailRow{row.integer(0), row.integer(1) != 0, row.integer(2) != 0, row.integer(3) != 0};
}

// The gate for handlers that name a single mail. Once it returns, they may update by mail id
// alone, because the row is known to belong to this character.
MailRow requireMail(Call& call)
{
    const auto mail = visibleMail(call, call.int64("mailId"));
    if (!mail)
        throw Refusal(404, "MAIL_NOT_FOUND");
    return *mail;
}

// Does not check whose mail it is, so callers must pass an id that came from a query bound to the
// character. A mail without attachments gives an empty vector.
std::vector<gamedata::Reward> attachments(Call& call, int64_t mailId)
{
    std::vector<gamedata::Reward> out;
    auto rows = call.tx().query(
        "SELECT reward_type, template_id, quantity FROM mail_rewards WHERE mail_id = ?1 ORDER BY position", mailId);
    while (rows.next())
        out.push_back({rows.text(0), static_cast<int32_t>(rows.integer(1)), rows.integer(2)});
    return out;
}

// Checks neither the owner nor the claimed mark; both callers do that first, and without it a mail
// would pay out twice. The mark is set after the grants, so a grant that throws leaves before the
// mail is marked. Claiming also counts as reading, which takes the mail out of the unread count.
void claimOne(Call& call, int64_t mailId)
{
    for (const gamedata::Reward& reward : attachments(call, mailId))
        call.character().grant(reward);
    call.tx().exec("UPDATE mails SET claimed = 1, is_read = 1 WHERE id = ?1", mailId);
}

// Uses the same visibility conditions as the mail list but not its length limit, so unread mails
// beyond maxMail are counted too.
int64_t unreadCount(Call& call)
{
    return call.tx()
        .integer("SELECT COUNT(*) FROM mails WHERE character_id = ?1 AND deleted = 0 AND expires_at > ?2 AND"
                 " is_read = 0",
                 call.characterId(), call.nowMs())
        .value_or(0);
}

void mailState(Call& call, Answer& answer)
{
    auto& a = answer.reply.GetAllocator();
    const gamedata::MailRules& rules = call.data().mail;
    JsonValue mails(rapidjson::kArrayType);
    // Counts each visible mail, listed or not. With maxMail 50 and 53 visible mails, the reply
    // lists the newest 50 and gives totalCount 53.
    int64_t total = 0;
    auto rows = call.tx().query(
        "SELECT id, mail_type, sender, subject, content, is_read, claimed, created_at, expires_at FROM mails"
        " WHERE character_id = ?1 AND deleted = 0 AND expires_at > ?2 ORDER BY id DESC",
        call.characterId(), call.nowMs());
    while (rows.next()) {
        ++total;
        // Skips instead of leaving the loop, so that total goes on counting. Standing before the
        // attachment query, it also spares that query for mails that will not be listed.
        if (static_cast<int32_t>(mails.Size()) >= rules.maxMail)
            continue;
        const int64_t id = rows.integer(0);
        const bool read = rows.integer(5) != 0;
        const bool claimed = rows.integer(6) != 0;
        const std::vector<gamedata::Reward> rewards = attachments(call, id);
        JsonValue m;
        // In the status, claimed is tested before read, because claimOne sets both marks and the
        // mail would otherwise show as merely read.
        JsonOut(m, a)
            .i("id", id)
            .t("mailType", rows.text(1))
            .t("sender", rows.text(2))
            .t("subject", rows.text(3))
            .t("content", rows.text(4))
            .t("status",
               claimed    ? "claimed"
                   : read ? "read"
                          : "unread")
            .t("createdAt", ServerClock::localTime(rows.integer(7)))
            .t("expiresAt", ServerClock::localTime(rows.integer(8)))
            .b("isRead", read)
            .b("hasAttachments", !rewards.empty())
            .b("isClaimed", claimed);
        JsonValue list = rewardList(call.data(), rewards, a);
        JsonOut(m, a).m("rewards", list);
        // rapidjson moves the value into the array and leaves m null, which is why each round
        // declares a new one.
        mails.PushBack(m, a);
    }
    JsonOut(answer.reply, a)
        .i("characterId", call.characterId())
        .i("maxMail", rules.maxMail)
        .i("totalCount", total)
        .i("unreadCount", unreadCount(call))
        .t("serverTime", ServerClock::localTime(call.nowMs()))
        .m("mails", mails);
}

// Goes through the same unreadCount as the full list, so the badge and the list agree on the
// number.
void badge(Call& call, Answer& answer)
{
    JsonOut(answer.reply, answer.reply.GetAllocator()).i("count", unreadCount(call));
}

void read(Call& call, Answer& answer)
{
    const MailRow mail = requireMail(call);
    // Leaves claimed alone: a mail that was read still offers its attachments. Reading it again
    // changes nothing.
    call.tx().exec("UPDATE mails SET is_read = 1 WHERE id = ?1", mail.id);
    JsonOut(answer.reply, answer.reply.GetAllocator()).b("success", true);
}

// A mail still holding attachments stays: removing it would lose them.
void close(Call& call, Answer& answer)
{
    const MailRow mail = requireMail(call);
    // A plain mail and a claimed one can go. One with unclaimed attachments is kept, and the
    // player gets a normal reply with deleted false instead of a refusal.
    const bool removable = !mail.hasAttachments || mail.claimed;
    // The row is only marked, and its mail_rewards rows stay. Queries here hide it through deleted
    // = 0, so closing the same mail again ends in MAIL_NOT_FOUND.
    if (removable)
        call.tx().exec("UPDATE mails SET deleted = 1, is_read = 1 WHERE id = ?1", mail.id);
    JsonOut(answer.reply, answer.reply.GetAllocator()).b("deleted", removable);
}

void claimMail(Call& call, Answer& answer)
{
    const MailRow mail = requireMail(call);
    // A mail that never had attachments gets the same code as one already claimed. This check is
    // what keeps claimOne from granting twice.
    if (!mail.hasAttachments || mail.claimed)
        throw Refusal(409, "MAIL_ALREADY_CLAIMED");
    claimOne(call, mail.id);
    JsonOut(answer.reply, answer.reply.GetAllocator()).b("success", true);
    call.addCharacter(answer.reply);
}

void claimAll(Call& call, Answer& answer)
{
    // The ids are gathered before anything is granted, because claimOne changes the claimed column
    // that this query filters on, and SQLite does not define what a running SELECT shows of such
    // changes.
    std::vector<int64_t> ids;
    // Mails without attachments are left out, so they are neither marked nor counted. The list is
    // not cut at maxMail: mails too old to be shown are claimed as well.
    auto rows = call.tx().query("SELECT id FROM mails WHERE character_id = ?1 AND deleted = 0 AND expires_at > ?2 AND"
                                " claimed = 0 AND EXISTS (SELECT 1 FROM mail_rewards WHERE mail_id = mails.id)"
                                " ORDER BY id",
                                call.characterId(), call.nowMs());
    while (rows.next())
        ids.push_back(rows.integer(0));
    if (ids.empty())
        throw Refusal(409, "MAIL_CLAIM_ALL_EMPTY");
    // All or nothing: a full bag refuses the whole claim.
    for (int64_t id : ids)
        claimOne(call, id);
    // Gives the number of mails claimed, not the number of rewards in them.
    JsonOut(answer.reply, answer.reply.GetAllocator())
        .b("success", true)
        .i("claimed", static_cast<int64_t>(ids.size()));
    call.addCharacter(answer.reply);
}

// Brings a typed code to the form used for both the lookup and the redemption record: "  spring7 "
// becomes "SPRING7". Blanks inside the code are kept, and bytes outside a to z pass unchanged.
std::string normalizedCode(const std::string& typed)
{
    size_t begin = 0, end = typed.size();
    // The cast matters: std::isspace is undefined for negative values, which a plain char may hold
    // for non-ASCII bytes.
    while (begin < end && std::isspace(static_cast<unsigned char>(typed[begin])))
        ++begin;
    // For input made only of blanks, begin has already reached end, so this loop does not run and
    // the result is empty.
    while (end > begin && std::isspace(static_cast<unsigned char>(typed[end - 1])))
        --end;
    std::string code = typed.substr(begin, end - begin);
    // Compares with the ASCII range instead of calling toupper, so the result does not depend on
    // the locale.
    for (char& c : code) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return code;
}

void redeem(Call& call, Answer& answer)
{
    const std::string code = normalizedCode(call.text("code"));
    if (code.empty() || code.size() > kMaxCodeBytes)
        throw Refusal(400, "GIFT_CODE_INVALID");
    const gamedata::GiftCode* gift = call.data().mail.giftCode(code);
    if (!gift)
        throw Refusal(404, "GIFT_CODE_NOT_FOUND");
    if (!gift->enabled)
        throw Refusal(403, "GIFT_CODE_DISABLED");
    // The dates are compared as text, so they must be written in a form whose text order is also
    // their date order. Both ends count: a code works on its startDate and on its endDate.
    const std::string today = call.businessDate();
    if (today < gift->startDate)
        throw Refusal(409, "GIFT_CODE_NOT_STARTED");
    if (today > gift->endDate)
        throw Refusal(409, "GIFT_CODE_EXPIRED");
    // Tested before the redemption is recorded, so a code without gifts is not used up by the
    // attempt.
    if (gift->rewards.empty())
        throw Refusal(409, "GIFT_CODE_REWARD_INVALID");
    // The primary key on character and code does the checking: a second redemption inserts no row,
    // and the 0 reveals it. Since code is normalized, "abc" and "ABC" are one redemption. Another
    // character can still redeem the same code.
    if (call.tx().exec("INSERT OR IGNORE INTO giftcode_redemptions (character_id, code, redeemed_at)"
                       " VALUES (?1, ?2, ?3)",
                       call.characterId(), code, call.nowMs()) == 0)
        throw Refusal(409, "GIFT_CODE_ALREADY_USED");
    // Nothing is granted here; the gifts wait in the mail until claimed and are subject to its
    // expiry.
    const int64_t mailId = sendMail(call, "giftcode", gift->subject, gift->content, gift->rewards);
    JsonOut(answer.reply, answer.reply.GetAllocator()).b("success", true).i("mailId", mailId);
}

void welcome(Call& call)
{
    const gamedata::MailRules& rules = call.data().mail;
    sendMail(call, "system", rules.welcomeSubject, rules.welcomeContent, rules.welcomeRewards);
}

} // namespace

// Copies the rewards into mail_rewards, so a sent mail keeps its contents even if the game data
// changes later. Granting happens only when the mail is claimed. The return value is the new
// mail's id.
int64_t sendMail(Call& call, const std::string& mailType, const std::string& subject, const std::string& content,
                 const std::vector<gamedata::Reward>& rewards)
{
    const gamedata::MailRules& rules = call.data().mail;
    // A full mailbox makes room by removing its oldest mail that holds nothing to claim.
    const int64_t kept = call.tx()
                             .integer("SELECT COUNT(*) FROM mails WHERE character_id = ?1 AND deleted = 0 AND"
                                      " expires_at > ?2",
                                      call.characterId(), call.nowMs())
                             .value_or(0);
    // Removes at most one mail, which may be an unread one without attachments. If each mail left
    // holds something unclaimed, the subquery finds nothing, the update touches no row, and the
    // new mail still goes in above maxMail. The length limit in mailState then keeps the list
    // short.
    if (kept >= rules.maxMail)
        call.tx().exec("UPDATE mails SET deleted = 1 WHERE id = (SELECT id FROM mails WHERE character_id = ?1 AND"
                       " deleted = 0 AND (claimed = 1 OR NOT EXISTS (SELECT 1 FROM mail_rewards WHERE"
                       " mail_id = mails.id)) ORDER BY id LIMIT 1)",
                       call.characterId());
    call.tx().exec("INSERT INTO mails (character_id, mail_type, sender, subject, content, is_read, claimed, deleted,"
                   " created_at, expires_at) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0, 0, ?6, ?7)",
                   call.characterId(), mailType, rules.sender, subject, content, call.nowMs(),
                   call.nowMs() + rules.expiryDays * ServerClock::kDayMs);
    // Must be read right after the mail's own INSERT, before another insert can change it; the
    // reward rows below are keyed by it.
    const int64_t mailId = call.tx().lastInsertId();
    // Positions start at 1, since the counter is raised before use. They keep the order of the
    // rewards and, as part of the primary key, let one mail hold two equal rewards.
    int position = 0;
    for (const gamedata::Reward& reward : rewards)
        call.tx().exec("INSERT INTO mail_rewards (mail_id, position, reward_type, template_id, quantity)"
                       " VALUES (?1, ?2, ?3, ?4, ?5)",
                       mailId, ++position, reward.rewardType, reward.templateId, reward.quantity);
    return mailId;
}

void registerMailArea(Registry& registry)
{
    registry.migration("mail.1-mails-rewards-gift-codes", [](db::Transaction& tx) {
        // The id is SQLite's rowid, and the code here marks mails instead of deleting them, so a
        // higher id means a newer mail. The orderings by id rely on that. The index serves the
        // filter on character and deleted that the mailbox queries share.
        tx.script("CREATE TABLE mails ("
                  " id INTEGER PRIMARY KEY,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " mail_type TEXT NOT NULL,"
                  " sender TEXT NOT NULL,"
                  " subject TEXT NOT NULL,"
                  " content TEXT NOT NULL,"
                  " is_read INTEGER NOT NULL,"
                  " claimed INTEGER NOT NULL,"
                  " deleted INTEGER NOT NULL,"
                  " created_at INTEGER NOT NULL,"
                  " expires_at INTEGER NOT NULL);"
                  "CREATE INDEX mails_by_character ON mails(character_id, deleted);"
                  "CREATE TABLE mail_rewards ("
                  " mail_id INTEGER NOT NULL REFERENCES mails(id),"
                  " position INTEGER NOT NULL,"
                  " reward_type TEXT NOT NULL,"
                  " template_id INTEGER NOT NULL,"
                  " quantity INTEGER NOT NULL,"
                  " PRIMARY KEY (mail_id, position)) WITHOUT ROWID;"
                  "CREATE TABLE giftcode_redemptions ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " code TEXT NOT NULL,"
                  " redeemed_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, code)) WITHOUT ROWID");
    });
    registry.characterSetup(welcome);
    // The two Read handlers only run SELECTs. A handler that changes rows belongs under Write,
    // like the five below.
    registry.address({"mail.state", Access::Character, Mode::Read, mailState});
    registry.address({"mail.badge", Access::Character, Mode::Read, badge});
    registry.address({"mail.read", Access::Character, Mode::Write, read});
    registry.address({"mail.close", Access::Character, Mode::Write, close});
    registry.address({"mail.claim", Access::Character, Mode::Write, claimMail});
    registry.address({"mail.claim-all", Access::Character, Mode::Write, claimAll});
    registry.address({"giftcode.redeem", Access::Character, Mode::Write, redeem});
}

} // namespace qarn::server
