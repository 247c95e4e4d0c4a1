#include "handlers/Handler.h"

namespace qarn::server {

// One line per area, in the order their schema steps apply. An area's file defines its function.
void registerShopArea(Registry& registry);
void registerActivitiesArea(Registry& registry);
void registerQuestsArea(Registry& registry);
void registerMailArea(Registry& registry);
void registerFragmentArea(Registry& registry);
void registerForgeArea(Registry& registry);
void registerBallMachineArea(Registry& registry);

void registerAreas(Registry& registry)
{
    registerShopArea(registry);
    registerActivitiesArea(registry);
    registerQuestsArea(registry);
    registerMailArea(registry);
    registerFragmentArea(registry);
    registerForgeArea(registry);
    registerBallMachineArea(registry);
}

} // namespace qarn::server
