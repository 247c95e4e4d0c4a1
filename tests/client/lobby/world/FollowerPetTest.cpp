/*
 * Checks the pet that follows the character in the lobby, first through the free rules (who
 * follows, where it stands, which images it gets) and then through a live FollowerPet in a scene.
 * In the scene tests refresh() builds or removes the pet from the profile, and update() then moves
 * it after the character that LobbyWorld advances. Path positions are fractions from 0 to 1, while
 * distances that matter to the eye are in screen units, so many expected values convert between
 * the two by the scaled map width. The nameplate is tested apart from the pet, by building it
 * straight from its values.
 */
#include "WorldFixture.h"

#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/PetRigName.h"
#include "animation/PetRigScale.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "lobby/world/FollowerPet.h"
#include "lobby/world/LobbyFigures.h"
#include "lobby/world/LobbyWorld.h"
#include "records/CharacterProfile.h"
#include "testing/LogCapture.h"
#include "ui/DialogTextures.h"
#include "ui/KernalNumber.h"
#include "ui/Nameplate.h"

using cocos2d::Rect;
using qarn::lobby::FollowerPet;
using qarn::lobby::LobbyWorld;
using qarn::lobby::MapPlacement;
using qarn::network::CharacterPet;
using qarn::network::CharacterProfile;
namespace lobby = qarn::lobby;

