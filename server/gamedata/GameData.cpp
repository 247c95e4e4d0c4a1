/*
 * Reads the game's JSON data files into one GameData and checks them, so that a bad value stops
 * the load with a DataError naming the file and the key path. loadGameData runs one loader for
 * each file in a fixed order; each parses its file with readFile, wraps the document in a Node and
 * reads typed, range-checked values through it. The loaders share the GameData being filled: a
 * reference to a pet, item or skill is looked up in what has been stored so far. The rest finds
 * records by id or code and locates the data folder.
 */
#include "GameData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

namespace qarn::gamedata {
namespace {

using Value = rapidjson::Value;

// Reads one JSON object, naming the file and the key path in every complaint.
class Node {
public:
    // The file name and the JSON value are held by reference and only the path is owned, so the
    // File they come from has to outlive the node and the nodes made from it. The loaders keep
    // that File as a local for their whole run.
    Node(const std::string& file, std::string path, const Value& value)
        : _file(file)
        , _path(std::move(path))
        , _value(value)
    {
    }

    // Both overloads throw and do not return, so a pointer tested with "if (!p) fail(...)" may be
    // used on the next line. This one blames the node itself, the other a key inside it.
    [[noreturn]] void fail(const std::string& problem) const { throw DataError(_file, _path, problem); }
    [[noreturn]] void fail(const char* key, const std::string& problem) const
    {
        throw DataError(_file, child(key), problem);
    }

    // Null means the key is absent. A key that is present with a JSON null gives a pointer to that
    // null, so the readers below reject it as the wrong type instead of using their fallback. Keys
    // that no loader asks for are not reported, so a misspelt optional key reads as absent. The
    // node must wrap an object; object() and forEach() check this before they build one, and
    // readFile() does it for the root.
    const Value* find(const char* key) const
    {
        auto it = _value.FindMember(key);
        return it == _value.MemberEnd() ? nullptr : &it->value;
    }

    int64_t integer(const char* key, int64_t low, int64_t high) const
    {
        const Value* v = find(key);
        if (!v)
            fail(key, "missing");
        return checkedInteger(key, *v, low, high);
    }
    // The fallback is returned without a range check; only a value from the file is held to
    // low..high.
    int64_t integer(const char* key, int64_t low, int64_t high, int64_t fallback) const
    {
        const Value* v = find(key);
        return v ? checkedInteger(key, *v, low, high) : fallback;
    }
    int32_t int32(const char* key, int32_t low, int32_t high) const
    {
        return static_cast<int32_t>(integer(key, low, high));
    }
    int32_t int32(const char* key, int32_t low, int32_t high, int32_t fallback) const
    {
        return static_cast<int32_t>(integer(key, low, high, fallback));
    }
    double number(const char* key, double low, double high, double fallback) const
    {
        const Value* v = find(key);
        if (!v)
            return fallback;
        if (!v->IsNumber() || v->GetDouble() < low || v->GetDouble() > high)
            fail(key, "must be a number in " + std::to_string(low) + ".." + std::to_string(high));
        return v->GetDouble();
    }
    // A required text must be present and not empty. An optional one gives an empty string both
    // when it is absent and when it is empty, so the two cannot be told apart afterwards. A value
    // of another type fails in either case.
    std::string text(const char* key, bool required = true) const
    {
        const Value* v = find(key);
        if (!v) {
            if (required)
                fail(key, "missing");
            return {};
        }
        if (!v->IsString())
            fail(key, "must be a text");
        std::string out(v->GetString(), v->GetStringLength());
        if (required && out.empty())
            fail(key, "must not be empty");
        return out;
    }
    bool flag(const char* key, bool fallback) const
    {
        const Value* v = find(key);
        if (!v)
            return fallback;
        if (!v->IsBool())
            fail(key, "must be true or false");
        return v->GetBool();
    }
    Node object(const char* key) const
    {
        const Value* v = find(key);
        if (!v)
            fail(key, "missing");
        if (!v->IsObject())
            fail(key, "must be an object");
        return Node(_file, child(key), *v);
    }
    bool has(const char* key) const { return find(key) != nullptr; }

    // Calls `each` with every element (objects only) of an array member.
    void forEach(const char* key, bool required, const std::function<void(const Node&, size_t)>& each) const
    {
        const Value* v = find(key);
        // An absent optional array is treated like an empty one: the callback does not run. A
        // required array has only to be present, so callers that need at least one element check
        // for it afterwards.
        if (!v) {
            if (required)
                fail(key, "missing");
            return;
        }
        if (!v->IsArray())
            fail(key, "must be an array");
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
            const std::string path = child(key) + "[" + std::to_string(i) + "]";
            if (!(*v)[i].IsObject())
                throw DataError(_file, path, "must be an object");
            // The index is part of the path and is also handed to the callback, which some loaders
            // compare with a day or level to insist on order. The node is a temporary that ends
            // with the call, so a callback must copy what it wants to keep.
            each(Node(_file, path, (*v)[i]), i);
        }
    }
    // Reads an array of plain integers, with the same rule for an absent key as forEach(). The key
    // is rebuilt for each entry, so a bad third entry of "members" is reported as "members[2]".
    std::vector<int32_t> ints(const char* key, int32_t low, int32_t high, bool required = false) const
    {
        std::vector<int32_t> out;
        const Value* v = find(key);
        if (!v) {
            if (required)
                fail(key, "missing");
            return out;
        }
        if (!v->IsArray())
            fail(key, "must be an array");
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
            out.push_back(static_cast<int32_t>(
                checkedInteger((std::string(key) + "[" + std::to_string(i) + "]").c_str(), (*v)[i], low, high)));
        return out;
    }

    // Reads a block of five stats, each from 0 to 100000000 and 0 when left out. An absent block
    // that is not required returns a default Stats. The nested node makes a complaint name the
    // stat, as in "stats.hp".
    Stats stats(const char* key, bool required) const
    {
        Stats s;
        if (!has(key)) {
            if (required)
                fail(key, "missing");
            return s;
        }
        const Node n = object(key);
        s.hp = n.integer("hp", 0, 100000000, 0);
        s.attack = n.integer("attack", 0, 100000000, 0);
        s.physicalDefense = n.integer("physicalDefense", 0, 100000000, 0);
        s.magicDefense = n.integer("magicDefense", 0, 100000000, 0);
        s.speed = n.integer("speed", 0, 100000000, 0);
        return s;
    }

    const std::string& path() const { return _path; }
    const std::string& file() const { return _file; }
    // The root's path is empty and adds no dot: "pets" at the root, then "pets[3]" from forEach(),
    // "pets[3].stats" from object() and "pets[3].stats.hp" in the complaint.
    std::string child(const char* key) const { return _path.empty() ? key : _path + "." + key; }

private:
    // IsInt64 is false for a number written with a fraction or an exponent, so 3.0 is refused
    // where an integer is due. It is tested first because GetInt64 may be called only on a value
    // that holds one.
    int64_t checkedInteger(const char* key, const Value& v, int64_t low, int64_t high) const
    {
        if (!v.IsInt64() || v.GetInt64() < low || v.GetInt64() > high)
            fail(key, "must be an integer in " + std::to_string(low) + ".." + std::to_string(high));
        return v.GetInt64();
    }

    const std::string& _file;
    std::string _path;
    const Value& _value;
};

// Owns the parsed document together with the name shown in complaints. Nodes refer to both
// members, so a File has to stay in place for as long as nodes built on it are used.
struct File {
    std::string name; // as shown in errors: "content/gamedata/pets.json" style, relative to the folder
    rapidjson::Document doc;
};

// Opens, reads and parses one file and returns it only when its root is an object, which
// Node::find() relies on. A file that cannot be opened, is not JSON or holds something else at the
// top throws, with "(file)" in place of a key path.
File readFile(const std::string& folder, const char* name)
{
    File file;
    file.name = folder + "/" + name;
    std::ifstream in(file.name, std::ios::binary);
    if (!in)
        throw DataError(file.name, "(file)", "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // The iterative parser keeps its own stack on the heap, so deep nesting does not use up the
    // call stack. Parsing from a const buffer copies the strings into the document, so `text` may
    // end with this function.
    file.doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (file.doc.HasParseError())
        throw DataError(file.name, "(file)",
                        std::string("is not JSON: ") + rapidjson::GetParseError_En(file.doc.GetParseError()) +
                            " at byte " + std::to_string(file.doc.GetErrorOffset()));
    if (!file.doc.IsObject())
        throw DataError(file.name, "(file)", "must hold a JSON object");
    return file;
}

constexpr int32_t kMaxId = std::numeric_limits<int32_t>::max();

// The reward types a data file may use; readRewards() refuses others, so a new type has to be
// added here before a file can name it. "Item" and "Pet" are the two that carry a templateId.
const std::set<std::string> kRewardTypes = {"Coin", "Diamond", "Exp", "CharExp", "Stamina", "Will", "Item", "Pet", "ArenaCoin"};
const std::set<std::string> kUseKinds = {"stamina", "will",   "coins", "diamonds",
                                         "petExp",  "choice", "none",  "immunity"};
const std::set<std::string> kCategories = {"props", "equipment", "treasure", "pet"};
const std::set<std::string> kModes = {"easy", "normal", "hard"};

// Accepts exactly ten characters: digits with dashes at positions 4 and 7, the month in 1..12 and
// the day in 1..31. The fixed width with the year first is what lets callers compare two such
// texts with < and get calendar order.
bool isDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    // The digit check above has to come first: stoi throws an exception of its own on a text that
    // does not start with a number.
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The "pets" of a computer-played team: each an existing pet template at a level.
std::vector<StageMob> readTeam(const Node& node, const GameData& data)
{
    // The size of the team is left to the callers, which ask for 1 to 6 pets for an arena bot and
    // 1 to 5 for a robbery opponent. The pets must already be loaded, as each id is looked up in
    // data.
    std::vector<StageMob> team;
    node.forEach("pets", true, [&](const Node& p, size_t) {
        StageMob mob;
        mob.petTemplateId = p.int32("petTemplateId", 1, kMaxId);
        if (!data.pet(mob.petTemplateId))
            p.fail("petTemplateId", "no pet template " + std::to_string(mob.petTemplateId));
        mob.level = p.int32("level", 1, 200);
        team.push_back(mob);
    });
    return team;
}

// Shared reader for reward lists. A quantity is at least 1 for each type, and only "Item" and
// "Pet" read a templateId, which must exist in data, so a loader that calls this has to run after
// loadPets() and loadItems(). An absent list that is not required gives an empty one; a required
// list may still be empty, and callers that need an entry test for it.
std::vector<Reward> readRewards(const Node& node, const char* key, const GameData& data, bool required = false)
{
    std::vector<Reward> out;
    node.forEach(key, required, [&](const Node& r, size_t) {
        Reward reward;
        reward.rewardType = r.text("rewardType");
        if (!kRewardTypes.count(reward.rewardType))
            r.fail("rewardType", "unknown reward type \"" + reward.rewardType + "\"");
        reward.quantity = r.integer("quantity", 1, 1000000000);
        if (reward.rewardType == "Item") {
            reward.templateId = r.int32("templateId", 1, kMaxId);
            if (!data.item(reward.templateId))
                r.fail("templateId", "no item template " + std::to_string(reward.templateId));
        } else if (reward.rewardType == "Pet") {
            reward.templateId = r.int32("templateId", 1, kMaxId);
            if (!data.pet(reward.templateId))
                r.fail("templateId", "no pet template " + std::to_string(reward.templateId));
        }
        out.push_back(reward);
    });
    return out;
}

// Ids run from 1 to 7, and a duplicate is caught by emplace, whose `second` is false when the key
// was already there. The loop afterwards makes sure that none of the seven is missing, so later
// loaders can check a rankId against 1..7 without looking it up.
void loadRanks(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "ranks.json");
    Node root(f.name, "", f.doc);
    root.forEach("ranks", true, [&](const Node& n, size_t) {
        Rank rank;
        rank.rankId = n.int32("rankId", 1, 7);
        rank.rank = n.text("rank");
        if (!data.ranks.emplace(rank.rankId, rank).second)
            n.fail("rankId", "appears twice");
    });
    for (int32_t id = 1; id <= 7; ++id) {
        if (!data.ranks.count(id))
            root.fail("ranks", "rank " + std::to_string(id) + " is missing");
    }
}

void loadElements(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "elements.json");
    Node root(f.name, "", f.doc);
    root.forEach("elements", true, [&](const Node& n, size_t) {
        Element e;
        e.classId = n.int32("classId", 1, 4);
        e.name = n.text("name");
        e.strongAgainst = n.int32("strongAgainst", 1, 4);
        e.damageBonusPercent = n.int32("damageBonusPercent", 0, 1000);
        if (!data.elements.emplace(e.classId, e).second)
            n.fail("classId", "appears twice");
    });
    // Ids are limited to 1..4 and duplicates are refused above, so a count of 4 proves that all
    // four are there.
    if (data.elements.size() != 4)
        root.fail("elements", "must name the four elements 1..4");
}

