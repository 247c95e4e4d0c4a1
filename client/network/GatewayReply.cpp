/*
 * Builds the outgoing envelope and turns an HTTP answer into a GatewayOutcome.
 * classifyGatewayResponse settles the missing and successful answers itself and hands the rest to
 * parseApiError, which takes a code from the JSON body or, failing that, derives one from the
 * status. requiresProfileResync then works on that ApiError alone. Nothing here keeps state
 * between calls.
 */
#include "network/GatewayReply.h"

#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "assets/JsonText.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "localization/ScheduleTime.h"
#include "records/JsonReaders.h"

namespace qarn::network {

namespace {

// A longer list is ignored as a whole, not cut short: 32 entries are read, 33 give none.
constexpr size_t kMaxShortages = 32;

// Replaces the single "%s" of a table text; the server's data is never used as a format.
std::string fillPlaceholder(const char* format, const std::string& value)
{
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

void readShortages(const rapidjson::Value& array, std::vector<ResourceShortage>* out)
{
    if (array.Size() > kMaxShortages)
        return;
    for (const auto& element : array.GetArray()) {
        if (!element.IsObject())
            continue;
        ResourceShortage entry;
        entry.kind = getString(element, "kind");
        // A missing templateId becomes 0, which "Coin" and "AdventureStars" accept but "Item" does
        // not.
        const JsonValue* templateId = findInt32(element, "templateId");
        entry.templateId = templateId != nullptr ? templateId->GetInt() : 0;
        // An entry without a readable quantity is skipped, while the entries after it are still
        // read.
        if (!readInt64(element, "missingQuantity", &entry.missingQuantity))
            continue;
        const bool kindAccepted =
            entry.kind == "Coin" || entry.kind == "AdventureStars" || (entry.kind == "Item" && entry.templateId > 0);
        if (entry.missingQuantity > 0 && kindAccepted)
            out->push_back(std::move(entry));
    }
}

} // namespace

std::string serializeGatewayRequest(const std::string& address, const std::string& payload)
{
    rapidjson::Document parsed;
    parsed.Parse(payload.data(), payload.size());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("address");
    writer.String(address.data(), static_cast<rapidjson::SizeType>(address.size()));
    writer.Key("payload");
    // An empty payload counts as a parse error too, so the envelope always holds valid JSON.
    if (parsed.HasParseError()) {
        writer.StartObject();
        writer.EndObject();
    } else {
        // The parsed value is written out again, so the payload nests as JSON and not as a quoted
        // string: payload {"x": 1} for address "a" gives {"address":"a","payload":{"x":1}}.
        parsed.Accept(writer);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

ApiError parseApiError(int64_t httpStatus, const std::string& body, const std::string& /*errorText*/)
{
    ApiError error;
    error.httpStatus = httpStatus;
    rapidjson::Document document;
    const bool parsed = json::parseText(body, &document);
    if (parsed && document.IsObject()) {
        error.code = getString(document, "code");
        if (error.code == "SERVER_NOT_OPEN") {
            // Without a readable opening time, or when it formats to an empty text, the message
            // stays unset and the caller has only the code.
            if (int64_t opening = 0; readInt64(document, "openingAtUnixSeconds", &opening)) {
                const std::string when = qarn::localization::vietnamScheduleTime(opening);
                if (!when.empty())
                    error.message =
                        fillPlaceholder(qarn::localization::localVi[qarn::localization::vi::kServerOpensAt], when);
            }
        }
        if (const JsonValue* missing = findArray(document, "missing"))
            readShortages(*missing, &error.missing);
    }
    // A code from the body wins over the status. A 504 without one becomes REQUEST_TIMEOUT, while
    // a 500 without one keeps an empty code.
    if (error.code.empty()) {
        if (httpStatus == 0)
            error.code = "CONNECTION_ERROR";
        else if (httpStatus == 408 || httpStatus == 504)
            error.code = "REQUEST_TIMEOUT";
    }
    return error;
}

GatewayOutcome classifyGatewayResponse(const std::string& address, const GatewayHttpResponse& response)
{
    using qarn::diagnostics::DebugLifecycleLog;
    GatewayOutcome outcome;
    // This path sets a message but no code; CONNECTION_ERROR is given only to a response that is
    // present with status 0.
    if (!response.present) {
        DebugLifecycleLog::write("gateway no-response " + address);
        outcome.error.message = qarn::localization::localVi[qarn::localization::vi::kNoServerReply];
        return outcome;
    }
    if (!response.succeeded || response.status >= 400)
        DebugLifecycleLog::write("gateway failed " + address + " status=" + std::to_string(response.status));
    // Copied before the success test, so a failed outcome carries the raw body as well.
    outcome.body = response.body;
    // Both the engine's flag and a 2xx status are needed. A 304 flagged as succeeded is not logged
    // above, yet still ends up as an error.
    if (response.succeeded && response.status >= 200 && response.status <= 299) {
        outcome.ok = true;
        return outcome;
    }
    outcome.error = parseApiError(response.status, response.body, response.errorText);
    return outcome;
}

bool requiresProfileResync(bool ok, const ApiError& error)
{
    if (ok)
        return false;
    if (error.httpStatus == 410)
        return true;
    // The listed codes must match exactly, but the replay conflict is searched for as a substring,
    // so a longer code containing it counts too.
    const std::string& code = error.code;
    return code == "REQUEST_OUTSIDE_RETENTION_WINDOW" || code == "REQUEST_EXPIRED" ||
        code == "INVALID_REQUEST_TIMESTAMP" || code == "CLOCK_SKEW_DETECTED" || code == "MUTATION_EXPIRED_RESYNCED" ||
        code.find("REQUEST_REPLAY_CONFLICT") != std::string::npos;
}

} // namespace qarn::network
