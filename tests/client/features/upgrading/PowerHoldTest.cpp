// The combat power banner is held back while an enchant, a treasure enhancement, a training or a
// reset is out, and let go whatever the stand-in answers: success, refusal, an unreadable reply.
#include "RefreshTestFixture.h"

#include "features/upgrading/EquipmentEnchantDialog.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "features/upgrading/TreasureTrainingDialog.h"
#include "ui/PowerChangeNotification.h"

namespace inventorytest {
namespace {

// The values index the name tables in holdCaseName, so the order here and there must stay the
// same. A new dialog also needs a branch in send() and in succeeded().
enum class HeldDialog { Enchant, Enhance, Training, Reset };
enum class Answer { Success, Refusal, Unreadable };

struct HoldCase {
    HeldDialog dialog;
    Answer answer;
};

// Joins the two names into the test's suffix: Training with Refusal gives TreasureTrainingRefusal.
// GoogleTest needs these suffixes to be unique and free of spaces.
std::string holdCaseName(const ::testing::TestParamInfo<HoldCase>& info)
{
    static const char* dialogs[] = {"Enchant", "TreasureEnhance", "TreasureTraining", "Reset"};
    static const char* answers[] = {"Success", "Refusal", "UnreadableReply"};
    return std::string(dialogs[static_cast<int>(info.param.dialog)]) + answers[static_cast<int>(info.param.answer)];
}

class PowerHold : public RefreshDialogTest, public ::testing::WithParamInterface<HoldCase> {
protected:
    void TearDown() override
    {
        // Stays null for the reset, whose dialog belongs to the base fixture and is not presented
        // through present().
        if (shown)
            shown->removeFromParent();
        shown = nullptr;
        RefreshDialogTest::TearDown();
    }

