#pragma once
#include <string>

namespace qarn::assets {

// Points the settings, saved logins and server catalogue at the asset data root, so that their
// files live next to the asset store (and moved with it from an older root). Called by whoever
// initialises the asset storage, once it has succeeded. Game thread only.
void wireLocalStateToDataRoot(const std::string& dataRoot);

} // namespace qarn::assets
