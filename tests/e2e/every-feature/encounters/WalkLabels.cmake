# Read by ctest after the cases of test_e2e_every-feature_encounters are discovered (a renamed case fails here).
set_tests_properties(EveryFeature.TheBattleFeatures EveryFeature.TheSocialFeatures PROPERTIES LABELS walk)
