// The skill's effect animations (their parent, z order, mirroring and the sub effects' start
// delays) and the hit reaction of a pet that takes damage (its speed, the holds it takes, the slow
// motion of a fatal hit).
#include "ActionFixture.h"

#include <cmath>
#include <limits>
#include <set>

#include "animation/HitReactionSpeed.h"

using namespace battletest;
using qarn::animation::BinAnimationPlayer;

namespace {

class ImpactEffects : public ActionTest {
protected:
    static std::vector<BinAnimationPlayer*> effects(cocos2d::Node* parent)
    {
        std::vector<BinAnimationPlayer*> out;
        for (cocos2d::Node* child : parent->getChildren())
            if (auto* player = dynamic_cast<BinAnimationPlayer*>(child))
                out.push_back(player);
        return out;
    }
    // The effects on the parent not yet marked as seen (by name: a freed effect's address may come
    // back as a new one's).
    static std::vector<BinAnimationPlayer*> unseen(cocos2d::Node* parent)
    {
        std::vector<BinAnimationPlayer*> out;
        for (BinAnimationPlayer* player : effects(parent))
            if (player->getName() != "seen")
                out.push_back(player);
        return out;
    }
    static void markSeen(cocos2d::Node* parent)
    {
        for (BinAnimationPlayer* player : effects(parent))
            player->setName("seen");
    }
};

TEST_F(ImpactEffects, TheMainEffectsParentAndZOrder)
{
    struct Case {
        const char* name;
        const char* placement; // fields of the entry besides its effect id
        bool follows;          // on the acting pet's side node, looping with the follow tag
        int z;
        bool mirrored;
    };
    const Case cases[] = {
        {"far above is kept at 29", R"("zOrder":40)", false, 29, true},
        {"no order reads as 25", R"("zOrder":0)", false, 25, true},
        {"just above the pets", R"("zOrder":12)", false, 12, true},
        {"a low order without a layer is below", R"("zOrder":3)", false, 7, true},
        {"below by its layer", R"("zOrder":3,"layer":"below")", false, 7, true},
        {"below with its own order", R"("zOrder":6,"layer":"below")", false, 6, true},
        {"above by its layer despite a low order", R"("zOrder":3,"layer":"above")", false, 12, true},
        {"not mirrored", R"("zOrder":20,"mirrorWithPet":false)", false, 20, false},
        {"following the pet", R"("followPet":true)", true, 10, true},
        {"following the pet, below it", R"("followPet":true,"layer":"below")", true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(), nullptr);
        configure("basic_attack", std::string(R"({"effectId":71033,"scaleX":1.5,)") + c.placement + "}");
        cocos2d::Node* parent = c.follows ? scene->holder(0) : scene->stageNode();
        markSeen(parent);
        scene->playActionImpactEffects(attack("basic_attack"), scene->beginActionPresentation());
        const auto spawned = unseen(parent);
        ASSERT_EQ(spawned.size(), 1u);
        BinAnimationPlayer* effect = spawned.front();
        EXPECT_EQ(effect->getLocalZOrder(), c.z);
        EXPECT_FLOAT_EQ(effect->getScaleX(), c.mirrored ? -1.5f : 1.5f);
        EXPECT_EQ(effect->getTag() == 7788, c.follows);
        if (c.follows) {
            // The action's clean-up fades it out.
            onlyMovements(0, {"attack", "stand"}, 20);
            act(0, "attack", "basic_attack");
            EXPECT_TRUE(unseen(parent).empty());
        } else {
            // Over the target, 116 points up.
            EXPECT_NEAR(effect->getPositionX(), scene->holder(1)->getPositionX(), 0.01f);
            EXPECT_NEAR(effect->getPositionY(), scene->holder(1)->getPositionY() + 116.0f, 0.01f);
            // A one-shot effect leaves when it completes.
            for (int i = 0; i < 600 && !unseen(parent).empty(); ++i)
                frame();
            EXPECT_TRUE(unseen(parent).empty());
        }
    }
}

// Sub effects start after the main one by default; the second may wait for the first, and with
// no first it waits for the main effect only.
TEST_F(ImpactEffects, SubEffectsStartByTheirTimingMode)
{
    // Start delays from the main effect's duration D, the first sub effect's nominal one D1 and the
    // effect speed E; below 0 for none.
    using Delay = float (*)(float D, float D1, float E);
    struct Case {
        const char* name;
        const char* subs;
        int speed;
        Delay first, second;
    };
    const Delay none = [](float, float, float) { return -1.0f; };
    const Case cases[] = {
        {"after the main effect", R"("subEffect1":{"effectId":71033})", 0,
         [](float D, float, float) { return D; }, none},
        {"the second after a missing first", R"("subEffect2":{"effectId":71033,"timingMode":"after_sub1"})", 0, none,
         [](float D, float, float) { return D; }},
        {"the second after the first", R"("subEffect1":{"effectId":71033},
            "subEffect2":{"effectId":71033,"timingMode":"after_sub1","timeOffset":0.1})", 0,
         [](float D, float, float) { return D; }, [](float D, float D1, float E) { return D + D1 + 0.1f / E; }},
        {"before the main effect", R"("subEffect1":{"effectId":71033,"timingMode":"before_main","timeOffset":-0.3})",
         1, [](float, float, float E) { return 0.3f / E; }, none},
        {"its own offset", R"("subEffect2":{"effectId":71033,"timingMode":"parallel","timeOffset":0.2})", 2, none,
         [](float, float, float E) { return 0.2f / E; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(c.speed), nullptr);
        configure("basic_attack", std::string(R"({"effectId":71033,)") + c.subs + "}");
        cocos2d::Node* parent = scene->stageNode();
        markSeen(parent);
        scene->playActionImpactEffects(attack("basic_attack"), scene->beginActionPresentation());
        const auto spawned = unseen(parent);
        ASSERT_EQ(spawned.size(), 1u) << "the main effect alone at once";
        const float E = qarn::battle::battleSpeedMultiplier(c.speed);
        const float length = spawned.front()->getDuration();
        const float D = length > 0.05f ? length / E : 0.45f / E;
        const float D1 = 0.45f / E;
        std::vector<float> expected;
        for (const Delay delay : {c.first, c.second})
            if (delay(D, D1, E) >= 0)
                expected.push_back(delay(D, D1, E));
        markSeen(parent);
        std::vector<float> starts;
        for (float t = 0; t < 4.0f && starts.size() < expected.size();) {
            frame(kDt);
            t += kDt;
            for (BinAnimationPlayer* player : unseen(parent)) {
                starts.push_back(t);
                player->setName("seen");
            }
        }
        ASSERT_EQ(starts.size(), expected.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], expected[i], kSlack) << "sub effect " << i + 1;
    }
}

