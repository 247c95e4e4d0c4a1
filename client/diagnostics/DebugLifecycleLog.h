// Developer log of lifecycle events. This client keeps it silent: lines are composed at the call
// sites and discarded here, so nothing about the session leaves the process this way.
#pragma once

#include <string>

namespace qarn::diagnostics {

class DebugLifecycleLog {
public:
    static void configure(bool enabled);
    static void write(const std::string& line);
};

} // namespace qarn::diagnostics
