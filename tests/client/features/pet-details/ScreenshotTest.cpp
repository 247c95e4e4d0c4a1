// The main states of the pet detail screens drawn offscreen from the development content, each
// compared at half size with a reference image that was checked by eye. QARN_WRITE_REFERENCE=1
// rewrites them; on a mismatch the frame drawn is left in the build folder.
#include "PetDetailsFixture.h"

#include <string>
#include <vector>

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"

namespace qarn::pet {
namespace {

// Lays a plain green layer at z -1 beneath the screens, so see-through parts blend with a known
// colour and the images stay comparable from run to run.
class PetDetailsScreenshot : public petdetailstest::PetDetailsTest {
protected:
    void SetUp() override
    {
        PetDetailsTest::SetUp();
        // What the screens would cover.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }

    // The reference is a bare file name used twice: "card-rig-reference.png" is read from the
    // source folder, and its counterpart in the build folder is "actual-card-rig-reference.png".
    // Each excuse names one node, the kind of legibility finding and the reason it is accepted, so
    // other nodes and other kinds are still reported.
    void expectMatches(const std::string& reference, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet-details/" + reference,
            qarn::test::binaryDir() + "/actual-" + reference, true, {}, excuses);
    }
};

TEST_F(PetDetailsScreenshot, SkillPopup)
{
    network::CharacterPetSkill skill;
    skill.skillId = 1101;
    skill.rank = "SSS";
    skill.name = "Phượng Hoàng Liệt Diễm";
    skill.detail = "Tuyệt kỹ của Zizerav, gây 260% công lên toàn đội địch.";
    ASSERT_NE(PetSkillInfoDialog::show(scene, skill, 10), nullptr);
    harness.advance(0.3f);
    expectMatches("skill-popup-reference.png");
}

// The sample pet behind both card images and, through described(), the preview images. Changing a
// value here can alter several references at once. Of its four skill ids only 1103 and 2001 come
// with details, and 3001 is in neither the active nor the passive list.
network::CharacterPet griffin()
{
    network::CharacterPet pet;
    pet.id = 77;
    pet.petTemplateId = 52330;
    pet.name = "T.linh Gale";
    pet.nameEnglish = "Griffin";
    pet.rank = "SSS";
    pet.rankId = 7;
    pet.classId = 3;
    pet.assetUrl = "/assets/pets/gelifen.pet.bin";
    pet.info.level = 42;
    pet.info.hp = 15820;
    pet.info.attack = 2310;
    pet.info.physicalDefense = 904;
    pet.info.magicDefense = 871;
    pet.info.speed = 152;
    pet.info.ascensionLevel = 4;
    pet.info.starLevel = 8;
    pet.skillIds = {1103, 2001, 3003, 3001};
    pet.info.activeSkillIds = {1103, 2001};
    pet.info.passiveSkillIds = {3003};
    network::CharacterPetSkill gale;
    gale.skillId = 1103;
    gale.rank = "SSS";
    gale.categoryId = 1;
    network::CharacterPetSkill hit;
    hit.skillId = 2001;
    hit.rank = "C";
    hit.categoryId = 2;
    pet.skillDetails = {gale, hit};
    return pet;
}

TEST_F(PetDetailsScreenshot, CardWithItsRig)
{
    PetInfoViewData data;
    data.pet = griffin();
    // Both optional sections are switched off, so this reference changes only with the card's main
    // part and the pet drawn on it.
    PetInfoDialogOptions options;
    options.includeEquipment = false;
    options.includeSkills = false;
    PetInfoDialog* card = PetInfoDialog::create(data, options);
    ASSERT_NE(card, nullptr);
    card->show(scene, 10);
    // The time advanced decides which moment of an animation is drawn. Another value can call for
    // a new reference image even if the card has not changed.
    harness.advance(0.4f);
    expectMatches("card-rig-reference.png");
}

TEST_F(PetDetailsScreenshot, CardWithEquipmentAndSkills)
{
    PetInfoViewData data;
    data.pet = griffin();
    // Each row is template, type, slot and level, so the last one is item 6101 in slot 5 at level
    // 3. Slots 1, 2 and 5 are filled and 3, 4 and 6 stay empty, which puts both looks in one
    // image.
    const struct {
        int32_t templateId, type, slot, level;
    } worn[] = {{1101, 1, 1, 12}, {1201, 1, 2, 9}, {6101, 6, 5, 3}};
    for (const auto& w : worn) {
        network::CharacterInventoryItem item;
        item.templateId = w.templateId;
        item.type = w.type;
        // Repeats the id set in griffin(), which ties the item to the pet shown. The two have to
        // change together.
        item.petId = 77;
        item.quantity = 1;
        item.equipSlot = w.slot;
        item.level = w.level;
        item.rankId = 4;
        data.items.push_back(item);
    }
    PetInfoDialog* card = PetInfoDialog::create(data, PetInfoDialogOptions());
    ASSERT_NE(card, nullptr);
    card->show(scene, 10);
    harness.advance(0.4f);
    // The locked passive slot's caption at size 20 is wider than the 72-wide lock.
    expectMatches("card-sections-reference.png",
                  {{"pet-info-skill-lock-1", rendertest::LegibilityKind::OutsidePanel,
                    "a slot caption of size 20 under a 72-wide lock"}});
}

class HandbookScreenshot : public PetDetailsScreenshot {
protected:
    // Returns null when creation fails and leaves the check to the caller, because GoogleTest's
    // ASSERT macros can only be used in functions that return void.
    PetHandbookDialog* openBrowser()
    {
        network::CharacterProfile profile;
        profile.petCollections = {52435, 52433, 52330};
        PetHandbookDialog* browser = PetHandbookDialog::create(profile);
        if (!browser)
            return nullptr;
        scene->addChild(browser, 115);
        browser->present(nullptr);
        harness.advance(0.4f);
        return browser;
    }
};

TEST_F(HandbookScreenshot, AllPets)
{
    ASSERT_NE(openBrowser(), nullptr);
    expectMatches("handbook-all-reference.png");
}

TEST_F(HandbookScreenshot, AnElementTab)
{
    PetHandbookDialog* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    // The tab is chosen before the page, so the page number applies to that tab's own list. Both
    // changes then share the 0.4 s that follows.
    browser->selectTab(3);
    browser->selectPage(1);
    harness.advance(0.4f);
    expectMatches("handbook-wind-reference.png");
}

// Feeds the preview from a loader supplied by the test. The loader receives a reply function and
// calls it at once, either with true and a pet or with false and an error, so the image does not
// wait on a server.
class PreviewScreenshot : public PetDetailsScreenshot {
protected:
    PetHandbookPreviewDialog* openPreview(PetHandbookPreviewDialog::TemplateLoader loader)
    {
        network::CharacterProfile profile;
        // The profile owns 52129, one of the three targets in each fate that described() builds,
        // but not the previewed pet 52330. Owned and missing targets thus appear side by side.
        profile.petCollections = {52129};
        // The lookup result is dereferenced directly, so template 52330 has to stay in the
        // handbook content.
        auto* preview = PetHandbookPreviewDialog::create(*findHandbookPet(52330), profile);
        if (!preview)
            return nullptr;
        // The loader is put in place before show(), so it is already there when the preview opens
        // and asks for its template.
        preview->setTemplateLoader(std::move(loader));
        preview->show(scene, 100);
        harness.advance(0.4f);
        return preview;
    }

