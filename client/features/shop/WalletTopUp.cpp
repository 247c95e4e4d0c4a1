/*
 * Reads top-up orders and history pages out of parsed JSON, and vets the address and the bytes of
 * a QR image. Both readers go through the same typed member lookups, fill a local value and move
 * it to the caller only after the last check, so a refused reply leaves the caller's data as it
 * was. The address check has curl split the URLs and then compares their parts, while the byte
 * check reads no further than the image header. No state is kept between calls.
 */
#include "WalletTopUp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"

namespace qarn::payment {
namespace {

// `object` must already be a JSON object, since FindMember asserts on other kinds; both readers
// test that first. A missing member and one of another type fail alike, with `out` left alone.
bool stringMember(const rapidjson::Value& object, const char* key, std::string* out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString())
        return false;
    out->assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// The pointer leads into the document and is valid only while that lives. A number written with a
// fraction, such as 5.0, gives null just as a missing member does.
const rapidjson::Value* int64Member(const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt64() ? &member->value : nullptr;
}

std::string lower(std::string s)
{
    // The inner cast is needed because std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct UrlParts {
    std::string scheme, host, port;
    bool userInfo = false;
};

bool partOf(CURLU* url, CURLUPart part, std::string* out)
{
    char* text = nullptr;
    // With CURLU_DEFAULT_PORT an https URL that names no port yields "443", so it compares equal
    // to one that spells the port out. Without the flag the port lookup would fail, and parseUrl
    // with it.
    if (curl_url_get(url, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK)
        return false;
    out->assign(text);
    curl_free(text);
    return true;
}

bool parseUrl(const std::string& text, UrlParts* out)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return false;
    bool ok = curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK && partOf(url, CURLUPART_SCHEME, &out->scheme) &&
        partOf(url, CURLUPART_HOST, &out->host) && partOf(url, CURLUPART_PORT, &out->port);
    std::string ignored;
    out->userInfo = partOf(url, CURLUPART_USER, &ignored) || partOf(url, CURLUPART_PASSWORD, &ignored);
    curl_url_cleanup(url);
    out->scheme = lower(out->scheme);
    out->host = lower(out->host);
    return ok;
}

} // namespace

bool readTopUpOrder(const rapidjson::Value& order, TopUpOrder* out)
{
    if (!order.IsObject())
        return false;
    TopUpOrder o;
    const std::pair<const char*, std::string*> strings[] = {
        {"code", &o.code}, {"status", &o.status}, {"qrUrl", &o.qrUrl}, {"receiver", &o.receiver},
        {"holder", &o.holder}, {"bank", &o.bank}, {"expiresAt", &o.expiresAt}};
    for (const auto& [key, target] : strings) {
        if (!stringMember(order, key, target))
            return false;
    }
    const rapidjson::Value* amount = int64Member(order, "amount");
    if (amount == nullptr || amount->GetInt64() < 1 || amount->GetInt64() > kTopUpMaxOrderAmount)
        return false;
    o.amount = amount->GetInt64();
    // Optional and taken without a range check, so the caller has to test the sign itself.
    if (const rapidjson::Value* received = int64Member(order, "received")) {
        o.hasReceived = true;
        o.received = received->GetInt64();
    }
    const auto bonus = order.FindMember("bonusPercent");
    // An out-of-range bonus is pulled in, not refused: 1500 becomes 1000 and -5 becomes 0. A
    // missing or fractional one stays 0.
    if (bonus != order.MemberEnd() && bonus->value.IsInt())
        o.bonusPercent = std::clamp(bonus->value.GetInt(), 0, kTopUpMaxBonusPercent);
    const auto remaining = order.FindMember("remainingSeconds");
    if (remaining != order.MemberEnd() && remaining->value.IsInt()) {
        o.hasRemainingSeconds = true;
        o.remainingSeconds = std::clamp(remaining->value.GetInt(), 0, kTopUpMaxRemainingSeconds);
    }
    *out = std::move(o);
    return true;
}

bool readTopUpHistory(const rapidjson::Value& history, std::vector<WalletRechargeHistoryRecord>* out)
{
    using localization::PaymentTextKey;
    if (!history.IsArray() || history.Size() > kTopUpHistoryPageLimit)
        return false;
    std::vector<WalletRechargeHistoryRecord> records;
    for (const auto& entry : history.GetArray()) {
        if (!entry.IsObject())
            return false;
        WalletRechargeHistoryRecord r;
        std::string status;
        const rapidjson::Value* amount = int64Member(entry, "amount");
        const rapidjson::Value* received = int64Member(entry, "received");
        if (!stringMember(entry, "code", &r.transactionCode) || !stringMember(entry, "bank", &r.methodDetail) ||
            !stringMember(entry, "createdAt", &r.time) || !stringMember(entry, "status", &status) ||
            amount == nullptr || amount->GetInt64() < 0 || received == nullptr || received->GetInt64() < 0)
            return false;
        r.method = localization::paymentText(PaymentTextKey::AutomaticTopUpTitle);
        r.amount = amount->GetInt64();
        r.received = received->GetInt64();
        if (status == "pending") {
            r.statusText = localization::paymentText(PaymentTextKey::HistoryWaitingPayment);
            r.tone = WalletStatusTone::Pending;
        } else if (status == "paid") {
            r.statusText = localization::paymentText(PaymentTextKey::HistoryPaid);
            r.tone = WalletStatusTone::Success;
        } else if (status == "review") {
            r.statusText = localization::paymentText(PaymentTextKey::HistoryWaitingReconciliation);
            r.tone = WalletStatusTone::Pending;
        } else {
            // A status other than the three above, unknown ones included, is shown as expired.
            r.statusText = localization::paymentText(PaymentTextKey::HistoryExpired);
            r.tone = WalletStatusTone::Danger;
        }
        if (const rapidjson::Value* review = int64Member(entry, "reviewAmount"); review != nullptr && review->GetInt64() > 0) {
            r.note = localization::formatText(localization::paymentText(PaymentTextKey::PendingReconciliation),
                                              formatWalletMoney(review->GetInt64()));
        }
        records.push_back(std::move(r));
    }
    *out = std::move(records);
    return true;
}

double sePayBackoffSeconds(int32_t failures)
{
    const int32_t n = std::clamp(failures, 0, 30);
    // Failures 1 to 4 give 20, 40, 80 and 160 seconds; 5 gives 320, cut to 300. A negative count
    // is taken as 0 and gives 10.
    return std::min(300.0, 10.0 * std::ldexp(1.0, n));
}

bool qrImageBytesAcceptable(const unsigned char* data, std::size_t size)
{
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    // The size test has to come before the bytes are read. The 24-byte minimum also covers the
    // last byte used below, at offset 20 + 3 = 23.
    if (data == nullptr || size < kQrMinBytes || size > kQrMaxBytes || !std::equal(kSignature, kSignature + 8, data))
        return false;
    // Big-endian: the bytes 0, 0, 1, 74 give 256 + 74 = 330. The casts come before the shifts so
    // that a byte of 128 or more does not run into the sign bit of an int.
    const auto be32 = [data](std::size_t at) {
        return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
            uint32_t(data[at + 3]);
    };
    const uint32_t width = be32(16);
    const uint32_t height = be32(20);
    return width >= 1 && width <= kQrMaxSide && height >= 1 && height <= kQrMaxSide;
}

bool qrAddressAllowed(const std::string& url, const std::string& gatewayBaseUrl,
                      const std::vector<std::string>& extraHosts)
{
    if (url.empty() || std::any_of(url.begin(), url.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return false;
    // Written out whole: the parser also takes "https:/host" and "https:///host", which the system
    // browser the address goes to may read otherwise.
    if (url.size() <= 8 || lower(url.substr(0, 8)) != "https://" || url[8] == '/')
        return false;
    UrlParts target;
    if (!parseUrl(url, &target) || target.scheme != "https" || target.userInfo || target.host.empty())
        return false;
    UrlParts gateway;
    // The gateway has to match in port as well as host: a target on 8443 does not match a gateway
    // with no port given, which counts as 443. The extra hosts below are compared by host alone.
    if (parseUrl(gatewayBaseUrl, &gateway) && gateway.host == target.host && gateway.port == target.port)
        return true;
    return std::any_of(extraHosts.begin(), extraHosts.end(),
                       [&](const std::string& host) { return !host.empty() && lower(host) == target.host; });
}

std::string qrDownloadAddress(const std::string& url)
{
    const std::size_t fragment = url.find('#');
    std::string head = url.substr(0, fragment);
    const std::string tail = fragment == std::string::npos ? std::string() : url.substr(fragment);
    if (head.find('?') == std::string::npos)
        head += '?';
    else if (head.back() != '?' && head.back() != '&')
        head += '&';
    // The fragment goes back on last, as a parameter behind "#" would not reach the server:
    // "q?a=1#x" becomes "q?a=1&download=true#x", and plain "q" becomes "q?download=true".
    return head + "download=true" + tail;
}

} // namespace qarn::payment