TEST(HitReactionSpeed, MakesTheMovementLastTheGivenTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int duration, tween;
        float scale, seconds, expected;
    };
    const Case cases[] = {
        {20, 0, 1, 0.32f, 20 / 19.2f},   {20, 10, 1, 0.32f, 10 / 19.2f},  {20, 0, 2, 0.32f, 20 / 38.4f},
        {20, 0, 0, 0.32f, 20 / 19.2f},   {20, 0, nan, 0.32f, 20 / 19.2f}, {20, 0, 1, 0.01f, 20 / 3.0f},
        {20, 0, 1, nan, 20 / 19.2f},     {0, 0, 1, 0.32f, 1 / 19.2f},     {20, -5, 1, 0.5f, 20 / 30.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(qarn::animation::hitReactionSpeed(c.duration, c.tween, c.scale, c.seconds), c.expected, 1e-4f)
            << c.duration << " " << c.tween << " " << c.scale << " " << c.seconds;
}

class HitReaction : public ActionTest {};

// Split damage: the intermediate hits restart "hit" without holding the presentation, the last one
// holds it until its "hit" ended in "stand". A single hit reacts once per pet.
TEST_F(HitReaction, SplitHitsHoldOnlyAtTheLastAndASingleHitOnce)
{
    ASSERT_NE(stage(1), nullptr);
    onlyMovements(1, {"stand", "hit"}, 30);
    cocostudio::ArmatureAnimation* animation = scene->rig(1)->getAnimation();
    const int64_t target = scene->state().defender.pets[0].petId;
    const unsigned token = scene->beginActionPresentation();
    const float S = qarn::battle::battleSpeedMultiplier(1);
    const float split = qarn::animation::hitReactionSpeed(30, 30, 1, 0.2f) * 1.15f * S;
    for (int hit = 0; hit < 2; ++hit) {
        scene->playPetHitReaction(true, target, token, true, false, 0.2f);
        EXPECT_EQ(animation->getCurrentMovementID(), "hit");
        EXPECT_NEAR(animation->getSpeedScale(), split, 1e-4f);
        EXPECT_EQ(scene->pendingImpactHolds(), 0u) << "hit " << hit;
        frame(kDt);
    }
    scene->playPetHitReaction(true, target, token, true, true, 0.2f);
    EXPECT_EQ(scene->pendingImpactHolds(), 1u);
    for (int i = 0; i < 600 && scene->pendingImpactHolds() > 0; ++i)
        frame(kDt);
    EXPECT_EQ(scene->pendingImpactHolds(), 0u);
    EXPECT_EQ(animation->getCurrentMovementID(), "stand");

    // A single hit: one reaction for the pet in this presentation, however often it is hit.
    const unsigned next = scene->beginActionPresentation();
    scene->clearHitReactions();
    scene->playPetHitReaction(true, target, next, false, true, 0.32f);
    EXPECT_NEAR(animation->getSpeedScale(), qarn::animation::hitReactionSpeed(30, 30, 1, 0.32f) * S, 1e-4f);
    scene->playPetHitReaction(true, target, next, false, true, 0.32f);
    EXPECT_EQ(scene->pendingImpactHolds(), 1u);
    for (int i = 0; i < 600 && scene->pendingImpactHolds() > 0; ++i)
        frame(kDt);
    EXPECT_EQ(scene->pendingImpactHolds(), 0u);
    scene->playPetHitReaction(true, target, next, false, true, 0.32f);
    EXPECT_EQ(scene->pendingImpactHolds(), 0u) << "the pet already reacted";
}

// Nothing reacts for another pet, a hidden side or a rig without "hit"; a fatal hit plays in slow
// motion whether or not the pet comes back, and ends without "stand"; only a pet that stays down
// cries out and ends in its grave.
TEST_F(HitReaction, WhoReactsAndTheFatalHit)
{
    struct Case {
        const char* name;
        int hp;
        const char* follows; // the next event about the pet: "defeat", "revive" or none
        bool reacts;
        float slow;
    };
    const Case cases[] = {
        {"a living pet", 50, "", true, 1.0f},
        {"a fatal hit before its defeat", 0, "defeat", true, 0.2f},
        {"a fatal hit before a revival", 0, "revive", true, 0.2f},
        {"another pet", 50, "", false, 1.0f},
        {"a hidden side", 50, "", false, 1.0f},
        {"a rig without hit", 50, "", false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(), nullptr);
        const std::string name = c.name;
        onlyMovements(1, {"stand", name == "a rig without hit" ? "attack" : "hit"}, 30);
        auto& pet = scene->state().defender.pets[0];
        pet.hp = c.hp;
        if (*c.follows) {
            qarn::network::BattleEvent e;
            e.type = c.follows;
            e.targetTeam = "defender";
            e.targetPetId = pet.petId;
            scene->state().events.insert(scene->state().events.begin(), e);
            scene->setNextEventIndex(0);
        }
        if (name == "a hidden side")
            scene->holder(1)->setVisible(false);
        cocostudio::ArmatureAnimation* animation = scene->rig(1)->getAnimation();
        // The skirmish pets have no cry of their own: lend one a short clip.
        auto* entry = const_cast<qarn::battle::BattlePetTemplate*>(
            qarn::battle::findPetTemplate(scene->state(), pet.petTemplateId));
        ASSERT_NE(entry, nullptr);
        entry->dieSound = 603;
        const bool staysDown = std::string(c.follows) == "defeat";
        const std::size_t voices = backend->voices().size();
        const unsigned token = scene->beginActionPresentation();
        scene->playPetHitReaction(true, name == "another pet" ? pet.petId + 1000 : pet.petId, token, false, true,
                                  0.32f);
        EXPECT_EQ(backend->voices().size() - voices, staysDown ? 1u : 0u) << "the death cry";
        EXPECT_EQ(scene->pendingImpactHolds(), c.reacts ? 1u : 0u);
        if (!c.reacts) {
            EXPECT_NE(animation->getCurrentMovementID(), "hit");
            continue;
        }
        EXPECT_NEAR(animation->getSpeedScale(), qarn::animation::hitReactionSpeed(30, 30, 1, 0.32f) * c.slow, 1e-4f);
        for (int i = 0; i < 2400 && scene->pendingImpactHolds() > 0; ++i)
            frame(kDt);
        EXPECT_EQ(scene->pendingImpactHolds(), 0u);
        EXPECT_EQ(animation->getCurrentMovementID() == "stand", c.hp > 0);
        EXPECT_EQ(scene->rig(1)->isVisible(), !staysDown) << "the grave replaces the rig";
    }
}

} // namespace
