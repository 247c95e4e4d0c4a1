// What the feature registers at launch: the handbook the lobby keeps, which hands its collect over
// after its close, the kept formation editor and fragment exchange, and the preview the reward
// popups open.
#include "PetDetailsFixture.h"

#include "features/pet-details/PetExchangeDialog.h"
#include "features/pet-details/PetFormationDialog.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet-details/PetInfoDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/BaseDialog.h"
#include "ui/PopupPresenters.h"

namespace qarn::features {
// This declaration has to keep the name, namespace and parameters of the definition, or the tests
// stop linking.
void registerPetDetails();
}

namespace qarn::pet {
namespace {

// Puts the feature's real registrations in place around each test, so the tests reach the dialogs
// by the same routes as the lobby and the popups: a key in the registry, or a presenter function.
class PetDetailsRegistration : public petdetailstest::PetDetailsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before anything is registered, and TearDown goes the other
        // way round: registrations out first, base fixture last.
        PetDetailsTest::SetUp();
        features::registerPetDetails();
    }
    void TearDown() override
    {
        // The registry and the presenters are reached through global accessors and outlast a test.
        // A key or presenter left behind would still be there for the next test in the same
        // process, so a new registration needs a matching line here.
        lobby::FeatureDialogRegistry::instance().unregister(lobby::feature::kPetHandbook);
        lobby::FeatureDialogRegistry::instance().unregister(lobby::feature::kPetFormation);
        lobby::FeatureDialogRegistry::instance().unregister(lobby::feature::kPetExchange);
        ui::popupPresenters().petHandbookPreview = nullptr;
        ui::popupPresenters().petCard = nullptr;
        PetDetailsTest::TearDown();
    }
};

// The collect hook and the close callback write to one list, so the test can check their order and
// not just that both ran.
TEST_F(PetDetailsRegistration, TheKeptHandbookHandsCollectOverAfterItsClose)
{
    std::vector<std::string> events;
    // The context starts from an empty profile. The owned pet checked further down can therefore
    // only have come through setProfile() on the dialog already created.
    const network::CharacterProfile opened;
    lobby::FeatureDialogContext context{opened};
    context.hooks.collect = [&] { events.push_back("collect"); };
    lobby::FeatureDialog* hosted =
        lobby::FeatureDialogRegistry::instance().createDialog(lobby::feature::kPetHandbook, context);
    ASSERT_NE(hosted, nullptr);
    cocos2d::Node* node = hosted->dialogNode();
    scene->addChild(node, 115);
    // The browser is expected as the first child of the hosted node. Another child placed before
    // it makes the cast null and stops the test here.
    auto* browser = dynamic_cast<PetHandbookDialog*>(node->getChildren().at(0));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->isVisible()) << "kept hidden until presented";

    network::CharacterProfile profile;
    profile.petCollections = {52435};
    hosted->setProfile(profile);
    EXPECT_EQ(browser->ownedTemplateIds(), std::vector<int32_t>{52435});
    lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const network::CharacterProfile* handedBack) {
        EXPECT_EQ(handedBack, nullptr);
        events.push_back("closed");
    };
    hosted->present(opening);
    harness.advance(0.3f);
    EXPECT_TRUE(browser->isVisible());
    browser->openPreview(52435);
    auto* preview = dynamic_cast<PetHandbookPreviewDialog*>(browser->getChildByName(PetHandbookDialog::kPreviewName));
    ASSERT_NE(preview, nullptr);
    // Collecting in the preview has to close the whole handbook before the hook runs. The list is
    // read after 0.3 s and must hold exactly "closed", then "collect", once each.
    preview->collect();
    harness.advance(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "collect"}));

    // The same hosted dialog is presented a second time, which shows that a close leaves it
    // usable. A plain dismiss adds one "closed" and no "collect", so the list grows from 2 entries
    // to 3.
    hosted->present(opening);
    hosted->dismiss();
    harness.advance(0.3f);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(events.size(), 3u);
}

