#include "scenes/LoginDialogText.h"

#include "core/localization/LocalizedText.h"
#include "network/ApiError.h"

namespace qarn::home {

LoginDialogText loginDialogText(const network::ApiError& error)
{
    using localization::localVi;
    const std::string& code = error.code;
    const int64_t status = error.httpStatus;
    if (code == "SERVER_NOT_OPEN")
        return {localVi[98], error.displayMessage()};
    if (code == "CLIENT_UPDATE_REQUIRED" || status == 426)
        return {localVi[103], localVi[104]};
    if (code == "MAINTENANCE")
        return {localVi[98], localVi[1022]};
    if (code == "SERVER_FULL")
        return {localVi[98], localVi[921]};
    if (code == "ACCOUNT_INACTIVE" || status == 403)
        return {localVi[105], localVi[106]};
    if (status == 423)
        return {localVi[107], localVi[108]};
    if (status == 401)
        return {localVi[109], localVi[110]};
    if (status == 0 || status == 500 || status == 502 || status == 503 || status == 504)
        return {localVi[112], localVi[113]};
    return {localVi[109], error.displayMessage()};
}

} // namespace qarn::home
