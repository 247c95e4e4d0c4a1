// The character's mailbox as the mail reply gives it: the first 100 mails with an id above 0, in
// reply order, each with its attachments of a non-empty kind and a quantity above 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

struct CharacterMail {
    struct Reward {
        std::string rewardType;
        std::string name;
        std::string iconPath;
        std::string rank;
        int32_t templateId = 0;
        int32_t itemType = 0;
        int32_t petId = 0;
        int32_t rankId = 0;
        int64_t quantity = 0;
    };

    int64_t id = 0;
    std::string mailType;
    std::string sender;
    std::string subject;
    std::string content;
    std::string status;
    std::string createdAt;
    std::string expiresAt;
    bool isRead = false;
    bool hasAttachments = false;
    bool isClaimed = false;
    std::vector<Reward> rewards;
};

struct MailboxState {
    int64_t characterId = 0;
    int32_t maxMail = 0;
    int32_t totalCount = 0;
    int32_t unreadCount = 0;
    std::string serverTime;
    std::vector<CharacterMail> mails;
};

// A mailbox reply root: false, with `state` untouched, unless it is an object with a "mails" array.
bool readMailboxState(const JsonValue& root, MailboxState* state);

} // namespace qarn::network
