// The breakthrough and title ascension requests against the stand-in: success removes the dialog
// and hands on the new profile, a stale level is refused, closing waits for the reply; and what
// each does with an answer it cannot read.
#include "GrowthFixture.h"

#include "features/pet-details/PetBreakthroughDialog.h"
#include "features/pet-details/PetTitleAscensionDialog.h"

namespace qarn::pet {
namespace {

using network::CharacterPet;
using network::CharacterProfile;

struct Levels {
    int level, ascension, star, breakthrough, title;
};

// What differs between the two dialogs: where they send, what they ask of the pet, their names.
struct TitleTraits {
    using Dialog = PetTitleAscensionDialog;
    static constexpr const char* kAddress = "pet.title-ascension";
    static constexpr const char* kUpgrade = "title-upgrade";
    static constexpr const char* kClose = "title-close";
    static constexpr const char* kPending = "Đang xử lý Thăng Tước, vui lòng chờ.";
    static constexpr float kNoticeOffset = -220.f; // its notices sit above the panel for 2.2 s
    static constexpr Levels kReady = {30, 10, 2, 0, 0};
    static constexpr Levels kMovedOn = {30, 10, 2, 0, 1};
    static constexpr int64_t kCoins = 50000;
    static constexpr int32_t kMaterial = 1083;
    static constexpr int32_t kMaterialCount = 1;
    static bool pending(Dialog* d) { return d->upgradePending(); }
    static int32_t raised(const CharacterPet& p) { return p.info.thangTuoc; }
};

struct BreakthroughTraits {
    using Dialog = PetBreakthroughDialog;
    static constexpr const char* kAddress = "pet.breakthrough";
    static constexpr const char* kUpgrade = "breakthrough-upgrade";
    static constexpr const char* kClose = "breakthrough-close";
    static constexpr const char* kPending = "Đang xử lý Đột Phá, vui lòng chờ.";
    static constexpr float kNoticeOffset = -180.f;
    static constexpr Levels kReady = {20, 5, 1, 0, 0};
    static constexpr Levels kMovedOn = {20, 5, 1, 1, 0};
    static constexpr int64_t kCoins = 10000;
    static constexpr int32_t kMaterial = 1082;
    static constexpr int32_t kMaterialCount = 2;
    static bool pending(Dialog* d) { return d->upgradeInFlight(); }
    static int32_t raised(const CharacterPet& p) { return p.info.dotPha; }
};

// A signed-in character with a rank 7 pet ready for the next step, its coins and materials.
template <typename Traits>
class GrowthRequest : public petdetailstest::GrowthDialogTest {
protected:
    using Dialog = typename Traits::Dialog;

    void SetUp() override
    {
        GrowthDialogTest::SetUp();
        const CharacterProfile first = signIn();
        const Levels& r = Traits::kReady;
        petId = givePet(first, r.level, r.ascension, r.star, r.breakthrough, r.title);
        giveCoinsAndItems(first, Traits::kCoins, {{Traits::kMaterial, Traits::kMaterialCount}});
        profile = refreshed();
        const CharacterPet* found = petOf(profile, petId);
        ASSERT_NE(found, nullptr);
        pet = *found;
    }

    // The dialog over the scene, retained so a test can look at it after it removed itself.
    // Retained, so a test can look at it after it removed itself.
    Dialog* open()
    {
        Dialog* dialog = this->template openDialog<Dialog>(
            profile, pet,
            [this](const CharacterProfile& p) {
                handed = p;
                ++updates;
            },
            [this] { ++closes; });
        if (dialog) {
            dialog->retain();
            kept = dialog;
        }
        return dialog;
    }

    bool replied(Dialog* dialog)
    {
        const bool done = pump([&] { return !Traits::pending(dialog); });
        harness.step();
        return done;
    }

    void TearDown() override
    {
        // Before the engine ends: the request has been answered by now, or the pump below waits.
        if (kept)
            kept->release();
        GrowthDialogTest::TearDown();
    }