    static bool holds(cocos2d::Node* node)
    {
        // Holders are looked up by node address, so this asks about one particular dialog and not
        // whether the banner is held by anyone.
        return qarn::ui::PowerChangeNotification::pending().holders.count(node) == 1;
    }
    // A fresh character with the rows the dialog's request needs; its profile.
    CharacterProfile freshCharacter(qarn::server::db::Sql rows)
    {
        // The character must exist before its rows are written, because its id is bound to ?1. The
        // profile is read last, so that it contains the new items with the ids the server gave
        // them.
        enterWithCharacter();
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) { tx.exec(rows, character); });
        return refreshProfile();
    }
    // The result points into the given profile, which must outlive its use. Items that belong to a
    // pet are passed over, and null means there was no match.
    static const CharacterInventoryItem* firstIn(const CharacterProfile& profile, const char* bagType,
                                                 int32_t templateId)
    {
        for (const auto& b : profile.inventories)
            if (b.type == bagType)
                for (const auto& i : b.items)
                    if (i.templateId == templateId && i.petId == 0)
                        return &i;
        return nullptr;
    }
    template <typename Dialog>
    Dialog* present(Dialog* made)
    {
        // Passes a failed create on as null, so the callers need a single check after presenting.
        if (made == nullptr)
            return nullptr;
        scene->addChild(made, 600);
        made->present();
        advance(0.3f);
        shown = made;
        return made;
    }
    static void activate(cocos2d::Node* node)
    {
        auto* item = dynamic_cast<cocos2d::MenuItem*>(node);
        // A failed lookup also ends here, as casting null gives null. The assertion leaves this
        // helper but not send(); the request count in the test then shows that nothing went out.
        ASSERT_NE(item, nullptr);
        // The callback may take the item out of its menu, for instance by closing the confirmation
        // it sits in, so it is kept alive until activate() returns.
        item->retain();
        item->activate();
        item->release();
    }
    // Opens the dialog on a fresh character and sends its request; the node that holds.
    cocos2d::Node* send(HeldDialog which)
    {
        const auto none = [](const CharacterProfile&) {};
        switch (which) {
        case HeldDialog::Enchant: {
            // Two equal pieces are inserted: firstIn picks one as the target, which leaves the
            // other for the material that is raised by one below.
            const CharacterProfile profile = freshCharacter(
                "INSERT INTO items (character_id, template_id, quantity, level, created_at) VALUES (?1, 1101, 1, 1, 0),"
                " (?1, 1101, 1, 1, 0)");
            const CharacterInventoryItem* piece = firstIn(profile, "equipment", 1101);
            if (!piece)
                return nullptr;
            auto* enchant =
                present(qarn::inventory::EquipmentEnchantDialog::create(profile, *piece, nullptr, none));
            if (!enchant)
                return nullptr;
            enchant->adjustMaterialQuantity(0, 1);
            enchant->showConfirmation("enchant");
            if (!enchant->confirmationOverlay())
                return nullptr;
            // The enchant request goes out from the confirmation and not from the dialog's own
            // button, hence the overlay must exist first.
            activate(find(enchant->confirmationOverlay(), "equipment-enchant-confirm"));
            return enchant;
        }
        case HeldDialog::Enhance: {
            const CharacterProfile profile = freshCharacter(
                "INSERT INTO items (character_id, template_id, quantity, level, created_at) VALUES (?1, 2705, 1, 1, 0),"
                " (?1, 3708, 2, 1, 0)");
            const CharacterInventoryItem* charm = firstIn(profile, "treasure", 2705);
            if (!charm)
                return nullptr;
            auto* enhance = present(qarn::inventory::TreasureEnhanceDialog::create(profile, *charm, nullptr, none));
            if (!enhance)
                return nullptr;
            // The auto item is used before submitting, so the request is sent with what it put in.
            activate(find(enhance->content(), "treasure-enhance-auto"));
            enhance->submitEnhancement();
            return enhance;
        }
        case HeldDialog::Training: {
            const CharacterProfile profile = freshCharacter(
                "INSERT INTO items (character_id, template_id, quantity, level, created_at) VALUES (?1, 2705, 1, 1, 0),"
                " (?1, 1085, 6, 1, 0)");
            const CharacterInventoryItem* charm = firstIn(profile, "treasure", 2705);
            if (!charm)
                return nullptr;
            auto* training = present(qarn::inventory::TreasureTrainingDialog::create(profile, *charm, nullptr, none));
            if (!training)
                return nullptr;
            // No confirmation stands in between here; activating the item sends the request.
            activate(find(training->content(), "treasure-training-train-1"));
            return training;
        }
        case HeldDialog::Reset: {
            // The piece has level 3 where the other cases use level 1, so there is something to
            // reset.
            const CharacterProfile profile =
                freshCharacter("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                               " VALUES (?1, 1101, 1, 3, 0)");
            const CharacterInventoryItem* piece = firstIn(profile, "equipment", 1101);
            // settle() lets the preview arrive; the reset cannot be confirmed while it is still
            // loading.
            if (!piece || !open(profile, RefreshDialog::Equipment, piece->id, piece->templateId, true) || !settle())
                return nullptr;
            confirmReset();
            return dialog;
        }
        }
        return nullptr;
    }

    // What the dialog shows for a request that went through.
    bool succeeded(HeldDialog which) const
    {
        switch (which) {
        case HeldDialog::Enchant: return toastText() == "Phụ ma thành công!";
        case HeldDialog::Enhance: return toastText() == "Cường hóa thành công";
        case HeldDialog::Training: return toastText() == "Rèn luyện thành công";
        case HeldDialog::Reset: return dialog && dialog->getChildByName("refresh-result") != nullptr;
        }
        return false;
    }

    cocos2d::Node* shown = nullptr;
};

TEST_P(PowerHold, IsTakenWhileTheRequestIsOutAndLetGoOnTheAnswer)
{
    const HoldCase c = GetParam();
    // Enchanting, enhancing and training share one endpoint; the reset has its own.
    const char* endpoint = c.dialog == HeldDialog::Reset ? "refresh.execute" : "pet.equipment.equip";
    qarn::server::GatewayFault fault;
    if (c.answer == Answer::Refusal) {
        fault.status = 409;
        fault.code = "EQUIPMENT_CHANGED";
    } else if (c.answer == Answer::Unreadable) {
        // The status is a success and the JSON is cut off, so the failure comes from reading the
        // body and not from the status.
        fault.status = 200;
        fault.body = "{\"ok\": tr";
    }
    // Set before send(), so that the dialog's first request already meets the fault. It applies to
    // this endpoint alone, and the setup requests to others are answered normally.
    if (c.answer != Answer::Success)
        server().admin().setGatewayFault(endpoint, fault);
    // Counted first, so that requests made earlier do not matter; the check after send() then asks
    // for exactly one more.
    const size_t sentBefore = transport->count(endpoint);
    cocos2d::Node* holder = send(c.dialog);
    ASSERT_NE(holder, nullptr) << toastText();
    ASSERT_EQ(transport->count(endpoint), sentBefore + 1) << toastText();
    EXPECT_TRUE(holds(holder)) << "while the request is out";
    // The answer, then any animation it waits for; whether it showed its success on the way.
    ASSERT_TRUE(settle());
    bool success = false;
    // 300 frames of 1/30 s make 10 s. The flag stays set once success was seen, and it is checked
    // before the step so that the state right after settling counts too.
    for (int frame = 0; frame < 300; ++frame) {
        success = success || succeeded(c.dialog);
        harness.step(1.f / 30);
    }
    // Requests that were started during those frames are finished before the hold is checked.
    ASSERT_TRUE(settle());
    EXPECT_NE(holder->getParent(), nullptr) << "the dialog stays open";
    // An unreadable reply is settled by reading the character again, whatever the server did.
    if (c.answer != Answer::Unreadable) {
        EXPECT_EQ(success, c.answer == Answer::Success);
    }
    EXPECT_FALSE(holds(holder));
    server().admin().clearFaults();
}

std::vector<HoldCase> holdCases()
{
    std::vector<HoldCase> out;
    // Four dialogs times three answers give twelve cases.
    for (HeldDialog d : {HeldDialog::Enchant, HeldDialog::Enhance, HeldDialog::Training, HeldDialog::Reset})
        for (Answer a : {Answer::Success, Answer::Refusal, Answer::Unreadable})
            out.push_back({d, a});
    return out;
}

INSTANTIATE_TEST_SUITE_P(FourDialogs, PowerHold, ::testing::ValuesIn(holdCases()), holdCaseName);

} // namespace
} // namespace inventorytest
