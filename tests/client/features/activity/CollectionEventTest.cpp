// The collection event tab: slot steps, the texts under the slots, the view of the server's event,
// the card node, and the hub showing samples until the stand-in's event arrives, then updating the
// cards in place or rebuilding them when their number changes.
#include <memory>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "ActivityFixture.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace activitytest {
namespace {

using qarn::activity::ActivityTab;
using qarn::activity::CollectionEventCardData;
using qarn::activity::CollectionEventCardTemplate;
using qarn::activity::CollectionRequirementSlotData;
using qarn::activity::CollectionRewardSlotData;
using Card = CollectionEventCardTemplate;

// The expected values fit a step that is the smaller of 116 and (665 - 48) / count: five slots
// would get 123.4 and stay at 116, seven get 617 / 7 = 88.14. The row is centred on 332.5, so
// seven slots start at 332.5 - 3 * 88.14 = 68.07. Two rows depart from that: a single slot starts
// where four would, at 158.5, and ten slots would start at 54.85 but are held at 58, half of 116.
TEST(CollectionEventSlots, StepAndFirstCentreByCount)
{
    const struct {
        size_t count;
        float step;
        float first;
    } rows[] = {
        {1, 116.f, 158.5f}, {4, 116.f, 158.5f}, {5, 116.f, 100.5f}, {7, 617.f / 7, 68.07f}, {10, 61.7f, 58.f},
    };
    for (const auto& r : rows) {
        // The tolerance absorbs the rounding of 68.07 and of the float division; the count is
        // printed to tell which row failed.
        EXPECT_NEAR(Card::slotStep(r.count, 665.f), r.step, 0.01f) << r.count;
        EXPECT_NEAR(Card::firstSlotCentre(r.count, 665.f), r.first, 0.01f) << r.count;
    }
}

TEST(CollectionEventSlots, TextsUnderTheSlots)
{
    auto requirement = [](int32_t current, int32_t required, const char* label) {
        CollectionRequirementSlotData s;
        s.currentCount = current;
        s.requiredCount = required;
        s.progressLabel = label;
        return s;
    };
    EXPECT_EQ(Card::formatRequirementProgress(requirement(14, 15, "")), "14/15");
    // A negative count is shown as zero, so the text never starts with a minus sign here.
    EXPECT_EQ(Card::formatRequirementProgress(requirement(-3, 15, "")), "0/15");
    // With nothing required a fraction would have no meaning, so the text falls back to the label,
    // which may be empty.
    EXPECT_EQ(Card::formatRequirementProgress(requirement(4, 0, "")), "");
    EXPECT_EQ(Card::formatRequirementProgress(requirement(4, 0, "Đủ")), "Đủ");

    auto reward = [](int32_t quantity, const char* label) {
        CollectionRewardSlotData s;
        s.quantity = quantity;
        s.quantityLabel = label;
        return s;
    };
    EXPECT_EQ(Card::formatRewardQuantity(reward(20, "")), "x20");
    // Zero and negative quantities give no text of their own; only a label can fill the gap, as
    // the last two cases show.
    EXPECT_EQ(Card::formatRewardQuantity(reward(0, "")), "");
    EXPECT_EQ(Card::formatRewardQuantity(reward(-1, "")), "");
    EXPECT_EQ(Card::formatRewardQuantity(reward(0, "x5")), "x5");
    // The x is added only when the label lacks it: "5" becomes "x5", while "x5" above stays as it
    // is and does not turn into "xx5".
    EXPECT_EQ(Card::formatRewardQuantity(reward(0, "5")), "x5");
}

// Fills the network state by hand, without hub or transport, to pin the conversion rules: days
// clamped at zero, the rank dropped for one kind of requirement only, and the pet flag of a reward
// taken from its type.
TEST(CollectionEventView, FromTheServersEvent)
{
    qarn::network::DailyActivityState state;
    auto& event = state.collectionEvent;
    event.present = true;
    event.description = "Sưu tầm";
    event.remainingDays = -4;
    qarn::network::DailyActivityState::CollectionMilestone m;
    m.id = "m1";
    m.title = "Mốc 1";
    m.sortOrder = 9;
    qarn::network::DailyActivityState::CollectionRequirement byRank;
    byRank.conditionType = "PetRank";
    byRank.rank = "S";
    byRank.rankId = 5;
    byRank.pet = true;
    byRank.currentCount = 3;
    byRank.requiredCount = 15;
    // A copy of the rank requirement keeps its rank, rankId and counts, so the different results
    // below can come only from the condition type, the template and the pet flag.
    qarn::network::DailyActivityState::CollectionRequirement item = byRank;
    item.conditionType = "BagItem";
    item.templateId = 1013;
    item.pet = false;
    m.requirements = {byRank, item};
    qarn::network::DailyActivity::Reward pet;
    pet.rewardType = "Pet";
    pet.templateId = 51122;
    pet.quantity = 2;
    qarn::network::DailyActivity::Reward diamonds;
    diamonds.rewardType = "Diamond";
    diamonds.quantity = 50;
    m.rewards = {pet, diamonds};
    // Both milestones share the same sortOrder and differ only in id, so finding "m2" second shows
    // that equal entries keep their order.
    event.milestones = {m, m};
    event.milestones[1].id = "m2";

    auto view = qarn::activity::collectionEventViewData(state);
    EXPECT_EQ(view.description, "Sưu tầm");
    // The event was given -4 days; the view clamps that to 0 but does not take it as expired.
    EXPECT_EQ(view.remainingDays, 0);
    EXPECT_FALSE(view.expired);
    ASSERT_EQ(view.cards.size(), 2u);
    EXPECT_EQ(view.cards[1].id, "m2");
    const auto& reqs = view.cards[0].requirements;
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].rank, "") << "a rank requirement shows no rank letter";
    EXPECT_EQ(reqs[0].rankId, 0);
    EXPECT_TRUE(reqs[0].isPet);
    // The bag item carries the same rank data as the first requirement, yet here it must survive,
    // since the item is shown with its rank.
    EXPECT_EQ(reqs[1].rank, "S");
    EXPECT_EQ(reqs[1].rankId, 5);
    EXPECT_EQ(reqs[1].templateId, 1013);
    EXPECT_EQ(reqs[1].currentCount, 3);
    EXPECT_EQ(reqs[1].requiredCount, 15);
    const auto& rewards = view.cards[0].rewards;
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_TRUE(rewards[0].isPet);
    EXPECT_EQ(rewards[0].quantity, 2);
    EXPECT_FALSE(rewards[1].isPet);

    event.expired = false;
    // The event's own flag is off and its name stands second in the list, so the view has to
    // search the whole list and accept either source.
    state.expiredEvents = {"points_wheel", "collection_event"};
    EXPECT_TRUE(qarn::activity::collectionEventViewData(state).expired) << "listed among the expired events";
}

