// Pet and item templates: fetched once per login and answered from the caches after, except item
// templates that can be used; the checks a template must pass; a reply that belongs to another
// template or another session is never cached.
#include "GrowthRequestsFixture.h"

#include <sstream>

using namespace gwtest;

namespace {

using Templates = ClientTest;

// A pet template reply; the parts a case changes are arguments.
struct PetSpec {
    // The defaults form a template that the reader accepts, so a case that changes one field tests
    // that field alone.
    int templateId = 11102;
    int rankId = 1;
    int classId = 2;
    std::vector<int> active = {1101};
    std::vector<int> passive = {3003};
    // Counted on top of one detail for each active and passive skill. With the two default skills,
    // 30 extras give 32 details.
    int extraDetails = 0;
    int fates = 1;
    // Goes to the last skill in the combined list, which is a passive one as long as there are
    // any.
    std::string namedSkill = "Cắn";
    bool speed = true;
};

// Writes a JSON array such as [1101,3003], and [] for an empty list.
std::string ids(const std::vector<int>& values)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    out << "]";
    return out.str();
}

// Some values are planted to check what the reader ignores: the level is 30 and skillIds is
// [1,2,3], while the test expects level 1 and the ids from the active and passive lists. Texts are
// inserted without escaping.
std::string petReply(const PetSpec& p)
{
    std::ostringstream details;
    // Shared by both loops below, so the commas come out right even when there are no skills and
    // the extras open the list.
    bool first = true;
    std::vector<int> skills = p.active;
    skills.insert(skills.end(), p.passive.begin(), p.passive.end());
    for (size_t i = 0; i < skills.size(); ++i) {
        details << (first ? "" : ",") << "{\"skillId\":" << skills[i] << ",\"rankId\":1,\"categoryId\":2,\"name\":\""
                << (i == skills.size() - 1 ? p.namedSkill : "Kỹ năng") << "\"}";
        first = false;
    }
    // The ids count up from 9000, apart from the ids used in the active and passive lists, so
    // these details add to the number without describing any listed skill.
    for (int i = 0; i < p.extraDetails; ++i) {
        details << (first ? "" : ",") << "{\"skillId\":" << 9000 + i << ",\"name\":\"Thêm\"}";
        first = false;
    }
    std::ostringstream fates;
    for (int i = 0; i < p.fates; ++i)
        fates << (i ? "," : "") << "{\"id\":" << i + 1 << ",\"name\":\"Duyên\"}";
    return "{\"pet\":{\"petTemplateId\":" + std::to_string(p.templateId) +
        ",\"name\":\"Chân trâu\",\"nameEnglish\":\"Buffalo\",\"rank\":\"D\",\"rankId\":" + std::to_string(p.rankId) +
        ",\"classId\":" + std::to_string(p.classId) + ",\"armatureId\":11102,\"assetUrl\":\"/assets/pets/a.pet.bin\"," +
        "\"iconPet\":\"/assets/icons/11102.bin\"," + (p.speed ? "\"armatureAnimationSpeed\":1.5," : "") +
        "\"info\":{\"level\":30,\"hp\":900,\"attack\":80,\"physicalDefense\":40,\"magicDefense\":41,\"speed\":12," +
        "\"activeSkillIds\":" + ids(p.active) + ",\"passiveSkillIds\":" + ids(p.passive) + "}," +
        "\"skillIds\":[1,2,3],\"skillDetails\":[" + details.str() + "],\"fates\":[" + fates.str() + "]}}";
}

