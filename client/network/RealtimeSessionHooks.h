// What the session operations ask of the realtime service. The service installs these when it
// is created; until then login and clearSession have no realtime link to start or stop.
#pragma once

#include <functional>

namespace qarn::network {

struct RealtimeSessionHooks {
    std::function<void()> startSession;
    std::function<void()> stopSession;

    static RealtimeSessionHooks& instance()
    {
        static RealtimeSessionHooks s_hooks;
        return s_hooks;
    }
};

} // namespace qarn::network
