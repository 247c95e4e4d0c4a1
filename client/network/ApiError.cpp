/*
 * Picks the text a player sees for a failed request. displayMessage tries the error's code, then
 * its message and last its HTTP status, which statusText maps to a row of localVi; withCode and
 * withMessage build errors that fill in just one part.
 */
#include "network/ApiError.h"

#include "core/localization/LocalizedText.h"

namespace qarn::network {

namespace {

const char* statusText(int64_t status)
{
    using qarn::localization::localVi;
    switch (status) {
    case 0: return localVi[960];
    case 401: return localVi[1008];
    case 403: return localVi[975];
    case 404: return localVi[1028];
    case 409: return localVi[1067];
    case 423: return localVi[927];
    case 429: return localVi[1064];
    case 408:
    case 504: return localVi[1068];
    // The exact cases go first: 504 keeps row 1068 while 503 gets 1073, and an unlisted 418 gets
    // 919.
    default: return status >= 500 ? localVi[1073] : localVi[919];
    }
}

} // namespace

std::string ApiError::displayMessage() const
{
    using qarn::localization::localVi;
    if (code == "SERVER_NOT_OPEN")
        return message.empty() ? std::string(localVi[101]) : message;
    // A known code's own text wins over whatever message came with it.
    if (const char* text = qarn::localization::errorTextForCode(code))
        return text;
    if (!message.empty())
        return message;
    // A code without a text of its own stops here, so the status counts only when code and message
    // are both empty.
    if (!code.empty())
        return localVi[919];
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