void loadSkills(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "skills.json");
    Node root(f.name, "", f.doc);
    root.forEach("skills", true, [&](const Node& n, size_t) {
        Skill s;
        s.skillId = n.int32("skillId", 1, kMaxId);
        s.name = n.text("name");
        s.detail = n.text("detail", false);
        s.rankId = n.int32("rankId", 1, 7);
        s.categoryId = n.int32("categoryId", 1, 4);
        s.poolId = n.int32("poolId", 0, kMaxId, 0);
        s.damagePercent = n.int32("damagePercent", 0, 10000, 0);
        if (!data.skills.emplace(s.skillId, s).second)
            n.fail("skillId", "appears twice");
    });
}

// Reads the pet templates. Skills must be loaded by now, but items are not, so fragmentTemplateId
// is only stored here; loadItems() checks later that it names a pet fragment.
void loadPets(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "pets.json");
    Node root(f.name, "", f.doc);
    std::set<std::string> rigs;
    root.forEach("pets", true, [&](const Node& n, size_t) {
        PetTemplate p;
        p.petTemplateId = n.int32("petTemplateId", 1, kMaxId);
        p.name = n.text("name");
        p.nameEnglish = n.text("nameEnglish");
        p.rankId = n.int32("rankId", 1, 7);
        p.classId = n.int32("classId", 1, 4);
        p.armatureId = n.int32("armatureId", 1, kMaxId);
        p.rig = n.text("rig");
        // The rig becomes a file stem, so characters such as '/' and '.' are refused. The cast
        // matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
        for (char c : p.rig) {
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
                n.fail("rig", "only letters, digits, '_' and '-' make a rig file stem");
        }
        p.animationSpeed = n.number("armatureAnimationSpeed", 0.1, 10.0, 1.25);
        p.effectAppear = n.int32("effectAppear", 0, kMaxId, 0);
        p.specialSkillSound = n.int32("specialSkillSound", 0, kMaxId, 0);
        p.dieSound = n.int32("dieSound", 0, kMaxId, 0);
        p.quote = n.text("quote", false);
        p.stats = n.stats("stats", true);
        p.growth = n.stats("growth", true);
        if (p.stats.hp < 1)
            n.fail("stats.hp", "must be at least 1");
        p.activeSkillIds = n.ints("activeSkillIds", 1, kMaxId, true);
        p.passiveSkillIds = n.ints("passiveSkillIds", 1, kMaxId);
        if (p.activeSkillIds.empty() || p.activeSkillIds.size() > 3)
            n.fail("activeSkillIds", "must hold 1 to 3 skills");
        if (p.passiveSkillIds.size() > 5)
            n.fail("passiveSkillIds", "must hold at most 5 skills");
        // Both lists go through one check, told apart by the first letter of the key, so that a
        // complaint can name the right list. A third key added here would need another way to
        // choose, since a key not starting with 'a' takes the passive list.
        for (const char* key : {"activeSkillIds", "passiveSkillIds"}) {
            for (int32_t id : key[0] == 'a' ? p.activeSkillIds : p.passiveSkillIds) {
                if (!data.skill(id))
                    n.fail(key, "no skill " + std::to_string(id));
            }
        }
        p.fragmentTemplateId = n.int32("fragmentTemplateId", 0, kMaxId, 0);
        p.fragmentsToSummon = n.int32("fragmentsToSummon", 0, 10000, 0);
        // Both are set or neither: the two tests differ just when one number is positive and the
        // other is 0, as with fragment template 1200 and fragmentsToSummon 0.
        if ((p.fragmentTemplateId > 0) != (p.fragmentsToSummon > 0))
            n.fail("fragmentsToSummon", "goes with fragmentTemplateId");
        if (!data.pets.emplace(p.petTemplateId, p).second)
            n.fail("petTemplateId", "appears twice");
        if (!rigs.insert(p.rig).second)
            n.fail("rig", "is used by another pet");
    });
}

// Equipment pieces follow series*1000 + kind*100 + member, where the kind is the slot and each
// series allows a fixed number of members. Kind 6 is a second body-armour kind (slot 2): the
// client's fragment numbering forms equipment of kinds 1, 3, 4 and 6, never 2.
bool equipmentIdFits(int32_t id, int32_t slot)
{
    // Indexed by series. Entry 0 only fills the place, as series start at 1.
    static const int kMembers[] = {0, 1, 1, 3, 5, 8};
    const int series = id / 1000;
    const int kind = id / 100 % 10;
    const int member = id % 100;
    const bool kindFits = kind == slot || (kind == 6 && slot == 2);
    // The series bounds stand before kMembers[series], so && stops before reading outside the
    // table. For slot 1, 3102 is series 3, kind 1, member 2 and fits, as series 3 has 3 members;
    // 3104 does not. For slot 2, both 3201 and 3601 fit.
    return series >= 1 && series <= 5 && kindFits && member >= 1 && member <= kMembers[series];
}

// Fills the fields that equipment, treasures, props, gems and fragments share; the caller sets the
// type, the bag and the rest. iconId falls back to the templateId, so templateId has to be read
// first.
void readItemCommon(const Node& n, Item& item)
{
    item.templateId = n.int32("templateId", 1, kMaxId);
    item.name = n.text("name");
    item.detail = n.text("detail", false);
    item.rankId = n.int32("rankId", 1, 7);
    item.iconId = n.int32("iconId", 1, kMaxId, item.templateId);
    item.sellPrice = n.int32("sellPrice", 0, 100000000, 0);
}

void addItem(GameData& data, const Node& n, const Item& item)
{
    if (!data.items.emplace(item.templateId, item).second)
        n.fail("templateId", "item template " + std::to_string(item.templateId) + " appears twice");
}

// Loads pieces, treasures and sets in that order, because a set looks its members up among the
// items. Item type 1 marks equipment and 6 a treasure, and later loaders tell them apart by these
// numbers. Neither stacks. The link between piece and set is checked in both directions: from the
// set to its members, and at the end from each piece to its set.
void loadEquipment(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "equipment.json");
    Node root(f.name, "", f.doc);
    root.forEach("equipment", true, [&](const Node& n, size_t) {
        Item item;
        readItemCommon(n, item);
        item.equipSlot = n.int32("equipSlot", 1, 4);
        if (!equipmentIdFits(item.templateId, item.equipSlot))
            n.fail("templateId", "must be series*1000 + slot*100 + member, kind 6 for slot 2 too (members per series 1, 1, 3, 5, 8)");
        item.itemType = 1;
        item.bag = "equipment";
        item.stackable = false;
        item.maxStack = 1;
        item.levelNeed = n.int32("levelNeed", 0, 200, 0);
        item.baseStats = n.stats("baseStats", true);
        item.statsPerLevel = n.stats("statsPerLevel", false);
        item.setKey = n.int32("setKey", 0, kMaxId, 0);
        addItem(data, n, item);
    });
    root.forEach("treasures", true, [&](const Node& n, size_t) {
        Item item;
        readItemCommon(n, item);
        // Treasures take slots 5 and 6, which follow the 1 to 4 of equipment, so the slot number
        // alone tells which kind of piece goes there.
        item.equipSlot = n.int32("equipSlot", 5, 6);
        if (item.rankId < 2)
            n.fail("rankId", "treasures rank from 2 to 7");
        item.itemType = 6;
        item.bag = "treasure";
        item.stackable = false;
        item.maxStack = 1;
        item.baseStats = n.stats("baseStats", true);
        item.statsPerLevel = n.stats("statsPerLevel", false);
        n.forEach("percentOptions", false, [&](const Node& o, size_t) {
            PercentOption option;
            option.stat = o.int32("stat", 101, 105);
            option.basisPoints = o.int32("basisPoints", 1, 100000);
            option.openLevel = o.int32("openLevel", 0, 1000);
            item.percentOptions.push_back(option);
        });
        addItem(data, n, item);
    });
    root.forEach("sets", false, [&](const Node& n, size_t) {
        EquipmentSet set;
        set.setKey = n.int32("setKey", 1, kMaxId);
        set.rankId = n.int32("rankId", 1, 7);
        set.name = n.text("name");
        set.members = n.ints("members", 1, kMaxId, true);
        for (int32_t member : set.members) {
            const Item* piece = data.item(member);
            // The piece has to be known and to be equipment, and it must carry this set's own key;
            // a member that names another set, or none, is refused.
            if (!piece || piece->itemType != 1)
                n.fail("members", "no equipment template " + std::to_string(member));
            if (piece->setKey != set.setKey)
                n.fail("members", "piece " + std::to_string(member) + " names another set");
        }
        n.forEach("bonuses", true, [&](const Node& b, size_t) {
            EquipmentSetBonus bonus;
            bonus.requiredPieces = b.int32("requiredPieces", 2, 4);
            bonus.stats = b.stats("stats", true);
            set.bonuses.push_back(bonus);
        });
        if (!data.equipmentSets.emplace(set.setKey, set).second)
            n.fail("setKey", "appears twice");
    });
    // The other direction: a piece may name a set that is not in the list. This can be seen only
    // once all sets are read. A setKey of 0 means no set.
    for (const auto& [id, item] : data.items) {
        if (item.setKey > 0 && !data.equipmentSets.count(item.setKey))
            throw DataError(f.name, "equipment",
                            "piece " + std::to_string(id) + " names the unknown set " + std::to_string(item.setKey));
    }
}

