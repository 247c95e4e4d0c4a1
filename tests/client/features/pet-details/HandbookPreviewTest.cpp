// The handbook preview: the template from the stand-in and what it redraws, failures with their
// retry, replies that come too late, a fallback entry, both tabs with skills and fates, the popups
// and the back key's order, and collect.
#include "PetDetailsFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "StandInServer.h"
#include "base/CCEventKeyboard.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UIScrollView.h"

namespace qarn::pet {
namespace {

class HandbookPreview : public petdetailstest::PetDetailsTest {
protected:
    void TearDown() override
    {
        PetHandbookPreviewDialog::setFatePreviewFactory(nullptr);
        qarn::test::standInPackage().server->admin().setGatewayFault("pet-template.info", faultTimes(0));
        PetDetailsTest::TearDown();
    }

    // A fault that applies to this many requests; with 0 it takes the place of one still set and
    // affects none.
    static server::GatewayFault faultTimes(int times)
    {
        server::GatewayFault fault;
        fault.times = times;
        return fault;
    }

    PetHandbookPreviewDialog* open(const PetHandbookEntry& entry, const network::CharacterProfile& profile,
                                   PetHandbookPreviewDialog::TemplateLoader loader = nullptr)
    {
        PetHandbookPreviewDialog* preview = PetHandbookPreviewDialog::create(entry, profile);
        if (!preview)
            return nullptr;
        // The loader has to be in place before show(), which starts the first request.
        if (loader)
            preview->setTemplateLoader(std::move(loader));
        preview->show(scene, 100);
        harness.advance(0.3f);
        return preview;
    }

    // A loader that answers at once with this pet.
    static PetHandbookPreviewDialog::TemplateLoader answering(const network::CharacterPet& pet)
    {
        return [pet](const PetHandbookPreviewDialog::TemplateReply& reply) { reply(true, pet, network::ApiError()); };
    }

    // A complete pet with a different value for each stat, so a mixed-up label would be noticed.
    // It has two active and two passive skills.
    static network::CharacterPet templateOf(int32_t templateId)
    {
        network::CharacterPet pet;
        pet.petTemplateId = templateId;
        pet.name = "T.linh Thử";
        pet.nameEnglish = "Thử";
        pet.rankId = 6;
        pet.classId = 3;
        pet.info.hp = 1234;
        pet.info.attack = 56;
        pet.info.physicalDefense = 7;
        pet.info.magicDefense = 8;
        pet.info.speed = 90;
        pet.info.activeSkillIds = {1001, 1002};
        pet.info.passiveSkillIds = {3001, 4242};
        // 4242 is left out on purpose: it is a passive skill without details, which a slot has to
        // cope with.
        for (int32_t id : {1001, 1002, 3001}) {
            network::CharacterPetSkill s;
            s.skillId = id;
            s.rankId = 3;
            s.name = "Kỹ năng " + std::to_string(id);
            pet.skillDetails.push_back(s);
        }
        return pet;
    }

    // A fate target of rank 4; without an icon argument its icon text stays empty.
    static network::CharacterPetFateTarget target(int32_t id, const std::string& icon = "")
    {
        network::CharacterPetFateTarget t;
        t.id = id;
        t.icon = icon;
        t.rankId = 4;
        return t;
    }