    CharacterProfile profile;
    CharacterPet pet;
    int64_t petId = 0;
    CharacterProfile handed;
    int updates = 0;
    int closes = 0;
    Dialog* kept = nullptr;
};

using Dialogs = ::testing::Types<TitleTraits, BreakthroughTraits>;
TYPED_TEST_SUITE(GrowthRequest, Dialogs);

TYPED_TEST(GrowthRequest, SuccessRemovesTheDialogAndHandsTheProfileOn)
{
    auto* dialog = this->open();
    ASSERT_NE(dialog, nullptr);
    // No frame after the tap: the in-process stand-in may answer within one.
    cocos2d::Node* button = this->find(dialog, TypeParam::kUpgrade);
    ASSERT_NE(button, nullptr);
    this->harness.tap(this->centreOf(button));
    EXPECT_TRUE(TypeParam::pending(dialog));
    ASSERT_TRUE(this->replied(dialog));
    EXPECT_EQ(this->updates, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(this->closes, 0) << "success is no close";
    const CharacterPet* raised = this->petOf(this->handed, this->petId);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(TypeParam::raised(*raised), 1);
    EXPECT_EQ(this->handed.coins, 0);
}

TYPED_TEST(GrowthRequest, AStaleLevelIsRefusedAndTheDialogStays)
{
    // The pet moved on elsewhere; the dialog's copy still has the level before.
    const Levels& moved = TypeParam::kMovedOn;
    this->setPetLevels(this->petId, moved.breakthrough, moved.title);
    auto* dialog = this->open();
    ASSERT_NE(dialog, nullptr);
    dialog->performUpgrade();
    ASSERT_TRUE(this->replied(dialog));
    EXPECT_EQ(this->updates, 0);
    EXPECT_EQ(dialog->getParent(), this->scene);
    EXPECT_FALSE(this->toast().empty());
    EXPECT_EQ(this->shownToast(), (qarn::test::ShownToast{this->toast(), 0, 2.2f, TypeParam::kNoticeOffset}));
    EXPECT_EQ(TypeParam::raised(*this->petOf(this->refreshed(), this->petId)), 1) << "nothing applied twice";
}

TYPED_TEST(GrowthRequest, ClosingWhileTheRequestRunsIsRefused)
{
    server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    auto& admin = qarn::test::standInPackage().server->admin();
    admin.setGatewayFault(TypeParam::kAddress, hold);
    auto* dialog = this->open();
    ASSERT_NE(dialog, nullptr);
    dialog->performUpgrade();
    ASSERT_TRUE(admin.waitForHeld(TypeParam::kAddress, 1, std::chrono::seconds(10)));
    this->tapNode(this->find(dialog, TypeParam::kClose));
    this->harness.advance(0.3f);
    EXPECT_EQ(this->shownToast(), (qarn::test::ShownToast{TypeParam::kPending, 0, 2.2f, TypeParam::kNoticeOffset}));
    EXPECT_EQ(dialog->getParent(), this->scene);
    admin.releaseHeld(TypeParam::kAddress);
    ASSERT_TRUE(this->replied(dialog));
    EXPECT_EQ(this->updates, 1);
    EXPECT_EQ(this->closes, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

using TitleAtTheStandIn = GrowthRequest<TitleTraits>;
using BreakthroughAtTheStandIn = GrowthRequest<BreakthroughTraits>;

server::GatewayFault unreadableOnce(const char* body)
{
    server::GatewayFault fault;
    fault.status = 200;
    fault.body = body;
    fault.times = 1;
    return fault;
}

TEST_F(TitleAtTheStandIn, AMalformedReplyKeepsTheDialogForAnotherTry)
{
    qarn::test::standInPackage().server->admin().setGatewayFault(TitleTraits::kAddress,
                                                                 unreadableOnce("{\"success\": tru"));
    auto* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->performUpgrade();
    ASSERT_TRUE(replied(dialog));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_FALSE(toast().empty());
    dialog->performUpgrade();
    EXPECT_TRUE(dialog->upgradePending()) << "the button works again";
    ASSERT_TRUE(replied(dialog));
    EXPECT_EQ(updates, 1);
}

// A success the profile cannot be read back for is unconfirmed and carries no profile: the dialog
// stays, as after a failure.
TEST_F(TitleAtTheStandIn, AnUnconfirmedSuccessKeepsTheDialog)
{
    auto& admin = qarn::test::standInPackage().server->admin();
    admin.setGatewayFault(TitleTraits::kAddress, unreadableOnce("{\"success\": true, \"character\": 5}"));
    server::GatewayFault down;
    down.status = 503;
    down.code = "SERVER_BUSY";
    down.times = 1;
    admin.setGatewayFault("character.profile", down);
    auto* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->performUpgrade();
    ASSERT_TRUE(replied(dialog));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(toast(), "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại.");
}

// The breakthrough request reads an unreadable answer back from a fresh profile and reports it
// as done; the dialog hands on that profile, in which the pet has not moved.
TEST_F(BreakthroughAtTheStandIn, AMalformedReplyHandsOnTheProfileReadAgain)
{
    qarn::test::standInPackage().server->admin().setGatewayFault(BreakthroughTraits::kAddress,
                                                                 unreadableOnce("{\"success\": tru"));
    auto* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->performUpgrade();
    ASSERT_TRUE(replied(dialog));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    ASSERT_NE(petOf(handed, petId), nullptr);
    EXPECT_EQ(petOf(handed, petId)->info.dotPha, 0);
}

} // namespace
} // namespace qarn::pet
