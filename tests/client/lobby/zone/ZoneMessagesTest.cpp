// Zone frames through the lobby's listener: what each frame does to the zone id, the waiting and
// built players, the own position and the movement reports.
#include "ZoneFixture.h"

namespace zonetest {
namespace {

// One expected entry of the waiting queue, holding the values after parsing and not as they were
// sent.
struct Waiting {
    int64_t id;
    float position;
    int direction;
    bool moving;
};

struct FrameCase {
    const char* name;
    std::vector<std::string> frames;
    // 0 means that no zone has been joined.
    int32_t zoneId;
    std::vector<Waiting> waiting; // in queue order
    // The own positions handed back to the lobby, in order.
    std::vector<float> restores;
    // Movement reports sent while handling the frames. In the table each accepted zoneJoined
    // accounts for one.
    size_t reports;
};

// A checks that -2 becomes direction -1; B leaves out direction and moving and gets 1 and false.
// It must stay above kFrames, whose rows copy it during start-up.
const std::string kJoinAB = R"({"type":"zoneJoined","zoneId":3,"players":[)"
                            R"({"accountId":11,"position":0.4,"name":"A","direction":-2,"moving":true},)"
                            R"({"accountId":12,"position":0.6,"name":"B"}]})";

// Malformed frames leave everything as it was, and a zone id must be a JSON integer, so 3.0 is
// refused. Positions are held to 0..1 and directions reduced to -1 or 1, with 0 and non-numbers
// read as 1. A move that leaves out position or direction keeps the old value, but leaving out
// moving stops the walk. Repeating an account replaces its entry without losing its place in the
// queue.
const FrameCase kFrames[] = {
    {"empty object", {"{}"}, 0, {}, {}, 0},
    {"array root", {R"([{"type":"zoneJoined","zoneId":3}])"}, 0, {}, {}, 0},
    {"not json", {R"({"type":"zoneJoined")"}, 0, {}, {}, 0},
    {"type of another case", {R"({"type":"ZoneJoined","zoneId":3})"}, 0, {}, {}, 0},
    {"joined with players", {kJoinAB}, 3, {{11, 0.4f, -1, true}, {12, 0.6f, 1, false}}, {}, 1},
    {"joined without players", {kJoinAB, R"({"type":"zoneJoined","zoneId":4})"}, 4, {}, {}, 2},
    {"joined without zone id", {R"({"type":"zoneJoined","players":[]})"}, 0, {}, {}, 0},
    {"zone id as a real", {R"({"type":"zoneJoined","zoneId":3.0})"}, 0, {}, {}, 0},
    {"positions out of range",
     {R"({"type":"playerJoined","player":{"accountId":11,"position":1.7}})",
      R"({"type":"playerJoined","player":{"accountId":12,"position":-0.2}})"},
     0,
     {{11, 1.0f, 1, false}, {12, 0.0f, 1, false}},
     {},
     0},
    {"directions",
     {R"({"type":"playerJoined","player":{"accountId":11,"direction":0}})",
      R"({"type":"playerJoined","player":{"accountId":12,"direction":3}})",
      R"({"type":"playerJoined","player":{"accountId":13,"direction":-5}})",
      R"({"type":"playerJoined","player":{"accountId":14,"direction":"-1"}})"},
     0,
     {{11, 0, 1, false}, {12, 0, 1, false}, {13, 0, -1, false}, {14, 0, 1, false}},
     {},
     0},
    {"account ids that are no players",
     {R"({"type":"playerJoined","player":{"accountId":0}})", R"({"type":"playerJoined","player":{"accountId":-4}})",
      R"({"type":"playerJoined","player":{"accountId":"11"}})", R"({"type":"playerJoined","player":[1]})",
      R"({"type":"playerJoined"})"},
     0,
     {},
     {},
     0},
    {"move for an unknown account",
     {kJoinAB, R"({"type":"playersMoved","players":[{"accountId":99,"position":0.1,"moving":true}]})"},
     3,
     {{11, 0.4f, -1, true}, {12, 0.6f, 1, false}},
     {},
     1},
    {"move with only the account",
     {kJoinAB, R"({"type":"playersMoved","players":[{"accountId":11}]})"},
     3,
     {{11, 0.4f, -1, false}, {12, 0.6f, 1, false}},
     {},
     1},
    {"move updates a waiting player",
     {kJoinAB, R"({"type":"playersMoved","players":[{"accountId":12,"position":2,"direction":-1,"moving":true}]})"},
     3,
     {{11, 0.4f, -1, true}, {12, 1.0f, -1, true}},
     {},
     1},
    {"moves without a list",
     {kJoinAB, R"({"type":"playersMoved","players":{"accountId":11}})"},
     3,
     {{11, 0.4f, -1, true}, {12, 0.6f, 1, false}},
     {},
     1},
    {"joined again replaces in place",
     {R"({"type":"playerJoined","player":{"accountId":11,"position":0.1}})",
      R"({"type":"playerJoined","player":{"accountId":12,"position":0.2}})",
      R"({"type":"playerUpdated","player":{"accountId":11,"position":0.3}})"},
     0,
     {{11, 0.3f, 1, false}, {12, 0.2f, 1, false}},
     {},
     0},
    {"left", {kJoinAB, R"({"type":"playerLeft","accountId":11})"}, 3, {{12, 0.6f, 1, false}}, {}, 1},
    {"own account restores at the first join",
     {R"({"type":"zoneJoined","zoneId":3,"players":[{"accountId":7,"position":0.8},{"accountId":12}]})"},
     3,
     {{12, 0.0f, 1, false}},
     {0.8f},
     1},
    {"own account restores only at the first join",
     {R"({"type":"zoneJoined","zoneId":3,"players":[{"accountId":7,"position":0.8}]})",
      R"({"type":"zoneJoined","zoneId":3,"players":[{"accountId":7,"position":0.2}]})"},
     3,
     {},
     {0.8f},
     2},
    {"own account updates and moves are ignored",
     {R"({"type":"playerJoined","player":{"accountId":7,"position":0.9}})",
      R"({"type":"playerUpdated","player":{"accountId":7,"position":0.9}})",
      R"({"type":"playersMoved","players":[{"accountId":7,"position":0.9}]})"},
     0,
     {},
     {},
     0},
};

// Each row runs on a fresh fixture, so no zone or player carries over to the next.
class ZoneFrames : public ZoneTest, public ::testing::WithParamInterface<FrameCase> { };

TEST_P(ZoneFrames, ChangeWhatTheyDescribe)
{
    const FrameCase& c = GetParam();
    for (const auto& frame : c.frames)
        messages->handle(frame);
    EXPECT_EQ(messages->zoneId(), c.zoneId);
    // Handling frames alone just fills the queue; nobody is built because no test frame is run
    // here.
    EXPECT_TRUE(players->builtPlayers().empty());
    const auto& pending = players->pendingPlayers();
    // Stops the test on a different size, since the loop indexes both lists together.
    ASSERT_EQ(pending.size(), c.waiting.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pending[i].accountId, c.waiting[i].id);
        EXPECT_FLOAT_EQ(pending[i].position, c.waiting[i].position);
        EXPECT_EQ(pending[i].direction, c.waiting[i].direction);
        EXPECT_EQ(pending[i].moving, c.waiting[i].moving);
    }
    EXPECT_EQ(lobby.restores, c.restores);
    EXPECT_EQ(sent.size(), c.reports);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "zone id as a real"
// becomes "zone_id_as_a_real". Row names must still differ after that replacement.
INSTANTIATE_TEST_SUITE_P(Table, ZoneFrames, ::testing::ValuesIn(kFrames), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_F(ZoneTest, PlayerObjectIsReadWithItsDefaults)
{
    messages->handle(R"({"type":"playerJoined","player":{"accountId":11,"name":"Lan\u0000x","armatureName":"hero",
        "armatureAssetUrl":"/assets/characters/a.character.bin","armatureAnimationSpeed":2,
        "selectedTitles":[{"id":5},{"name":"Vua"},{},7,{"id":0,"assetUrl":"/assets/imgs/imgad1.bin"}],
        "pet":{"id":9,"petTemplateId":3.0,"name":"Mèo","classId":2,"ascensionLevel":1,"starLevel":4,
        "assetUrl":"/assets/pets/cat.pet.bin"}}})");
    const PendingRemotePlayer* p = players->waiting(11);
    ASSERT_NE(p, nullptr);
    // The escaped zero is part of the name. The length of 5 is needed because building the string
    // from the pointer alone would stop after "Lan".
    EXPECT_EQ(p->name, std::string("Lan\0x", 5));
    EXPECT_EQ(p->armatureName, "hero");
    // A whole number is accepted for a fractional field, though the reverse is refused for
    // petTemplateId below.
    EXPECT_FLOAT_EQ(p->armatureAnimationSpeed, 2.0f);
    EXPECT_FLOAT_EQ(p->position, 0.0f);
    // Of the five entries, the empty object and the number are dropped. An id, a name or an asset
    // path alone is enough to keep a title.
    ASSERT_EQ(p->titles.size(), 3u);
    EXPECT_EQ(p->titles[0].id, 5);
    EXPECT_EQ(p->titles[1].name, "Vua");
    EXPECT_EQ(p->titles[2].assetUrl, "/assets/imgs/imgad1.bin");
    EXPECT_EQ(p->petId, 9);
    EXPECT_EQ(p->petTemplateId, 0); // 3.0 is not an integer
    EXPECT_EQ(p->petName, "Mèo");
    EXPECT_EQ(p->petStarLevel, 4);
    // The frame gives no pet speed, so this is the default.
    EXPECT_FLOAT_EQ(p->petAnimationSpeed, 1.25f);

