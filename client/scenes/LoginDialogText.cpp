/*
 * Maps a failed login to a dialog's title and text through ordered tests, where the first match
 * wins. Two tests accept either a code or a status, so their place in the order matters as much as
 * the values.
 */
#include "scenes/LoginDialogText.h"

#include "localization/LocalizedText.h"
#include "records/ApiError.h"

namespace qarn::home {

LoginDialogText loginDialogText(const network::ApiError& error)
{
    using localization::localVi;
    namespace vi = localization::vi;
    const std::string& code = error.code;
    const int64_t status = error.httpStatus;
    if (code == "SERVER_NOT_OPEN")
        return {localVi[vi::kNoticeTitle], error.displayMessage()};
    if (code == "CLIENT_UPDATE_REQUIRED" || status == 426)
        return {localVi[vi::kUpdateRequiredTitle], localVi[vi::kUpdateRequiredMessage]};
    if (code == "MAINTENANCE")
        return {localVi[vi::kNoticeTitle], localVi[vi::kMaintenanceMessage]};
    if (code == "SERVER_FULL")
        return {localVi[vi::kNoticeTitle], localVi[vi::kServerFull]};
    // A 403 reads as an inactive account only when no earlier code matched: SERVER_FULL sent with
    // 403 has already returned above.
    if (code == "ACCOUNT_INACTIVE" || status == 403)
        return {localVi[vi::kAccountInactiveTitle], localVi[vi::kAccountInactiveMessage]};
    if (status == 423)
        return {localVi[vi::kAccountLockedTitle], localVi[vi::kAccountLockedMessage]};
    if (status == 401)
        return {localVi[vi::kLoginFailedTitle], localVi[vi::kWrongCredentials]};
    // Reached without a recognised code. Other statuses, such as 429, fall through to the error's
    // own text.
    if (status == 0 || status == 500 || status == 502 || status == 503 || status == 504)
        return {localVi[vi::kCannotConnectTitle], localVi[vi::kCannotConnectMessage]};
    return {localVi[vi::kLoginFailedTitle], error.displayMessage()};
}

} // namespace qarn::home