// A plain TEST is enough, because the reader is a static function and needs neither a client nor a
// transport.
TEST(PetTemplateReader, LimitsAndChecks)
{
    struct Case {
        const char* name;
        PetSpec spec;
        bool ok;
    };
    // Takes the valid template, applies one change and returns the result, so each case states
    // just how it differs.
    auto with = [](auto change) {
        PetSpec s;
        change(s);
        return s;
    };
    // Most limits are tested on both sides: rank 7 passes and 8 fails, three active skills pass
    // and four fail, five passive pass and six fail, and 32 details or fates pass where 33 fail.
    // For the details the cases use 2 + 30 = 32 and 2 + 31 = 33.
    const Case cases[] = {
        {"as the data set has it", PetSpec(), true},
        {"rank 8", with([](PetSpec& s) { s.rankId = 8; }), false},
        {"rank 7", with([](PetSpec& s) { s.rankId = 7; }), true},
        {"class 0", with([](PetSpec& s) { s.classId = 0; }), false},
        {"class 4", with([](PetSpec& s) { s.classId = 4; }), true},
        {"template 0", with([](PetSpec& s) { s.templateId = 0; }), false},
        {"three active skills", with([](PetSpec& s) {
             s.active = {1, 2, 3};
         }),
         true},
        {"four active skills", with([](PetSpec& s) {
             s.active = {1, 2, 3, 4};
         }),
         false},
        {"five passive skills", with([](PetSpec& s) {
             s.passive = {5, 6, 7, 8, 9};
         }),
         true},
        {"six passive skills", with([](PetSpec& s) { s.passive = {5, 6, 7, 8, 9, 10}; }), false},
        {"32 skill details", with([](PetSpec& s) { s.extraDetails = 30; }), true},
        {"33 skill details", with([](PetSpec& s) { s.extraDetails = 31; }), false},
        {"32 fates", with([](PetSpec& s) { s.fates = 32; }), true},
        {"33 fates", with([](PetSpec& s) { s.fates = 33; }), false},
        {"a passive skill whose detail has no name", with([](PetSpec& s) { s.namedSkill = ""; }), false},
    };
    for (const Case& c : cases) {
        CharacterPet pet;
        // A marker that a refused reply must leave in place. It would be lost if the reader filled
        // the output before it had finished its checks.
        pet.name = "untouched";
        EXPECT_EQ(GameApiClient::parsePetTemplateInfoResponse(petReply(c.spec), &pet), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(pet.name, "untouched") << c.name << ": a refused template leaves the output alone";
        }
    }
    // What a template reads into.
    CharacterPet pet;
    PetSpec noSpeed;
    noSpeed.speed = false;
    ASSERT_TRUE(GameApiClient::parsePetTemplateInfoResponse(petReply(noSpeed), &pet));
    // The reply has no speed here, so 1.25 is the reader's own default. The reply that carries 1.5
    // is read further down into the same object and replaces it.
    EXPECT_FLOAT_EQ(pet.armatureAnimationSpeed, 1.25f);
    EXPECT_EQ(pet.info.level, 1) << "a template is shown at level 1 whatever the reply says";
    EXPECT_EQ(pet.info.hp, 900);
    EXPECT_EQ(pet.info.magicDefense, 41);
    EXPECT_EQ(pet.skillIds, (std::vector<int32_t>{1101, 3003})) << "active then passive, not the reply's list";
    EXPECT_EQ(pet.fates.size(), 1u);
    EXPECT_EQ(pet.id, 0);
    ASSERT_TRUE(GameApiClient::parsePetTemplateInfoResponse(petReply(PetSpec()), &pet));
    EXPECT_FLOAT_EQ(pet.armatureAnimationSpeed, 1.5f);
    // A passive skill id without any detail.
    std::string missing = petReply(PetSpec());
    // The 14 characters are the length of "skillId":3003 with its quotes. The pattern occurs in
    // the skill's detail and not in passiveSkillIds, so the list goes on naming 3003 while the
    // detail now describes 3004.
    missing.replace(missing.find("\"skillId\":3003"), 14, "\"skillId\":3004");
    EXPECT_FALSE(GameApiClient::parsePetTemplateInfoResponse(missing, &pet));
    // From no text at all to an object of the wrong kind: each must give false instead of a
    // half-filled pet.
    for (const char* bad : {"", "[]", "{\"pet\":[]}", "{\"pet\":{}}", "{\"item\":{}}"})
        EXPECT_FALSE(GameApiClient::parsePetTemplateInfoResponse(bad, &pet)) << bad;
    // The reply itself is valid, so the false comes from the null output pointer alone.
    EXPECT_FALSE(GameApiClient::parsePetTemplateInfoResponse(petReply(PetSpec()), nullptr));
}

