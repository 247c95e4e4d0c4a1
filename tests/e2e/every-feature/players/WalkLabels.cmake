# Read by ctest after the cases of test_e2e_every-feature_players are discovered (a renamed case fails here).
set_tests_properties(EveryFeature.TheWorkshopFeatures EveryFeature.ThePlayersFeatures PROPERTIES LABELS walk)
