// The treasure hunt: the fragments of each charm and wing the character holds, and the
// composition of a treasure from one of each of its fragments, stated as the client last saw them.
#include "game/Character.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qarn::server {
namespace {

constexpr int32_t kTreasureFragmentType = 9;
constexpr int32_t kMaxSlots = 60;

// The fragments of every treasure, in fragment order.
std::map<int32_t, std::vector<const gamedata::Item*>> fragmentSets(const gamedata::GameData& data)
{
    std::map<int32_t, std::vector<const gamedata::Item*>> sets;
    for (const auto& [id, item] : data.items) {
        if (item.itemType == kTreasureFragmentType)
            sets[item.composesInto].push_back(&item);
    }
    return sets;
}

int64_t held(db::Transaction& tx, int64_t characterId, int32_t templateId)
{
    return tx
        .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                 characterId, templateId)
        .value_or(0);
}

void writeHuntState(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    out.SetObject();
    out.AddMember("maxSlots", kMaxSlots, a);
    out.AddMember("immuneRemainingSeconds", 0, a);
    out.AddMember("immunityItemQuantity", held(c.tx, c.characterId, 1009), a);
    JsonValue artifacts(rapidjson::kArrayType);
    for (const auto& [treasureId, fragments] : fragmentSets(c.data)) {
        const gamedata::Item* treasure = c.data.item(treasureId);
        if (treasure == nullptr || fragments.size() < 3 || fragments.size() > 6)
            continue;
        JsonValue artifact(rapidjson::kObjectType);
        artifact.AddMember("templateId", treasureId, a);
        artifact.AddMember("equipSlot", treasure->equipSlot, a);
        artifact.AddMember("name", JsonValue(treasure->name.c_str(), a), a);
        artifact.AddMember("rankId", treasure->rankId, a);
        artifact.AddMember("rank", JsonValue(c.data.rankLetter(treasure->rankId).c_str(), a), a);
        JsonValue list(rapidjson::kArrayType);
        for (const gamedata::Item* fragment : fragments) {
            JsonValue f(rapidjson::kObjectType);
            f.AddMember("templateId", fragment->templateId, a);
            f.AddMember("quantity",
                        static_cast<int32_t>(std::min<int64_t>(999, held(c.tx, c.characterId, fragment->templateId))),
                        a);
            f.AddMember("name", JsonValue(fragment->name.c_str(), a), a);
            list.PushBack(f, a);
        }
        artifact.AddMember("fragments", list, a);
        artifacts.PushBack(artifact, a);
    }
    out.AddMember("artifacts", artifacts, a);
}

void addState(Call& call, Answer& answer)
{
    ProfileContext context{call.tx(), call.data(), call.characterId(), call.nowMs()};
    JsonValue state;
    writeHuntState(context, state, answer.reply.GetAllocator());
    answer.reply.AddMember("state", state, answer.reply.GetAllocator());
}

void state(Call& call, Answer& answer) { addState(call, answer); }

void compose(Call& call, Answer& answer)
{
    const int32_t treasureId = call.int32("treasureTemplateId");
    const auto sets = fragmentSets(call.data());
    const auto set = sets.find(treasureId);
    if (set == sets.end() || call.data().item(treasureId) == nullptr)
        throw Refusal(404, "TREASURE_FRAGMENT_COMPOSE_UNSUPPORTED");
    // The client states the fragments as it saw them; a change since then is refused.
    const JsonValue* expected = call.member("expectedFragments");
    if (expected == nullptr || !expected->IsArray())
        throw Refusal(400, "INVALID_PAYLOAD");
    std::map<int32_t, int64_t> seen;
    for (const auto& entry : expected->GetArray()) {
        if (!entry.IsObject() || !entry.HasMember("templateId") || !entry["templateId"].IsInt() ||
            !entry.HasMember("quantity") || !entry["quantity"].IsInt())
            throw Refusal(400, "INVALID_PAYLOAD");
        seen[entry["templateId"].GetInt()] = entry["quantity"].GetInt();
    }
    for (const gamedata::Item* fragment : set->second) {
        const int64_t have = held(call.tx(), call.characterId(), fragment->templateId);
        const auto it = seen.find(fragment->templateId);
        if (it == seen.end() || it->second != std::min<int64_t>(999, have))
            throw Refusal(409, "TREASURE_FRAGMENT_STATE_CHANGED");
        if (have < fragment->composeQuantity)
            throw Refusal(409, "INSUFFICIENT_TREASURE_FRAGMENTS");
    }
    for (const gamedata::Item* fragment : set->second)
        call.character().removeItem(fragment->templateId, fragment->composeQuantity);
    call.character().addItem(treasureId, 1);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    answer.reply.AddMember("treasureTemplateId", treasureId, answer.reply.GetAllocator());
    addState(call, answer);
    call.addCharacter(answer.reply);
}

} // namespace

void registerTreasureHuntArea(Registry& registry)
{
    registry.profileSection("treasureHuntState", writeHuntState);
    registry.address({"treasure-hunt.state", Access::Character, Mode::Read, state});
    registry.address({"treasure-fragment.compose", Access::Character, Mode::Write, compose});
}

} // namespace qarn::server
