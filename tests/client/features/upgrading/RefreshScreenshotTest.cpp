// The reset dialog drawn offscreen from the development content, its main states compared at half
// size with reference images that were checked by eye.
#include "RefreshTestFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"

namespace inventorytest {
namespace {

class RefreshScreenshot : public RefreshDialogTest {
protected:
    void expectMatches(const std::string& name)
    {
        clearToast();
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/upgrading/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
};

TEST_F(RefreshScreenshot, WithAPreview)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 2, 1101), nullptr);
    answerPreview(true, previewOf(true, {reward(1020, 2, 3), reward(3001, 6, 1, 2), reward(11102, 7, 1, 100, "Pet")},
                                  45));
    expectMatches("refresh-preview");
}

TEST_F(RefreshScreenshot, Selector)
{
    ASSERT_NE(open(profileWith(8), RefreshDialog::Equipment, 3, 1101), nullptr);
    dialog->openSelector();
    expectMatches("refresh-selector");
}

} // namespace
} // namespace inventorytest