class CollectionEventTest : public ActivityTest {
protected:
    // The stand-in's event, with `extra` copies of its last milestone appended, or none at all.
    void shapeEvent(bool send, int extra = 0, bool expired = false)
    {
        // Captured by value because the transport runs this later, when it answers, after the
        // arguments of shapeEvent are gone. It stays in place for later replies until another call
        // replaces it.
        transport->shape = [send, extra, expired](rapidjson::Value& state, auto& a) {
            hideSevenDayLogin(state);
            if (!send) {
                state.RemoveMember("collectionEvent");
                return;
            }
            // Indexing a missing member of a RapidJSON object is an assertion failure, so replies
            // without the event leave here.
            if (!state.HasMember("collectionEvent"))
                return;
            rapidjson::Value& milestones = state["collectionEvent"]["milestones"];
            for (int i = 0; i < extra; ++i) {
                // A deep copy through the allocator of the document. From the second round on, the
                // last milestone is the previous copy, which does no harm because its id is
                // overwritten next.
                rapidjson::Value copy(milestones[milestones.Size() - 1], a);
                const std::string id = "extra-" + std::to_string(i);
                // The overload with an allocator copies the characters; the local string dies at
                // the end of the round, while the document lives on.
                copy["id"].SetString(id.c_str(), static_cast<rapidjson::SizeType>(id.size()), a);
                milestones.PushBack(copy, a);
            }
            if (expired)
                state["collectionEvent"]["expired"].SetBool(true);
        };
    }
    void reload()
    {
        // The assertion below leaves only this helper, not the test that called it, so a failed
        // wait is reported and the test goes on.
        hub->refreshActivities();
        ASSERT_TRUE(settle());
        harness.step();
    }
    std::vector<std::string> cardIds() const
    {
        std::vector<std::string> ids;
        for (auto* card : hub->collectionEventCards())
            ids.push_back(card->data().id);
        return ids;
    }
};

