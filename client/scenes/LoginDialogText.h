#pragma once
// The title and message of the home scene's dialog for a failed login. Codes the server sends
// decide before the HTTP status, so a maintenance answer with 503 is not taken for a dead server.
#include <string>

namespace qarn::network {
struct ApiError;
}

namespace qarn::home {

struct LoginDialogText {
    std::string title;
    std::string message;
};

LoginDialogText loginDialogText(const network::ApiError& error);

} // namespace qarn::home