struct PetAnswer {
    int calls = 0;
    bool ok = false;
    CharacterPet pet;
    ApiError error;
    // The callback holds a pointer to this object, so the object must stay in place until the
    // request has been answered. One object can serve several requests: calls adds up, and the
    // other fields show the latest answer.
    GameApiClient::PetTemplateCallback callback()
    {
        return [this](bool o, const CharacterPet& p, const ApiError& e) {
            ++calls;
            ok = o;
            pet = p;
            error = e;
        };
    }
};

TEST_F(Templates, APetTemplateIsFetchedOncePerLogin)
{
    loginAs(42, "tok-1", characterJson({}));
    PetAnswer answer;
    client->getPetTemplateInfo(42, 11102, answer.callback());
    EXPECT_EQ(transport->posted.back().address(), "pet-template.info");
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"petTemplateId\":11102,\"accessToken\":\"tok-1\"}");
    transport->replyNext(200, petReply(PetSpec()));
    ASSERT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.pet.petTemplateId, 11102);

    // Remembered so that the lookups below can show that they sent nothing.
    const size_t sent = transport->posted.size();
    client->getPetTemplateInfo(42, 11102, answer.callback());
    EXPECT_EQ(answer.calls, 2) << "answered from the cache at once";
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.pet.name, "Chân trâu");
    // Account 0 is refused with INVALID_SESSION when the template is not cached, as the refusal
    // test shows, so success here has to come from the cache.
    client->getPetTemplateInfo(0, 11102, answer.callback());
    EXPECT_TRUE(answer.ok) << "the cache is asked before the session";
    EXPECT_EQ(transport->posted.size(), sent);

    // A logout keeps the cache; the next login empties it.
    client->clearSession();
    client->getPetTemplateInfo(42, 11102, answer.callback());
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(transport->posted.size(), sent);
    // The account is the same as before, so it is the login itself and not a change of account
    // that empties the cache.
    loginAs(42, "tok-2", characterJson({}));
    client->getPetTemplateInfo(42, 11102, answer.callback());
    EXPECT_EQ(transport->posted.back().address(), "pet-template.info");
    transport->replyNext(200, petReply(PetSpec()));
    EXPECT_TRUE(answer.ok);
}

TEST_F(Templates, PetTemplateRefusals)
{
    struct Case {
        const char* name;
        int64_t accountId;
        int32_t templateId;
        bool loggedIn;
        const char* code;
    };
    const Case cases[] = {
        {"no account", 0, 11102, true, "INVALID_SESSION"},
        {"no template", 42, 0, true, "INVALID_SESSION"},
        {"no token", 42, 11102, false, "INVALID_SESSION"},
    };
    for (const Case& c : cases) {
        // Puts each case on the same footing, and for the row without a token it is the whole
        // setup.
        client->clearSession();
        if (c.loggedIn)
            loginAs(42, "tok-1", characterJson({}));
        // Taken after the login, which posts a request of its own.
        const size_t sent = transport->posted.size();
        PetAnswer answer;
        client->getPetTemplateInfo(c.accountId, c.templateId, answer.callback());
        ASSERT_EQ(answer.calls, 1) << c.name;
        EXPECT_FALSE(answer.ok) << c.name;
        EXPECT_EQ(answer.error.code, c.code) << c.name;
        EXPECT_EQ(answer.error.message, text(qarn::localization::vi::kCheckConnectionAndRetry)) << c.name;
        EXPECT_EQ(transport->posted.size(), sent) << c.name;
    }

    // A reply for another template, or one that does not read, is refused and cached nowhere.
    loginAs(42, "tok-1", characterJson({}));
    // PetSpec{11201} sets the first field, the template id, and keeps the other defaults. The
    // reply is therefore valid in itself and is refused because 11102 was asked for.
    for (const std::string& body : {petReply(PetSpec{11201}), std::string("{\"pet\":{}}")}) {
        PetAnswer answer;
        client->getPetTemplateInfo(42, 11102, answer.callback());
        transport->replyNext(200, body);
        ASSERT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.error.code, "INVALID_PAYLOAD");
        EXPECT_EQ(answer.error.message, text(qarn::localization::vi::kCheckConnectionAndRetry));
        // The refused template is not passed on to the caller, who gets a default pet with id 0.
        EXPECT_EQ(answer.pet.petTemplateId, 0);
    }
    PetAnswer answer;
    client->getPetTemplateInfo(42, 11102, answer.callback());
    // A cached template would have been delivered before getPetTemplateInfo returned, so zero
    // calls means that the client is waiting for the server.
    EXPECT_EQ(answer.calls, 0) << "nothing was cached: it is asked again";
    transport->replyNext(503, "{\"code\":\"SERVER_BUSY\"}");
    EXPECT_EQ(answer.error.code, "SERVER_BUSY");

    // A reply that arrives after a new login has started belongs to the old session.
    client->getPetTemplateInfo(42, 11102, answer.callback());
    bool loggedIn = false;
    client->login("hoa", "secret", [&](bool ok, const LoginResult&, const ApiError&) { loggedIn = ok; });
    // The first reply goes to the template request and the second to the login. The answer still
    // held SERVER_BUSY from the request before, so the change to INVALID_SESSION shows that the
    // callback did run.
    transport->replyNext(200, petReply(PetSpec()));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error.code, "INVALID_SESSION");
    transport->replyNext(200, loginReply(42, "tok-3", ",\"character\":" + characterJson({})));
    ASSERT_TRUE(loggedIn);
    client->getPetTemplateInfo(42, 11102, answer.callback());
    EXPECT_EQ(transport->posted.back().address(), "pet-template.info") << "never cached";
    // Ends the last request, so none is left open with a callback that points at the local answer.
    transport->replyNext(200, petReply(PetSpec()));
}

