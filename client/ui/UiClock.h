#pragma once
// The clock of the interface's click guards: monotonic seconds, so that a change of the wall clock
// (network time, time zone, the user) neither blocks nor repeats a guarded action.
#include <functional>

namespace qarn::ui {

double uiClockSeconds();
// Replaces the clock (tests drive it by hand); an empty source restores the monotonic one.
void setUiClockSource(std::function<double()> source);

} // namespace qarn::ui
