/*
 * Brings the diagnostics names into rendertest by using-declarations, so both namespaces name the
 * same types and functions and need no conversion between them.
 */
#pragma once
// The legibility check (diagnostics/legibility/LegibilityCheck.h) under the tests' names, with a
// gtest assertion over it.
#include <gtest/gtest.h>

#include "diagnostics/legibility/LegibilityCheck.h"

namespace rendertest {

using qarn::diagnostics::checkLegibility;
using qarn::diagnostics::describeFindings;
using qarn::diagnostics::excuseFindings;
using qarn::diagnostics::FrameView;
using qarn::diagnostics::LegibilityExcuse;
using qarn::diagnostics::LegibilityFinding;
using qarn::diagnostics::LegibilityKind;
using qarn::diagnostics::legibilityKindName;
using qarn::diagnostics::LegibilityOptions;
using qarn::diagnostics::readFindings;
using qarn::diagnostics::writeFindings;

::testing::AssertionResult isLegible(cocos2d::Node* root, const FrameView& frame,
                                     const LegibilityOptions& options = LegibilityOptions());

} // namespace rendertest

// A failure is recorded at the line that uses the macro and the test goes on. The options must be
// given here, as isLegible's default does not reach through the macro.
#define EXPECT_LEGIBLE(root, frame, options) EXPECT_TRUE(::rendertest::isLegible((root), (frame), (options)))