// Loads props, gems and fragments in that order, then checks the references that could not be
// checked earlier: from pets to their fragments, and from choice items to what they offer. Pets
// and equipment must be in data already, since a fragment names the pet or the piece it makes.
void loadItems(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "items.json");
    Node root(f.name, "", f.doc);
    root.forEach("props", true, [&](const Node& n, size_t) {
        Item item;
        readItemCommon(n, item);
        // A duck card is item type 3 in the props bag.
        item.itemType = n.int32("itemType", 2, 3, 2);
        item.bag = "props";
        item.maxStack = n.int32("maxStackQuantity", 1, 999999, 9999);
        // "use" is optional, so code that reads item.use has to test it first, as the loop below
        // and loadFriends() do. The ids in choices are stored without a lookup, as they may name
        // items that come later in the file; the loop at the end of this function checks them.
        if (n.has("use")) {
            const Node u = n.object("use");
            ItemUse use;
            use.kind = u.text("kind");
            if (!kUseKinds.count(use.kind))
                u.fail("kind", "unknown use \"" + use.kind + "\"");
            use.amount = u.integer("amount", 0, 1000000000, 0);
            use.choices = u.ints("choices", 1, kMaxId);
            if (use.kind == "choice" && use.choices.empty())
                u.fail("choices", "a choice item needs choices");
            item.use = use;
        }
        addItem(data, n, item);
    });
    root.forEach("gems", true, [&](const Node& n, size_t) {
        Item item;
        readItemCommon(n, item);
        item.itemType = 10;
        item.bag = "gem";
        item.gemStat = n.int32("stat", 1, 5);
        item.gemLevel = n.int32("level", 1, 10);
        item.gemValue = n.integer("value", 1, 100000000);
        item.socketDiamonds = n.integer("socketDiamonds", 1, 100000000);
        // The id repeats stat and level, so a gem of stat 3 and level 7 must be 6307: (60 + 3) *
        // 100 + 7. Level 10 still fits into the last two digits.
        if (item.templateId != (60 + item.gemStat) * 100 + item.gemLevel)
            n.fail("templateId", "a gem is (60 + stat) * 100 + level");
        addItem(data, n, item);
    });
    // Fragments last: what they compose into must already be known.
    root.forEach("fragments", true, [&](const Node& n, size_t) {
        Item item;
        readItemCommon(n, item);
        item.itemType = n.int32("itemType", 7, 9);
        item.bag = bagForItemType(item.itemType);
        item.composesInto = n.int32("composesInto", 1, kMaxId);
        item.composeQuantity = n.int32("composeQuantity", 1, 10000);
        // Pet 12 must have fragment 1200. The product is compared in 64 bits, because an id above
        // 21474836 times 100 no longer fits int32_t.
        if (item.itemType == 7) {
            const PetTemplate* pet = data.pet(item.composesInto);
            if (!pet)
                n.fail("composesInto", "no pet template " + std::to_string(item.composesInto));
            // Pet and fragment must name each other. The pet's side was stored by loadPets()
            // before items existed, so this is the first place where the two can be compared.
            if (pet->fragmentTemplateId != item.templateId)
                n.fail("templateId", "the pet names another fragment");
            // The client reads the pet a fragment forms from its id.
            if (static_cast<int64_t>(item.templateId) != static_cast<int64_t>(item.composesInto) * 100)
                n.fail("templateId", "a pet fragment is the pet's template id * 100");
        } else {
            const Item* whole = data.item(item.composesInto);
            // A fragment of type 8 makes equipment (type 1), one of type 9 a treasure (type 6).
            // The id of the whole is the fragment's id without its last two digits: 310205 belongs
            // to 3102.
            const int32_t type = item.itemType == 8 ? 1 : 6;
            if (!whole || whole->itemType != type)
                n.fail("composesInto",
                       "no " + std::string(type == 1 ? "equipment" : "treasure") + " template " +
                           std::to_string(item.composesInto));
            // Fragments are numbered after what they make: id * 100 + n.
            if (item.templateId / 100 != item.composesInto)
                n.fail("templateId", "must be the template it composes into * 100 + n");
        }
        addItem(data, n, item);
    });
    // The pass above covers only the fragments that are listed. This one starts from the pets and
    // finds a pet whose fragment is missing, or whose fragment id belongs to an item of another
    // type.
    for (const auto& [id, pet] : data.pets) {
        if (pet.fragmentTemplateId > 0) {
            const Item* fragment = data.item(pet.fragmentTemplateId);
            if (!fragment || fragment->itemType != 7)
                throw DataError(f.name, "fragments",
                                "pet " + std::to_string(id) + " names the missing fragment " +
                                    std::to_string(pet.fragmentTemplateId));
        }
    }
    // Runs once all items are stored, so a choice may offer an item listed after it, or a piece
    // from equipment.json.
    for (const auto& [id, item] : data.items) {
        if (item.use) {
            for (int32_t choice : item.use->choices) {
                if (!data.item(choice))
                    throw DataError(f.name, "props",
                                    "item " + std::to_string(id) + " offers the unknown item " +
                                        std::to_string(choice));
            }
        }
    }
}

// Reads chapters, their maps, the stages of a map and the modes of a stage by nested callbacks.
// Each level from the map down builds its own record and moves it into its parent when complete,
// so nothing half read is stored. Chapters are not kept as records; a map carries its chapter
// number.
void loadAdventure(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "adventure.json");
    Node root(f.name, "", f.doc);
    // Declared outside the callbacks, so stage and mode ids are unique over all chapters, not just
    // within a map. GameData::stage() needs that, as it returns the first match.
    std::set<int32_t> stageIds;
    std::set<int32_t> modeIds;
    root.forEach("chapters", true, [&](const Node& c, size_t) {
        const int32_t chapter = c.int32("chapter", 1, 1000);
        c.forEach("maps", true, [&](const Node& m, size_t) {
            AdventureMap map;
            map.chapter = chapter;
            map.mapId = m.int32("mapId", 1, kMaxId);
            map.mapName = m.text("mapName");
            map.mapBoss = m.text("mapBoss", false);
            map.mapLevelUnlock = m.int32("mapLevelUnlock", 1, 200, 1);
            map.isEnabled = m.flag("isEnabled", true);
            m.forEach("stages", true, [&](const Node& s, size_t) {
                Stage stage;
                stage.stageId = s.int32("stageId", 1, kMaxId);
                if (!stageIds.insert(stage.stageId).second)
                    s.fail("stageId", "appears twice");
                stage.stageName = s.text("stageName");
                stage.stageType = s.text("stageType", false);
                // An absent and an empty stageType both read as empty and become "regular", so
                // this default has to be set before the check that follows.
                if (stage.stageType.empty())
                    stage.stageType = "regular";
                if (stage.stageType != "regular" && stage.stageType != "boss")
                    s.fail("stageType", "must be \"regular\" or \"boss\"");
                stage.stageOrder = s.int32("stageOrder", 0, 100000);
                stage.isElite = s.flag("isElite", false);
                stage.starMax = s.int32("starMax", 1, 3, 3);
                s.forEach("modes", true, [&](const Node& md, size_t) {
                    StageMode mode;
                    mode.stageModeId = md.int32("stageModeId", 1, kMaxId);
                    if (!modeIds.insert(mode.stageModeId).second)
                        md.fail("stageModeId", "appears twice");
                    mode.mode = md.text("mode");
                    if (!kModes.count(mode.mode))
                        md.fail("mode", "must be \"easy\", \"normal\" or \"hard\"");
                    mode.staminaCost = md.int32("staminaCost", 0, 1000);
                    mode.recommendedPower = md.integer("recommendedPower", 0, 1000000000000);
                    mode.sortOrder = md.int32("sortOrder", 0, 1000, 0);
                    md.forEach("mobs", true, [&](const Node& mob, size_t) {
                        StageMob entry;
                        entry.petTemplateId = mob.int32("petTemplateId", 1, kMaxId);
                        if (!data.pet(entry.petTemplateId))
                            mob.fail("petTemplateId", "no pet template " + std::to_string(entry.petTemplateId));
                        entry.level = mob.int32("level", 1, 200);
                        mode.mobs.push_back(entry);
                    });
                    if (mode.mobs.empty() || mode.mobs.size() > 6)
                        md.fail("mobs", "must hold 1 to 6 opponents");
                    mode.clearRewards = readRewards(md, "clearRewards", data);
                    mode.firstClearRewards = readRewards(md, "firstClearRewards", data);
                    stage.modes.push_back(std::move(mode));
                });
                if (stage.modes.empty())
                    s.fail("modes", "a stage needs at least one mode");
                map.stages.push_back(std::move(stage));
            });
            m.forEach("starRewards", false, [&](const Node& r, size_t) {
                StarReward reward;
                reward.id = r.int32("id", 1, kMaxId);
                reward.starsRequired = r.int32("starsRequired", 1, 100000);
                reward.rewards = readRewards(r, "rewards", data, true);
                map.starRewards.push_back(std::move(reward));
            });
            // Done after both lists are read, as it needs the sum over the stages. With four
            // stages of 3 stars each the map has 12, and a reward asking for 13 could not be
            // reached, so it is refused.
            for (const StarReward& reward : map.starRewards) {
                if (reward.starsRequired > map.starMax())
                    m.fail("starRewards",
                           "star reward " + std::to_string(reward.id) + " asks for more stars than the map has");
            }
            if (!data.maps.emplace(map.mapId, std::move(map)).second)
                m.fail("mapId", "appears twice");
        });
    });
}

// Shops are stored by code, so the code has to be unique as well as the id. Row ids are unique
// across all shops, because the shops share rowIds.
void loadShops(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "shops.json");
    Node root(f.name, "", f.doc);
    std::set<int32_t> shopIds;
    std::set<int32_t> rowIds;
    root.forEach("shops", true, [&](const Node& n, size_t) {
        Shop shop;
        shop.id = n.int32("id", 1, kMaxId);
        if (!shopIds.insert(shop.id).second)
            n.fail("id", "appears twice");
        shop.code = n.text("code");
        shop.name = n.text("name");
        shop.description = n.text("description", false);
        shop.characterLevel = n.int32("characterLevel", 0, 200, 0);
        shop.vipLevel = n.int32("vipLevel", 0, 20, 0);
        n.forEach("items", true, [&](const Node& r, size_t) {
            ShopItem row;
            row.id = r.int32("id", 1, kMaxId);
            if (!rowIds.insert(row.id).second)
                r.fail("id", "appears twice");
            row.itemTemplateId = r.int32("itemTemplateId", 1, kMaxId);
            row.quantity = r.int32("quantity", 1, 100000, 1);
            row.category = r.text("category");
            // A whole pet is a pet row naming a pet template instead of an item.
            if (!data.item(row.itemTemplateId) && !(row.category == "pet" && data.pet(row.itemTemplateId)))
                r.fail("itemTemplateId", "no item template " + std::to_string(row.itemTemplateId));
            if (!kCategories.count(row.category))
                r.fail("category", "must be props, equipment, treasure or pet");
            row.coinPrice = r.integer("coinPrice", 0, 1000000000000, 0);
            row.diamondPrice = r.integer("diamondPrice", 0, 1000000000000, 0);
            row.clanCoinPrice = r.integer("clanCoinPrice", 0, 1000000000000, 0);
            row.arenaCoinPrice = r.integer("arenaCoinPrice", 0, 1000000000000, 0);
            row.warlordCoinPrice = r.integer("warlordCoinPrice", 0, 1000000000000, 0);
            // Each comparison counts as 0 or 1, so the sum is the number of currencies with a
            // price. A row with 500 coins and 10 diamonds gives 2 and is refused, as is a row
            // without a price, which gives 0.
            const int prices = (row.coinPrice > 0) + (row.diamondPrice > 0) + (row.clanCoinPrice > 0) +
                (row.arenaCoinPrice > 0) + (row.warlordCoinPrice > 0);
            if (prices != 1)
                r.fail("coinPrice", "a row has exactly one positive price");
            row.characterLevelRequired = r.int32("characterLevelRequired", 0, 200, 0);
            row.clanLevelRequired = r.int32("clanLevelRequired", 0, 100, 0);
            row.dailyLimit = r.int32("dailyLimit", 0, 100000, 0);
            row.sortOrder = r.int32("sortOrder", 0, 100000, 0);
            shop.items.push_back(row);
        });
        // The key is copied out before the shop is moved into the container, so it does not depend
        // on when the move takes place.
        const std::string code = shop.code;
        if (!data.shops.emplace(code, std::move(shop)).second)
            n.fail("code", "appears twice");
    });
}

// Reads the list a machine draws from; `pets` says whether the ids are pets or equipment. Each
// entry also gets the rank of its template, so the guarantee checks in the callers need no further
// lookup. An id may appear once, and a pool without entries is refused.
std::vector<DrawEntry> readPool(const Node& n, const GameData& data, bool pets)
{
    std::vector<DrawEntry> pool;
    std::set<int32_t> seen;
    n.forEach("pool", true, [&](const Node& e, size_t) {
        DrawEntry entry;
        entry.templateId = e.int32("templateId", 1, kMaxId);
        entry.weight = e.int32("weight", 0, 1000000);
        if (!seen.insert(entry.templateId).second)
            e.fail("templateId", "appears twice");
        if (pets) {
            const PetTemplate* pet = data.pet(entry.templateId);
            if (!pet)
                e.fail("templateId", "no pet template " + std::to_string(entry.templateId));
            entry.rankId = pet->rankId;
        } else {
            const Item* item = data.item(entry.templateId);
            if (!item || item->itemType != 1)
                e.fail("templateId", "no equipment template " + std::to_string(entry.templateId));
            entry.rankId = item->rankId;
        }
        pool.push_back(entry);
    });
    if (pool.empty())
        n.fail("pool", "needs at least one entry");
    return pool;
}

