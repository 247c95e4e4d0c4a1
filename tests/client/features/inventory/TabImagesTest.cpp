// A tab whose button picture is missing has no button, and the tabs after it keep their own look.
// The shipped store is read once per process, so the case runs in a child process whose build tree
// holds a copy of the content without the active tab's picture.
#include "InventoryFixture.h"

#include <cstdlib>
#include <filesystem>

#include "2d/CCSprite.h"
#include "ChildCase.h"
#include "TempDir.h"
#include "TestPaths.h"

namespace inventorytest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOmittedVariable = "QARN_INVENTORY_OMITTED_ASSET";

class InventoryWithoutTabPicture : public InventoryTest {};

TEST_F(InventoryWithoutTabPicture, LaterTabsKeepTheirCaptions)
{
    if (!std::getenv(kOmittedVariable))
        GTEST_SKIP() << "run by InventoryTabImages.AMissingTabPictureShiftsNoStyle";
    InventoryDialog* dialog = open(propsProfile(1, 20));
    ASSERT_NE(dialog, nullptr);
    // The first tab's button picture is gone: the other four remain, in tab order.
    ASSERT_EQ(dialog->tabButtons().size(), 4u);
    dialog->selectTab(2);
    const auto& captions = dialog->tabCaptions();
    ASSERT_EQ(captions.size(), 4u);
    for (size_t b = 0; b < 4; ++b) {
        const size_t tab = b + 1;
        const char* name = tab == 2 ? qarn::inventory::Tabs[tab].activeCaption : qarn::inventory::Tabs[tab].inactiveCaption;
        EXPECT_EQ(captions[b]->getTexture(), dialog->loadTexture(std::string("/assets/imgs/") + name + ".bin"))
            << "button " << b << " shows tab " << tab;
    }
}

TEST(InventoryTabImages, AMissingTabPictureShiftsNoStyle)
{
    TempDir tree;
    const fs::path build = qarn::test::binaryDir();
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove_all(content / "imgs/img7314") > 0);
    const qarn::test::ChildRun child =
        qarn::test::runCasesInChild("InventoryWithoutTabPicture.LaterTabsKeepTheirCaptions",
                                    {"QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1),
                                     std::string(kOmittedVariable) + "=1"});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_FALSE(child.skipped) << child.output;
}

} // namespace
} // namespace inventorytest
