/*
 * Registers the shared environment during static initialization, so GoogleTest sets it up before
 * the first test.
 */
#include "GatewayE2eFixture.h"

static ::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new gwe2e::E2eEnvironment);