// The forge's three tiers: basic and super are paid with a material item, advanced in diamonds
// with a free craft on a timer; advanced and super guarantee a rank after a run without it.
void loadForge(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "forge.json");
    Node root(f.name, "", f.doc);
    // The three tiers are members of the root under fixed names, not an array, so a missing one
    // fails in object() and one under another name is not read.
    for (const char* machineId : {"basic", "advanced", "super"}) {
        const Node n = root.object(machineId);
        ForgeTier tier;
        tier.machineId = machineId;
        const bool diamonds = tier.machineId == "advanced";
        if (!diamonds) {
            tier.itemTemplateId = n.int32("itemTemplateId", 1, kMaxId);
            const Item* material = data.item(tier.itemTemplateId);
            if (!material || material->bag != "props")
                n.fail("itemTemplateId", "no props item template " + std::to_string(tier.itemTemplateId));
        }
        tier.singleCost = n.int32("singleCost", 1, kMaxId);
        tier.tenCost = n.int32("tenCost", 1, kMaxId);
        tier.allowsTen = n.flag("allowsTen", true);
        // The state the client reads has pity counters for advanced and super only.
        if (tier.machineId != "basic") {
            tier.pityCount = n.int32("pityCount", 1, 100000);
            tier.pityMinRankId = n.int32("pityMinRankId", 1, 7);
        }
        if (diamonds) {
            tier.freeIntervalSeconds = n.integer("freeIntervalSeconds", 0, 31536000, 0);
            tier.firstFreeMinRankId = n.int32("firstFreeMinRankId", 0, 7, 0);
        }
        tier.pool = readPool(n, data, false);
        // Each guarantee needs an entry of at least its rank in the pool, and 0 stands for no
        // guarantee. With a pityMinRankId of 5, a pool whose best entry is rank 4 is refused.
        for (int32_t least : {tier.pityMinRankId, tier.firstFreeMinRankId}) {
            bool reachable = least == 0;
            for (const DrawEntry& entry : tier.pool)
                reachable = reachable || entry.rankId >= least;
            if (!reachable)
                n.fail("pool", "holds no piece of rank " + std::to_string(least) + " or above for its guarantee");
        }
        data.forge.emplace(tier.machineId, std::move(tier));
    }
}

// The ball machine's three machines: each draws pets at a price in coins or diamonds; premium has a
// free draw on a timer and a first-draw guarantee; premium and legend guarantee a rank after a run.
void loadBallMachines(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "ballmachine.json");
    Node root(f.name, "", f.doc);
    for (const char* machineId : {"basic", "premium", "legend"}) {
        const Node n = root.object(machineId);
        BallMachine machine;
        machine.machineId = machineId;
        machine.currency = n.text("currency");
        if (machine.currency != "Coin" && machine.currency != "Diamond" && machine.currency != "Item")
            n.fail("currency", "must be Coin, Diamond or Item");
        // "Item" is a third way to pay, with an item as the currency; only then is
        // costItemTemplateId read.
        if (machine.currency == "Item") {
            machine.costItemTemplateId = n.int32("costItemTemplateId", 1, kMaxId);
            if (!data.item(machine.costItemTemplateId))
                n.fail("costItemTemplateId", "names no item of items.json");
        }
        machine.singleCost = n.integer("singleCost", 1, kMaxId);
        machine.allowsTen = n.flag("allowsTen", true);
        if (machine.allowsTen)
            machine.tenCost = n.integer("tenCost", 1, kMaxId);
        // The state the client reads has pity counters for premium and legend only, and the free
        // draw and the first-draw guarantee for premium only.
        if (machine.machineId != "basic") {
            machine.pityCount = n.int32("pityCount", 1, 100000);
            machine.pityMinRankId = n.int32("pityMinRankId", 1, 7);
        }
        if (machine.machineId == "premium") {
            machine.freeIntervalSeconds = n.integer("freeIntervalSeconds", 0, 31536000, 0);
            machine.firstDrawMinRankId = n.int32("firstDrawMinRankId", 0, 7, 0);
        }
        machine.pool = readPool(n, data, true);
        // The same test as in loadForge(), here against the pets of the pool: the pity rank and
        // the first-draw rank each need a pet of that rank or above, unless they are 0.
        for (int32_t least : {machine.pityMinRankId, machine.firstDrawMinRankId}) {
            bool reachable = least == 0;
            for (const DrawEntry& entry : machine.pool)
                reachable = reachable || entry.rankId >= least;
            if (!reachable)
                n.fail("pool", "holds no pet of rank " + std::to_string(least) + " or above for its guarantee");
        }
        // The bonus list may be absent, but bonusImage is required for each machine. readRewards()
        // would accept coins or pets as well; the loop below narrows the list to items.
        machine.bonusPerDraw = readRewards(n, "bonusPerDraw", data);
        machine.bonusImage = n.text("bonusImage");
        for (const Reward& reward : machine.bonusPerDraw) {
            if (reward.rewardType != "Item")
                n.fail("bonusPerDraw", "holds items only");
        }
        data.ballMachines.emplace(machine.machineId, std::move(machine));
    }
}

// Milestones at rising counts ("count" within low..high), each with its rewards.
void readMilestones(const Node& root, const char* key, int32_t low, int32_t high, const GameData& data,
                    std::vector<CountMilestone>& out)
{
    // The lower bound moves up with each entry, so the range check itself enforces rising counts
    // without duplicates. With low 1, `last` starts at 0; after a milestone at 3 the next one has
    // to be 4 or more.
    int32_t last = low - 1;
    root.forEach(key, false, [&](const Node& n, size_t) {
        CountMilestone m;
        m.count = n.int32("count", last + 1, high);
        last = m.count;
        m.rewards = readRewards(n, "rewards", data, true);
        out.push_back(std::move(m));
    });
}

// Reads what the monthly card and the growth plan have in common. It returns a fresh offer, so the
// caller must assign it first and fill in days, rewards or rows after that.
MembershipOffer readMembership(const Node& n, const GameData&)
{
    MembershipOffer offer;
    offer.name = n.text("name");
    offer.price = n.integer("price", 1, 2147483647);
    offer.requiredVip = n.int32("requiredVip", 0, 20, 0);
    offer.purchaseLevelLimit = n.int32("purchaseLevelLimit", 0, 200, 0);
    return offer;
}

// Fills data.events from one file. The calendar comes before the gifts, as a gift may name a
// calendar event by its key. Lists that stand for days have to be in order, so that the position
// in the vector is the day minus 1. Rewards run through the whole file, so pets and items must be
// loaded.
void loadEvents(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "events.json");
    Node root(f.name, "", f.doc);
    Events& events = data.events;
    root.forEach("calendar", true, [&](const Node& n, size_t) {
        CalendarEvent e;
        e.key = n.text("key");
        e.kind = n.text("kind");
        e.name = n.text("name");
        e.startDate = n.text("startDate");
        e.endDate = n.text("endDate");
        if (!isDate(e.startDate))
            n.fail("startDate", "must be a YYYY-MM-DD date");
        if (!isDate(e.endDate))
            n.fail("endDate", "must be a YYYY-MM-DD date");
        // A plain string comparison is enough once both texts have passed isDate(). An event with
        // equal dates is allowed.
        if (e.endDate < e.startDate)
            n.fail("endDate", "is before startDate");
        events.calendar.push_back(e);
    });
    root.forEach("dailyActivities", true, [&](const Node& n, size_t) {
        TimedActivity a;
        a.activityId = n.text("activityId");
        a.kind = n.text("kind");
        if (a.kind != "time_window" && a.kind != "online_daily")
            n.fail("kind", "must be \"time_window\" or \"online_daily\"");
        a.name = n.text("name");
        a.description = n.text("description", false);
        // -1 marks a bound that is not given. A "time_window" needs both, with the end after the
        // start: 720 to 780 passes and 780 to 720 does not, so a window cannot run over midnight.
        // The end may be 1440, one past the last minute of the day.
        a.startMinute = n.int32("startMinute", -1, 1439, -1);
        a.endMinute = n.int32("endMinute", -1, 1440, -1);
        if (a.kind == "time_window" && (a.startMinute < 0 || a.endMinute <= a.startMinute))
            n.fail("endMinute", "a time window needs startMinute < endMinute");
        a.requiredSeconds = n.integer("requiredSeconds", 0, 86400, 0);
        a.rewards = readRewards(n, "rewards", data, true);
        events.dailyActivities.push_back(std::move(a));
    });
    root.forEach("checkInDays", true, [&](const Node& n, size_t i) {
        // The index starts at 0 and the day at 1, so entry 0 has to be day 1. The day itself is
        // not stored; checkInDays[i] is day i + 1.
        if (n.int32("day", 1, 31) != static_cast<int32_t>(i + 1))
            n.fail("day", "days run 1, 2, 3, ... in order");
        events.checkInDays.push_back(readRewards(n, "rewards", data, true));
    });
    if (events.checkInDays.size() != 31)
        root.fail("checkInDays", "must hold the 31 days a month can have");
    // Reads the eight pets to choose from, all of rank 7, and the rewards of the seven days. The
    // choices are a plain list of ids, hence the lookup of each in the pets loaded before.
    const Node seven = root.object("sevenDayEvent");
    events.sevenDayPetChoices = seven.ints("petChoices", 1, kMaxId, true);
    if (events.sevenDayPetChoices.size() != 8)
        seven.fail("petChoices", "the final reward offers 8 pets");
    for (int32_t id : events.sevenDayPetChoices) {
        const PetTemplate* pet = data.pet(id);
        if (!pet)
            seven.fail("petChoices", "no pet template " + std::to_string(id));
        if (pet->rankId != 7)
            seven.fail("petChoices", "pet " + std::to_string(id) + " is not of rank 7");
    }
    seven.forEach("days", true, [&](const Node& n, size_t i) {
        if (n.int32("day", 1, 7) != static_cast<int32_t>(i + 1))
            n.fail("day", "days run 1 to 7 in order");
        events.sevenDayRewards.push_back(readRewards(n, "rewards", data, true));
    });
    if (events.sevenDayRewards.size() != 7)
        seven.fail("days", "must hold exactly 7 days");
    // At least 7, so the event is no shorter than its seven days of rewards; 10 when absent.
    events.sevenDayEventDays = seven.int32("durationDays", 7, 60, 10);

    events.makeupDiamondCost = root.integer("makeupDiamondCost", 0, 1000000, 50);
    events.makeupDailyLimit = root.int32("makeupDailyLimit", 0, 31, 5);
    readMilestones(root, "checkInMilestones", 1, 31, data, events.checkInMilestones);
    readMilestones(root, "vipMilestones", 1, 20, data, events.vipMilestones);
    std::set<std::string> giftIds;
    root.forEach("eventGifts", false, [&](const Node& n, size_t) {
        EventGift gift;
        gift.activityId = n.text("activityId");
        // rfind with position 0 looks only at the start of the text, so this is a test for a
        // prefix.
        if (gift.activityId.rfind("recharge:", 0) != 0)
            n.fail("activityId", "an event gift's id begins with \"recharge:\"");
        if (!giftIds.insert(gift.activityId).second)
            n.fail("activityId", "appears twice");
        gift.kind = n.text("kind");
        static const std::set<std::string> kinds = {"recharge_first",       "recharge_daily", "recharge_weekly",
                                                    "recharge_event",       "recharge_consecutive",
                                                    "spend_daily",          "spend_weekly",   "spend_event"};
        if (!kinds.count(gift.kind))
            n.fail("kind", "must be recharge_first, recharge_daily, recharge_weekly, recharge_event,"
                           " recharge_consecutive, spend_daily, spend_weekly or spend_event");
        gift.name = n.text("name");
        gift.description = n.text("description", false);
        gift.requiredDiamonds = n.integer("requiredDiamonds", 1, 100000000);
        if (gift.kind == "recharge_consecutive")
            gift.requiredDays = n.int32("requiredDays", 2, 31);
        // True for "recharge_event" and "spend_event": the last six characters are compared, after
        // a length test that keeps size() - 6 from wrapping below zero. Such a gift must name a
        // calendar event, which is why the calendar is read first.
        if (gift.kind.size() > 6 && gift.kind.compare(gift.kind.size() - 6, 6, "_event") == 0) {
            gift.eventKey = n.text("eventKey");
            const bool known = std::any_of(events.calendar.begin(), events.calendar.end(),
                                           [&](const CalendarEvent& e) { return e.key == gift.eventKey; });
            if (!known)
                n.fail("eventKey", "no calendar event \"" + gift.eventKey + "\"");
        }
        gift.rewards = readRewards(n, "rewards", data, true);
        events.eventGifts.push_back(std::move(gift));
    });
    // The collection event as a whole may be left out, and its rules are then not touched. If it
    // is there, its milestones are required.
    if (root.has("collectionEvent")) {
        const Node c = root.object("collectionEvent");
        CollectionEventRules& rules = events.collectionEvent;
        rules.description = c.text("description", false);
        rules.mailSubject = c.text("mailSubject");
        rules.mailContent = c.text("mailContent", false);
        std::set<std::string> ids;
        c.forEach("milestones", true, [&](const Node& n, size_t) {
            CollectionMilestone m;
            m.id = n.text("id");
            if (!ids.insert(m.id).second)
                n.fail("id", "appears twice");
            m.title = n.text("title");
            m.description = n.text("description", false);
            m.sortOrder = n.int32("sortOrder", 0, 1000000, 0);
            n.forEach("requirements", true, [&](const Node& r, size_t) {
                CollectionRequirement q;
                q.conditionType = r.text("conditionType");
                // The type decides which field is read: a rank for PetRank, an item template for
                // BagItem. The other field is not filled in, so conditionType has to be looked at
                // before either is used.
                if (q.conditionType == "PetRank") {
                    q.rankId = r.int32("rankId", 1, 7);
                } else if (q.conditionType == "BagItem") {
                    q.templateId = r.int32("templateId", 1, kMaxId);
                    if (!data.item(q.templateId))
                        r.fail("templateId", "no item template " + std::to_string(q.templateId));
                } else {
                    r.fail("conditionType", "must be PetRank or BagItem");
                }
                q.count = r.int32("count", 1, 1000000);
                q.name = r.text("name");
                q.iconPath = r.text("iconPath");
                m.requirements.push_back(std::move(q));
            });
            m.rewards = readRewards(n, "rewards", data, true);
            if (m.requirements.empty() || m.rewards.empty())
                n.fail("milestones", "a milestone asks for something and gives something");
            rules.milestones.push_back(std::move(m));
        });
    }
    const Node card = root.object("monthlyCard");
    events.monthlyCard = readMembership(card, data);
    // Set after the assignment above, which replaces the whole offer. days is read before maxDays
    // because it is the lower bound there: with 30 days, a maxDays of 20 is refused.
    events.monthlyCard.days = card.int32("days", 1, 150);
    events.monthlyCard.maxDays = card.int32("maxDays", events.monthlyCard.days, 150);
    events.monthlyCard.dailyRewards = readRewards(card, "dailyRewards", data, true);
    const Node plan = root.object("growthPlan");
    events.growthPlan = readMembership(plan, data);
    // Order is kept in the same way as in readMilestones(): the next level must be at least one
    // above the last, so levels rise strictly and end at 200 at the latest.
    int32_t lastLevel = 0;
    plan.forEach("rows", true, [&](const Node& n, size_t) {
        MembershipRow row;
        row.level = n.int32("level", lastLevel + 1, 200);
        lastLevel = row.level;
        row.rewards = readRewards(n, "rewards", data, true);
        events.growthPlan.rows.push_back(std::move(row));
    });
    root.forEach("sevenDayLogin", true, [&](const Node& n, size_t i) {
        if (n.int32("day", 1, 7) != static_cast<int32_t>(i + 1))
            n.fail("day", "days run 1 to 7 in order");
        events.sevenDayLoginRewards.push_back(readRewards(n, "rewards", data, true));
    });
    if (events.sevenDayLoginRewards.size() != 7)
        root.fail("sevenDayLogin", "must hold exactly 7 days");
}

