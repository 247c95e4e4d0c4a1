/*
 * Runs the check once and turns its findings into a gtest result: none passes, otherwise the
 * failure message carries their count and describeFindings' text.
 */
#include "LegibilityCheck.h"

namespace rendertest {

::testing::AssertionResult isLegible(cocos2d::Node* root, const FrameView& frame, const LegibilityOptions& options)
{
    const std::vector<LegibilityFinding> findings = checkLegibility(root, frame, options);
    if (findings.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << findings.size() << " legibility finding(s):\n"
                                         << describeFindings(findings);
}

} // namespace rendertest
