// Where the local state files (settings, saved logins, server catalogue) find the data root: the
// asset manager's, which its storage knows from its first step, even when moving an older root
// fails. A test puts another source in its place.
#pragma once

#include <functional>
#include <string>

namespace qarn::core {

struct DataRootSource {
    std::function<std::string()> dataRoot;
    std::function<bool(std::string* error)> initializeAssets;

    // The process-wide asset manager.
    static DataRootSource assetManager();
    // Always `root` (empty: no root, nothing is read or written); the assets are never touched.
    static DataRootSource fixed(std::string root);
};

// The source's root; when it is still empty the assets are initialised (their error text is
// discarded) and the root read again. Empty when there is none.
std::string resolveDataRoot(const DataRootSource& source);

} // namespace qarn::core
