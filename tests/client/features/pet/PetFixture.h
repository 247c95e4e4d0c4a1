#pragma once
// The pet screen on the stepped clock: the offscreen GL, the stand-in's client package (the
// development content, one server per process), a headless click sound and the process-wide game
// API client, signed in where a test needs a character. The screen is added to a running scene and
// released again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "PackageEnvironment.h"
#include "SignedInCharacter.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "db/Database.h"
#include "features/pet/PetDialog.h"
#include "network/GameApiClient.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/UIScrollView.h"
#include "ui/UIWidget.h"

namespace qarn::pet {
// The screen's request flags, which tests set to stand for a request of a tab being out.
struct PetDialogTestAccess {
    static void setBusy(PetDialog* d, bool busy) { d->busy = busy; }
    static void setStorageInFlight(PetDialog* d, bool value) { d->storageExpansionInFlight = value; }
    static void finishRequest(PetDialog* d)
    {
        d->busy = false;
        d->applyHeldProfile();
    }
};
} // namespace qarn::pet

namespace pettest {

using qarn::network::CharacterPet;
using qarn::network::CharacterProfile;
using qarn::pet::PetDialog;
using qarn::pet::PetDialogTestAccess;
using Tab = PetDialog::Tab;

inline CharacterPet makePet(int64_t id, int rankId = 2, const std::string& rank = "B")
{
    CharacterPet p;
    p.id = id;
    p.petTemplateId = 11102;
    p.name = "T.linh " + std::to_string(id);
    p.nameEnglish = "Pet" + std::to_string(id);
    p.rank = rank;
    p.rankId = rankId;
    p.classId = 2;
    p.info.level = 10;
    p.info.exp = 40;
    p.info.expMax = 100;
    p.info.hp = 1200;
    p.info.attack = 300;
    p.info.physicalDefense = 150;
    p.info.magicDefense = 140;
    p.info.speed = 120;
    p.info.power = 4321;
    p.skillIds = {1101, 2001, 3003, 3004};
    p.info.activeSkillIds = {1101, 2001};
    p.info.passiveSkillIds = {3003};
    return p;
}

// A character of level 50 with `count` pets (pet i has id i) and the stamp "s1".
inline CharacterProfile makeProfile(int count)
{
    CharacterProfile profile;
    profile.accountId = 1;
    profile.level = 50;
    profile.maxPet = 50;
    profile.contentStamp = "s1";
    for (int i = 1; i <= count; ++i)
        profile.pets.push_back(makePet(i));
    return profile;
}

class PetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-pet-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        qarn::test::standInPackage().server->admin().clearFaults();
        EXPECT_TRUE(settle());
        dropDialog();
        api().clearSession();
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    bool pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        return pump([] { return !api().requestQueue().inFlight(); });
    }
    void advance(float seconds, float frame = 1.f / 60)
    {
        for (float t = 0; t < seconds; t += frame)
            harness.step(frame);
    }

    void dropDialog()
    {
        if (dialog) {
            dialog->removeFromParent();
            dialog->release();
            dialog = nullptr;
        }
    }
    // The screen made from the profile and added to the scene, hidden as the lobby keeps it.
    PetDialog* make(const CharacterProfile& profile)
    {
        dropDialog(); // a second screen in one test replaces the first
        dialog = PetDialog::create(profile, [this](const CharacterProfile& p) {
            ++closedCount;
            handedBack = p;
        });
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->retain();
        dialog->setVisible(false);
        scene->addChild(dialog, 111);
        dialog->setRuntimeActive(false);
        return dialog;
    }
    // Made and presented, with the power reports counted.
    PetDialog* open(const CharacterProfile& profile)
    {
        if (!make(profile))
            return nullptr;
        present();
        return dialog;
    }
    void present()
    {
        dialog->present(
            [this](const CharacterProfile& p) {
                ++closedCount;
                handedBack = p;
            },
            [this](const CharacterProfile& p, int64_t change) {
                powerReports.push_back(change);
                reportedProfile = p;
            });
        advance(0.3f);
    }

    static cocos2d::Node* findNamed(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return nullptr;
        if (node->getName() == name)
            return node;
        for (cocos2d::Node* child : node->getChildren()) {
            if (cocos2d::Node* found = findNamed(child, name))
                return found;
        }
        return nullptr;
    }
    // Activates the menu item of that name under the node; false without one.
    static bool tap(cocos2d::Node* under, const std::string& name)
    {
        auto* item = dynamic_cast<cocos2d::MenuItem*>(findNamed(under, name));
        if (!item)
            return false;
        item->activate();
        return true;
    }
    // A touch that begins and ends on the middle of the node; false without one.
    bool touch(cocos2d::Node* node)
    {
        if (!node)
            return false;
        const cocos2d::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        return true;
    }
    std::string toastText() const { return qarn::test::toastText(scene); }
    AssetUpdateDialog* confirmation() const
    {
        return dialog ? dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName(PetDialog::kStorageConfirmName))
                      : nullptr;
    }

    // A catalogue that lists only an unrelated feature, so the screen's gates are "not implemented".
    void saveCatalogueWithoutPetFeatures()
    {
        qarn::server::ServerCatalogCache catalog;
        catalog.schemaVersion = 1;
        catalog.catalogVersion = 3;
        catalog.hash = "h";
        catalog.serverBaseUrl = "http://127.0.0.1:1";
        catalog.catalogJson =
            R"({"features":[{"legacyFunctionId":7,"key":"mail","name":"Thư","unlockLevel":1,"implemented":true,"enabled":true}]})";
        ASSERT_TRUE(qarn::server::ServerCatalogStorage::instance().save(catalog));
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    PetDialog* dialog = nullptr;
    int closedCount = 0;
    CharacterProfile handedBack;
    std::vector<int64_t> powerReports;
    CharacterProfile reportedProfile;

protected:
    qarn::test::PackageEnvironment _environment;
};

} // namespace pettest
