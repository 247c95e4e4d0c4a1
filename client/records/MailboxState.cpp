/*
 * Reads a mailbox reply into a new state and moves it over the caller's only at the end, so a
 * refused reply leaves the old mailbox whole. Single mails and rewards that fail their checks are
 * dropped without failing the rest.
 */
#include "records/MailboxState.h"

#include <cstddef>

#include "records/PetRecords.h"

namespace qarn::network {

namespace {

// At most 100, as the mailbox holds: a longer reply would freeze the list it is drawn into.
constexpr std::size_t kMailsKept = 100;

} // namespace

bool readMailboxState(const JsonValue& root, MailboxState* state)
{
    if (state == nullptr)
        return false;
    // The list is the one required key. An empty array is accepted and gives an empty mailbox.
    const JsonValue* mails = findArray(root, "mails");
    if (mails == nullptr)
        return false;
    MailboxState out;
    out.characterId = getInt64(root, "characterId", 0);
    out.maxMail = getInt32(root, "maxMail", 0);
    // Both counts are taken from the reply, not from the mails kept, so they can differ from the
    // size of the list.
    out.totalCount = getInt32(root, "totalCount", 0);
    out.unreadCount = getInt32(root, "unreadCount", 0);
    out.serverTime = getString(root, "serverTime");
    for (const auto& element : mails->GetArray()) {
        // Counts kept mails only, so skipped elements use up no room: 103 elements, 3 of them not
        // objects, can still fill all 100.
        if (out.mails.size() == kMailsKept)
            break;
        if (!element.IsObject())
            continue;
        CharacterMail mail;
        mail.id = getInt64(element, "id", 0);
        mail.mailType = getString(element, "mailType");
        mail.sender = getString(element, "sender");
        mail.subject = getString(element, "subject");
        mail.content = getString(element, "content");
        mail.status = getString(element, "status");
        mail.createdAt = getString(element, "createdAt");
        mail.expiresAt = getString(element, "expiresAt");
        mail.isRead = getBool(element, "isRead", false);
        mail.hasAttachments = getBool(element, "hasAttachments", false);
        mail.isClaimed = getBool(element, "isClaimed", false);
        if (const JsonValue* rewards = findArray(element, "rewards")) {
            for (const auto& r : rewards->GetArray()) {
                if (!r.IsObject())
                    continue;
                CharacterMail::Reward reward;
                reward.rewardType = getString(r, "rewardType");
                reward.quantity = getInt64(r, "quantity", 0);
                reward.templateId = getInt32(r, "templateId", 0);
                reward.itemType = parseRewardItemType(r);
                reward.petId = getInt32(r, "petId", 0);
                reward.name = getString(r, "name");
                reward.iconPath = getString(r, "iconPath");
                reward.rankId = getInt32(r, "rankId", 0);
                reward.rank = getString(r, "rank");
                // Dropping a reward does not drop its mail, so hasAttachments may be true beside
                // an empty reward list.
                if (!reward.rewardType.empty() && reward.quantity > 0)
                    mail.rewards.push_back(std::move(reward));
            }
        }
        // A missing id reads as 0, so this drops mails without one.
        if (mail.id > 0)
            out.mails.push_back(std::move(mail));
    }
    *state = std::move(out);
    return true;
}

} // namespace qarn::network
