#include "assets/AssetStorageLocalState.h"

#include "core/AccountStorage.h"
#include "core/ConfigStorage.h"
#include "core/ServerCatalogStorage.h"

namespace qarn::assets {

void wireLocalStateToDataRoot(const std::string& dataRoot)
{
    config::ConfigStorage::instance().setDataRoot(dataRoot);
    account::AccountStorage::instance().setDataRoot(dataRoot);
    server::ServerCatalogStorage::instance().setDataRoot(dataRoot);
}

} // namespace qarn::assets