// Reads what a new character gets and checks that it fits together: stamina and will within their
// maximum, pets within maxPet, quantities within the stack limit, one piece for each slot. It
// needs pets, items and equipment loaded.
void loadStart(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "start.json");
    Node root(f.name, "", f.doc);
    StartingProfile& s = data.start;
    s.level = root.int32("level", 1, 200);
    s.coins = root.integer("coins", 0, 1000000000000);
    s.diamonds = root.integer("diamonds", 0, 1000000000000);
    s.staminaMax = root.int32("staminaMax", 1, 100000);
    // The maximum is read first and serves as the upper bound, here for stamina and below for
    // will.
    s.stamina = root.int32("stamina", 0, s.staminaMax);
    s.willMax = root.int32("willMax", 1, 100000);
    s.will = root.int32("will", 0, s.willMax);
    s.maxPet = root.int32("maxPet", 1, 10000);
    s.battleSlots = root.int32("battleSlots", 1, 6);
    root.forEach("pets", true, [&](const Node& n, size_t) {
        StartingPet pet;
        pet.petTemplateId = n.int32("petTemplateId", 1, kMaxId);
        if (!data.pet(pet.petTemplateId))
            n.fail("petTemplateId", "no pet template " + std::to_string(pet.petTemplateId));
        pet.level = n.int32("level", 1, 200, 1);
        s.pets.push_back(pet);
    });
    s.choosePetFrom = root.ints("choosePetFrom", 1, kMaxId);
    for (int32_t id : s.choosePetFrom) {
        if (!data.pet(id))
            root.fail("choosePetFrom", "no pet template " + std::to_string(id));
    }
    if (s.pets.empty() && s.choosePetFrom.empty())
        root.fail("pets", "a new character needs at least one pet");
    // A choice adds one pet, however many are offered. Two fixed pets and a choice among three
    // make 3, so maxPet has to be 3 or more.
    if (static_cast<int32_t>(s.pets.size() + (s.choosePetFrom.empty() ? 0 : 1)) > s.maxPet)
        root.fail("maxPet", "is below the number of starting pets");
    root.forEach("items", true, [&](const Node& n, size_t) {
        StartingItem item;
        item.templateId = n.int32("templateId", 1, kMaxId);
        const Item* t = data.item(item.templateId);
        if (!t)
            n.fail("templateId", "no item template " + std::to_string(item.templateId));
        item.quantity = n.int32("quantity", 1, 999999);
        if (item.quantity > t->maxStack)
            n.fail("quantity", "is above the item's stack limit");
        s.items.push_back(item);
    });
    s.equipment = root.ints("equipment", 1, kMaxId);
    // Equipment and treasures have slot numbers that do not overlap, so one set covers both.
    std::set<int32_t> slots;
    for (int32_t id : s.equipment) {
        const Item* t = data.item(id);
        if (!t || (t->itemType != 1 && t->itemType != 6))
            root.fail("equipment", "no equipment or treasure template " + std::to_string(id));
        if (!slots.insert(t->equipSlot).second)
            root.fail("equipment", "two pieces for slot " + std::to_string(t->equipSlot));
    }
    const Node bags = root.object("bagSlots");
    // These seven names are the bags that bagForItemType() can return, and each needs its own
    // size. A new bag has to be added in both places.
    for (const char* bag : {"props", "equipment", "treasure", "petfragment", "fragment", "treasurefragment", "gem"})
        s.bagSlots[bag] = bags.int32(bag, 1, 10000);
}

// Reads the rules of a fight, the effects of single skills and the trial tower into data.battle.
// It looks up skills and pets, and the tower's rewards may name items, so it runs after those
// loaders.
void loadBattle(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "battle.json");
    Node root(f.name, "", f.doc);
    BattleRules& b = data.battle;
    b.maxRounds = root.int32("maxRounds", 1, 100);
    b.critPermille = root.int32("critPermille", 0, 1000);
    b.critDamagePercent = root.int32("critDamagePercent", 100, 1000);
    b.dodgeBasePermille = root.int32("dodgeBasePermille", 0, 1000);
    b.dodgePerSpeedPermille = root.int32("dodgePerSpeedPermille", 0, 100);
    b.dodgeMaxPermille = root.int32("dodgeMaxPermille", 0, 1000);
    b.energyPerAction = root.int32("energyPerAction", 1, 100);
    b.energyWhenHit = root.int32("energyWhenHit", 0, 100);
    b.normalSkillPermille = root.int32("normalSkillPermille", 0, 1000);
    b.specialDamagePerStarPercent = root.int32("specialDamagePerStarPercent", 0, 100);
    b.autoSpecialStars = root.int32("autoSpecialStars", 0, 5);
    b.supportSkillId = root.int32("supportSkillId", 1, kMaxId);
    // The support skill is named by id, must exist and must be of category 4. Its name is copied
    // into the rules, so it can be read there without another lookup.
    const Skill* support = data.skill(b.supportSkillId);
    if (!support || support->categoryId != 4)
        root.fail("supportSkillId", "no support skill (category 4) " + std::to_string(b.supportSkillId));
    b.supportSkillName = support->name;
    b.supportTriggerHpPercent = root.int32("supportTriggerHpPercent", 1, 99);
    b.supportHealPercent = root.int32("supportHealPercent", 1, 100);
    b.pollsUntilCompleted = root.int32("pollsUntilCompleted", 0, 10);
    root.forEach("skillEffects", true, [&](const Node& n, size_t) {
        BattleSkillEffect e;
        e.skillId = n.int32("skillId", 1, kMaxId);
        if (!data.skill(e.skillId))
            n.fail("skillId", "no skill " + std::to_string(e.skillId));
        e.hits = n.int32("hits", 1, 8, 1);
        e.shieldPercent = n.int32("shieldPercent", 0, 90, 0);
        e.shieldTurns = n.int32("shieldTurns", 0, 20, 0);
        // The same both-or-neither test as for a pet's fragment: a shield of 30 percent for 0
        // turns, or of 0 percent for 3 turns, is refused.
        if ((e.shieldPercent > 0) != (e.shieldTurns > 0))
            n.fail("shieldTurns", "a shield needs both a share and a number of turns");
        e.reflectPercent = n.int32("reflectPercent", 0, 100, 0);
        e.dodgePermille = n.int32("dodgePermille", 0, 500, 0);
        e.physicalDefensePercent = n.int32("physicalDefensePercent", 0, 200, 0);
        e.magicDefensePercent = n.int32("magicDefensePercent", 0, 200, 0);
        e.speedPercent = n.int32("speedPercent", 0, 200, 0);
        if (!b.skillEffects.emplace(e.skillId, e).second)
            n.fail("skillId", "listed twice");
    });
    const Node tower = root.object("trialTower");
    TrialTowerRules& t = b.trialTower;
    t.maxFloor = tower.int32("maxFloor", 1, 1000);
    t.mobPets = tower.ints("mobPets", 1, kMaxId, true);
    if (t.mobPets.empty())
        tower.fail("mobPets", "must name at least one pet");
    for (int32_t id : t.mobPets) {
        if (!data.pet(id))
            tower.fail("mobPets", "no pet template " + std::to_string(id));
    }
    t.mobLevelPerFloor = tower.int32("mobLevelPerFloor", 0, 10);
    t.floorsPerExtraMob = tower.int32("floorsPerExtraMob", 1, 1000);
    t.maxMobs = tower.int32("maxMobs", 1, 6);
    t.floorRewards = readRewards(tower, "floorRewards", data, true);
    t.mysteryEveryFloors = tower.int32("mysteryEveryFloors", 1, 1000);
    t.mysteryMobLevelBonus = tower.int32("mysteryMobLevelBonus", 0, 100);
    t.mysteryLifetimeSeconds = tower.int32("mysteryLifetimeSeconds", 60, 30 * 86400);
    t.mysteryRewards = readRewards(tower, "mysteryRewards", data, true);
    tower.forEach("milestones", true, [&](const Node& n, size_t) {
        TrialTowerMilestone m;
        // maxFloor is read earlier, as it bounds the floors here. The comparison with the last
        // stored milestone keeps the list strictly rising, without duplicates.
        m.floor = n.int32("floor", 1, t.maxFloor);
        if (!t.milestones.empty() && m.floor <= t.milestones.back().floor)
            n.fail("floor", "milestones go by rising floor");
        m.rewards = readRewards(n, "rewards", data, true);
        t.milestones.push_back(std::move(m));
    });
}

