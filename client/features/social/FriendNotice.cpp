/*
 * Turns an action or event key into display text through two tables built on the first call. The
 * player's own actions are looked up first and ignore the name; only event texts have it inserted,
 * and a key in neither table gives an empty string.
 */
#include "features/social/FriendNotice.h"

#include <map>

#include "localization/LocalizedText.h"

namespace qarn::social {

namespace vi = localization::vi;

std::string friendNotice(const std::string& key, const std::string& name)
{
    static const std::map<std::string, std::size_t> kOwn = {
        {"request", vi::kFriendNoticeRequest},    {"accept", vi::kFriendNoticeAccept},
        {"reject", vi::kFriendNoticeReject},      {"gift-flower", vi::kFriendNoticeGiftFlower},
        {"gift-will", vi::kFriendNoticeGiftWill}, {"claim", vi::kFriendNoticeClaim},
        {"claim-all", vi::kFriendNoticeClaim},    {"remove", vi::kFriendNoticeRemove},
        {"block", vi::kFriendNoticeBlock},        {"unblock", vi::kFriendNoticeUnblock},
    };
    static const std::map<std::string, std::size_t> kEvents = {
        {"invited", vi::kFriendNoticeInvited},
        {"accepted", vi::kFriendNoticeAccepted},
        {"rejected", vi::kFriendNoticeRejected},
        {"removed", vi::kFriendNoticeRemoved},
    };
    if (auto own = kOwn.find(key); own != kOwn.end())
        return localization::localVi[own->second];
    auto event = kEvents.find(key);
    if (event == kEvents.end())
        return std::string();
    // The name is the other player's, so it is put in as text, never read as a format.
    std::string text = localization::localVi[event->second];
    // Only the first "%s" is replaced, and the result is not scanned again, so a player called
    // "%s" appears just like that. A text without the marker is returned unchanged.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

} // namespace qarn::social
