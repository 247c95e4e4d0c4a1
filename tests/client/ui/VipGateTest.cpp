/*
 * Runs a table of level pairs through requireVip on one scene, checking for each both the returned
 * verdict and the toast text that is left on the scene.
 */
#include "UiFixture.h"

#include "ToastText.h"
#include "ui/VipGate.h"

namespace {

class VipGate : public uitest::UiTest {};

} // namespace

TEST_F(VipGate, PassesAtTheLevelAndNamesTheLevelAFeatureNeeds)
{
    struct Case {
        int vip, required;
        bool passes;
        std::string toast;
    };
    const Case cases[] = {
        {5, 5, true, ""},
        {4, 5, false, "Cần VIP5 để sử dụng tính năng này."},
        {0, 1, false, "Cần VIP1 để sử dụng tính năng này."},
        {7, 8, false, "Cần VIP8 để sử dụng tính năng này."},
        {2, 6, false, "Chưa đạt cấp VIP yêu cầu."}, // no text of its own
        {0, 0, true, ""},
        {0, -3, true, ""},
        {-1, 0, true, ""}, // a level of 0 or less needs nothing, whatever the character reads
    };
    for (const Case& c : cases) {
        // The scene is shared by the whole table, so without this a refusal's toast would still be
        // there when the next pair is read.
        qarn::ui::GameNotification::dismiss(scene);
        EXPECT_EQ(qarn::ui::requireVip(scene, c.vip, c.required), c.passes) << c.vip << " for " << c.required;
        EXPECT_EQ(qarn::test::toastText(scene), c.toast) << c.vip << " for " << c.required;
    }
}
