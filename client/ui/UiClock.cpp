/*
 * Reads seconds from a replaceable function, or from the steady clock when none is set; the setter
 * and the reader share one stored function.
 */
#include "ui/UiClock.h"

#include <chrono>

namespace qarn::ui {

namespace {
// A function-local static, built on first use, so static initialisation order does not matter.
std::function<double()>& source()
{
    static std::function<double()> clock;
    return clock;
}
} // namespace

double uiClockSeconds()
{
    if (source())
        return source()();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

void setUiClockSource(std::function<double()> clock) { source() = std::move(clock); }

} // namespace qarn::ui
