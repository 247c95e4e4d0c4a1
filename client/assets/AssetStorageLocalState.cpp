/*
 * Holds the last announced data root and the callbacks that follow it, so a follower learns the
 * current root whether it registers before or after the root is wired.
 */
#include "assets/AssetStorageLocalState.h"

#include <vector>

namespace qarn::assets {

namespace {
struct DataRootState {
    bool known = false;
    std::string root;
    std::vector<DataRootFollower> followers;
};

DataRootState& state()
{
    static DataRootState s_state;
    return s_state;
}
} // namespace

void wireLocalStateToDataRoot(const std::string& dataRoot)
{
    DataRootState& s = state();
    s.known = true;
    s.root = dataRoot;
    for (const auto& follower : s.followers)
        follower(dataRoot);
}

void followDataRoot(DataRootFollower follower)
{
    DataRootState& s = state();
    if (s.known)
        follower(s.root);
    // Kept even after the immediate call above, so that later roots reach it too.
    s.followers.push_back(std::move(follower));
}

} // namespace qarn::assets
