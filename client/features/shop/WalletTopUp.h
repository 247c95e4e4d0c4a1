#pragma once
// The bank-transfer top-up's rules that need no dialog: the order and history entries as a reply
// carries them, the back-off after failed order requests, and the checks on the QR image address
// and on its downloaded bytes before any decoder sees them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "WalletItems.h"

namespace qarn::payment {

// The "order" object of a reply, once every required member passed.
struct TopUpOrder {
    std::string code, status, qrUrl, receiver, holder, bank, expiresAt;
    int64_t amount = 0;
    bool hasReceived = false;
    int64_t received = 0;
    int32_t bonusPercent = 0;
    bool hasRemainingSeconds = false;
    int32_t remainingSeconds = 0;
};

inline constexpr int64_t kTopUpMaxOrderAmount = 1000000000;
inline constexpr int32_t kTopUpMaxBonusPercent = 1000;
inline constexpr int32_t kTopUpMaxRemainingSeconds = 900;
inline constexpr int32_t kTopUpMaxFailures = 5;
inline constexpr std::size_t kTopUpHistoryPageLimit = 50;
inline constexpr std::size_t kQrMinBytes = 24;
inline constexpr std::size_t kQrMaxBytes = 2097152;
inline constexpr uint32_t kQrMaxSide = 2048;

// False when a required string is missing or the amount is outside 1..1,000,000,000; the bonus is
// clamped to 0..1000 and the remaining seconds to 0..900.
bool readTopUpOrder(const rapidjson::Value& order, TopUpOrder* out);

// The whole "history" array as records, in order; false (and `out` untouched) when it is not an
// array, holds more than 50 entries, or any entry breaks a rule.
bool readTopUpHistory(const rapidjson::Value& history, std::vector<WalletRechargeHistoryRecord>* out);

// Seconds to wait after `failures` consecutive failures, before the jitter: min(300, 10 × 2^n).
double sePayBackoffSeconds(int32_t failures);

// The body's size, the PNG signature and the header's width and height, on the raw bytes.
bool qrImageBytesAcceptable(const unsigned char* data, std::size_t size);

// An address the client may fetch and hand to the browser: https, no user info, no space or
// control character, and a host equal to the gateway's (case-insensitive) or one of `extraHosts`.
bool qrAddressAllowed(const std::string& url, const std::string& gatewayBaseUrl,
                      const std::vector<std::string>& extraHosts = {});

// The address with "download=true" added after "?" or "&", as the address needs.
std::string qrDownloadAddress(const std::string& url);

} // namespace qarn::payment