    // Only for ids the handbook has, as the result of the search is dereferenced directly.
    static const PetHandbookEntry& row(int32_t templateId) { return *findHandbookPet(templateId); }
};

// The whole way with a real reply: sign in, request, redraw. Stats, names, rig and skills must
// come from the template that was loaded.
TEST_F(HandbookPreview, LoadsTheTemplateFromTheStandIn)
{
    const network::CharacterProfile profile = signIn();
    PetHandbookPreviewDialog* preview = open(row(51230), profile);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getName(), "pet-handbook-preview");
    // Waiting for either outcome lets a failure end the wait early, and the next line then prints
    // its text.
    ASSERT_TRUE(pump([&] { return preview->isLoaded() || !preview->errorText().empty(); }));
    ASSERT_TRUE(preview->isLoaded()) << preview->errorText();
    EXPECT_EQ(preview->templatePet().petTemplateId, 51230);
    const char* values[] = {"2400", "420", "180", "180", "130"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(labelText(preview, "handbook-preview-stat-" + std::to_string(i)), values[i]);
    EXPECT_EQ(labelText(preview, "handbook-preview-pet-name"), "T.linh Fire");
    EXPECT_EQ(labelText(preview, "handbook-preview-heading-name"), "Zizerav");
    EXPECT_NE(find(preview, "handbook-preview-rig"), nullptr) << "the pet side is built again with its rig";
    EXPECT_EQ(find(preview, "handbook-preview-retry"), nullptr);
    EXPECT_NE(find(preview, "handbook-preview-skill-0"), nullptr);
    EXPECT_NE(find(preview, "handbook-preview-skill-3"), nullptr) << "the passive row";

    preview->selectTab(1);
    auto* bloodline = dynamic_cast<cocos2d::ui::ScrollView*>(find(preview, "handbook-preview-bloodline"));
    ASSERT_NE(bloodline, nullptr);
    // Each fate takes 140 points, plus 30 for the list, but the content is never lower than 457:
    // three fates give 450 and so 457, four give 590.
    EXPECT_FLOAT_EQ(bloodline->getInnerContainerSize().height,
                    std::max(457.f, 140.f * preview->templatePet().fates.size() + 30));
}

TEST_F(HandbookPreview, TheStandInDescribesEveryHandbookPet)
{
    const network::CharacterProfile profile = signIn();
    auto& client = network::GameApiClient::instance();
    for (const PetHandbookEntry& row : allHandbookPets()) {
        bool done = false;
        bool ok = false;
        network::CharacterPet pet;
        // The callback writes to locals of this round by reference, so the round must not end
        // before the reply has come; the pump below sees to that.
        client.getPetTemplateInfo(profile.accountId, row.templateId,
                                  [&](bool success, const network::CharacterPet& p, const network::ApiError&) {
                                      ok = success;
                                      pet = p;
                                      done = true;
                                  });
        ASSERT_TRUE(pump([&] { return done; }));
        ASSERT_TRUE(ok) << row.templateId;
        EXPECT_EQ(pet.petTemplateId, row.templateId);
        EXPECT_EQ(pet.rankId, row.rankId) << row.templateId;
        EXPECT_EQ(pet.classId, row.element) << row.templateId;
        EXPECT_EQ(pet.assetUrl, row.rigPath) << row.templateId;
        EXPECT_GT(pet.info.hp, 0) << row.templateId;
        EXPECT_FALSE(pet.info.activeSkillIds.empty()) << row.templateId;
        // Each id a pet lists needs its details, or the preview would have nothing to draw for
        // that skill.
        for (int32_t id : pet.skillIds) {
            const bool described = std::any_of(pet.skillDetails.begin(), pet.skillDetails.end(),
                                               [id](const network::CharacterPetSkill& s) { return s.skillId == id; });
            EXPECT_TRUE(described) << row.templateId << " skill " << id;
        }
        EXPECT_FALSE(pet.fates.empty()) << row.templateId;
    }
    // An id outside the handbook must come back as an error with its own code, not as an empty
    // pet.
    bool done = false;
    network::ApiError error;
    client.getPetTemplateInfo(profile.accountId, 99999,
                              [&](bool, const network::CharacterPet&, const network::ApiError& e) {
                                  error = e;
                                  done = true;
                              });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(error.code, "PET_TEMPLATE_NOT_FOUND");
}

// Follows one preview through loading, failure, retry and success. The fault applies once, so the
// retry meets a working server.
TEST_F(HandbookPreview, ServerErrorShowsTheTextAndRetryLoads)
{
    const network::CharacterProfile profile = signIn();
    server::GatewayFault fault;
    fault.status = 500;
    fault.code = "INTERNAL_ERROR";
    fault.times = 1;
    qarn::test::standInPackage().server->admin().setGatewayFault("pet-template.info", fault);
    PetHandbookPreviewDialog* preview = PetHandbookPreviewDialog::create(row(52129), profile);
    ASSERT_NE(preview, nullptr);
    // Shown without open(), as its 0.3 s could bring the reply before the loading text is checked.
    preview->show(scene, 100);
    EXPECT_TRUE(preview->isLoading());
    EXPECT_EQ(labelText(preview, "handbook-preview-status"), "Đang tải hoạt động...");
    EXPECT_EQ(find(preview, "handbook-preview-retry"), nullptr) << "no retry while loading";
    ASSERT_TRUE(pump([&] { return !preview->isLoading(); }));
    EXPECT_FALSE(preview->isLoaded());
    ASSERT_FALSE(preview->errorText().empty());
    EXPECT_EQ(labelText(preview, "handbook-preview-status"), preview->errorText());
    EXPECT_EQ(labelText(preview, "handbook-preview-retry-caption"), "THỬ LẠI");
    // The heading comes from the handbook row, so it can be shown without any template.
    EXPECT_EQ(labelText(preview, "handbook-preview-heading-name"), "Demon") << "the row's data stays";
    // The tab is changed before the retry, so the reload also has to keep the selected tab.
    preview->selectTab(1);
    EXPECT_NE(find(preview, "handbook-preview-retry"), nullptr) << "the bloodline tab shows it too";

    cocos2d::Node* retry = find(preview, "handbook-preview-retry");
    ASSERT_NE(retry, nullptr);
    // No frame after the tap: the in-process stand-in may answer within one.
    harness.tap(centreOf(retry));
    EXPECT_TRUE(preview->isLoading());
    EXPECT_EQ(find(preview, "handbook-preview-retry"), nullptr);
    ASSERT_TRUE(pump([&] { return preview->isLoaded(); }));
    EXPECT_TRUE(preview->errorText().empty());
    EXPECT_NE(find(preview, "handbook-preview-bloodline"), nullptr) << "the tab stays selected";
}

// The reply is valid JSON with status 200 but holds no template. It must end as a failure with the
// connection text and a retry, not as a loaded pet with empty values.
TEST_F(HandbookPreview, MalformedReplyFails)
{
    const network::CharacterProfile profile = signIn();
    server::GatewayFault fault;
    fault.status = 200;
    fault.body = std::string("{\"ok\": true}");
    fault.times = 1;
    qarn::test::standInPackage().server->admin().setGatewayFault("pet-template.info", fault);
    PetHandbookPreviewDialog* preview = open(row(52225), profile);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(pump([&] { return !preview->isLoading(); }));
    EXPECT_FALSE(preview->isLoaded());
    EXPECT_EQ(preview->errorText(), "Vui lòng kiểm tra kết nối mạng và thử lại.");
    EXPECT_NE(find(preview, "handbook-preview-retry"), nullptr);
}

// The loader reports success, but for 52434 while 52435 was asked for. The preview compares the
// ids and treats the mismatch as a failure, so it never shows another pet's values under this
// name.
TEST_F(HandbookPreview, AnotherTemplateIdCountsAsAFailure)
{
    network::CharacterProfile profile;
    PetHandbookPreviewDialog* preview = open(row(52435), profile, answering(templateOf(52434)));
    ASSERT_NE(preview, nullptr);
    // No pump is needed: this loader answers within the call, so the outcome is settled when
    // open() returns.
    EXPECT_FALSE(preview->isLoaded());
    EXPECT_EQ(preview->errorText(), "Cập nhật T.linh thất bại.");
    EXPECT_NE(find(preview, "handbook-preview-retry"), nullptr);
}

TEST_F(HandbookPreview, ReplyAfterClosingIsDropped)
{
    const network::CharacterProfile profile = signIn();
    server::GatewayFault fault;
    fault.hold = true;
    fault.times = 1;
    auto& admin = qarn::test::standInPackage().server->admin();
    admin.setGatewayFault("pet-template.info", fault);
    PetHandbookPreviewDialog* preview = open(row(51429), profile);
    ASSERT_NE(preview, nullptr);
    // dismiss() takes the preview off the scene at once; this reference keeps it alive for the
    // checks after that, and the release() at the end gives it back.
    preview->retain();
    ASSERT_TRUE(pump([&] { return admin.heldCount("pet-template.info") == 1; }));
    int closed = 0;
    preview->dismiss([&] { ++closed; });
    // The second call finds the preview already closed, and its callback does not run.
    preview->dismiss([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(preview->getParent(), nullptr) << "closes at once";
    admin.releaseHeld("pet-template.info");
    auto& client = network::GameApiClient::instance();
    // Only once the client has nothing in flight has the reply been dealt with; checking earlier
    // would prove nothing.
    ASSERT_TRUE(pump([&] { return !client.requestQueue().inFlight(); }));
    EXPECT_FALSE(preview->isLoaded());
    EXPECT_TRUE(preview->isLoading()) << "the reply never reached it";
    preview->release();
}

// A pet without a handbook row gets an entry made from its id, name and element. The preview first
// draws from that entry and then, once the answer comes, from the template.
TEST_F(HandbookPreview, FallbackEntryForAPetTheListLacks)
{
    network::CharacterProfile profile;
    // 3004 is no handbook pet, but the development content has an icon of that id.
    const OwnedHandbookEntry entry = OwnedHandbookEntry::forPet(3004, "Rồng mới", 5);
    network::CharacterPet server = templateOf(3004);
    bool answer = false;
    PetHandbookPreviewDialog::TemplateReply pending;
    // This loader only stores the reply function, so the test can look at the preview before it
    // answers.
    PetHandbookPreviewDialog* preview =
        open(entry.entry(), profile, [&](const PetHandbookPreviewDialog::TemplateReply& reply) { pending = reply; });
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(labelText(preview, "handbook-preview-heading-name"), "Rồng mới");
    EXPECT_EQ(labelText(preview, "handbook-preview-pet-name"), "Rồng mới");
    // Element 5 is beyond the four the handbook has and falls back to the picture of element 4.
    EXPECT_EQ(PetHandbookPreviewDialog::element(entry.entry().element), "img7350");
    EXPECT_NE(find(preview, "handbook-preview-element"), nullptr);
    EXPECT_NE(find(preview, "handbook-preview-icon"), nullptr) << "the icon stands where the rig would";
    EXPECT_EQ(find(preview, "handbook-preview-rig"), nullptr);
    preview->collect();
    EXPECT_FALSE(preview->isClosing()) << "without a collect callback collect does nothing";

    ASSERT_TRUE(pending);
    // The stored reply runs right here, so the preview is loaded and redrawn when the call
    // returns.
    pending(true, server, network::ApiError());
    answer = preview->isLoaded();
    EXPECT_TRUE(answer);
    // Before the answer the heading showed the entry's name; now it shows the template's
    // nameEnglish.
    EXPECT_EQ(labelText(preview, "handbook-preview-heading-name"), "Thử") << "redrawn from the server's data";
    EXPECT_EQ(labelText(preview, "handbook-preview-stat-0"), "1234");
}

TEST_F(HandbookPreview, SkillSlotsAndThePopup)
{
    network::CharacterProfile profile;
    PetHandbookPreviewDialog* preview = open(row(52435), profile, answering(templateOf(52435)));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isLoaded());
    // Slots 0 to 2 take the active skills and 3 to 7 the passive ones; 0 marks an empty slot. The
    // two active skills leave slot 2 empty, and the first passive still starts at 3.
    EXPECT_EQ(preview->skillSlotIds(), (std::array<int32_t, 8>{1001, 1002, 0, 3001, 4242, 0, 0, 0}));
    EXPECT_NE(find(preview, "handbook-preview-skill-1"), nullptr);
    EXPECT_EQ(find(preview, "handbook-preview-skill-2"), nullptr) << "empty slot";
    EXPECT_EQ(find(preview, "handbook-preview-skill-4"), nullptr) << "no details for 4242";
    cocos2d::Node* slot = find(preview, "handbook-preview-skill-3");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getPosition(), cocos2d::Vec2(64, 64));

    tapNode(find(preview, "handbook-preview-skill-open-1"));
    auto* popup = dynamic_cast<PetSkillInfoDialog*>(preview->getChildByName("handbook-preview-skill"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 200);
    // While one skill popup is open, a request for another slot is ignored.
    preview->showSkillPreview(0);
    EXPECT_EQ(preview->getChildByName("handbook-preview-skill"), popup) << "no second popup";

    // The back key goes to the topmost layer alone: the first press closes the popup and the
    // preview stays. The popup needs its closing time before it is gone, and only then does a
    // second press reach the preview.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(popup->isClosing());
    EXPECT_FALSE(preview->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(preview->getChildByName("handbook-preview-skill"), nullptr);
    preview->retain(); // it leaves its parent at once; to look at it afterwards
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(preview->isClosing());
    EXPECT_EQ(preview->getParent(), nullptr);
    preview->release();
}

// Five fates with ids 900 to 904 cover the list's height, the targets of several requirements, the
// tints and the icons. The fate popup comes from the factory set below.
TEST_F(HandbookPreview, FateRowsTargetsAndIcons)
{
    network::CharacterPet pet = templateOf(52435);
    for (int i = 0; i < 5; ++i) {
        network::CharacterPetFate fate;
        fate.id = 900 + i;
        fate.name = "Duyên " + std::to_string(i);
        fate.stat = i == 0 ? "HP" : "TocDo";
        pet.fates.push_back(fate);
    }
    // Type 2 requirements ask for pets and type 4 for items.
    network::CharacterPetFateRequirement pets;
    pets.type = 2;
    pets.targets = {target(52434), target(52433, "7"), target(52432)};
    network::CharacterPetFateRequirement more = pets;
    more.targets = {target(52129), target(52131), target(52132)};
    // The targets of both requirements form one row: three and three make six, of which the first
    // four are shown. Index 3 is therefore 52129, the first of the second requirement.
    pet.fates[0].requirements = {pets, more};
    network::CharacterPetFateRequirement items;
    items.type = 4;
    items.targets = {target(2001)};
    pet.fates[1].requirements = {items};
    pet.fates[1].name = "Bùa hộ mệnh";
    pet.fates[2].requirements = {items};

    network::CharacterProfile profile;
    // 2001 is an item's id, put among the collected pets to show that an item stays grey even when
    // its number is found there.
    profile.petCollections = {52434, 2001};
    int opened = 0;
    // The hook must be given the loaded template and the id of the fate that was tapped, here 901.
    PetHandbookPreviewDialog::setFatePreviewFactory(
        [&](const network::CharacterPet& p, const network::CharacterProfile&, int32_t fateId) -> cocos2d::Node* {
            ++opened;
            EXPECT_EQ(p.petTemplateId, 52435);
            EXPECT_EQ(fateId, 901);
            return cocos2d::Node::create();
        });
    PetHandbookPreviewDialog* preview = open(row(52435), profile, answering(pet));
    ASSERT_NE(preview, nullptr);
    preview->selectTab(1);
    auto* bloodline = dynamic_cast<cocos2d::ui::ScrollView*>(find(preview, "handbook-preview-bloodline"));
    ASSERT_NE(bloodline, nullptr);
    // Five fates: 140 * 5 + 30 = 730, above the least height of 457.
    EXPECT_FLOAT_EQ(bloodline->getInnerContainerSize().height, 730.f);

    EXPECT_NE(find(preview, "handbook-preview-fate-target-900-3"), nullptr);
    EXPECT_EQ(find(preview, "handbook-preview-fate-target-900-4"), nullptr) << "four targets at most";
    auto* fourth = dynamic_cast<ui::CollectionSlotVisual*>(find(preview, "handbook-preview-fate-target-900-3"));
    EXPECT_EQ(fourth->data().templateId, 52129) << "the first target of the second requirement";
    // A target's icon text "7" becomes the path of that icon file.
    EXPECT_EQ(
        dynamic_cast<ui::CollectionSlotVisual*>(find(preview, "handbook-preview-fate-target-900-1"))->data().iconPath,
        "/assets/icons/7.bin");
    // A missing slot or icon gives black, which none of the expected colours is, so the comparison
    // fails instead of a null pointer being used.
    const auto tint = [&](const std::string& name) {
        auto* slot = dynamic_cast<ui::CollectionSlotVisual*>(find(preview, name));
        return slot && slot->icon() ? slot->icon()->getColor() : cocos2d::Color3B::BLACK;
    };
    EXPECT_EQ(tint("handbook-preview-fate-target-900-0"), cocos2d::Color3B::WHITE) << "a collected pet";
    EXPECT_EQ(tint("handbook-preview-fate-target-900-1"), cocos2d::Color3B(145, 145, 145));
    EXPECT_EQ(tint("handbook-preview-fate-target-901-0"), cocos2d::Color3B(145, 145, 145)) << "items are grey";

    // The two special names win over the stat, but only for an item requirement: "Bùa hộ mệnh"
    // with type 4 gives img7343, and with type 2 the HP picture img7341. Any other name goes by
    // the stat, whatever the type.
    const struct {
        const char* name;
        const char* stat;
        int type;
        const char* icon;
    } icons[] = {{"Bùa hộ mệnh", "HP", 4, "img7343"}, {"Cánh thiên thần", "Cong", 4, "img7343"},
                 {"Bùa hộ mệnh", "HP", 2, "img7341"}, {"Khác", "Cong", 4, "img7342"},
                 {"x", "VatThu", 2, "img7344"},       {"x", "TocDo", 2, "img7346"},
                 {"x", "MaThu", 2, "img7345"}};
    for (const auto& icon : icons) {
        network::CharacterPetFate fate;
        fate.name = icon.name;
        fate.stat = icon.stat;
        network::CharacterPetFateRequirement r;
        r.type = icon.type;
        fate.requirements = {r};
        EXPECT_EQ(PetHandbookPreviewDialog::fateIcon(fate), icon.icon) << icon.name << " " << icon.stat;
    }

    tapNode(find(preview, "handbook-preview-fate-open-901"));
    EXPECT_EQ(opened, 1);
    cocos2d::Node* fatePreview = preview->getChildByName("handbook-preview-fate");
    ASSERT_NE(fatePreview, nullptr);
    EXPECT_EQ(fatePreview->getLocalZOrder(), 200);
    // A second request while the popup is open must not call the factory again.
    preview->showFatePreview(901);
    EXPECT_EQ(opened, 1) << "one at a time";
    // The fate popup goes with the key press itself, with no closing time, and the preview under
    // it stays open.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(preview->getChildByName("handbook-preview-fate"), nullptr);
    EXPECT_FALSE(preview->isClosing());
}

// The fate exists and its row is listed, so the missing factory is the only reason that nothing
// opens.
TEST_F(HandbookPreview, NoFateHookOpensNothing)
{
    network::CharacterPet pet = templateOf(52435);
    network::CharacterPetFate fate;
    fate.id = 5;
    pet.fates = {fate};
    network::CharacterProfile profile;
    PetHandbookPreviewDialog* preview = open(row(52435), profile, answering(pet));
    ASSERT_NE(preview, nullptr);
    preview->selectTab(1);
    auto* bloodline = dynamic_cast<cocos2d::ui::ScrollView*>(find(preview, "handbook-preview-bloodline"));
    ASSERT_NE(bloodline, nullptr);
    // One fate needs 140 + 30 = 170 points, so the least height of 457 applies.
    EXPECT_FLOAT_EQ(bloodline->getInnerContainerSize().height, 457.f);
    preview->showFatePreview(5);
    EXPECT_EQ(preview->getChildByName("handbook-preview-fate"), nullptr);
}

// Ranks outside the range take the nearest picture there is. Badges go up by one a rank: rank 4 is
// img2078, rank 0 gets the lowest, img2075, and rank 9 the highest, img2081. Skill frames are
// limited at the lower end in the same way, so -1 still names a picture.
TEST_F(HandbookPreview, BadgesAndFramesClampTheRank)
{
    EXPECT_EQ(PetHandbookPreviewDialog::rankBadge(0), "img2075");
    EXPECT_EQ(PetHandbookPreviewDialog::rankBadge(4), "img2078");
    EXPECT_EQ(PetHandbookPreviewDialog::rankBadge(9), "img2081");
    EXPECT_EQ(PetHandbookPreviewDialog::skillFrame(-1), "img90021");
    EXPECT_EQ(PetHandbookPreviewDialog::skillFrame(7), "img90027");
    EXPECT_EQ(PetHandbookPreviewDialog::element(2), "img7348");
    EXPECT_EQ(PetHandbookPreviewDialog::element(4), "img7350");
}

} // namespace
} // namespace qarn::pet