namespace {

constexpr const char* kRig = "/assets/pets/sikula.pet.bin";

// An owned pet with fixed class and stars, so tests change just the field they are about. The
// template id comes from the rig table and is 0 for a rig the table does not know.
CharacterPet petOf(int64_t id, const std::string& rig = kRig)
{
    CharacterPet pet;
    pet.id = id;
    pet.assetUrl = rig;
    const auto* entry = qarn::animation::PetRigScale::findRig(rig);
    pet.petTemplateId = entry ? entry->templateId : 0;
    pet.name = "Pet " + std::to_string(id);
    pet.classId = 1;
    pet.info.starLevel = 3;
    return pet;
}

// The formation's order decides, not the order of the owned pets: the first row owns {9, 7} and
// still gets 7. Only the first positive id counts. In the second row that is 5, which is not
// owned, so there is no follower even though pet 9 is both owned and in the formation.
TEST(FollowerPetRules, TheFollowerIsTheFirstPositiveFormationId)
{
    struct Case {
        const char* name;
        std::vector<int64_t> formation;
        std::vector<int64_t> owned;
        int64_t follower;
    } cases[] = {
        {"[0, 0, 7, 9]", {0, 0, 7, 9}, {9, 7}, 7},
        {"[0, 5, 9] without pet 5", {0, 5, 9}, {9}, 0},
        {"negative ids are skipped", {-3, 9}, {9}, 9},
        {"an empty formation", {}, {9}, 0},
        {"no positive id", {0, 0}, {9}, 0},
    };
    for (const auto& c : cases) {
        CharacterProfile profile;
        profile.formation.battlePetIds = c.formation;
        for (int64_t id : c.owned)
            profile.pets.push_back(petOf(id));
        const CharacterPet* pet = FollowerPet::followerOf(profile);
        // No follower is a null pointer, which the table writes as 0; no row expects a real pet
        // with that id.
        EXPECT_EQ(pet ? pet->id : 0, c.follower) << c.name;
    }
}

TEST(FollowerPetRules, TheGoalTrailsBehindOrWalksAheadNearTheEnds)
{
    struct Case {
        const char* name;
        float position;
        int facing;
        float goal;
    } cases[] = {
        {"facing right: behind is to the left", 0.5f, 1, 0.45f},
        {"facing left: behind is to the right", 0.5f, -1, 0.55f},
        {"near 0 facing right: ahead", 0.02f, 1, 0.07f},
        {"near 1 facing left: ahead", 0.98f, -1, 0.93f},
        {"exactly at the distance: behind at 0", 0.05f, 1, 0.f},
        {"a facing of 0 counts as right", 0.5f, 0, 0.45f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(lobby::followerTargetPosition(c.position, c.facing, 0.05f), c.goal, 1e-6) << c.name;

    // The distance is a fixed share of the path plus 5 screen units turned into a share of the
    // scaled width: 5 / (4000 * 0.25) = 0.005, so 0.038 in all. A map 1 wide or empty drops the
    // second part, which would otherwise be huge or a division by zero.
    EXPECT_FLOAT_EQ(lobby::followerTrailDistance(Rect(0, 0, 4000, 1000), 0.25f), 0.033f + 5.f / 1000);
    EXPECT_FLOAT_EQ(lobby::followerTrailDistance(Rect(0, 0, 1, 1), 0.5f), 0.033f) << "no map width";
    EXPECT_FLOAT_EQ(lobby::followerTrailDistance(Rect(), 1.f), 0.033f);
}

TEST(FollowerPetRules, NamesBadgesAndKeys)
{
    // The name is what follows the last slash of either kind, with its ending removed and its case
    // kept. ".pet.bin" loses just ".bin", since removing the whole ending would leave no name.
    const std::pair<const char*, const char*> names[] = {
        {"/assets/pets/sikula.pet.bin", "sikula"},
        {"C:\\pets\\Blue.bin", "Blue"},
        {"luna", "luna"},
        {".pet.bin", ".pet"},
        {"/assets/pets/", ""},
        {"x.pet.bin", "x"},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(qarn::animation::petRigName(path), name) << path;
    // Class ids outside 1 to 4 fall back to the badge of class 2.
    const std::pair<int, const char*> badges[] = {{1, "img7347"}, {2, "img7348"}, {3, "img7349"},
                                                  {4, "img7350"}, {0, "img7348"}, {99, "img7348"}};
    for (const auto& [classId, badge] : badges)
        EXPECT_STREQ(lobby::petElementBadge(classId), badge) << classId;
    // The image changes every five stars, and the fifth star still belongs to the lower band: 5
    // and 6 differ, as do 20 and 21.
    const std::pair<int, const char*> tiers[] = {{1, "img7324"},  {5, "img7324"},   {6, "img7371"},   {10, "img7371"},
                                                 {15, "img7372"}, {20, "img19001"}, {21, "img19002"}, {25, "img19002"}};
    for (const auto& [stars, image] : tiers)
        EXPECT_STREQ(lobby::petStarTierAsset(stars), image) << stars;
    // Matching ignores case but needs the dot before the extension, and "imgad3" shows that the
    // prefix alone is not enough.
    const std::pair<const char*, bool> titles[] = {{"/assets/danhhieus/IMGAD1.bin", true},
                                                   {"/assets/danhhieus/imgad2.bin", true},
                                                   {"/assets/danhhieus/imgad3.bin", false},
                                                   {"/assets/danhhieus/imgad1bin", false},
                                                   {"", false}};
    for (const auto& [path, admin] : titles)
        EXPECT_EQ(lobby::isAdminTitleAsset(path), admin) << path;
    // The key joins path and rig name with a newline, so the same file under another name gets
    // another key.
    EXPECT_EQ(lobby::remoteRigKey("/assets/pets/a.pet.bin", "a"), "/assets/pets/a.pet.bin\na");
}

// A character standing in the middle of a map, and a profile whose formation leads to its one pet,
// number 7. The pet is not built yet: each test calls refresh() after adjusting the world or the
// profile.
class Follower : public worldtest::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        if (HasFatalFailure())
            return; // the scene was not made: the reason is reported
        // 4000 wide at 0.3: 1200 on the screen, the built-in zones.
        MapPlacement placement;
        placement.bounds = Rect(0, 0, 4000, 1400);
        placement.scale = 0.3f;
        world.setMap(placement, {});
        // Position and target are set together, so the character stands still until a test moves
        // the target.
        world.walk().position = world.walk().target = 0.5f;
        pet = std::make_unique<FollowerPet>(scene, nameplates);
        profile.formation.battlePetIds = {0, 7};
        profile.pets = {petOf(7)};
    }
    void TearDown() override
    {
        // The pet goes before the base tears the scene down, because it was given the scene and
        // the nameplate layer to work in.
        pet.reset();
        SceneTest::TearDown();
    }

    // Sprites in the plate's decoration root drawn from `image`.
    static std::vector<cocos2d::Sprite*> spritesOf(qarn::ui::Nameplate* plate, const std::string& image)
    {
        std::vector<cocos2d::Sprite*> found;
        // Sprites are recognised by texture pointer, which relies on the loader returning the same
        // texture object for the same image. A null texture matches nothing.
        cocos2d::Texture2D* texture = qarn::ui::loadDialogTexture(image, "Lobby");
        for (auto* child : plate->decorationRoot()->getChildren()) {
            auto* sprite = dynamic_cast<cocos2d::Sprite*>(child);
            if (sprite && texture && sprite->getTexture() == texture)
                found.push_back(sprite);
        }
        return found;
    }

    // Frames of the character walking and the pet following.
    void run(float seconds)
    {
        // The character advances first, so the pet chases the place the character has in this
        // frame, not in the last one.
        for (float t = 0; t < seconds; t += 1.f / 60) {
            world.advanceCharacter(1.f / 60);
            pet->update(1.f / 60, world);
        }
    }

    // The rule for the trail distance with this fixture's map: 4000 * 0.3 = 1200 screen units,
    // which gives about 0.0372. It must change along with the bounds or scale in SetUp.
    float trail() const { return 0.033f + 5.f / 1200; }

    LobbyWorld world;
    CharacterProfile profile;
    qarn::lobby::RigLayoutCache layouts;
    std::unique_ptr<FollowerPet> pet;
};

TEST_F(Follower, ItIsBuiltOnceAndRebuiltOnlyWhenWhatItShowsChanges)
{
    ASSERT_TRUE(pet->refresh(profile, world, layouts));
    ASSERT_NE(pet->node(), nullptr);
    ASSERT_NE(pet->armature(), nullptr);
    EXPECT_EQ(pet->node()->getParent(), scene);
    EXPECT_EQ(pet->node()->getLocalZOrder(), 5);
    EXPECT_EQ(pet->nameplateNode()->getParent(), nameplates);
    EXPECT_EQ(pet->armature()->getAnimation()->getCurrentMovementID(), "stand");
    EXPECT_LT(pet->armature()->getScaleX(), 0.f) << "facing right, the left-facing art is mirrored";
    EXPECT_EQ(layouts.size(), 1u);
    // refresh() tells whether anything changed on screen, and builds() confirms that the unchanged
    // profile did not cause a silent rebuild.
    EXPECT_FALSE(pet->refresh(profile, world, layouts));
    EXPECT_EQ(pet->builds(), 1);

    cocos2d::Node* first = pet->node();
    profile.pets[0].info.starLevel = 4;
    EXPECT_TRUE(pet->refresh(profile, world, layouts));
    EXPECT_EQ(pet->builds(), 2);
    EXPECT_EQ(first->getParent(), nullptr) << "the old pet is gone";
    EXPECT_EQ(layouts.size(), 1u) << "the second build of the rig reuses its layout";

    // A follower without a rig path shows nothing and leaves nothing behind.
    cocos2d::Node* second = pet->node();
    cocos2d::Node* plate = pet->nameplateNode();
    // Losing the rig path counts as a change because a pet was showing, so the first refresh
    // returns true and the next one false. Both the pet's node and its plate, which hang under
    // different parents, must be detached.
    profile.pets[0].assetUrl.clear();
    EXPECT_TRUE(pet->refresh(profile, world, layouts));
    EXPECT_EQ(pet->node(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(plate->getParent(), nullptr);
    EXPECT_FALSE(pet->refresh(profile, world, layouts)) << "nothing shown, nothing to change";
}

TEST_F(Follower, AMissingRigIsLoggedAndShowsNoPet)
{
    cocos2d::testing::LogCapture log;
    profile.pets[0].assetUrl = "/assets/pets/nosuchpet.pet.bin";
    pet->refresh(profile, world, layouts);
    EXPECT_EQ(pet->node(), nullptr);
    EXPECT_EQ(pet->petId(), 0);
    EXPECT_TRUE(log.contains("Lobby follower pet rig unavailable (/assets/pets/nosuchpet.pet.bin): "));
    // Pet 5 is not owned, so there is no follower at all now. Nothing was shown before either, and
    // the refresh reports no change.
    profile.formation.battlePetIds = {5};
    EXPECT_FALSE(pet->refresh(profile, world, layouts));
    EXPECT_EQ(pet->node(), nullptr);
}

TEST_F(Follower, ItTrailsTheCharacterAndCatchesUpWhenItStops)
{
    ASSERT_TRUE(pet->refresh(profile, world, layouts));
    // The first refresh places the pet at its goal directly, without a walk: 0.5 - 0.0372 =
    // 0.4628.
    EXPECT_NEAR(pet->position(), 0.5f - trail(), 1e-6) << "snapped behind";
    EXPECT_EQ(pet->node()->getPosition(), world.mapPointToScreen(world.pointOnPath(pet->position())));
    EXPECT_EQ(pet->nameplateNode()->getPosition(), pet->node()->getPosition());

    world.walk().target = 0.9f;
    run(2.f);
    ASSERT_TRUE(pet->moving());
    EXPECT_EQ(pet->armature()->getAnimation()->getCurrentMovementID(), "move");
    // While both walk, the pet may be up to 0.005 closer than the trail distance or up to 0.02
    // further away, which leaves room for its speed to adapt.
    EXPECT_LT(pet->position(), world.walk().position - trail() + 0.005f) << "it keeps its distance";
    EXPECT_GT(pet->position(), world.walk().position - trail() - 0.02f) << "and keeps up";
    run(6.f);
    ASSERT_FALSE(world.walk().moving);
    // The character has stopped at 0.9, so the pet must reach 0.8628 itself rather than halt
    // somewhere near it.
    EXPECT_FLOAT_EQ(pet->position(), 0.9f - trail()) << "it arrives exactly at its place";
    EXPECT_FALSE(pet->moving());
    EXPECT_EQ(pet->armature()->getAnimation()->getCurrentMovementID(), "stand");

    // Turning round: the place behind is now on the other side, and the pet faces its way.
    world.walk().target = 0.8f;
    run(3.f);
    // The character now faces left, so behind it is to the right: 0.8 + 0.0372 = 0.8372.
    EXPECT_FLOAT_EQ(pet->position(), 0.8f + trail());
    EXPECT_GT(pet->armature()->getScaleX(), 0.f) << "walked right last";
}

TEST_F(Follower, AStandingPetIgnoresLessThanTwoAndAHalfScreenUnits)
{
    ASSERT_TRUE(pet->refresh(profile, world, layouts));
    const float start = pet->position();
    // The offsets are screen units, divided by the map's 1200 on screen to become path shares; 3
    // units are 0.0025. The row that moves comes last, because the earlier ones rely on the pet
    // still being at its start.
    const std::pair<float, bool> cases[] = {{1.f, false}, {2.4f, false}, {3.f, true}};
    for (const auto& [pixels, moves] : cases) {
        world.walk().position = world.walk().target = 0.5f + pixels / 1200;
        pet->update(1.f / 60, world);
        EXPECT_EQ(pet->moving(), moves) << pixels << " px";
        EXPECT_EQ(pet->position() != start, moves) << pixels << " px";
    }
}

TEST_F(Follower, NearTheLeftEndThePetWalksAhead)
{
    // The position is set before the first refresh, since that is when the pet snaps into place.
    // Behind would be 0.01 - 0.0372, which is off the path, so it stands at 0.0472.
    world.walk().position = world.walk().target = 0.01f;
    ASSERT_TRUE(pet->refresh(profile, world, layouts));
    EXPECT_NEAR(pet->position(), 0.01f + trail(), 1e-6);
}

// Stars are shown as the count within their band: 6 is one star of the second image, 25 is five of
// the last, and more than 25 counts as 25. Zero or negative stars draw none, an ascension of 0
// draws no number, and an empty name gets a default text.
TEST_F(Follower, ThePlateShowsTheNameBadgeAscensionAndStars)
{
    struct Case {
        const char* name;
        std::string petName;
        int classId, ascension, stars;
        const char* text;
        const char* badge;
        const char* number;
        const char* starImage;
        int starCount;
    } cases[] = {
        {"no stars, no ascension", "Mèo", 1, 0, 0, "Mèo", "img7347", nullptr, nullptr, 0},
        {"five stars", "A", 3, 1, 5, "A", "img7349", "+1", "img7324", 5},
        {"six stars: one of the second band", "A", 4, 3, 6, "A", "img7350", "+3", "img7371", 1},
        {"twenty-five: five of the fifth band", "A", 2, 0, 25, "A", "img7348", nullptr, "img19002", 5},
        {"thirty counts as twenty-five", "A", 9, 0, 30, "A", "img7348", nullptr, "img19002", 5},
        {"an empty name", "", 1, 0, -4, "T.linh", "img7347", nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Each case has its own holder, removed at the end of the loop, so no plate is left over
        // for the next case.
        cocos2d::Node* holder = cocos2d::Node::create();
        nameplates->addChild(holder);
        auto* plate = lobby::buildPetNameplate(holder, c.petName, c.classId, c.ascension, c.stars, 10.f, 100.f);
        ASSERT_NE(plate, nullptr) << c.name;
        EXPECT_EQ(plate->getParent(), holder);
        EXPECT_EQ(plate->getLocalZOrder(), 4);
        // The plate sits 5 above the height it is given.
        EXPECT_EQ(plate->getPosition(), cocos2d::Vec2(10.f, 105.f)) << c.name;
        EXPECT_EQ(plate->label()->getString(), c.text) << c.name;
        const auto badges = spritesOf(plate, std::string("/assets/imgs/") + c.badge + ".bin");
        ASSERT_EQ(badges.size(), 1u) << c.name;
        // The bounding box includes the sprite's scale, so this checks the size on the plate and
        // not that of the image.
        EXPECT_FLOAT_EQ(badges[0]->getBoundingBox().size.width, 24.f) << c.name;
        qarn::ui::KernalNumber* number = nullptr;
        for (auto* child : plate->decorationRoot()->getChildren()) {
            if (auto* n = dynamic_cast<qarn::ui::KernalNumber*>(child))
                number = n;
        }
        // A plate without a number compares as an empty string, so one check covers both the right
        // text and an unwanted number.
        EXPECT_EQ(number ? number->text() : std::string(), c.number ? c.number : "") << c.name;
        if (c.starImage) {
            const auto stars = spritesOf(plate, std::string("/assets/imgs/") + c.starImage + ".bin");
            ASSERT_EQ(static_cast<int>(stars.size()), c.starCount) << c.name;
            for (int k = 0; k < c.starCount; ++k) {
                // The stars are 24 apart and centred on the plate: five start at -12 * 4 = -48 and
                // end at 48, and a single one sits at 0.
                EXPECT_FLOAT_EQ(stars[k]->getPositionX(), -12.f * (c.starCount - 1) + 24.f * k) << c.name;
                EXPECT_FLOAT_EQ(stars[k]->getPositionY(), 36.f) << c.name;
                EXPECT_FLOAT_EQ(stars[k]->getBoundingBox().size.height, 28.f) << c.name;
                EXPECT_EQ(stars[k]->getLocalZOrder(), 3);
            }
        }
        // Counting over all five images catches stars drawn from a wrong band beside the right
        // ones. For the cases without stars it is the only check that none appear.
        int allStars = 0;
        for (const char* tier : {"img7324", "img7371", "img7372", "img19001", "img19002"})
            allStars += static_cast<int>(spritesOf(plate, std::string("/assets/imgs/") + tier + ".bin").size());
        EXPECT_EQ(allStars, c.starCount) << c.name;
        holder->removeFromParent();
    }
    EXPECT_EQ(lobby::buildPetNameplate(nullptr, "A", 1, 1, 1, 0, 0), nullptr);
}

} // namespace
