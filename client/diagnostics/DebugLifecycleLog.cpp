/*
 * Both functions ignore their argument and return without doing anything.
 */
#include "diagnostics/DebugLifecycleLog.h"

namespace qarn::diagnostics {

void DebugLifecycleLog::configure(bool /*enabled*/) { }

void DebugLifecycleLog::write(const std::string& /*line*/) { }

} // namespace qarn::diagnostics