struct ItemAnswer {
    int calls = 0;
    bool ok = false;
    ItemTemplateInfo info;
    ApiError error;
    // The same arrangement as for pets: the object must outlive the request, because the callback
    // writes through a pointer to it.
    GameApiClient::ItemTemplateCallback callback()
    {
        return [this](bool o, const ItemTemplateInfo& i, const ApiError& e) {
            ++calls;
            ok = o;
            info = i;
            error = e;
        };
    }
};

// The members are pasted in as they are. The extra top-level member checks that the reader puts up
// with content it does not know.
std::string itemReply(const std::string& members) { return "{\"item\":{" + members + "},\"other\":true}"; }

TEST_F(Templates, ItemTemplatesThatCannotBeUsedAreFetchedOnce)
{
    loginAs(42, "tok-1", characterJson({}));
    ItemTemplateInfo cached;
    EXPECT_FALSE(client->tryGetCachedItemTemplateInfo(1055, &cached));
    ItemAnswer answer;
    client->getItemTemplateInfo(42, 1055, answer.callback());
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"itemTemplateId\":1055,\"accessToken\":\"tok-1\"}");
    // Without canUse the template counts as one that cannot be used and may be answered from the
    // cache. The limits are left out as well, so the 9999 and 1 expected below are defaults.
    transport->replyNext(200,
                         itemReply("\"templateId\":1055,\"itemType\":2,\"name\":\"Hoa Hồng\",\"sellPrice\":10,"
                                   "\"isStackable\":true,\"useChoices\":[{\"templateId\":3},7,{\"templateId\":4,"
                                   "\"quantity\":6}]"));
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.info.iconId, 1055) << "no icon of its own: the template's";
    EXPECT_EQ(answer.info.maxStackQuantity, 9999);
    EXPECT_EQ(answer.info.maxUseQuantity, 1);
    EXPECT_EQ(answer.info.sellPrice, 10);
    EXPECT_TRUE(answer.info.isStackable);
    // Three entries come in and two are kept: the bare 7 is not an object and is skipped. The
    // first choice has no quantity and reads 1, the second keeps its 6.
    ASSERT_EQ(answer.info.useChoices.size(), 2u);
    EXPECT_EQ(answer.info.useChoices[0].quantity, 1);
    EXPECT_EQ(answer.info.useChoices[1].quantity, 6);

    const size_t sent = transport->posted.size();
    client->getItemTemplateInfo(42, 1055, answer.callback());
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(transport->posted.size(), sent);
    ASSERT_TRUE(client->tryGetCachedItemTemplateInfo(1055, &cached));
    EXPECT_EQ(cached.name, "Hoa Hồng");
    // With a null output the call just reports whether the template is cached.
    EXPECT_TRUE(client->tryGetCachedItemTemplateInfo(1055, nullptr));

    loginAs(42, "tok-2", characterJson({}));
    EXPECT_FALSE(client->tryGetCachedItemTemplateInfo(1055, &cached)) << "a new login empties the cache";
}

