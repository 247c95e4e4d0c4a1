// The formation editor and the fragment exchange drawn offscreen from the development content,
// each compared at half size with a reference image that was checked by eye.
// QARN_WRITE_REFERENCE=1 rewrites them; on a mismatch the frame drawn is left in the build folder.
#include "FormationFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/pet-details/PetExchangeDialog.h"

namespace qarn::petformation {
namespace {

using petdetailstest::handbookPet;
using petdetailstest::ownedPet;

// Builds a dialog in a fixed state over a plain backdrop, advances the clock until its animation
// has settled, and compares the scene with a stored image. The profiles are made by hand with
// fixed values, so the same frame is drawn on every run. The editor belongs to the base fixture,
// while the exchange dialog is kept and released here.
class FormationScreenshot : public petdetailstest::FormationTest {
protected:
    void SetUp() override
    {
        FormationTest::SetUp();
        // An opaque layer below the dialogs, so that see-through parts blend with a known colour.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }
    void TearDown() override
    {
        // The dialog was retained in openExchange, so leaving the scene does not free it; the
        // release gives that reference back.
        if (exchange) {
            exchange->removeFromParent();
            exchange->release();
            exchange = nullptr;
        }
        FormationTest::TearDown();
    }

    void expectMatches(const std::string& reference)
    {
        // The reference is read from the source tree, and the drawn frame goes to the build folder
        // under an "actual-" name.
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet-details/" + reference,
            qarn::test::binaryDir() + "/actual-" + reference, true);
    }

    void openExchange()
    {
        network::CharacterProfile profile;
        network::CharacterInventoryBag bag;
        bag.type = "petfragment";
        for (const auto& [id, quantity] : {std::pair<int32_t, int32_t>{5123000, 12}, {3111000, 10}}) {
            network::CharacterInventoryItem item;
            item.templateId = id;
            item.type = 7;
            item.quantity = quantity;
            bag.items.push_back(item);
        }
        // push_back copies the bag, so it has to be filled before this line.
        profile.inventories.push_back(bag);
        exchange = pet::PetExchangeDialog::create(profile);
        ASSERT_NE(exchange, nullptr);
        exchange->retain();
        scene->addChild(exchange, 116);
        exchange->present(nullptr, nullptr);
        harness.advance(0.4f);
    }

    pet::PetExchangeDialog* exchange = nullptr;
};

TEST_F(FormationScreenshot, EditorAtLevel25WithPetsPlaced)
{
    network::CharacterProfile profile;
    profile.level = 25;
    profile.power = 12345;
    const char* ranks[] = {"SSS", "SS", "S", "A", "B", "C", "D"};
    // The seven ranks come round twice: pets 1 and 8 are both "SSS", but ask for different places
    // within that rank. Levels run from 11 to 24.
    for (int i = 1; i <= 14; ++i)
        profile.pets.push_back(ownedPet(i, handbookPet(ranks[(i - 1) % 7], 0, i), 10 + i));
    profile.pets[0].info.thangTuoc = 2;
    profile.formation.battlePetIds = {1, 2, 3};
    ASSERT_NE(open(profile), nullptr);
    // Pet 5 is placed by the editor's own selection, unlike pets 1 to 3, which come with the
    // profile.
    editor->selectPet(5);
    harness.advance(0.1f);
    expectMatches("formation-editor-reference.png");
}

TEST_F(FormationScreenshot, EditorOnAnEmptyClass)
{
    network::CharacterProfile profile = profileWithPets(3, 3);
    // With all pets moved to class 1, filter 4 below matches none and the roster is drawn empty.
    for (auto& pet : profile.pets)
        pet.classId = 1;
    ASSERT_NE(open(profile), nullptr);
    editor->selectFilter(4);
    harness.advance(0.1f);
    expectMatches("formation-empty-class-reference.png");
}

TEST_F(FormationScreenshot, Exchange)
{
    openExchange();
    expectMatches("exchange-reference.png");
}

TEST_F(FormationScreenshot, ExchangeConfirmation)
{
    openExchange();
    // Called directly instead of by a touch, which brings up the confirmation for the first entry.
    exchange->handleSummon(exchange->entries().front(), 50, 50);
    harness.advance(0.3f);
    expectMatches("exchange-confirm-reference.png");
}

} // namespace
} // namespace qarn::petformation