    // Starts from griffin() and replaces the stats and skill details with the values a template
    // reply would carry, then adds three fates.
    static network::CharacterPet described()
    {
        network::CharacterPet pet = griffin();
        pet.info.hp = 2400;
        pet.info.attack = 420;
        pet.info.physicalDefense = 180;
        pet.info.magicDefense = 180;
        pet.info.speed = 132;
        // The two details from griffin() are dropped first, otherwise the loop would leave five
        // entries with 1103 and 2001 listed twice.
        pet.skillDetails.clear();
        for (int32_t id : {1103, 2001, 3003}) {
            network::CharacterPetSkill s;
            s.skillId = id;
            s.rankId = id == 1103 ? 7 : 3;
            s.categoryId = id == 3003 ? 4 : 1;
            pet.skillDetails.push_back(s);
        }
        const char* stats[] = {"HP", "Cong", "TocDo"};
        // The first two fates are alike and the third differs in name and requirement type. For i
        // = 0 the result is id 10, "Tứ Linh 1", "+15% HP" and type 2; for i = 2 it is id 12, "Cánh
        // Gió", "+15% TocDo" and type 4.
        for (int i = 0; i < 3; ++i) {
            network::CharacterPetFate fate;
            fate.id = 10 + i;
            fate.name = i == 2 ? "Cánh Gió" : "Tứ Linh " + std::to_string(i + 1);
            fate.bonus = "+15% " + std::string(stats[i]);
            fate.stat = stats[i];
            network::CharacterPetFateRequirement r;
            r.type = i == 2 ? 4 : 2;
            for (int32_t id : {52129, 51429, 51230}) {
                network::CharacterPetFateTarget t;
                t.id = id;
                t.rankId = 7;
                r.targets.push_back(t);
            }
            fate.requirements = {r};
            pet.fates.push_back(fate);
        }
        return pet;
    }
};

TEST_F(PreviewScreenshot, Attributes)
{
    const network::CharacterPet pet = described();
    // The lambda holds its own copy of the pet, so the loader does not depend on a local variable
    // still being alive when it is called.
    ASSERT_NE(openPreview([pet](const PetHandbookPreviewDialog::TemplateReply& r) { r(true, pet, {}); }), nullptr);
    expectMatches("preview-attributes-reference.png");
}

TEST_F(PreviewScreenshot, Bloodline)
{
    const network::CharacterPet pet = described();
    PetHandbookPreviewDialog* preview =
        openPreview([pet](const PetHandbookPreviewDialog::TemplateReply& r) { r(true, pet, {}); });
    ASSERT_NE(preview, nullptr);
    // The preview has already had its opening time in openPreview(), so a single step after the
    // tab change is enough before the image is taken.
    preview->selectTab(1);
    harness.step();
    expectMatches("preview-bloodline-reference.png");
}

TEST_F(PreviewScreenshot, Error)
{
    network::ApiError error;
    error.message = "Máy chủ đang bận. Vui lòng thử lại sau.";
    // The failed reply carries an empty pet, so what the image shows of the outcome comes from the
    // error and its message.
    ASSERT_NE(openPreview([error](const PetHandbookPreviewDialog::TemplateReply& r) { r(false, {}, error); }), nullptr);
    // The design captions the retry button in the screen's brown label colour, on the button picture
    // other screens caption in white.
    expectMatches("preview-error-reference.png",
                  {{"handbook-preview-retry-caption", rendertest::LegibilityKind::LowContrast,
                    "the design's brown label colour on the button picture other screens caption in white"}});
}

} // namespace
} // namespace qarn::pet
