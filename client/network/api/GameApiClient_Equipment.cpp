// Every change to a piece of equipment or a treasure goes to "pet.equipment.equip"; its "mode" says
// what the server does, and each operation sends only the keys of its modes, in one fixed order.
#include "network/GameApiClient.h"

#include <utility>

#include "network/PayloadBuilder.h"
#include "network/api/ProfileMutation.h"

namespace qarn::network {
namespace {

constexpr const char* kEquipAddress = "pet.equipment.equip";

// "accountId" and "accessToken", then the head every mode shares.
void writeHead(PayloadBuilder& payload, int64_t accountId, const std::string& accessToken, int64_t petId, int32_t slot,
               int32_t templateId, int64_t itemId, int32_t expectedPetId, const std::string& mode)
{
    // Writes only the shared start of the payload. The caller adds the keys of its mode after it
    // and then finishes the builder.
    payload.integer("accountId", accountId)
        .text("accessToken", accessToken)
        .integer("petId", petId)
        .integer("slot", slot)
        .integer("templateId", templateId)
        .integer("itemId", itemId)
        .integer("expectedPetId", expectedPetId)
        .text("mode", mode);
}

// Writes the stacks or pieces that are used up as an array of objects. Sales use it as well, so
// "materials" also carries the items being sold.
void writeMaterials(PayloadBuilder& payload, const std::vector<EquipmentEnchantMaterial>& materials)
{
    payload.objects("materials", materials, [](PayloadBuilder& out, const EquipmentEnchantMaterial& material) {
        out.text("bagType", material.bagType)
            .integer("itemId", material.itemId)
            .integer("templateId", material.templateId)
            .integer("quantity", material.quantity);
    });
}

} // namespace

// The only operation here that passes on a pet id and a slot; the others send 0 for both and name
// the piece by template and item id. The mode comes from the caller, so one method serves several
// changes.
void GameApiClient::equipPet(int64_t accountId, int64_t petId, int32_t slot, int32_t templateId, int64_t itemId,
                             int32_t expectedPetId, ProfileCallback callback, const std::string& mode,
                             int32_t expectedLevel)
{
    PayloadBuilder payload;
    writeHead(payload, accountId, _session.accessToken, petId, slot, templateId, itemId, expectedPetId, mode);
    payload.integer("expectedLevel", expectedLevel);
    sendProfileMutation(*this, kEquipAddress, payload.finish(), accountId, MutationPolicy::CommitOrRefresh,
                        std::move(callback));
}

void GameApiClient::socketEquipment(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                                    int32_t socketIndex, int32_t gemTemplateId, ProfileCallback callback)
{
    PayloadBuilder payload;
    writeHead(payload, accountId, _session.accessToken, 0, 0, templateId, itemId, expectedPetId, "socket");
    // The level plays no part in socketing, but its key is still sent, as 0, to keep the set of
    // keys the same.
    payload.integer("expectedLevel", 0).integer("socketIndex", socketIndex).integer("gemTemplateId", gemTemplateId);
    sendProfileMutation(*this, kEquipAddress, payload.finish(), accountId, MutationPolicy::CommitOrRefresh,
                        std::move(callback));
}

// Mirrors socketEquipment: the keys are identical, including the gem's template id, and only the
// mode turns the request round. A key added to one most likely belongs in the other.
void GameApiClient::unsocketEquipment(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                                      int32_t socketIndex, int32_t gemTemplateId, ProfileCallback callback)
{
    PayloadBuilder payload;
    writeHead(payload, accountId, _session.accessToken, 0, 0, templateId, itemId, expectedPetId, "unsocket");
    payload.integer("expectedLevel", 0).integer("socketIndex", socketIndex).integer("gemTemplateId", gemTemplateId);
    sendProfileMutation(*this, kEquipAddress, payload.finish(), accountId, MutationPolicy::CommitOrRefresh,
                        std::move(callback));
}

void GameApiClient::enchantEquipment(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                                     int32_t expectedNangSao, int64_t expectedExp, const std::string& mode,
                                     const std::vector<EquipmentEnchantMaterial>& materials, int64_t activationItemId,
                                     ProfileCallback callback)
{
    PayloadBuilder payload;
    writeHead(payload, accountId, _session.accessToken, 0, 0, templateId, itemId, expectedPetId, mode);
    // Level, socket and gem are fixed at 0 and only fill their keys. The state the caller expects
    // is described by "expectedNangSao" and "expectedExp", which are passed through unchanged.
    payload.integer("expectedLevel", 0)
        .integer("socketIndex", 0)
        .integer("gemTemplateId", 0)
        .integer("expectedNangSao", expectedNangSao)
        .integer("expectedExp", expectedExp)
        .integer("activationItemId", activationItemId);
    writeMaterials(payload, materials);
    // The one request here with the CommitOrReconcile policy. sellEquipment sends through this
    // method, so changing the policy changes how sales are handled too.
    sendProfileMutation(*this, kEquipAddress, payload.finish(), accountId, MutationPolicy::CommitOrReconcile,
                        std::move(callback));
}

void GameApiClient::enhanceTreasure(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                                    int32_t expectedLevel, int64_t expectedLevelExp,
                                    const std::vector<EquipmentEnchantMaterial>& materials, ProfileCallback callback)
{
    PayloadBuilder payload;
    writeHead(payload, accountId, _session.accessToken, 0, 0, templateId, itemId, expectedPetId, "treasureEnhance");
    // A treasure's enhancement is described by its level and level experience, so the keys differ
    // from those of enchanting. The materials follow after them, as they do there.
    payload.integer("expectedLevel", expectedLevel).integer("expectedLevelExp", expectedLevelExp);
    writeMaterials(payload, materials);
    sendProfileMutation(*this, kEquipAddress, payload.finish(), accountId, MutationPolicy::CommitOrRefresh,
                        std::move(callback));
}

void GameApiClient::trainTreasure(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                                  int32_t expectedNangSao, int64_t expectedExp, const std::string& mode,
                                  int32_t attempts, int64_t activationItemId, ProfileCallback callback)
{
    PayloadBuilder payload;
    writeHead(payload, accountId, _session.accessToken, 0, 0, templateId, itemId, expectedPetId, mode);
    // Training takes a number of attempts and no material list. It also leaves out the socket and
    // gem keys that enchantEquipment fills with 0.
    payload.integer("expectedLevel", 0)
        .integer("expectedNangSao", expectedNangSao)
        .integer("expectedExp", expectedExp)
        .integer("activationItemId", activationItemId)
        .integer("attempts", attempts);
    sendProfileMutation(*this, kEquipAddress, payload.finish(), accountId, MutationPolicy::CommitOrRefresh,
                        std::move(callback));
}

void GameApiClient::sellEquipment(int64_t accountId, const std::vector<EquipmentEnchantMaterial>& items,
                                  ProfileCallback callback)
{
    // A true result ends the sale here with nothing sent by this method. The check needs the
    // callback whole, so it must stay ahead of the lambda that moves it away.
    if (deferMutationForProfileSync(accountId, callback))
        return;
    // A sale that no longer matches the bag is answered with the bag as the server has it.
    auto answer = [this, accountId, callback = std::move(callback)](bool ok, const CharacterProfile& profile,
                                                                    const ApiError& error) {
        // Success and every other error go straight to the caller. Only a changed sale takes the
        // longer way through a refresh, and then the caller hears nothing until that is done.
        if (ok || error.code != "EQUIPMENT_SALE_CHANGED") {
            answerProfile(callback, ok, profile, error);
            return;
        }
        refreshCharacterProfile(accountId,
                                [callback, error](bool refreshed, const CharacterProfile& fresh, const ApiError&) {
                                    // The sale stays a failure even when the refresh works, and
                                    // the caller gets the original error, not the one from the
                                    // refresh. If the refresh fails too, the profile handed over
                                    // is empty.
                                    answerProfile(callback, false, refreshed ? fresh : CharacterProfile(), error);
                                });
    };
    // A sale concerns a list and no single piece, so all the ids and expected values are 0 and the
    // items go in the place of the materials. The wrapped answer replaces the caller's callback.
    enchantEquipment(accountId, 0, 0, 0, 0, 0, "sellEquipment", items, 0, std::move(answer));
}

} // namespace qarn::network
