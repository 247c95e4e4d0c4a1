#pragma once
#include <string>

#include "KeyFile.h"

namespace qarn::tools {

// The header and source that compile the keys into the client: the master key as two halves that
// give it back by exclusive-or, the package scrambling key and the manifest public key.
struct ClientKeySource {
    std::string header;
    std::string source;
    static ClientKeySource generate(const KeyFile& keys);
};

} // namespace qarn::tools
