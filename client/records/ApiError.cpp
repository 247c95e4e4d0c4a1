/*
 * Picks the text a player sees for a failed call, from the most specific source to the least: the
 * error code, the message, then the HTTP status. An error that is empty() still yields the text
 * for status 0, so test empty() before showing anything.
 */
#include "records/ApiError.h"

#include "localization/LocalizedText.h"

namespace qarn::network {

namespace {

const char* statusText(int64_t status)
{
    using qarn::localization::localVi;
    namespace vi = qarn::localization::vi;
    switch (status) {
    case 0: return localVi[vi::kCannotReachServer];
    case 401: return localVi[vi::kInvalidSession];
    case 403: return localVi[vi::kNotAllowed];
    case 404: return localVi[vi::kNotFound];
    case 409: return localVi[vi::kDataChanged];
    case 423: return localVi[vi::kAccountLocked];
    case 429: return localVi[vi::kTooFast];
    case 408:
    case 504: return localVi[vi::kRequestTimedOut];
    // 504 has its own case above, so a 503 gets the server text here and a 418 the general one.
    default: return status >= 500 ? localVi[vi::kServerFailed] : localVi[vi::kActionFailed];
    }
}

} // namespace

std::string ApiError::displayMessage() const
{
    using qarn::localization::localVi;
    namespace vi = qarn::localization::vi;
    // Handled before the code table because here a sent message takes precedence over the local
    // text.
    if (code == "SERVER_NOT_OPEN")
        return message.empty() ? std::string(localVi[vi::kServerNotOpen]) : message;
    // A known code's own text wins over whatever message came with it.
    if (const char* text = qarn::localization::errorTextForCode(code))
        return text;
    if (!message.empty())
        return message;
    if (!code.empty())
        return localVi[vi::kActionFailed];
    return statusText(httpStatus);
}

ApiError ApiError::withCode(const std::string& code)
{
    ApiError error;
    error.code = code;
    return error;
}

ApiError ApiError::withMessage(const std::string& message)
{
    ApiError error;
    error.message = message;
    return error;
}

} // namespace qarn::network