// Walks one hub through four states in order: samples, a reply without the event, a server event
// with as many cards as before, and one with a card more. Each step starts from the cards the
// previous one left, so the order matters.
TEST_F(CollectionEventTest, SamplesUntilTheServersEventThenInPlaceOrRebuilt)
{
    // Set before the hub is made, so that even its first reply carries no event and the samples
    // stay up.
    shapeEvent(false);
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(ActivityTab::CollectionEvent);
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"collection_pet_tiers", "collection_pet_milestone"}));
    ASSERT_NE(hub->collectionEventDaysLabel(), nullptr);
    EXPECT_EQ(hub->collectionEventDaysLabel()->getString(), "Còn: 2 Ngày");
    EXPECT_EQ(hub->collectionEventIntroLabel()->getString(),
              "Thu thập đủ số lượng vật phẩm để nhận quà hấp dẫn. Phần thưởng đủ điều kiện sẽ được tự động gửi qua "
              "thư trong game.");
    reload();
    EXPECT_EQ(cardIds().front(), "collection_pet_tiers") << "a reply without the event keeps the data";

    // The stand-in's two milestones take the two cards over in place; the list keeps its scroll.
    shapeEvent(true);
    const std::vector<CollectionEventCardTemplate*> before = hub->collectionEventCards();
    cocos2d::ui::ScrollView* list = hub->collectionEventList();
    // The top of the list is content height minus inner height, zero or negative; adding 40 moves
    // the view 40 down from there. The position is then read back, so the later comparison uses
    // what the list accepted.
    list->setInnerContainerPosition(cocos2d::Vec2(0, list->getContentSize().height -
                                                         list->getInnerContainerSize().height + 40.f));
    const cocos2d::Vec2 scrolled = list->getInnerContainerPosition();
    reload();
    // Comparing pointers shows that the same nodes were kept and not equal ones built anew.
    EXPECT_EQ(hub->collectionEventCards(), before);
    // Cards are matched by place, not by id: the first card showed collection_pet_tiers and now
    // shows collection_first_steps, while the second takes over the tiers. The node name has to
    // follow the new id.
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"collection_first_steps", "collection_pet_tiers"}));
    EXPECT_EQ(before.front()->getName(), "collection-event-card-collection_first_steps");
    EXPECT_EQ(list->getInnerContainerPosition(), scrolled);
    EXPECT_EQ(hub->collectionEventDaysLabel()->getString(), "Còn: " + std::to_string(hub->collectionEvent().remainingDays) + " Ngày");
    // The samples say 2 days, so a larger number proves that the label above was checked against
    // the server's value.
    EXPECT_GT(hub->collectionEvent().remainingDays, 2);

    // One more milestone: every card anew, the list at its top. The old first card is held, so a new
    // card cannot take its address.
    shapeEvent(true, 1);
    before.front()->retain();
    // The deleter gives back the retain above, also when one of the assertions below returns
    // early.
    const std::unique_ptr<CollectionEventCardTemplate, void (*)(CollectionEventCardTemplate*)> oldFirst(
        before.front(), [](CollectionEventCardTemplate* card) { card->release(); });
    reload();
    ASSERT_EQ(hub->collectionEventCards().size(), 3u);
    EXPECT_NE(hub->collectionEventCards().front(), oldFirst.get());
    EXPECT_EQ(oldFirst->getParent(), nullptr) << "the old card left the list";
    const float top = list->getContentSize().height - list->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top);
    // Three cards at 296 each and 8 more make 896; a list taller than that keeps its own height so
    // the cards still start at the top.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, std::max(list->getContentSize().height, 3 * 296.f + 8));
    // Positions count down from the top of the inner container: at a height of 896 the third card
    // sits at 896 - 888 + 146 = 154.
    EXPECT_FLOAT_EQ(hub->collectionEventCards()[2]->getPositionY(), list->getInnerContainerSize().height - 3 * 296.f + 146);

    shapeEvent(true, 1, true);
    reload();
    // The shape changes nothing but the flag, so the label must follow the flag even while days
    // remain.
    EXPECT_EQ(hub->collectionEventDaysLabel()->getString(), "Sự kiện đã kết thúc");
    EXPECT_EQ(hub->collectionEventDaysLabel()->getTextColor(), cocos2d::Color4B(240, 118, 72, 255));
}

TEST_F(CollectionEventTest, AnotherCharacterSeesTheSamplesAgain)
{
    shapeEvent(true);
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(ActivityTab::CollectionEvent);
    EXPECT_EQ(cardIds().front(), "collection_first_steps");
    qarn::network::GameApiClient other;
    const qarn::network::CharacterProfile second = enterWithCharacter(other);
    // The event belongs to a character, so a new profile has to drop it at once. No frame is run
    // before the checks, which keeps a reply for the second character from replacing the samples
    // first.
    hub->setProfile(second);
    EXPECT_FALSE(hub->hasCollectionEventData());
    hub->switchTab(ActivityTab::CollectionEvent);
    EXPECT_EQ(cardIds().front(), "collection_pet_tiers");
    // The second client is a local of this test; its requests have to finish before it is
    // destroyed.
    ASSERT_TRUE(pump([&] { return !other.requestQueue().inFlight(); }));
}

