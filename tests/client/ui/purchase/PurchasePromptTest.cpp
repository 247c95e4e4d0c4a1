#include "PurchaseFixture.h"

#include "localization/LocalizedText.h"
#include "ui/UITextField.h"

using namespace cocos2d;
using purchasetest::PurchaseTest;
using qarn::network::ApiError;
using qarn::network::CharacterProfile;
using qarn::server::GatewayFault;
using qarn::ui::RecoverableResource;

namespace {

class Prompt : public PurchaseTest {
protected:
    // The callback keeps each character it is given, so the size of refilled tells how often the
    // opener was told and its entries what it was told.
    bool open(RecoverableResource resource)
    {
        return qarn::ui::showResourcePurchasePrompt(scene, resource, [this](const CharacterProfile& p) {
            refilled.push_back(p);
        });
    }
    // Looked up at each use instead of being kept, since the prompt renders again after a press
    // and a stored pointer could outlive its field.
    ui::TextField* quantityField() const
    {
        return dynamic_cast<ui::TextField*>(find(prompt(), "resource-quantity-input"));
    }
    // Buys directly, as another screen would, so the prompt's copy falls behind.
    void buyElsewhere(const std::string& resource, int times)
    {
        // One purchase at a time, each answered before the next is sent, so five calls count as
        // five of the day's purchases. The callback writes to a local of this round, which the
        // pump below keeps alive until the answer is in.
        for (int i = 0; i < times; ++i) {
            bool done = false;
            api().purchaseCharacterResource(api().session().accountId, resource,
                                            [&](bool ok, const CharacterProfile&, const ApiError& e) {
                                                EXPECT_TRUE(ok) << e.code;
                                                done = true;
                                            });
            ASSERT_TRUE(pump([&] { return done; }));
        }
    }
    // Waits for the use limit as well, so on return the quantity row is usable or the failure has
    // been shown.
    void selectPotion(int templateId)
    {
        press("resource-method-" + std::to_string(templateId));
        ASSERT_TRUE(settle());
    }
    std::vector<CharacterProfile> refilled;
};

} // namespace

TEST_F(Prompt, OpensOncePerParentAndOnlyForACommittedCharacter)
{
    EXPECT_FALSE(open(RecoverableResource::Stamina)) << "no character in the session";
    EXPECT_EQ(prompt(), nullptr);
    enterFresh();
    EXPECT_FALSE(qarn::ui::showResourcePurchasePrompt(nullptr, RecoverableResource::Stamina, nullptr));
    // Being short of diamonds is not something this prompt can refill, so the call returns false
    // and the caller keeps the error to show itself.
    ApiError other = ApiError::withCode("INSUFFICIENT_DIAMONDS");
    EXPECT_FALSE(qarn::ui::handleInsufficientResource(scene, other, nullptr));
    EXPECT_EQ(prompt(), nullptr);

    EXPECT_TRUE(qarn::ui::handleInsufficientResource(scene, ApiError::withCode("INSUFFICIENT_WILL"), nullptr));
    // True although nothing new opens: a prompt is already up, and it stays on will even though
    // stamina is asked for.
    EXPECT_TRUE(open(RecoverableResource::Stamina));
    int prompts = 0;
    // Counts the children by name, because a lookup by name stops at the first match and would
    // hide a second prompt.
    for (Node* child : scene->getChildren())
        prompts += child->getName() == qarn::ui::kResourcePurchasePromptName;
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(prompt()->getLocalZOrder(), 3000);
    EXPECT_NE(texts().find("Bổ sung ý chí"), std::string::npos) << "the first one stays";
    EXPECT_TRUE(transport->sent.empty()) << "opening asks nothing";
}