void loadArena(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "arena.json");
    Node root(f.name, "", f.doc);
    ArenaRules& a = data.arena;
    a.levelRequired = root.int32("levelRequired", 1, 200);
    a.honorPerPeriod = root.int32("honorPerPeriod", 1, 100000);
    a.periodSeconds = root.int32("periodSeconds", 1, 86400);
    a.honorCap = root.int32("honorCap", 1, 100000000);
    a.opponentsOffered = root.int32("opponentsOffered", 1, 8);
    a.reportsKept = root.int32("reportsKept", 1, 30);
    a.chestsPerDay = root.int32("chestsPerDay", 0, 3);
    std::set<std::string> names;
    root.forEach("bots", true, [&](const Node& n, size_t i) {
        ArenaBot bot;
        // Ids come from the position: the first bot is -1, the second -2. Inserting a bot in the
        // middle of the file therefore renumbers those after it. The cast to a signed type has to
        // come before the minus, since size_t has no negative values.
        bot.id = -static_cast<int64_t>(i) - 1;
        bot.name = n.text("name");
        if (!names.insert(bot.name).second)
            n.fail("name", "two bots named \"" + bot.name + "\"");
        bot.gender = n.text("gender");
        if (bot.gender != "male" && bot.gender != "female")
            n.fail("gender", "must be \"male\" or \"female\"");
        bot.level = n.int32("level", 1, 200);
        bot.pets = readTeam(n, data);
        if (bot.pets.empty() || bot.pets.size() > 6)
            n.fail("pets", "a bot fields 1 to 6 pets");
        a.bots.push_back(std::move(bot));
    });
    if (a.bots.size() < 3 || a.bots.size() > 20)
        root.fail("bots", "the arena needs 3 to 20 bots (ids -1 to -20)");
    root.forEach("chests", true, [&](const Node& n, size_t i) {
        // Entry i must be rank i + 1, so chestRewards[0] is the chest for rank 1.
        if (n.int32("rank", 1, 3) != static_cast<int32_t>(i) + 1)
            n.fail("rank", "chests are listed for ranks 1, 2 and 3 in order");
        a.chestRewards.push_back(readRewards(n, "rewards", data, true));
    });
    if (a.chestRewards.size() != 3)
        root.fail("chests", "one chest per podium rank");
    // The win and loss lists must be present but may be empty, while the choice list needs three
    // entries or more.
    a.winRewards = readRewards(root, "winRewards", data, true);
    a.lossRewards = readRewards(root, "lossRewards", data, true);
    a.choiceRewards = readRewards(root, "choiceRewards", data, true);
    if (a.choiceRewards.size() < 3)
        root.fail("choiceRewards", "at least three cards");
}

// Reads amounts and limits, the banks, the packages and the VIP ladder. It names no pets or items,
// so it does not depend on what another file defines.
void loadWallet(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "wallet.json");
    Node root(f.name, "", f.doc);
    WalletRules& w = data.wallet;
    w.vndUnit = root.integer("vndUnit", 1, 1000000000);
    w.diamondUnit = root.integer("diamondUnit", 1, 1000000);
    w.minAmount = root.integer("minAmount", 0, 1000000000);
    w.maxAmount = root.integer("maxAmount", w.minAmount, 1000000000);
    w.enabled = root.flag("enabled", true);
    for (int32_t amount : root.ints("orderAmounts", 1, 1000000000, true))
        w.orderAmounts.push_back(amount);
    w.orderSeconds = root.int32("orderSeconds", 1, 86400);
    w.bonusPercent = root.int32("bonusPercent", 0, 1000);
    w.qrBaseUrl = root.text("qrBaseUrl");
    root.forEach("banks", true, [&](const Node& n, size_t) {
        WalletBank bank;
        bank.key = n.text("key");
        bank.name = n.text("name");
        bank.receiver = n.text("receiver");
        bank.holder = n.text("holder");
        bank.available = n.flag("available", true);
        w.banks.push_back(bank);
    });
    if (w.banks.empty())
        root.fail("banks", "at least one bank");
    std::set<int32_t> ids;
    root.forEach("packages", true, [&](const Node& n, size_t) {
        WalletPackage package;
        package.id = n.int32("id", 1, kMaxId);
        if (!ids.insert(package.id).second)
            n.fail("id", "listed twice");
        package.amountVnd = n.integer("amountVnd", 1, 1000000000);
        package.diamonds = n.integer("diamonds", 1, 100000000);
        w.packages.push_back(package);
    });
    if (w.packages.size() > 50)
        root.fail("packages", "at most 50");
    // Thresholds may be equal but not fall: 100, 100, 500 passes and 100, 50 does not. The list
    // may be absent or empty. The upper limit of 2000000000 still fits the int32_t that ints()
    // returns.
    for (int32_t threshold : root.ints("vipLadder", 0, 2000000000)) {
        if (!w.vipLadder.empty() && threshold < w.vipLadder.back())
            root.fail("vipLadder", "a level below the one before it");
        w.vipLadder.push_back(threshold);
    }
}

void loadFriends(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "social.json");
    Node root(f.name, "", f.doc);
    FriendsRules& r = data.friends;
    r.maxFriends = root.int32("maxFriends", 1, 100);
    r.maxRequests = root.int32("maxRequests", 1, 100);
    r.maxBlocked = root.int32("maxBlocked", 1, 200);
    r.searchResults = root.int32("searchResults", 1, 20);
    r.reportsKept = root.int32("reportsKept", 1, 100);
    root.forEach("gifts", true, [&](const Node& n, size_t) {
        FriendGift gift;
        gift.templateId = n.int32("templateId", 1, kMaxId);
        const Item* item = data.item(gift.templateId);
        if (!item)
            n.fail("templateId", "no item template " + std::to_string(gift.templateId));
        gift.kind = n.text("kind");
        if (gift.kind != "flower" && gift.kind != "will")
            n.fail("kind", "must be \"flower\" or \"will\"");
        // A "will" gift is tied to the item's own use, so the item must restore will, while a
        // "flower" can be any known item. item->use is tested before its kind, since an item may
        // have none.
        if (gift.kind == "will" && (!item->use || item->use->kind != "will"))
            n.fail("templateId", "a will gift must be an item that restores will");
        gift.maxQuantity = n.int32("maxQuantity", 1, 999);
        r.gifts.push_back(gift);
    });
}

void loadChat(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "chat.json");
    Node root(f.name, "", f.doc);
    ChatRules& r = data.chat;
    r.sendIntervalSeconds = root.int32("sendIntervalSeconds", 0, 3600);
    r.warningsBeforeMute = root.int32("warningsBeforeMute", 0, 100);
    r.muteSeconds = root.int32("muteSeconds", 1, 86400);
    // The words are plain texts, while forEach() accepts objects only, so the array is walked by
    // hand. An empty word is refused, because an empty text is contained in any text.
    const Value* words = root.find("profanity");
    if (!words || !words->IsArray())
        root.fail("profanity", "must be an array of texts");
    for (rapidjson::SizeType i = 0; i < words->Size(); ++i) {
        const Value& w = (*words)[i];
        if (!w.IsString() || w.GetStringLength() == 0)
            root.fail("profanity", "word " + std::to_string(i) + " must be a text that is not empty");
        std::string word(w.GetString(), w.GetStringLength());
        // Matched against lines folded to lower case the same way.
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.profanity.push_back(std::move(word));
    }
}

const std::set<std::string> kQuestActions = {"Treasure",        "Adventure", "AdventureElite", "EquipmentUpgrade",
                                             "StaminaPurchase", "Alchemy",   "TrialTower",     "Arena"};

// Writes a JSON value back to text without extra spaces. The copy lets a quest keep its parameters
// after the parsed document is gone.
std::string compactJson(const Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Reads the quests and, from the same file, the alchemy rules. A "daily" quest may name an action
// and any counter, while a "once" quest has no action and counts only "level" or "pets". A daily
// quest's counter is not checked against a list, so its spelling has to match the name given to
// addQuestProgress().
void loadQuests(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "quests.json");
    Node root(f.name, "", f.doc);
    std::set<std::string> keys;
    root.forEach("quests", true, [&](const Node& n, size_t) {
        QuestTemplate q;
        q.key = n.text("key");
        if (q.key.size() > 64)
            n.fail("key", "must be at most 64 bytes");
        if (!keys.insert(q.key).second)
            n.fail("key", "appears twice");
        q.kind = n.text("kind");
        if (q.kind != "daily" && q.kind != "once")
            n.fail("kind", "must be \"daily\" or \"once\"");
        q.name = n.text("name");
        q.description = n.text("description");
        q.iconId = n.int32("iconId", 1, kMaxId);
        q.action = n.text("action", false);
        if (!q.action.empty() && (q.kind == "once" || !kQuestActions.count(q.action)))
            n.fail("action", "a daily quest's action is one of the lobby's features; a once quest has none");
        // The parameters are kept as text and not interpreted here. Without them the quest gets an
        // empty object, so the stored text is a JSON object in both cases.
        if (n.has("actionParams")) {
            if (!n.find("actionParams")->IsObject())
                n.fail("actionParams", "must be an object");
            q.actionParamsJson = compactJson(*n.find("actionParams"));
        } else {
            q.actionParamsJson = "{}";
        }
        q.counter = n.text("counter");
        if (q.kind == "once" && q.counter != "level" && q.counter != "pets")
            n.fail("counter", "a once quest counts the character's \"level\" or \"pets\"");
        q.target = n.integer("target", 1, 1000000000);
        q.rewards = readRewards(n, "rewards", data, true);
        data.quests.push_back(std::move(q));
    });
    const Node alchemy = root.object("alchemy");
    AlchemyRules& a = data.alchemy;
    a.dailyLimit = alchemy.int32("dailyLimit", 0, 1000);
    a.dailyLimitPerVip = alchemy.int32("dailyLimitPerVip", 0, 100, 0);
    a.diamondCost = alchemy.int32("diamondCost", 1, 1000000);
    a.baseCoin = alchemy.integer("baseCoin", 1, 1000000000);
    a.coinPerLevel = alchemy.integer("coinPerLevel", 0, 10000000, 0);
    int64_t weights = 0;
    alchemy.forEach("multipliers", true, [&](const Node& n, size_t) {
        AlchemyMultiplier m;
        // number() has no form without a fallback, so 0.0, which is below the allowed 1.0, stands
        // for a missing key and is caught by the next test.
        m.multiplier = n.number("multiplier", 1.0, 100.0, 0.0);
        if (m.multiplier < 1.0)
            n.fail("multiplier", "missing");
        m.weight = n.integer("weight", 0, 1000000);
        weights += m.weight;
        a.multipliers.push_back(m);
    });
    // Single weights may be 0, but at least one has to be positive, or there is nothing to draw.
    if (weights <= 0)
        alchemy.fail("multipliers", "need a positive weight");
}

void loadMail(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "mail.json");
    Node root(f.name, "", f.doc);
    MailRules& m = data.mail;
    m.maxMail = root.int32("maxMail", 1, 1000);
    m.expiryDays = root.int32("expiryDays", 1, 365);
    m.sender = root.text("sender");
    const Node welcome = root.object("welcome");
    m.welcomeSubject = welcome.text("subject");
    m.welcomeContent = welcome.text("content", false);
    m.welcomeRewards = readRewards(welcome, "rewards", data);
    std::set<std::string> codes;
    root.forEach("giftCodes", true, [&](const Node& n, size_t) {
        GiftCode code;
        code.code = n.text("code");
        if (code.code.size() > 64)
            n.fail("code", "must be at most 64 bytes");
        for (char c : code.code) {
            // MailRules::giftCode() compares exactly, so a code written in lower case here would
            // not match the same code in upper case. Only the letters a to z are tested.
            if (c >= 'a' && c <= 'z')
                n.fail("code", "is matched in upper case: write it so");
            // The cast keeps bytes above 127, as in UTF-8 letters, from counting as negative and
            // being refused as control characters.
            if (static_cast<unsigned char>(c) <= ' ')
                n.fail("code", "holds no spaces or control characters");
        }
        if (!codes.insert(code.code).second)
            n.fail("code", "appears twice");
        code.enabled = n.flag("enabled", true);
        code.startDate = n.text("startDate");
        code.endDate = n.text("endDate");
        if (!isDate(code.startDate))
            n.fail("startDate", "must be a YYYY-MM-DD date");
        // isDate() comes first, so the comparison runs only on two well-formed dates; startDate
        // has passed its own check above. A code valid for a single day has equal dates.
        if (!isDate(code.endDate) || code.endDate < code.startDate)
            n.fail("endDate", "must be a YYYY-MM-DD date from startDate on");
        code.subject = n.text("subject");
        code.content = n.text("content", false);
        // An empty list is kept: redeeming such a code is refused as a misconfigured gift.
        code.rewards = readRewards(n, "rewards", data, true);
        m.giftCodes.push_back(std::move(code));
    });
}

