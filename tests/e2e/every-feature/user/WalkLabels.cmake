# Read by ctest after the case of test_e2e_every-feature_user is discovered (a renamed case fails here).
set_tests_properties(UserWalk.TheReadmesEveryFeatureWalkRunsOnAFreshDataFolderAndAgainOnTheUsedOne
                     PROPERTIES LABELS walk TIMEOUT 1800)
