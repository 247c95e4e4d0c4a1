#include "GatewayFixture.h"

// The package root must exist before any client reads its configuration.
static ::testing::Environment* const s_package = ::testing::AddGlobalTestEnvironment(new gwtest::PackageEnvironment);
