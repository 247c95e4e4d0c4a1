#pragma once
// The forge's fixture: the bag's fixture (headless scene, stepped clock, the stand-in) with the
// interface clock driven by hand, a forge on the scene and the stand-in's forge counters of the
// fresh character written directly.
#include "../inventory/InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "features/upgrading/EquipmentForgeDialog.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "ui/UiClock.h"

namespace inventorytest {

using qarn::forge::EquipmentForgeDialog;
using qarn::forge::EquipmentForgeRewardDialog;

class ForgeTest : public InventoryTest {
protected:
    static constexpr int64_t kServerNowMs = 1767225600000; // frozen for the free craft's timer

    void SetUp() override
    {
        InventoryTest::SetUp();
        qarn::ui::setUiClockSource([this] { return clockNow; });
        server().admin().setClock(kServerNowMs, true);
    }
    void TearDown() override
    {
        if (forge) {
            forge->removeFromParent();
            forge->release();
        }
        forge = nullptr;
        InventoryTest::TearDown();
        server().admin().resetClock();
        api().setWallClock(nullptr);
        qarn::ui::setUiClockSource(nullptr);
    }

    // The forge on the scene, presented (a state request goes out), retained by the test.
    EquipmentForgeDialog* openForge(const CharacterProfile& profile)
    {
        forge = EquipmentForgeDialog::create(profile, [this] { ++closedCount; });
        if (forge == nullptr)
            return nullptr;
        forge->retain();
        forge->setFreeRemainingCallback([this](int64_t s) { freeCalls.push_back(s); });
        forge->setProfileUpdateCallback([this](const CharacterProfile& p) { updated.push_back(p); });
        scene->addChild(forge, 115);
        forge->present(nullptr);
        return forge;
    }
    // A fresh character whose forge counters are the given columns (free craft in `freeInSeconds`).
    CharacterProfile freshForge(int64_t freeInSeconds, int64_t sinceS = 0, int64_t sinceSss = 0, bool bonusUsed = true)
    {
        enterWithCharacter();
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
            tx.exec("INSERT INTO forge_states (character_id, advanced_since_s, super_since_sss, advanced_free_at,"
                    " advanced_bonus_used) VALUES (?1, ?2, ?3, ?4, ?5)",
                    character, sinceS, sinceSss, kServerNowMs + freeInSeconds * 1000, bonusUsed ? 1 : 0);
        });
        return refreshProfile();
    }
    // Steps the interface clock and the scene by whole seconds, so the countdown timer runs.
    void passSeconds(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clockNow += 1.0;
            harness.step(1.0f);
        }
    }
    // Frames of the stepped clock until `done` holds (at most 8 s of them): the overlay's waiting
    // animation plays out, toasts stay up.
    template <typename Predicate>
    bool stepUntil(Predicate done)
    {
        for (int i = 0; i < 240 && !done(); ++i)
            harness.step(1.f / 30);
        return done();
    }
    // Until the reveal is shown or the overlay is gone.
    bool playOut()
    {
        return stepUntil([this] { return !forge->rewardDialog() || forge->rewardDialog()->rewardsShown(); });
    }
    static std::string text(cocos2d::Label* label) { return label ? label->getString() : std::string(); }

    EquipmentForgeDialog* forge = nullptr;
    double clockNow = 1000.0;
    std::vector<int64_t> freeCalls;
    std::vector<CharacterProfile> updated;
};

} // namespace inventorytest
