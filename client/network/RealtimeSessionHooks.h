// What the session operations ask of the realtime service. The process-wide service installs
// these when it is created (with the process-wide GameApiClient, before any login).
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