TEST_F(Prompt, TilesAreSpacedByTheirCount)
{
    enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    // Two tiles stand 200 apart around the middle, at -100 and 100; three stand 180 apart, at
    // -180, 0 and 180.
    EXPECT_FLOAT_EQ(item("resource-method-0")->getPositionX(), -100.f);
    EXPECT_FLOAT_EQ(item("resource-method-1012")->getPositionX(), 100.f);
    // The stamina prompt has to go first, or the next open would keep it and the will tiles would
    // not be there.
    prompt()->removeFromParent();
    ASSERT_TRUE(open(RecoverableResource::Will));
    EXPECT_FLOAT_EQ(item("resource-method-0")->getPositionX(), -180.f);
    EXPECT_FLOAT_EQ(item("resource-method-1010")->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(item("resource-method-1011")->getPositionX(), 180.f);
    EXPECT_EQ(item("resource-quantity-plus"), nullptr) << "the diamond row has no quantity";
}

TEST_F(Prompt, ADiamondPurchaseRefillsAndStaysOpenOnTheNewCharacter)
{
    // Kept so that the results can be checked as differences, whatever a fresh account starts
    // with.
    const CharacterProfile before = enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    EXPECT_NE(texts().find("Tiêu hao 100 kim cương, bổ sung 240 điểm thể lực.\nĐã mua hôm nay: 0/5 lượt."),
              std::string::npos);
    // The answer is held, so the busy state is looked at before it can arrive.
    GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("character.resource.purchase", hold);
    press("resource-recovery-submit");
    // Returns once the server holds the request, so the busy checks look at a purchase in flight
    // and the release below has something to let go.
    ASSERT_TRUE(server().admin().waitForHeld("character.resource.purchase", 1, std::chrono::seconds(10)));
    EXPECT_FALSE(item("resource-recovery-submit")->isEnabled()) << "busy";
    EXPECT_FALSE(item("resource-recovery-cancel")->isEnabled());
    EXPECT_NE(find(prompt(), "resource-recovery-waiting"), nullptr);
    server().admin().releaseHeld();
    ASSERT_TRUE(settle());

    // One request and no character.profile after it: the purchase reply brings the new character
    // itself.
    EXPECT_EQ(addresses(), std::vector<std::string>{"character.resource.purchase"});
    rapidjson::Document payload;
    payload.Parse(sentPayload("character.resource.purchase").c_str());
    ASSERT_TRUE(payload.IsObject());
    EXPECT_EQ(std::string(payload["resource"].GetString()), "Stamina");
    EXPECT_EQ(payload["accountId"].GetInt64(), before.accountId);

    EXPECT_EQ(toast(), "Bổ sung thành công.");
    ASSERT_EQ(refilled.size(), 1u);
    // The terms shown before the press are the ones applied: 100 diamonds less, 240 stamina more.
    EXPECT_EQ(refilled[0].diamonds, before.diamonds - 100);
    EXPECT_EQ(refilled[0].staminaCurrent, before.staminaCurrent + 240);
    EXPECT_NE(texts().find("Đã mua hôm nay: 1/5 lượt."), std::string::npos);
    EXPECT_NE(texts().find("Hiện có: " + std::to_string(before.staminaCurrent + 240)), std::string::npos);
    EXPECT_TRUE(item("resource-recovery-submit")->isEnabled()) << "idle again, ready for another";
    EXPECT_EQ(find(prompt(), "resource-recovery-waiting"), nullptr);
}

TEST_F(Prompt, TheDailyLimitRefusalRefreshesFirstThenShowsItsText)
{
    enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    // Bought after the prompt opened, so its copy still says 0 of 5. Its own check lets the press
    // through, and the refusal comes from the server.
    buyElsewhere("Stamina", 5);
    forgetSent();
    press("resource-recovery-submit");
    ASSERT_TRUE(settle());
    // The order is the point: the refused purchase, then a fresh character. By the time the
    // refusal is read the prompt already shows 5 of 5.
    EXPECT_EQ(addresses(),
              (std::vector<std::string>{"character.resource.purchase", "character.profile"}));
    const std::string refusal = toast();
    EXPECT_FALSE(refusal.empty());
    ASSERT_EQ(refilled.size(), 1u) << "the refreshed character goes to the opener";
    EXPECT_EQ(refilled[0].staminaPurchasesUsed, 5);
    EXPECT_NE(texts().find("Đã mua hôm nay: 5/5 lượt."), std::string::npos);

    forgetSent();
    // The refreshed copy now knows the limit is reached, so the answer is the prompt's own text,
    // at once and with no request to settle.
    press("resource-recovery-submit");
    EXPECT_EQ(toast(), "Đã hết lượt mua hôm nay. Bạn vẫn có thể dùng thuốc.");
    EXPECT_TRUE(transport->sent.empty()) << "refused before sending";

    // The refusal shown is the server's own, as any caller gets it.
    bool done = false;
    // Sends the same refused purchase past the prompt, to compare the error's own text with the
    // toast noted earlier.
    api().purchaseCharacterResource(api().session().accountId, "Stamina",
                                    [&](bool ok, const CharacterProfile&, const ApiError& e) {
                                        EXPECT_FALSE(ok);
                                        EXPECT_EQ(e.code, "RESOURCE_PURCHASE_LIMIT_REACHED");
                                        EXPECT_EQ(e.displayMessage(), refusal);
                                        done = true;
                                    });
    EXPECT_TRUE(pump([&] { return done; }));
}

TEST_F(Prompt, APotionUseSendsTheQuantityHeldAndTheQuantityRowKeepsToTheLimit)
{
    const CharacterProfile before = enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    selectPotion(1012);
    ASSERT_EQ(transport->count("item-template.info"), 1u);
    EXPECT_NE(texts().find("Dùng 1 thuốc, bổ sung 30 điểm thể lực."), std::string::npos);
    EXPECT_FALSE(item("resource-quantity-minus")->isEnabled());

    // The bag holds 3: one digit at most; "+" stops at 3.
    ui::TextField* field = quantityField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getMaxLength(), 1);
    // Ten more than 1 would be 11; the quantity stops at the 3 in the bag instead of the press
    // being refused.
    press("resource-quantity-plus-ten");
    EXPECT_EQ(quantityField()->getString(), "3");
    EXPECT_FALSE(item("resource-quantity-plus")->isEnabled());
    EXPECT_TRUE(item("resource-quantity-minus")->isEnabled());
    EXPECT_EQ(item("resource-quantity-plus")->getOpacity(), 110);

    // Typing: a letter gives 1, the digit 9 gives 3.
    quantityField()->attachWithIME();
    // The field takes one character at most, so it is emptied before each typed one.
    quantityField()->setString("");
    harness.insertText("x");
    harness.step(0.0f);
    EXPECT_NE(texts().find("Dùng 1 thuốc"), std::string::npos);
    quantityField()->setString("");
    harness.insertText("9");
    harness.step(0.0f);
    EXPECT_NE(texts().find("Dùng 3 thuốc, bổ sung 90 điểm thể lực."), std::string::npos);
    // Until editing ends the field may still hold the typed 9 while the text already counts 3.
    // Leaving it and running a few frames brings the field in line with the quantity used.
    quantityField()->detachWithIME();
    harness.step(0.0f);
    harness.step(0.0f);
    harness.step(0.0f);
    EXPECT_EQ(quantityField()->getString(), "3");

    // Drops the item-template.info request made by the selection, leaving just what the submit
    // sends.
    forgetSent();
    press("resource-recovery-submit");
    ASSERT_TRUE(settle());
    rapidjson::Document payload;
    payload.Parse(sentPayload("item.use").c_str());
    ASSERT_TRUE(payload.IsObject()) << sentPayload("item.use");
    EXPECT_EQ(payload["itemTemplateId"].GetInt(), 1012);
    EXPECT_EQ(payload["quantity"].GetInt(), 3);
    // The quantity held goes along with the quantity to use. Both are 3 here because the whole bag
    // is used.
    EXPECT_EQ(payload["expectedQuantity"].GetInt(), 3);
    EXPECT_EQ(toast(), "Bổ sung thành công.");
    ASSERT_EQ(refilled.size(), 1u);
    // 3 potions of 30 each.
    EXPECT_EQ(refilled[0].staminaCurrent, before.staminaCurrent + 90);
    EXPECT_NE(texts().find("Dùng 1 thuốc"), std::string::npos) << "quantity back to 1";
}

