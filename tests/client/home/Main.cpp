/*
 * Registers the home test environment during static initialisation, before any test runs.
 */
#include "HomeFixture.h"

static ::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new hometest::HomeEnvironment);
