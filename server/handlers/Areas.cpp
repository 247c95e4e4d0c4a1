#include "handlers/Handler.h"

namespace qarn::server {

// One line per area, in the order their schema steps apply. An area's file defines its function.
void registerShopArea(Registry& registry);

void registerAreas(Registry& registry) { registerShopArea(registry); }

} // namespace qarn::server