    // A pet that is not an object counts as no pet, and the player still joins.
    messages->handle(R"({"type":"playerJoined","player":{"accountId":12,"pet":[1]}})");
    ASSERT_NE(players->waiting(12), nullptr);
    EXPECT_EQ(players->waiting(12)->petId, 0);
    EXPECT_TRUE(players->waiting(12)->petAssetUrl.empty());
}

TEST_F(ZoneTest, AnnouncementsAndChatReachTheLobby)
{
    messages->handle(R"({"type":"worldAnnouncement","text":" Lan đạt cấp 50 ","playerName":"Lan"})");
    // A text that is not a string does not stop the announcement; it arrives empty. The first one
    // keeps its outer spaces.
    messages->handle(R"({"type":"worldAnnouncement","text":5})");
    ASSERT_EQ(lobby.announcements.size(), 2u);
    EXPECT_EQ(lobby.announcements[0], std::make_pair(std::string(" Lan đạt cấp 50 "), std::string("Lan")));
    EXPECT_EQ(lobby.announcements[1], std::make_pair(std::string(), std::string()));

    // The retry time is 2^32 + 10, too large for 32 bits. What reaches the lobby is the low part,
    // 10.
    const std::string rejected =
        R"({"type":"chatRejected","code":"CHAT_MUTED","retryAfterSeconds":4294967306,"violationCount":2})";
    messages->handle(rejected);
    EXPECT_TRUE(lobby.rejections.empty()); // no chat dialog yet
    lobby.chatDialog = true;
    // A single rejection is then recorded, so the earlier one was dropped and not kept for the
    // dialog.
    messages->handle(rejected);
    ASSERT_EQ(lobby.rejections.size(), 1u);
    EXPECT_EQ(lobby.rejections[0], std::make_tuple(std::string("CHAT_MUTED"), 10, 2));

    // A chat message without any content still tells the lobby that the history changed.
    messages->handle(R"({"type":"chatMessage"})");
    EXPECT_EQ(lobby.historyChanges, 1);
}

TEST_F(ZoneTest, SteeredCharacterIsNotMovedByTheFirstSnapshot)
{
    // A player already steering keeps their place: the snapshot's 0.8 is not applied, yet it still
    // counts as the first join.
    lobby.walk.steeredByPlayer = true;
    messages->handle(R"({"type":"zoneJoined","zoneId":3,"players":[{"accountId":7,"position":0.8}]})");
    EXPECT_TRUE(lobby.restores.empty());
    EXPECT_TRUE(messages->joinedOnce());
}

TEST_F(ZoneTest, MovementIsReportedAtMostTenTimesASecondAndOnlyWhenChanged)
{
    // Even a forced report needs a zone.
    messages->sendMovement(true);
    EXPECT_TRUE(sent.empty()); // no zone yet
    join({});
    // Joining sends one report by itself. Its 0.5 is where the fake walk starts, as the test has
    // not moved it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].position, 0.5f);

    // Standing: nothing more, however long.
    for (int i = 0; i < 60; ++i) {
        messages->advance(1.0f / 60);
        messages->sendMovement(false);
    }
    EXPECT_EQ(sent.size(), 1u);

    // Walking for one second at 60 frames: a report every 0.1 s at most.
    lobby.walk.moving = true;
    lobby.walk.direction = -1;
    // Starts well above the interval, so the first walking report cannot set the shortest gap by
    // accident.
    float elapsedSinceLast = 1.0f;
    float shortestGap = 1.0f;
    for (int i = 0; i < 60; ++i) {
        lobby.walk.position -= 0.002f;
        messages->advance(1.0f / 60);
        elapsedSinceLast += 1.0f / 60;
        const size_t before = sent.size();
        messages->sendMovement(false);
        if (sent.size() > before) {
            shortestGap = std::min(shortestGap, elapsedSinceLast);
            elapsedSinceLast = 0;
        }
    }
    // The count includes the report from joining. Six frames of 1/60 s add up to about 0.1 s, and
    // rounding may push a report to the seventh frame, so the total is given as a range.
    EXPECT_GE(sent.size(), 9u);
    EXPECT_LE(sent.size(), 11u);
    EXPECT_GE(shortestGap, 0.1f - 1e-4f);
    EXPECT_EQ(sent.back().direction, -1);
    EXPECT_TRUE(sent.back().moving);

    // A forced report goes at once; leaving the zone stops them.
    const size_t before = sent.size();
    lobby.walk.moving = false;
    // The last walking report may be just a frame old, so this one shows that forcing skips the
    // interval.
    messages->sendMovement(true);
    EXPECT_EQ(sent.size(), before + 1);
    EXPECT_FALSE(sent.back().moving);
    messages->leftZone();
    // The position has changed, a full second has passed and the report is forced, so having left
    // the zone is the one thing that can hold it back.
    lobby.walk.position = 0.1f;
    messages->advance(1.0f);
    messages->sendMovement(true);
    EXPECT_EQ(sent.size(), before + 1);
}

} // namespace
} // namespace zonetest
