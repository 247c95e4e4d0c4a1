# Read by ctest after the cases of test_e2e_every-feature are discovered (a renamed case fails here).
set_tests_properties(EveryFeature.ThePetsFeatures EveryFeature.TheGrowthFeatures PROPERTIES LABELS walk)