// Both dialogs report to the same close callback, so one list shows what each hands back and in
// which order.
TEST_F(PetDetailsRegistration, TheKeptFormationHandsItsProfileBackAndTheExchangeClosesItsConfirmationFirst)
{
    network::CharacterProfile profile;
    profile.id = 31;
    profile.level = 3;
    lobby::FeatureDialogContext context{profile};
    auto& registry = lobby::FeatureDialogRegistry::instance();
    lobby::FeatureDialog* formation = registry.createDialog(lobby::feature::kPetFormation, context);
    lobby::FeatureDialog* exchange = registry.createDialog(lobby::feature::kPetExchange, context);
    ASSERT_NE(formation, nullptr);
    ASSERT_NE(exchange, nullptr);
    scene->addChild(formation->dialogNode(), 111);
    scene->addChild(exchange->dialogNode(), 116);
    auto* editor = dynamic_cast<petformation::PetFormationDialog*>(formation->dialogNode()->getChildren().at(0));
    auto* fragments = dynamic_cast<PetExchangeDialog*>(exchange->dialogNode()->getChildren().at(0));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(fragments, nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(fragments->isVisible());

    std::vector<int64_t> handedBack;
    lobby::FeatureDialogOpening opening;
    // A null profile is stored as -1, which cannot be mistaken for the real id 31. The formation
    // editor gives 31 and the exchange gives -1.
    opening.onClosed = [&](const network::CharacterProfile* profile) { handedBack.push_back(profile ? profile->id : -1); };
    formation->present(opening);
    harness.advance(0.3f);
    EXPECT_TRUE(editor->isVisible());
    // The editor gets 0.3 s to finish closing before the exchange is presented, which fixes the
    // order 31, -1 in the list.
    formation->dismiss();
    harness.advance(0.3f);
    exchange->present(opening);
    harness.advance(0.3f);
    // The summon puts a confirmation over the exchange. The first dismissTopOverlay() removes it
    // and returns true, the second finds nothing on top and returns false, and the exchange itself
    // stays until its own dismiss().
    fragments->handleSummon(fragments->entries().front(), 50, 50);
    EXPECT_TRUE(exchange->dismissTopOverlay());
    EXPECT_EQ(fragments->confirmation(), nullptr);
    EXPECT_FALSE(exchange->dismissTopOverlay());
    exchange->dismiss();
    harness.advance(0.3f);
    EXPECT_EQ(handedBack, (std::vector<int64_t>{31, -1}));
    EXPECT_FALSE(fragments->isVisible());
}

TEST_F(PetDetailsRegistration, TheRewardPopupsPreviewHasNoCollect)
{
    const auto& presenter = ui::popupPresenters().petHandbookPreview;
    ASSERT_TRUE(presenter);
    // The entry is built from a bare id, name and rank, and the heading must later show exactly
    // this name.
    const OwnedHandbookEntry fallback = OwnedHandbookEntry::forPet(3004, "Rồng mới", 5);
    network::CharacterProfile profile;
    auto* preview = dynamic_cast<PetHandbookPreviewDialog*>(presenter(fallback.entry(), profile));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getName(), "pet-handbook-preview");
    preview->show(scene, 600);
    harness.advance(0.3f);
    EXPECT_EQ(labelText(preview, "handbook-preview-heading-name"), "Rồng mới");
    // No collect hook is given to a preview made by the presenter, so collect() must neither start
    // the close nor take the preview out of the scene.
    preview->collect();
    EXPECT_FALSE(preview->isClosing());
    EXPECT_EQ(preview->getParent(), scene);
}

TEST_F(PetDetailsRegistration, ThePetCardIsTheCardOfThePetItIsHandedWithEquipmentAsAsked)
{
    ASSERT_TRUE(ui::popupPresenters().petCard);
    // The battle asks for no equipment: it holds no items to show.
    for (const bool includeEquipment : {false, true}) {
        SCOPED_TRACE(includeEquipment ? "with equipment" : "without equipment");
        // The pet is handed over without items in both rounds, so the number of equipment frames
        // can depend only on the flag.
        network::CharacterPet pet;
        pet.id = 77;
        pet.petTemplateId = 52435;
        pet.name = "Tinh linh";
        pet.info.level = 12;
        ui::BaseDialog* made = ui::popupPresenters().petCard(pet, includeEquipment);
        auto* card = dynamic_cast<PetInfoDialog*>(made);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getName(), "pet-info-dialog") << "the name the battle looks for";
        EXPECT_EQ(card->viewData().pet.id, 77);
        EXPECT_TRUE(card->viewData().items.empty());
        EXPECT_EQ(card->options().includeEquipment, includeEquipment);
        EXPECT_TRUE(card->options().includeSkills);
        card->show(scene, 10);
        harness.advance(0.3f);
        int frames = 0;
        // Each comparison adds 1 when the named frame exists and 0 when it does not. Slots 1 to 6
        // therefore give 6 with equipment and 0 without, even though no item fills them.
        for (int slot = 1; slot <= 6; ++slot)
            frames += find(card, "pet-info-equipment-card-" + std::to_string(slot)) != nullptr;
        EXPECT_EQ(frames, includeEquipment ? 6 : 0);
        // The card is dismissed and given 0.5 s to go before the next round shows another one with
        // the same name in the same scene.
        card->dismiss(nullptr);
        harness.advance(0.5f);
    }
}

} // namespace
} // namespace qarn::pet
