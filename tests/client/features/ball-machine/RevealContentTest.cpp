// The development content behind the reveal: every pet a draw or a grant of the data set can give
// has a rig in the shipped store, an icon and lines in the shipped talk file.
#include "RevealFixture.h"

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "animation/LegacyRigLoader.h"
#include "assets/BootstrapAssetManager.h"
#include "cocostudio/CCArmature.h"
#include "features/ball-machine/PetTalk.h"

namespace revealtest {
namespace {

class RevealContent : public RevealTest { };

TEST_F(RevealContent, EveryPetOfTheDataSetHasARigAnIconAndTalkLines)
{
    std::ifstream in(qarn::test::sourceDir() + "/content/gamedata/pets.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document pets;
    pets.Parse(text.str().c_str());
    ASSERT_TRUE(pets.IsObject() && pets.HasMember("pets") && pets["pets"].IsArray());
    const qarn::ballmachine::PetTalkTable& talk = qarn::ballmachine::petTalkTable();
    ASSERT_GE(pets["pets"].Size(), 1u);
    for (const auto& pet : pets["pets"].GetArray()) {
        const int32_t id = pet["petTemplateId"].GetInt();
        const std::string rig = pet["rig"].GetString();
        std::string error;
        cocos2d::AutoreleasePool scope;
        EXPECT_NE(LegacyRigLoader::loadAsset("/assets/pets/" + rig + ".pet.bin", rig, &error, false), nullptr)
            << id << ": " << error;
        EXPECT_NE(qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(
                      "/assets/icons/" + std::to_string(id) + ".bin", "main", &error),
                  nullptr)
            << id << ": " << error;
        const auto lines = talk.find(id);
        EXPECT_TRUE(lines != talk.end() && !lines->second.empty()) << id;
    }
}

} // namespace
} // namespace revealtest
