#pragma once
// The acting pet's tests: the skirmish stage with rigs whose movements the test chooses, the acting
// pet's skill entries replaced for the test, and a timeline of what one action did and when.
#include "ReplayFixture.h"

#include <initializer_list>
#include <utility>

#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleSpeed.h"
#include "battle/replay/PetSkillAniEffectConfig.h"
#include "cocostudio/CCDatas.h"

namespace battletest {

class ActionTest : public ReplayTest {
protected:
    // Template of the attacker's first pet in skirmish 2.
    static constexpr int32_t kActor = 11102;
    static constexpr float kDt = 1.0f / 240.0f;
    // A delay lands on the frame after it is due: two frames of slack.
    static constexpr float kSlack = 2.0f * kDt + 0.001f;

    void SetUp() override
    {
        ReplayTest::SetUp();
        qarn::pet::PetSkillAniEffectConfig::instance().loadFromBootstrap();
        _savedConfig = qarn::pet::PetSkillAniEffectConfig::instance();
    }
    void TearDown() override
    {
        qarn::pet::PetSkillAniEffectConfig::instance() = _savedConfig;
        qarn::battle::drawing::setBattleEffectSource({});
        leave();
        ReplayTest::TearDown();
    }

    // The skirmish stage with both rigs standing, at the speed and playback multiplier.
    ReplayProbe* stage(int speed = 0, float multiplier = 1.0f)
    {
        leave();
        ReplayProbe* probe = show(scenarioPayload("skirmish", 2), true);
        if (!probe)
            return nullptr;
        EXPECT_EQ(probe->state().attacker.pets[0].petTemplateId, kActor);
        probe->setSpeed(speed);
        probe->setPlaybackMultiplier(multiplier);
        return probe;
    }
    void leave()
    {
        if (!scene)
            return;
        cocos2d::Director::getInstance()->popScene();
        harness->step();
        scene = nullptr;
    }

    // Replaces the acting pet's entry for the skill key with the JSON object's fields.
    static void configure(const std::string& key, const std::string& fields, int32_t templateId = kActor)
    {
        std::string error;
        ASSERT_TRUE(qarn::pet::PetSkillAniEffectConfig::instance().parseJson(
            "{\"pets\":{\"" + std::to_string(templateId) + "\":{\"" + key + "\":" + fields + "}}}", &error))
            << error;
    }

    // Gives the side's rig only the named movements, each `frames` long, made from its own ones
    // (so the bones still move); an empty list leaves it none at all.
    void onlyMovements(int side, std::initializer_list<const char*> names, int frames = 0)
    {
        cocostudio::Armature* rig = scene->rig(side);
        ASSERT_NE(rig, nullptr);
        cocostudio::AnimationData* own = rig->getAnimation()->getAnimationData();
        ASSERT_NE(own, nullptr);
        cocostudio::AnimationData* data = cocostudio::AnimationData::create();
        data->name = own->name;
        for (const char* name : names) {
            const cocostudio::MovementData* source = own->getMovement(name);
            if (!source)
                source = own->getMovement("stand");
            ASSERT_NE(source, nullptr) << name;
            cocostudio::MovementData* copy = cocostudio::MovementData::create();
            copy->name = name;
            copy->duration = frames > 0 ? frames : source->duration;
            copy->durationTween = frames > 0 ? frames : source->durationTween;
            copy->scale = 1.0f;
            copy->durationTo = source->durationTo;
            copy->loop = source->loop;
            copy->tweenEasing = source->tweenEasing;
            for (const std::string& bone : source->movBoneDataDic.keys())
                copy->addMovementBoneData(source->movBoneDataDic.at(bone));
            data->addMovement(copy);
        }
        rig->getAnimation()->setAnimationData(data);
        if (data->getMovement("stand"))
            rig->getAnimation()->play("stand", 0, 1);
    }

    // What one action did: seconds from its start to each callback (-1: never), how often each ran,
    // when the rig began the movement, and how far the holder went.
    struct Timeline {
        float impact = -1, complete = -1, cue = -1, start = -1;
        int impacts = 0, completions = 0, cues = 0;
        float farthest = 0;         // largest x distance from home, signed by the side's direction
        float atImpact = 0;         // the holder's x distance from home when the impact ran
        std::string movement;       // what the rig played
    };

    // Starts the side's own action and steps until it completed (plus a settling second). The
    // callbacks write into shared state, so a late one after the return touches nothing freed.
    Timeline act(int side, const std::string& movement, const std::string& actionType, bool withCue = false,
                 float seconds = 4.0f, const std::function<void(float, Timeline&)>& onFrame = {})
    {
        auto line = std::make_shared<Timeline>();
        auto t = std::make_shared<float>(0.0f);
        cocos2d::Node* holder = scene->holder(side);
        const cocos2d::Vec2 home = holder->getPosition();
        const float dir = side == 0 ? 1.0f : -1.0f;
        const auto watch = [&] {
            cocostudio::Armature* rig = scene->rig(side);
            if (line->start < 0 && rig && rig->getAnimation()->getCurrentMovementID() != "stand" &&
                rig->getAnimation()->isPlaying()) {
                line->start = *t;
                line->movement = rig->getAnimation()->getCurrentMovementID();
            }
            line->farthest = std::max(line->farthest, dir * (holder->getPositionX() - home.x));
        };
        // A new presentation starts at the plain multiplier; the test's one is put back.
        const float multiplier = scene->actionPlaybackMultiplier();
        scene->beginActionPresentation();
        scene->setPlaybackMultiplier(multiplier);
        std::function<void()> cue;
        if (withCue)
            cue = [line, t] {
                ++line->cues;
                line->cue = *t;
            };
        scene->playPetActionAnimation(
            side == 1, movement,
            [line, t] {
                ++line->completions;
                line->complete = *t;
            },
            [line, t, holder, home, dir] {
                ++line->impacts;
                line->impact = *t;
                line->atImpact = dir * (holder->getPositionX() - home.x);
            },
            false, nullptr, 1.25f, actionType, cue, 0);
        watch();
        for (float settle = 0; *t < seconds && settle < 1.0f; settle += line->completions > 0 ? kDt : 0) {
            frame(kDt);
            *t += kDt;
            watch();
            if (onFrame)
                onFrame(*t, *line);
        }
        return *line;
    }

    // The attacker's first pet acting on the defender's first pet.
    qarn::network::BattleEvent attack(const std::string& actionType) const
    {
        qarn::network::BattleEvent e;
        e.round = 1;
        e.type = "action";
        e.actionType = actionType;
        e.sourceTeam = "attacker";
        e.sourcePetId = scene->state().attacker.pets[0].petId;
        e.targetTeam = "defender";
        e.targetPetId = scene->state().defender.pets[0].petId;
        return e;
    }

    float timeScale() const { return qarn::battle::battleTimeScale(scene->speedIndex()); }

private:
    qarn::pet::PetSkillAniEffectConfig _savedConfig;
};

} // namespace battletest