TEST_F(Templates, UsableItemTemplatesAreFetchedEveryTimeAndTheLaterReplyWins)
{
    loginAs(42, "tok-1", characterJson({}));
    ItemAnswer first;
    ItemAnswer second;
    client->getItemTemplateInfo(42, 1012, first.callback());
    client->getItemTemplateInfo(42, 1012, second.callback());
    // The second request is held in the client until the first has been answered, so one reply at
    // a time is scripted below.
    EXPECT_EQ(transport->unanswered(), 1u) << "one at a time";
    transport->replyNext(200,
                         itemReply("\"templateId\":1012,\"itemType\":2,\"name\":\"Thuốc\",\"canUse\":true,"
                                   "\"maxUseQuantity\":99"));
    ASSERT_EQ(transport->unanswered(), 1u) << "both requests reach the server";
    transport->replyNext(200, itemReply("\"templateId\":1012,\"itemType\":2,\"name\":\"Thuốc mới\",\"canUse\":true"));
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.info.maxUseQuantity, 99);
    EXPECT_EQ(second.info.name, "Thuốc mới");
    ItemTemplateInfo cached;
    // A usable template is stored too, and tryGetCachedItemTemplateInfo hands it out. It is
    // getItemTemplateInfo that passes over the stored copy and asks the server, so the copy
    // follows the latest good reply.
    ASSERT_TRUE(client->tryGetCachedItemTemplateInfo(1012, &cached));
    EXPECT_EQ(cached.name, "Thuốc mới");
    ItemAnswer third;
    client->getItemTemplateInfo(42, 1012, third.callback());
    EXPECT_EQ(third.calls, 0) << "a usable template is asked again";
    transport->replyNext(500, "{}");
    EXPECT_FALSE(third.ok);
    ASSERT_TRUE(client->tryGetCachedItemTemplateInfo(1012, &cached)) << "a failure leaves the cache as it was";
    EXPECT_EQ(cached.name, "Thuốc mới");
}

TEST_F(Templates, ItemTemplateRefusals)
{
    // Type and name as the reader accepts them, shared by the cases whose fault lies in another
    // member.
    const std::string valid = "\"itemType\":2,\"name\":\"Hoa\"";
    // Each body breaks one rule: another template's id, type 0, an explicit icon id 0, an empty
    // name, an item that is an array, a reply that is an array, and JSON that is cut short. An
    // icon id that is left out is fine, as it falls back to the template id, but a 0 that is
    // written out is refused.
    const std::string cases[] = {
        itemReply("\"templateId\":1056," + valid),
        itemReply("\"templateId\":1055,\"itemType\":0,\"name\":\"Hoa\""),
        itemReply("\"templateId\":1055,\"iconId\":0," + valid),
        itemReply("\"templateId\":1055,\"itemType\":2,\"name\":\"\""),
        "{\"item\":[]}",
        "[]",
        "{\"item\":",
    };
    // One login serves all bodies, because a refused reply is not cached and the next request for
    // the same template goes to the server again.
    loginAs(42, "tok-1", characterJson({}));
    for (const std::string& body : cases) {
        ItemAnswer answer;
        client->getItemTemplateInfo(42, 1055, answer.callback());
        transport->replyNext(200, body);
        ASSERT_EQ(answer.calls, 1) << body;
        EXPECT_FALSE(answer.ok) << body;
        EXPECT_EQ(answer.error.code, "INVALID_PAYLOAD") << body;
        EXPECT_EQ(answer.error.message, "Thông tin vật phẩm đang được cập nhật.") << body;
        EXPECT_EQ(answer.info.templateId, 0) << body;
        EXPECT_FALSE(client->tryGetCachedItemTemplateInfo(1055, nullptr)) << body;
    }
}

} // namespace