TEST_F(CollectionEventTest, CardSlotsLabelsAndTaps)
{
    // A loader that finds no picture: the card must still build its background, slots and labels.
    auto loader = [](const std::string&) -> cocos2d::Sprite* { return nullptr; };
    CollectionEventCardData data;
    data.id = "five";
    for (int i = 0; i < 5; ++i) {
        CollectionRequirementSlotData s;
        s.iconPath = "/assets/imgs/17.bin";
        // The last requirement has neither a name nor a required count, so one slot covers both
        // the missing tap area and the missing text.
        s.name = i == 4 ? "" : "T.Linh";
        // The count equals the slot index, which lets the tap callback below tell which slot was
        // hit.
        s.currentCount = i;
        s.requiredCount = i == 4 ? 0 : 5;
        data.requirements.push_back(s);
    }
    CollectionRewardSlotData none;
    none.quantity = 0;
    none.iconPath = "/assets/icons/2099.bin";
    data.rewards = {none};
    // Each of the three calls has one bad argument: no width, too little height, no loader.
    // Creation refuses with null and does not return a half-built card.
    EXPECT_EQ(Card::create(data, 0.f, loader, nullptr, nullptr, 284.f), nullptr);
    EXPECT_EQ(Card::create(data, 665.f, loader, nullptr, nullptr, 102.f), nullptr);
    EXPECT_EQ(Card::create(data, 665.f, nullptr, nullptr, nullptr, 284.f), nullptr);

    std::vector<int32_t> tappedCounts;
    int rewardTaps = 0;
    Card* card = Card::create(
        data, 665.f, loader, [&](const CollectionRewardSlotData&) { ++rewardTaps; },
        [&](const CollectionRequirementSlotData& s) { tappedCounts.push_back(s.currentCount); }, 284.f);
    ASSERT_NE(card, nullptr);
    card->setPosition(600.f, 330.f);
    scene->addChild(card);
    EXPECT_EQ(card->getName(), "collection-event-card-five");
    EXPECT_NE(card->getChildByName("collection-card-background"), nullptr) << "drawn without its picture";
    cocos2d::Node* row = card->getChildByName("collection-card-requirements");
    for (int i = 0; i < 5; ++i) {
        cocos2d::Node* slot = row->getChildByName("collection-req-slot-" + std::to_string(i));
        ASSERT_NE(slot, nullptr) << i;
        // Five slots at the full step: 100.5, 216.5, 332.5, 448.5 and 564.5, the middle one on the
        // centre of the 665 wide card.
        EXPECT_FLOAT_EQ(slot->getPositionX(), 100.5f + 116.f * i);
        EXPECT_FLOAT_EQ(slot->getPositionY(), 188.f);
    }
    EXPECT_EQ(row->getChildByName("collection-req-progress-4"), nullptr) << "nothing required, no count";
    EXPECT_EQ(row->getChildByName("collection-req-hit-4"), nullptr) << "no name, no tap";
    auto* progress = dynamic_cast<cocos2d::Label*>(row->getChildByName("collection-req-progress-2"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getString(), "2/5");
    cocos2d::Node* rewards = card->getChildByName("collection-card-rewards");
    // A quantity of 0 removes the label only; the slot itself still takes the tap further down.
    EXPECT_EQ(rewards->getChildByName("collection-reward-qty-0"), nullptr);

    // The drag is added only to the point where the touch ends, so it is the distance between
    // start and end that decides between tap and drag.
    auto tapAt = [&](cocos2d::Node* hit, const cocos2d::Vec2& drag) {
        const cocos2d::Vec2 centre = hit->convertToWorldSpace(cocos2d::Vec2(42.f, 42.f));
        harness.touchBegan(centre);
        harness.touchEnded(centre + drag);
        harness.step();
    };
    tapAt(row->getChildByName("collection-req-hit-2"), cocos2d::Vec2::ZERO);
    tapAt(row->getChildByName("collection-req-hit-3"), cocos2d::Vec2(8.f, 0.f));
    // A move of (3, 3) is about 4.2 long and still counts as a tap, so the limit lies between that
    // and 8.
    tapAt(rewards->getChildByName("collection-reward-hit-0"), cocos2d::Vec2(3.f, 3.f));
    EXPECT_EQ(tappedCounts, std::vector<int32_t>{2}) << "a move of 8 is a drag";
    EXPECT_EQ(rewardTaps, 1);

    data.title = "Mới";
    data.requirements.resize(2);
    card->updateData(data);
    // The row node found before the update is used again: updateData replaces the slots inside it
    // but must keep the row.
    EXPECT_EQ(row->getChildByName("collection-req-slot-2"), nullptr);
    // Two slots are laid out from the starting point of four, so the second is at 158.5 + 116 =
    // 274.5.
    EXPECT_FLOAT_EQ(row->getChildByName("collection-req-slot-1")->getPositionX(), 274.5f);
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(card->getChildByName("collection-card-title"))->getString(), "Mới");
}

} // namespace
} // namespace activitytest