TEST_F(Prompt, AUseThatBringsNoCharacterBackLeavesThePromptRefusingEverything)
{
    enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    selectPotion(1012);
    // Two faults work together: the use succeeds but its reply has no character, and the profile
    // request that could make up for it fails. The prompt then knows that potions are gone but not
    // what the character has now.
    GatewayFault omit;
    omit.omitCharacter = true;
    omit.times = 1;
    server().admin().setGatewayFault("item.use", omit);
    GatewayFault down;
    down.status = 503;
    down.code = "SERVICE_UNAVAILABLE";
    down.times = 1;
    server().admin().setGatewayFault("character.profile", down);
    press("resource-recovery-submit");
    ASSERT_TRUE(settle());
    EXPECT_EQ(toast(), "Đã sử dụng. Vui lòng đóng và cập nhật lại thông tin.");
    EXPECT_TRUE(refilled.empty());

    forgetSent();
    // The next toast expected has the same text, so the old one must go first or the check would
    // pass without a new refusal.
    qarn::ui::GameNotification::dismiss(scene);
    press("resource-recovery-submit");
    EXPECT_EQ(toast(), "Đã sử dụng. Vui lòng đóng và cập nhật lại thông tin.");
    // Changing to the diamond row does not lift the refusal; it holds for the prompt, not for the
    // potion selected.
    press("resource-method-0");
    press("resource-recovery-submit");
    EXPECT_EQ(toast(), "Đã sử dụng. Vui lòng đóng và cập nhật lại thông tin.");
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(Prompt, AMalformedReplyIsAFailureThatStillRefreshes)
{
    const CharacterProfile before = enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    selectPotion(1012);
    // Status 200 with JSON cut off in the middle, so the failure comes from reading the reply and
    // not from the status.
    GatewayFault garbage;
    garbage.status = 200;
    garbage.body = "{\"usedItems\":";
    garbage.times = 1;
    server().admin().setGatewayFault("item.use", garbage);
    forgetSent();
    press("resource-recovery-submit");
    ASSERT_TRUE(settle());
    // An unreadable reply does not tell whether the potion was used, so the character is fetched
    // again instead of being left as it was.
    EXPECT_EQ(addresses(), (std::vector<std::string>{"item.use", "character.profile"}));
    EXPECT_EQ(toast(), ApiError::withCode("INVALID_PAYLOAD").displayMessage());
    ASSERT_EQ(refilled.size(), 1u) << "the refreshed character";
    // The canned body stands in for the real answer and the server uses nothing, so the refreshed
    // stamina equals the earlier one.
    EXPECT_EQ(refilled[0].staminaCurrent, before.staminaCurrent) << "nothing was used";
    EXPECT_TRUE(item("resource-recovery-submit")->isEnabled());
}

TEST_F(Prompt, AnAnswerAfterThePromptLeftChangesNothing)
{
    enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("character.resource.purchase", hold);
    press("resource-recovery-submit");
    // The prompt may only be removed once the request is on the server; otherwise no answer would
    // be outstanding when it leaves.
    ASSERT_TRUE(server().admin().waitForHeld("character.resource.purchase", 1, std::chrono::seconds(10)));
    prompt()->removeFromParent(); // its screen closed
    harness.step(0.0f);
    server().admin().releaseHeld();
    // Lets the late answer be delivered before the checks; without this they would pass simply
    // because nothing had arrived.
    ASSERT_TRUE(settle());
    // The scene is still there and could show a toast, so its absence and the silent callback mean
    // that the answer was dropped with its prompt.
    EXPECT_TRUE(refilled.empty());
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(open(RecoverableResource::Stamina)) << "a new one opens";
}

TEST_F(Prompt, AUseLimitAnswerForAnEarlierSelectionIsDropped)
{
    enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    GatewayFault failing;
    failing.status = 500;
    failing.code = "INTERNAL_ERROR";
    failing.hold = true;
    // Just the first request is held and fails; the second, made by the next tap, gets an ordinary
    // answer.
    failing.times = 1;
    server().admin().setGatewayFault("item-template.info", failing);
    press("resource-method-1012");
    ASSERT_TRUE(server().admin().waitForHeld("item-template.info", 1, std::chrono::seconds(10)));
    press("resource-method-1012"); // tapped again: a second request, queued behind the first
    server().admin().releaseHeld();
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("item-template.info"), 2u);
    EXPECT_EQ(toast(), "") << "the failure of the first is not shown";
    // Plus needs a known limit, so this also shows that dropping the first answer did not drop the
    // second.
    EXPECT_TRUE(item("resource-quantity-plus")->isEnabled()) << "the second's limit holds";
}

