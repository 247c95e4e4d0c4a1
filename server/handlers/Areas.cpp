#include "handlers/Handler.h"

namespace qarn::server {

// One line per area, in the order their schema steps apply. An area's file defines its function.
void registerShopArea(Registry& registry);
void registerFragmentArea(Registry& registry);
void registerForgeArea(Registry& registry);
void registerBallMachineArea(Registry& registry);

void registerAreas(Registry& registry)
{
    registerShopArea(registry);
    registerFragmentArea(registry);
    registerForgeArea(registry);
    registerBallMachineArea(registry);
}

} // namespace qarn::server
