// Feeds arbitrary bytes to the wallet's readers: the state reply, the recharge methods it names,
// the top-up order and its history, and the checks on the QR image's address and its bytes before
// any decoder sees them. Each keeps the bounds it promises, and a refusal leaves the caller's
// record as it was.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "features/shop/AccountWalletDialog.h"
#include "features/shop/WalletTopUp.h"

namespace pay = qarn::payment;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    pay::WalletState state;
    state.configurationToken = "unset";
    if (!pay::readWalletState(text, &state) && state.configurationToken != "unset")
        std::abort();
    pay::AccountWalletDialog::Availability availability;
    pay::readRechargeAvailability(text, &availability);

    if (pay::qrImageBytesAcceptable(data, size)) {
        static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (size < pay::kQrMinBytes || size > pay::kQrMaxBytes || std::memcmp(data, kPng, 8) != 0)
            std::abort();
    }
    if (pay::qrAddressAllowed(text, "https://127.0.0.1:8443/")) {
        std::string scheme = text.substr(0, 8);
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "https://" || text.find(' ') != std::string::npos)
            std::abort();
        pay::qrDownloadAddress(text);
    }

    rapidjson::Document document;
    if (!qarn::json::parseText(text, &document))
        return 0;
    const rapidjson::Value* order = &document;
    if (document.IsObject() && document.HasMember("order"))
        order = &document["order"];
    pay::TopUpOrder read;
    if (pay::readTopUpOrder(*order, &read)) {
        if (read.amount < 1 || read.amount > pay::kTopUpMaxOrderAmount || read.bonusPercent < 0 ||
            read.bonusPercent > pay::kTopUpMaxBonusPercent || read.remainingSeconds < 0 ||
            read.remainingSeconds > pay::kTopUpMaxRemainingSeconds)
            std::abort();
    }
    const rapidjson::Value* history = &document;
    if (document.IsObject() && document.HasMember("history"))
        history = &document["history"];
    std::vector<pay::WalletRechargeHistoryRecord> records(1);
    if (pay::readTopUpHistory(*history, &records)) {
        if (records.size() > pay::kTopUpHistoryPageLimit)
            std::abort();
    } else if (records.size() != 1) {
        std::abort();
    }
    return 0;
}
