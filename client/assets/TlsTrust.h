// The CA bundle shipped in the application package: the one trust of every TLS path (gateway,
// realtime link, asset downloads, release check). Below the network layer, so all of them reach it.
#pragma once

#include <string>

namespace qarn::assets {

// The bundle's full path, or empty when the package has none.
std::string tlsCaBundlePath();

} // namespace qarn::assets