std::vector<ItemCost> readCosts(const Node& node, const char* key, const GameData& data)
{
    std::vector<ItemCost> out;
    node.forEach(key, false, [&](const Node& n, size_t) {
        ItemCost cost;
        cost.templateId = n.int32("templateId", 1, kMaxId);
        if (!data.item(cost.templateId))
            n.fail("templateId", "no item template " + std::to_string(cost.templateId));
        cost.quantity = n.int32("quantity", 1, 100000);
        out.push_back(cost);
    });
    return out;
}

// Only stackable items are accepted, so equipment and treasures, which are loaded as not
// stackable, cannot be materials here. Shared by enchanting and treasure enhancing.
std::vector<MaterialExp> readMaterials(const Node& node, const GameData& data)
{
    std::vector<MaterialExp> out;
    node.forEach("materials", true, [&](const Node& n, size_t) {
        MaterialExp material;
        material.templateId = n.int32("templateId", 1, kMaxId);
        const Item* item = data.item(material.templateId);
        if (!item || !item->stackable)
            n.fail("templateId", "no stackable item template " + std::to_string(material.templateId));
        material.exp = n.integer("exp", 1, 1000000);
        out.push_back(material);
    });
    return out;
}

// A growth path: steps 1, 2, 3, ... in order, each no cheaper in level than the one before.
std::vector<GrowthStep> readSteps(const Node& root, const char* key, const GameData& data)
{
    // Shared by ascension, stars, breakthrough and titles, so the conditions are optional and fall
    // back to the lowest value of their range. A rule for just one of the paths belongs in
    // loadGrowth(), as the one on breakthrough stats does.
    std::vector<GrowthStep> out;
    root.forEach(key, true, [&](const Node& n, size_t i) {
        GrowthStep step;
        step.level = n.int32("level", 1, 1000);
        if (step.level != static_cast<int32_t>(i + 1))
            n.fail("level", "levels run 1, 2, 3, ... in order");
        step.name = n.text("name", false);
        step.minRankId = n.int32("minRankId", 1, 7, 1);
        step.requiredPetLevel = n.int32("requiredPetLevel", 0, 1000, 0);
        step.requiredAscensionLevel = n.int32("requiredAscensionLevel", 0, 1000, 0);
        step.requiredStarLevel = n.int32("requiredStarLevel", 0, 1000, 0);
        step.requiredTitleLevel = n.int32("requiredTitleLevel", 0, 1000, 0);
        step.coins = n.integer("coins", 0, 1000000000000, 0);
        step.items = readCosts(n, "items", data);
        step.duplicatePets = n.int32("duplicatePets", 0, 100, 0);
        step.duplicatePetLevel = n.int32("duplicatePetLevel", 1, 1000, 1);
        step.percent = n.int32("percent", 0, 10000, 0);
        step.stat = n.text("stat", false);
        // The keys the breakthrough dialog names: HP, Cong, VatThu, MaThu, TocDo.
        if (!step.stat.empty() && !std::set<std::string>{"HP", "Cong", "VatThu", "MaThu", "TocDo"}.count(step.stat))
            n.fail("stat", "must be HP, Cong, VatThu, MaThu or TocDo");
        step.statBonus = n.integer("statBonus", 0, 100000000, 0);
        // Equal levels pass, a fall does not: steps asking for pet levels 10, 10, 20 are accepted
        // and 10, 20, 15 are not. Only the pet level is compared, not the other conditions.
        if (!out.empty() && step.requiredPetLevel < out.back().requiredPetLevel)
            n.fail("requiredPetLevel", "is below the level the step before asks");
        out.push_back(step);
    });
    if (out.empty())
        root.fail(key, "needs at least one step");
    return out;
}

StorageRules readStorage(const Node& n)
{
    StorageRules rules;
    rules.slotsPerExpansion = n.int32("slotsPerExpansion", 1, 1000);
    rules.maxSlots = n.int32("maxSlots", 1, 100000);
    rules.diamondStep = n.integer("diamondStep", 0, 1000000);
    rules.priceFromSlots = n.int32("priceFromSlots", 0, 100000);
    return rules;
}

// Reads how pets and items grow, each group of rules from its own object, into data.growth. Pets
// and items must be loaded, as steps, fates and materials refer to them.
void loadGrowth(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "growth.json");
    Node root(f.name, "", f.doc);
    Growth& g = data.growth;
    g.petMaxLevel = root.object("pets").int32("maxLevel", 1, 1000);
    g.ascension = readSteps(root, "ascension", data);
    g.stars = readSteps(root, "stars", data);
    g.breakthrough = readSteps(root, "breakthrough", data);
    g.titles = readSteps(root, "titles", data);
    // readSteps() lets a step go without a stat, since the other paths share it; a breakthrough
    // step must name one. The number in the complaint starts at 1, like the level.
    for (size_t i = 0; i < g.breakthrough.size(); ++i) {
        if (g.breakthrough[i].stat.empty())
            root.fail("breakthrough", "step " + std::to_string(i + 1) + " names no stat");
    }
    std::set<int32_t> fateIds;
    root.forEach("fates", true, [&](const Node& n, size_t) {
        Fate fate;
        fate.fateId = n.int32("fateId", 1, kMaxId);
        if (!fateIds.insert(fate.fateId).second)
            n.fail("fateId", "appears twice");
        fate.petTemplateId = n.int32("petTemplateId", 1, kMaxId);
        if (!data.pet(fate.petTemplateId))
            n.fail("petTemplateId", "no pet template " + std::to_string(fate.petTemplateId));
        fate.name = n.text("name");
        fate.description = n.text("description", false);
        fate.stat = n.text("stat");
        if (!std::set<std::string>{"HP", "Cong", "VatThu", "MaThu", "TocDo"}.count(fate.stat))
            n.fail("stat", "must be HP, Cong, VatThu, MaThu or TocDo");
        fate.valuePercent = n.int32("valuePercent", 1, 1000);
        fate.requiredPetTemplateIds = n.ints("requiredPetTemplateIds", 1, kMaxId, true);
        for (int32_t id : fate.requiredPetTemplateIds) {
            if (!data.pet(id))
                n.fail("requiredPetTemplateIds", "no pet template " + std::to_string(id));
        }
        fate.requiredItemTemplateIds = n.ints("requiredItemTemplateIds", 1, kMaxId);
        for (int32_t id : fate.requiredItemTemplateIds) {
            const Item* item = data.item(id);
            if (!item || item->equipSlot < 1 || item->equipSlot > 6)
                n.fail("requiredItemTemplateIds", "no wearable item template " + std::to_string(id));
        }
        // Each list may be empty, but not both, so a fate asks for at least one pet or item.
        if (fate.requiredPetTemplateIds.empty() && fate.requiredItemTemplateIds.empty())
            n.fail("requiredPetTemplateIds", "a fate needs a pet or an item");
        fate.coinCost = n.integer("coinCost", 0, 1000000000);
        g.fates.push_back(std::move(fate));
    });
    const Node sweep = root.object("ascensionSweep");
    g.sweepVipLevel = sweep.int32("vipLevel", 0, 20);
    g.sweepMaxSteps = sweep.int32("maxSteps", 1, 100);
    g.upgradeCoinsPerLevel = root.object("equipment").integer("upgradeCoinsPerLevel", 0, 100000000);

    const Node enchant = root.object("enchant");
    EnchantRules& e = g.enchant;
    e.maxLevel = enchant.int32("maxLevel", 1, 100);
    e.expPerLevel = enchant.integer("expPerLevel", 1, 100000000);
    e.coinPerExp = enchant.integer("coinPerExp", 0, 1000000);
    e.expPerInstantDiamond = enchant.integer("expPerInstantDiamond", 1, 1000000);
    e.pieceExp = enchant.integer("pieceExp", 0, 100000000);
    e.materials = readMaterials(enchant, data);
    // Bounded by maxLevel, which has to be read before, so no activation level lies beyond what
    // enchanting reaches.
    e.activationLevels = enchant.ints("activationLevels", 1, e.maxLevel);
    e.equipmentLevelPerLevel = enchant.int32("equipmentLevelPerLevel", 0, 100);
    e.statPercentPerLevel = enchant.int32("statPercentPerLevel", 0, 1000);

    const Node sockets = root.object("gemSockets");
    GemSocketRules& s = g.gemSockets;
    // One entry for each socket, so the length of the list is the number of sockets.
    s.requiredLevels = sockets.ints("requiredLevels", 1, 1000, true);
    if (s.requiredLevels.empty() || s.requiredLevels.size() > 6)
        sockets.fail("requiredLevels", "a piece has 1 to 6 sockets");
    s.minRankId = sockets.int32("minRankId", 1, 7);
    s.unsocketDiamonds = sockets.integer("unsocketDiamonds", 0, 100000000);
    sockets.forEach("allowedStats", true, [&](const Node& n, size_t) {
        const int32_t slot = n.int32("equipSlot", 1, 4);
        if (s.allowedStats.count(slot))
            n.fail("equipSlot", "appears twice");
        // The stats use the same numbers 1 to 5 as a gem's stat in loadItems(). A slot that is not
        // listed gets no entry at all.
        s.allowedStats[slot] = n.ints("stats", 1, 5, true);
    });

    const Node enhance = root.object("treasureEnhance");
    TreasureEnhanceRules& te = g.treasureEnhance;
    te.maxLevel = enhance.int32("maxLevel", 1, 1000);
    te.expPerLevel = enhance.integer("expPerLevel", 1, 100000000);
    te.coinPerExp = enhance.integer("coinPerExp", 0, 1000000);
    te.materials = readMaterials(enhance, data);
    te.treasureExp = enhance.integer("treasureExp", 0, 100000000);

    const Node training = root.object("treasureTraining");
    TreasureTrainingRules& tt = g.treasureTraining;
    tt.maxLevel = training.int32("maxLevel", 1, 100);
    tt.expPerLevel = training.integer("expPerLevel", 1, 100000000);
    tt.materialTemplateId = training.int32("materialTemplateId", 1, kMaxId);
    if (!data.item(tt.materialTemplateId))
        training.fail("materialTemplateId", "no item template " + std::to_string(tt.materialTemplateId));
    tt.materialPerAttempt = training.int32("materialPerAttempt", 1, 1000);
    tt.coinPerAttempt = training.integer("coinPerAttempt", 0, 100000000);
    tt.expPerAttempt = training.integer("expPerAttempt", 1, 100000000);
    tt.maxAttempts = training.int32("maxAttempts", 1, 1000);
    tt.copyFromLevel = training.int32("copyFromLevel", 1, 1000);
    tt.statPercentPerLevel = training.int32("statPercentPerLevel", 0, 1000);

    const Node reset = root.object("reset");
    // A fixed list of kinds, each required and priced at 1 diamond or more. A new kind has to be
    // added here before its price is read.
    for (const char* kind : {"pet", "equipment", "treasure"})
        g.resetDiamonds[kind] = reset.integer(kind, 1, 100000000);

    root.forEach("resourcePurchases", true, [&](const Node& n, size_t) {
        ResourcePurchase purchase;
        purchase.resource = n.text("resource");
        if (purchase.resource != "Stamina" && purchase.resource != "Will")
            n.fail("resource", "must be \"Stamina\" or \"Will\"");
        purchase.diamondCost = n.integer("diamondCost", 1, 100000000);
        purchase.amount = n.int32("amount", 1, 100000);
        purchase.dailyLimit = n.int32("dailyLimit", 1, 1000);
        if (!g.resourcePurchases.emplace(purchase.resource, purchase).second)
            n.fail("resource", "appears twice");
    });
    // Names are limited to the two and duplicates are refused, so a count of 2 means that both are
    // priced.
    if (g.resourcePurchases.size() != 2)
        root.fail("resourcePurchases", "must price both Stamina and Will");
    const Node storage = root.object("storage");
    g.petStorage = readStorage(storage.object("pet"));
    g.bagStorage = readStorage(storage.object("bags"));
}

} // namespace

// Sums the stages' own maxima on each call, so the result is right only when the stages are
// complete; loadAdventure() calls it after reading them.
int32_t AdventureMap::starMax() const
{
    int32_t total = 0;
    for (const Stage& stage : stages)
        total += stage.starMax;
    return total;
}

// Null when the id is unknown, which the loaders use as their test for a valid reference. The
// pointer refers to the stored template, so it must not outlive this GameData. item(), skill(),
// shop() and map() work the same way.
const PetTemplate* GameData::pet(int32_t id) const
{
    auto it = pets.find(id);
    return it == pets.end() ? nullptr : &it->second;
}