TEST_F(Prompt, AnUnusablePotionCannotBeSentUntilItsLimitLoads)
{
    enterFresh();
    ASSERT_TRUE(open(RecoverableResource::Stamina));
    GatewayFault unusable;
    unusable.status = 200;
    // A good status with canUse false: the request itself succeeds, but it brings no limit to
    // keep, so the prompt treats it as a failed load.
    unusable.body = R"J({"item":{"templateId":1012,"itemType":3,"name":"Thuốc thể lực (nhỏ)","canUse":false}})J";
    unusable.times = 1;
    server().admin().setGatewayFault("item-template.info", unusable);
    selectPotion(1012);
    EXPECT_EQ(toast(), "Không thể tải giới hạn sử dụng. Hãy chọn lại thuốc để thử lại.");
    // The submit button stays enabled, as press requires; the refusal is a toast given on the
    // press, and no item.use goes out.
    press("resource-recovery-submit");
    EXPECT_EQ(toast(), "Đang tải giới hạn sử dụng. Hãy chọn lại thuốc nếu cần thử lại.");
    EXPECT_EQ(transport->count("item.use"), 0u);
}

TEST_F(Prompt, ADiamondRowOutOfPurchasesSaysSoOnSelection)
{
    enterFresh();
    // Bought before the prompt opens, unlike in the daily limit test, so its copy starts at 5 of 5
    // and can refuse without asking the server.
    buyElsewhere("Will", 5);
    ASSERT_TRUE(open(RecoverableResource::Will));
    // The toast is read without settling: with no such potion in the bag the prompt answers from
    // its own copy.
    press("resource-method-1010");
    EXPECT_EQ(toast(), "Bạn chưa có loại thuốc này trong kho.") << "none in the bag";
    // Coming back to the diamond row is enough to bring its message, before any submit.
    press("resource-method-0");
    EXPECT_EQ(toast(), "Đã hết lượt mua hôm nay. Bạn vẫn có thể dùng thuốc.");
}
