/*
 * Chooses the request id to send for an operation's key and keeps it in the caller's map, so that
 * a repeat sends the same id. An id given by the caller comes first, then a usable stored one,
 * then a new one. The timed form judges a stored id by the time at its end, the UUID form by its
 * shape alone.
 */
#include "network/RequestIds.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <random>

namespace qarn::network {

namespace {

// The time after the last "-" of a stored id, read like strtoll (blanks and a sign allowed,
// stops at the first non-digit); false when no digit is read or the value does not fit.
bool readStoredTime(const std::string& id, int64_t* out)
{
    // The key may hold dashes itself, so the last one marks the time: "sweep-7-2-1000" gives 1000.
    const size_t dash = id.rfind('-');
    if (dash == std::string::npos || dash + 1 >= id.size())
        return false;
    const char* start = id.c_str() + dash + 1;
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old ERANGE would look like an overflow.
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    *out = static_cast<int64_t>(value);
    return true;
}

} // namespace

bool prepareTimedRequestId(PendingRequestIds& ids, const std::string& key, const std::string& explicitId, int64_t nowMs,
                           std::string* out)
{
    if (out == nullptr)
        return false;
    if (!explicitId.empty()) {
        ids[key] = explicitId;
        *out = explicitId;
        return true;
    }
    auto it = ids.find(key);
    if (it != ids.end() && !it->second.empty()) {
        int64_t stamped = 0;
        if (readStoredTime(it->second, &stamped)) {
            // Too old, or stamped in the future: the caller resynchronises instead of sending.
            if (nowMs >= stamped && nowMs - stamped < kRequestIdReuseWindowMs) {
                *out = it->second;
                return true;
            }
            // An id stamped 1000 is reused at 600999 and refused at 601000; it stays in the map.
            return false;
        }
        ids.erase(it);
    }
    std::string id = key + "-" + std::to_string(nowMs);
    ids[key] = id;
    *out = std::move(id);
    return true;
}

bool isGuidRequestId(const std::string& text)
{
    if (text.size() != 36)
        return false;
    // The all-zero id has the right shape but is refused.
    bool nonZero = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

std::string guidMutationRequestId(PendingRequestIds& ids, const std::string& key, const std::string& givenId)
{
    if (!givenId.empty()) {
        // An empty result means the given id was malformed; the stored one is untouched.
        if (!isGuidRequestId(givenId))
            return std::string();
        ids[key] = givenId;
        return givenId;
    }
    auto it = ids.find(key);
    if (it != ids.end() && isGuidRequestId(it->second))
        return it->second;

    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(source() & 0xFFu);
    // Sets version 4, so 0xAB becomes 0x4B; the next line sets the variant, so 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char digits[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id.push_back('-');
        id.push_back(digits[bytes[i] >> 4]);
        id.push_back(digits[bytes[i] & 0x0F]);
    }
    ids[key] = id;
    return id;
}

} // namespace qarn::network
