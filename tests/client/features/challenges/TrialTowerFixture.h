#pragma once
// The trial tower on the stepped clock against the stand-in: the interface clock (click guards and
// the sweep's deadline) is the test's own, so no case depends on real time passing.
#include "ChallengeFixture.h"

#include "2d/CCMenu.h"
#include "CountingTransport.h"
#include "GatewayFaults.h"
#include "network/GatewayTransport.h"
#include "features/challenges/TrialTowerDialog.h"
#include "ui/UiClock.h"

namespace challengetest {

class TowerFixture : public ChallengeTest {
protected:
    void SetUp() override
    {
        ChallengeTest::SetUp();
        qarn::ui::setUiClockSource([this] { return uiNow; });
        transport = std::make_shared<qarn::test::CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
    }
    void TearDown() override
    {
        ChallengeTest::TearDown();
        qarn::network::GatewayTransport::install(transport->inner);
        qarn::ui::setUiClockSource({});
    }

    qarn::challenge::TrialTowerDialog* openTower()
    {
        tower = keep(qarn::challenge::TrialTowerDialog::create());
        if (tower) {
            tower->setBadgeChangedCallback([this](int32_t n) { badges.push_back(n); });
            tower->show(scene, 100);
        }
        return tower;
    }
    // Signed in, the tower open with the stand-in's first state applied.
    qarn::challenge::TrialTowerDialog* openSignedIn()
    {
        enterWithCharacter();
        if (!openTower())
            return nullptr;
        EXPECT_TRUE(settle());
        return tower;
    }
    // The committed profile gets a battle team, so the client sends a battle request.
    static void giveTeam()
    {
        CharacterProfile profile = api().session().profile;
        qarn::network::CharacterPet pet;
        pet.id = 901;
        pet.petTemplateId = 11102;
        profile.pets.push_back(pet);
        profile.formation.battlePetIds = {901};
        api().commitCharacterProfile(profile);
    }
    // The committed profile loses its battle team: the client refuses a battle before sending it.
    static void dropTeam()
    {
        CharacterProfile profile = api().session().profile;
        profile.formation.battlePetIds.clear();
        api().commitCharacterProfile(profile);
    }
    void setProgress(int32_t stored, int32_t highest)
    {
        onServer([&](auto& tx, int64_t character) {
            tx.exec("INSERT OR REPLACE INTO trial_tower_progress (character_id, current_floor, highest_floor)"
                    " VALUES (?1, ?2, ?3)",
                    character, stored, highest);
        });
    }
    cocos2d::MenuItem* action(const std::string& name) const
    {
        return dynamic_cast<cocos2d::MenuItem*>(tower->actions()->getChildByName(name));
    }
    // Presses a button as a tap would, a second later than the last press (past every click guard).
    void press(cocos2d::MenuItem* item)
    {
        ASSERT_NE(item, nullptr);
        uiNow += 1;
        item->activate();
    }
    void press(const std::string& name) { press(action(name)); }
    cocos2d::Node* waiting() const { return tower->getChildByName(qarn::challenge::TrialTowerDialog::kWaitingName); }
    cocos2d::Node* popup() const { return tower->getChildByName(qarn::challenge::TrialTowerDialog::kSweepPopupName); }
    std::string popupText(const std::string& name) const
    {
        return popup() ? labelText(popup()->getChildByName(name)) : std::string("<no popup>");
    }
    void hold(const std::string& address, int times = 1)
    {
        server().admin().setGatewayFault(address, qarn::test::heldFault(times));
    }
    bool held(const std::string& address, size_t count = 1)
    {
        return server().admin().waitForHeld(address, count, std::chrono::seconds(10));
    }
    size_t heldCount(const std::string& address) { return server().admin().heldCount(address); }

    std::shared_ptr<qarn::test::CountingTransport> transport;
    double uiNow = 1000;
    qarn::challenge::TrialTowerDialog* tower = nullptr;
    std::vector<int32_t> badges;
};

} // namespace challengetest
