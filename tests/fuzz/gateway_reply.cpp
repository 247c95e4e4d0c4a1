// Feeds arbitrary bytes to the readers of gateway error bodies, network configuration and chat
// frames; each must keep its bounds whatever it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "network/ChatHistory.h"
#include "network/GatewayReply.h"
#include "network/NetworkConfig.h"

// Each section below reads the same text with a different parser and aborts when an accepted
// result breaks a bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Odd lengths go in with status 0 and even ones, the empty input included, with 409, so the
    // corpus reaches both cases.
    const qarn::network::ApiError error = qarn::network::parseApiError(size % 2 ? 0 : 409, text, "");
    if (error.missing.size() > 32 || error.displayMessage().empty())
        std::abort();
    for (const auto& entry : error.missing) {
        // Only the "Item" kind must name a template; an entry of another kind may carry zero.
        if (entry.missingQuantity <= 0 || (entry.kind == "Item" && entry.templateId <= 0))
            std::abort();
    }
    if (error.code.empty() && error.httpStatus == 0)
        std::abort();

    qarn::network::NetworkConfig config;
    if (qarn::network::parseNetworkConfig(text, &config, nullptr)) {
        // Indexing an empty string's first character yields the terminator, so an empty lobby path
        // aborts here too.
        if (config.serverBaseUrl.empty() || config.serverBaseUrl.back() == '/' || config.gatewayPath.empty() ||
            config.gatewayPath[0] != '/' || config.lobbyRealtimePath[0] != '/' || config.loadingMinDurationMs < 0 ||
            config.apiConnectTimeoutSeconds < 1 || config.apiConnectTimeoutSeconds > 120 ||
            config.apiReadTimeoutSeconds < 1 || config.apiReadTimeoutSeconds > 120)
            std::abort();
    }

    qarn::chat::ChatHistory history;
    // The pair given here must match the one passed to snapshot below.
    history.beginCharacter(1, 2);
    if (history.appendRealtimeMessage(text)) {
        const auto messages = history.snapshot(1, 2);
        if (messages.size() != 1)
            std::abort();
        const auto& m = messages[0];
        // Kinds 1 to 3 may have empty text; kind 0 may not.
        if (m.level < 1 || m.quantity < 1 || m.rankId < 0 || m.starLevel < 0 || m.itemType < 0 || m.kind < 0 ||
            m.kind > 3 || (m.kind == 0 && m.text.empty()))
            std::abort();
    }
    return 0;
}
