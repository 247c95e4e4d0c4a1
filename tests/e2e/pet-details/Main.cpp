/*
 * Registers the creation environment with GoogleTest during static initialisation, before tests
 * run.
 */
#include "../../client/scenes/creation/CreationFixture.h"

static ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new creationtest::CreationEnvironment);
