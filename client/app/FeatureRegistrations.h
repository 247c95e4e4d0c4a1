#pragma once
// The features' registrations (factories in the lobby's FeatureDialogRegistry, scene hand-overs,
// hooks), called once at launch before the first scene runs.

namespace qarn::app {

void registerFeatures();

} // namespace qarn::app
