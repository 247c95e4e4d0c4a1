// A long attack sequence is shown as at most three actions: the damage of the actions folded into
// one shows no number of its own, and the last damage of the fold shows their total.
#include "ActionFixture.h"

#include "ui/KernalNumber.h"

using namespace battletest;
using qarn::network::BattleEvent;

namespace {

class FoldedDamage : public ActionTest {
protected:
    // The texts of the defender's HP numbers that appeared since the last call, in order.
    std::vector<std::string> newNumbers()
    {
        std::vector<std::string> out;
        for (cocos2d::Node* child : scene->stageNode()->getChildren()) {
            if (child->getName() != "battle-hp-number-right" || child->getTag() == kCounted)
                continue;
            child->setTag(kCounted);
            for (cocos2d::Node* part : child->getChildren())
                if (auto* digits = dynamic_cast<qarn::ui::KernalNumber*>(part)) {
                    out.push_back(digits->text());
                    break;
                }
        }
        return out;
    }
    static constexpr int kCounted = 4242;
};

TEST_F(FoldedDamage, TheFoldShowsOneTotal)
{
    struct Case {
        const char* name;
        int actions; // of one attack sequence, each with one damage of 100
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"three actions show three numbers", 3, {"-100", "-100", "-100"}},
        {"four fold their first two", 4, {"-200", "-100", "-100"}},
        {"six fold by twos", 6, {"-200", "-200", "-200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One hit per damage, so no damage is split into beats.
        configure("basic_attack", R"({"effectId":71033,"damageHitCount":1})");
        qarn::battle::BattlePayload payload = scenarioPayload("skirmish", 2);
        const auto& source = payload.attacker.pets[0];
        const auto& target = payload.defender.pets[0];
        payload.events.clear();
        int64_t hp = target.maxHp;
        for (int i = 0; i < c.actions; ++i) {
            BattleEvent action;
            action.round = 1;
            action.type = "action";
            action.actionType = "basic_attack";
            action.attackSequenceId = 7;
            action.attackSequenceIndex = i;
            action.sourceTeam = "attacker";
            action.sourcePetId = source.petId;
            action.targetTeam = "defender";
            action.targetPetId = target.petId;
            BattleEvent damage = action;
            damage.type = "damage";
            damage.value = 100;
            hp -= 100;
            damage.targetHpAfter = hp;
            damage.targetMaxHpAfter = target.maxHp;
            payload.events.push_back(action);
            payload.events.push_back(damage);
        }
        leave();
        ASSERT_NE(show(payload, true), nullptr);
        outcomes = 0;
        std::vector<std::string> seen;
        scene->playNextBattleEvent();
        for (float t = 0; t < 60 && outcomes == 0; t += 1.0f / 60.0f) {
            frame();
            for (const std::string& text : newNumbers())
                seen.push_back(text);
        }
        EXPECT_EQ(outcomes, 1);
        EXPECT_EQ(seen, c.numbers);
        EXPECT_EQ(scene->state().defender.pets[0].hp, hp);
    }
}

} // namespace
