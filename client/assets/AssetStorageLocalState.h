#pragma once
#include <functional>
#include <string>

namespace qarn::assets {

// Points the local state kept next to the asset store (settings, saved logins and server
// catalogue, in core/, which sits above assets) at the asset data root, so that their files live
// next to the asset store (and moved with it from an older root). Called by whoever initialises
// the asset storage, once it has succeeded. Game thread only.
void wireLocalStateToDataRoot(const std::string& dataRoot);

// How that local state follows the root: each store attaches when it is created, is told the
// root at once when one is known, and again at every wireLocalStateToDataRoot.
using DataRootFollower = std::function<void(const std::string& dataRoot)>;
void followDataRoot(DataRootFollower follower);

} // namespace qarn::assets