const Item* GameData::item(int32_t id) const
{
    auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

const Skill* GameData::skill(int32_t id) const
{
    auto it = skills.find(id);
    return it == skills.end() ? nullptr : &it->second;
}

const Shop* GameData::shop(const std::string& code) const
{
    auto it = shops.find(code);
    return it == shops.end() ? nullptr : &it->second;
}

const AdventureMap* GameData::map(int32_t mapId) const
{
    auto it = maps.find(mapId);
    return it == maps.end() ? nullptr : &it->second;
}

// Walks through the maps and their stages one by one. Stage ids are unique over all maps, so the
// first match is the only one. `owner` may be null; it is written only on a match, so after a null
// result the caller's pointer still has its old value.
const Stage* GameData::stage(int32_t stageId, const AdventureMap** owner) const
{
    for (const auto& [id, m] : maps) {
        for (const Stage& s : m.stages) {
            if (s.stageId == stageId) {
                if (owner)
                    *owner = &m;
                return &s;
            }
        }
    }
    return nullptr;
}

// Compares byte for byte. The loader accepts no letters a to z, so the caller has to pass the code
// in upper case. Disabled and expired codes are found too, since enabled and the dates are not
// looked at here.
const GiftCode* MailRules::giftCode(const std::string& code) const
{
    for (const GiftCode& candidate : giftCodes) {
        if (candidate.code == code)
            return &candidate;
    }
    return nullptr;
}

// Collects pointers into `fates`, in file order, and gives an empty vector for a pet without any.
// The pointers hold only as long as that list is not changed.
std::vector<const Fate*> Growth::fatesOf(int32_t petTemplateId) const
{
    std::vector<const Fate*> out;
    for (const Fate& f : fates) {
        if (f.petTemplateId == petTemplateId)
            out.push_back(&f);
    }
    return out;
}

const Fate* Growth::fate(int32_t fateId) const
{
    for (const Fate& f : fates) {
        if (f.fateId == fateId)
            return &f;
    }
    return nullptr;
}

// An unknown rank gives an empty text, not a failure.
std::string GameData::rankLetter(int32_t rankId) const
{
    auto it = ranks.find(rankId);
    return it == ranks.end() ? std::string() : it->second.rank;
}

// Types 2 and 3, the two that loadItems() allows for props, fall to the default, as does any
// number not listed. The names have to match the bag names in loadStart().
std::string bagForItemType(int32_t itemType)
{
    switch (itemType) {
    case 1: return "equipment";
    case 6: return "treasure";
    case 7: return "petfragment";
    case 8: return "fragment";
    case 9: return "treasurefragment";
    case 10: return "gem";
    default: return "props";
    }
}

// Returns the path of content/gamedata, or an empty string when none is found. The environment
// variable wins and is taken as given, without a test that the folder exists. Otherwise the search
// climbs from the working directory to the root, and then from the folder of the program, so the
// data is also found from a subfolder of the project.
std::string findGameDataFolder()
{
    namespace fs = std::filesystem;
    if (const char* given = std::getenv("QARN_GAMEDATA"); given && *given)
        return given;
    std::error_code ec;
    // With an error code, current_path() returns an empty path instead of throwing, and the loop
    // below then skips it.
    std::vector<fs::path> starts = {fs::current_path(ec)};
    // On Linux this link leads to the running program. If it cannot be read, only the working
    // directory is searched.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        starts.push_back(program.parent_path());
    for (fs::path dir : starts) {
        for (; !dir.empty(); dir = dir.parent_path()) {
            const fs::path candidate = dir / "content" / "gamedata";
            // start.json marks the right folder: a directory of that name without the file is
            // passed over and the climb goes on.
            if (fs::exists(candidate / "start.json", ec))
                return candidate.string();
            // The parent of the root is the root itself, so without this stop the loop would not
            // end.
            if (dir == dir.root_path())
                break;
        }
    }
    return {};
}

// Links each rank to its duck card and its prices, so ranks and items must be loaded. A rank may
// be left out of the list but may not appear twice, and the list cannot be empty.
void loadDuckIncubator(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "duckincubator.json");
    Node root(f.name, "", f.doc);
    DuckIncubatorRules& d = data.duckIncubator;
    d.fuseMaterialQuantity = root.int32("fuseMaterialQuantity", 1, 100);
    root.forEach("ranks", true, [&](const Node& n, size_t) {
        DuckRank r;
        r.rankId = n.int32("rankId", 1, 7);
        if (!data.ranks.count(r.rankId))
            n.fail("rankId", "no rank " + std::to_string(r.rankId));
        r.cardTemplateId = n.int32("cardTemplateId", 1, kMaxId);
        const Item* card = data.item(r.cardTemplateId);
        if (!card || card->itemType != 3)
            n.fail("cardTemplateId", "no duck card (props item of type 3) " + std::to_string(r.cardTemplateId));
        r.hatchCoinCost = n.integer("hatchCoinCost", 0, 1000000000);
        r.fuseCoinCost = n.integer("fuseCoinCost", 0, 1000000000);
        if (!d.ranks.emplace(r.rankId, r).second)
            n.fail("rankId", "rank " + std::to_string(r.rankId) + " listed twice");
    });
    if (d.ranks.empty())
        root.fail("ranks", "at least one rank");
}

// Reads the guardian's stages, the cost of a step, its stats and the personality rules. There are
// five stages, and both stageStarts and levelCaps must have one entry for each.
void loadGuardian(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "guardian.json");
    Node root(f.name, "", f.doc);
    GuardianRules& g = data.guardian;
    g.templateId = root.int32("templateId", 1, kMaxId);
    g.stageStarts = root.ints("stageStarts", 1, 170, true);
    // The size is tested first, so stageStarts[0] is read only when there are five entries.
    if (g.stageStarts.size() != 5 || g.stageStarts[0] != 1 ||
        !std::is_sorted(g.stageStarts.begin(), g.stageStarts.end()))
        root.fail("stageStarts", "five rising maturities, the first 1");
    g.stepCoinBase = root.integer("stepCoinBase", 0, 1000000000);
    g.stepCoinPerLevel = root.integer("stepCoinPerLevel", 0, 1000000000);
    g.stepItemTemplateId = root.int32("stepItemTemplateId", 1, kMaxId);
    if (!data.item(g.stepItemTemplateId))
        root.fail("stepItemTemplateId", "no item " + std::to_string(g.stepItemTemplateId));
    g.stepItemQuantity = root.integer("stepItemQuantity", 0, 1000000);
    g.stepStarsPerLevel = root.integer("stepStarsPerLevel", 0, 1000);
    g.stepItemFromMaturity = root.int32("stepItemFromMaturity", 1, 170);
    g.statsAtStart = root.stats("statsAtStart", true);
    g.statsPerLevel = root.stats("statsPerLevel", true);
    const Node p = root.object("personality");
    g.personalityCaps = p.ints("levelCaps", 0, 25, true);
    if (g.personalityCaps.size() != 5 || !std::is_sorted(g.personalityCaps.begin(), g.personalityCaps.end()))
        p.fail("levelCaps", "five rising caps, one per stage");
    g.personalitySuccessRate = p.int32("successRate", 0, 100);
    g.personalityFailBonus = p.int32("failBonus", 0, 100);
    g.addPointsMin = p.int32("addPointsMin", 1, 1000000);
    // The minimum is the lower bound here, so the range cannot be reversed; equal values are
    // allowed.
    g.addPointsMax = p.int32("addPointsMax", g.addPointsMin, 1000000);
    g.pointsPerLevel = p.integer("pointsPerLevel", 1, 1000000000);
    g.bonusPerLevel = p.integer("bonusPerLevel", 0, 1000000);
    g.addCoin = p.integer("addCoin", 0, 1000000000);
    g.addStarStones = p.integer("addStarStones", 0, 1000000);
    g.addHeartGems = p.integer("addHeartGems", 0, 1000000);
    g.breakCoin = p.integer("breakCoin", 0, 1000000000);
    g.breakStarStones = p.integer("breakStarStones", 0, 1000000);
    g.breakHeartGems = p.integer("breakHeartGems", 0, 1000000);
    g.starStoneTemplateId = p.int32("starStoneTemplateId", 1, kMaxId);
    g.heartGemTemplateId = p.int32("heartGemTemplateId", 1, kMaxId);
    // Pairs each id with its key, so one loop can check both and still name the right one in the
    // complaint.
    for (const auto& [key, id] : {std::pair{"starStoneTemplateId", g.starStoneTemplateId},
                                  std::pair{"heartGemTemplateId", g.heartGemTemplateId}}) {
        if (!data.item(id))
            p.fail(key, "no item " + std::to_string(id));
    }
}

// Reads costs, closing hours and gains, then the opponents that the game supplies itself. Pets and
// items must be loaded for the teams and the rewards.
void loadRobbery(const std::string& folder, GameData& data)
{
    File f = readFile(folder, "robbery.json");
    Node root(f.name, "", f.doc);
    RobberyRules& r = data.robbery;
    r.willCost = root.int32("willCost", 1, 1000);
    r.offerSeconds = root.int32("offerSeconds", 1, 86400);
    r.closedFromHour = root.int32("closedFromHour", 0, 23);
    // Not below closedFromHour, so the closed hours lie within one day: 0 to 8 is accepted, 22 to
    // 6 is not.
    r.closedToHour = root.int32("closedToHour", r.closedFromHour, 24);
    r.tenTimesVipLevel = root.int32("tenTimesVipLevel", 0, 20);
    r.playerFragmentPermille = root.int32("playerFragmentPermille", 0, 1000);
    r.winExperience = root.integer("winExperience", 0, 1000000000);
    r.winCoins = root.integer("winCoins", 0, 1000000000);
    r.lossExperience = root.integer("lossExperience", 0, 1000000000);
    r.lossCoins = root.integer("lossCoins", 0, 1000000000);
    std::set<std::string> names;
    root.forEach("npcs", true, [&](const Node& n, size_t i) {
        RobberyNpc npc;
        // Ids follow the position, 9000000001 for the first and 9000000002 for the second, so
        // moving an entry changes its id. The numbers are too large for 32 bits.
        npc.id = 9000000001 + static_cast<int64_t>(i);
        npc.name = n.text("name");
        if (!names.insert(npc.name).second)
            n.fail("name", "two opponents named \"" + npc.name + "\"");
        npc.level = n.int32("level", 1, 200);
        npc.fragmentPermille = n.int32("fragmentPermille", 0, 1000);
        npc.pets = readTeam(n, data);
        if (npc.pets.empty() || npc.pets.size() > 5)
            n.fail("pets", "an opponent fields 1 to 5 pets");
        r.npcs.push_back(std::move(npc));
    });
    if (r.npcs.size() < 5 || r.npcs.size() > 100)
        root.fail("npcs", "robbery needs 5 to 100 opponents of its own");
    r.choiceRewards = readRewards(root, "choiceRewards", data, true);
    if (r.choiceRewards.size() < 3)
        root.fail("choiceRewards", "at least three cards");
}

// Returns the data only when all files have passed: a DataError from a loader leaves this
// function, and the half-filled GameData is dropped with it.
GameData loadGameData(const std::string& folder)
{
    GameData data;
    // Order matters: each file may name what the files before it define.
    loadRanks(folder, data);
    loadElements(folder, data);
    loadSkills(folder, data);
    loadPets(folder, data);
    loadEquipment(folder, data);
    // Fragments name pets, equipment and treasures, so items follow all three. The loaders after
    // this one may read rewards, which need both pets and items.
    loadItems(folder, data);
    loadAdventure(folder, data);
    loadShops(folder, data);
    loadForge(folder, data);
    loadBallMachines(folder, data);
    loadEvents(folder, data);
    loadStart(folder, data);
    loadBattle(folder, data);
    loadArena(folder, data);
    loadWallet(folder, data);
    loadFriends(folder, data);
    loadChat(folder, data);
    loadQuests(folder, data);
    loadMail(folder, data);
    loadGrowth(folder, data);
    loadDuckIncubator(folder, data);
    loadGuardian(folder, data);
    loadRobbery(folder, data);
    return data;
}

} // namespace qarn::gamedata
