#pragma once
// The pet screen with worn pieces, fates and their popups: the screen's own seams, profiles with
// bags and fates, and a character signed in on the stand-in with its rows at hand.
#include "PetFixture.h"

#include "GatewayFaults.h"
#include "features/inventory/EquipmentInfoDialog.h"

namespace qarn::pet {
// The seams only the header and the detail dialogs reach.
struct PetFatesTestAccess {
    static void showPicker(PetDialog* d, int slot) { d->showEquipmentPicker(slot); }
    static void changeAll(PetDialog* d, bool removeAll) { d->changeAllEquipment(removeAll); }
    static void showInfo(PetDialog* d, int slot, int64_t itemId)
    {
        if (slot >= 5)
            d->showTreasureInfo(slot, itemId);
        else
            d->showEquipmentInfo(slot, itemId);
    }
    static void refreshAfterHandoff(PetDialog* d, const network::CharacterProfile& p, int64_t& powerBefore, bool detail,
                                    int32_t templateId, int64_t itemId)
    {
        d->refreshAfterHandoff(p, powerBefore, detail, templateId, itemId);
    }
    // In place of the owner's: a test hears the power reports of a screen the lobby opened.
    static void setPowerCallback(PetDialog* d, PetDialog::PowerCallback callback)
    {
        d->powerCallback = std::move(callback);
    }
    static void setPreview(PetDialog* d, bool preview) { d->fatePreviewMode = preview; }
};
} // namespace qarn::pet

namespace pettest {

using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterPetFate;
using qarn::network::CharacterPetFateRequirement;
using qarn::pet::PetFatesTestAccess;

inline CharacterInventoryItem piece(int64_t id, int32_t templateId, int slot, int32_t petId = 0, int levelNeed = 1,
                                    int rankId = 2)
{
    CharacterInventoryItem item;
    item.id = id;
    item.templateId = templateId;
    item.type = slot >= 5 ? 6 : 1;
    item.petId = petId;
    item.quantity = 1;
    item.rankId = rankId;
    item.name = "Mon " + std::to_string(id);
    item.equipSlot = slot;
    item.levelNeed = levelNeed;
    return item;
}

// The pieces into the bags their slots take.
inline void addPieces(CharacterProfile& profile, const std::vector<CharacterInventoryItem>& items)
{
    for (const CharacterInventoryItem& item : items) {
        const std::string type = item.type == 6 ? "treasure" : "equipment";
        auto bag = std::find_if(profile.inventories.begin(), profile.inventories.end(),
                                [&](const CharacterInventoryBag& b) { return b.type == type; });
        if (bag == profile.inventories.end()) {
            profile.inventories.push_back(CharacterInventoryBag{type, 100, {}});
            bag = profile.inventories.end() - 1;
        }
        bag->items.push_back(item);
    }
}

inline CharacterPetFateRequirement requirement(int32_t type, std::vector<int32_t> targetIds)
{
    CharacterPetFateRequirement r;
    r.type = type;
    r.targetIds = std::move(targetIds);
    return r;
}

inline CharacterPetFate fate(int32_t id, std::vector<CharacterPetFateRequirement> requirements,
                             const std::string& name = "Duyen", const std::string& stat = "HP")
{
    CharacterPetFate f;
    f.id = id;
    f.name = name;
    f.bonus = "+10% " + stat;
    f.description = "Mo ta";
    f.stat = stat;
    f.requirements = std::move(requirements);
    return f;
}

class PetWornTest : public PetTest {
protected:
    // The character the stand-in made, with its coins set, as the server now sends it.
    CharacterProfile signedIn(int64_t coins = 20000)
    {
        qarn::test::enterWithCharacter("pw", [this](const std::function<bool()>& done) { return pump(done); });
        qarn::test::grantSignedInCharacter(
            [coins](auto& admin, int64_t character) { return admin.grantCurrency(character, "coins", coins, true); });
        return refreshed();
    }
    CharacterProfile refreshed()
    {
        bool done = false;
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }
    int64_t wearer(int64_t itemId)
    {
        return qarn::test::standInPackage().server->server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx.integer("SELECT COALESCE(pet_id, 0) FROM items WHERE id = ?1", itemId).value_or(-1);
        });
    }
    qarn::server::AdminControl& admin() { return qarn::test::standInPackage().server->admin(); }
    // Delivers the answer, then the two redraw steps.
    void answerAndRedraw()
    {
        EXPECT_TRUE(settle());
        advance(0.05f, 0.017f);
    }
    cocos2d::Node* picker() const { return dialog->panelNode()->getChildByName(PetDialog::kEquipmentPickerName); }
    cocos2d::Node* waiting() const { return dialog->getChildByName(PetDialog::kEquipmentWaitingName); }
    cocos2d::Node* fatePopup() const { return dialog->getChildByName(PetDialog::kFateDialogName); }
    // The text of the named label under the node; empty without one.
    static std::string labelText(cocos2d::Node* under, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(findNamed(under, name));
        return label ? label->getString() : std::string();
    }
    // The wear button of the candidate card whose piece has the id.
    cocos2d::Node* candidateOf(const CharacterProfile& profile, int slot, int64_t itemId) const
    {
        const auto candidates = PetDialog::equipmentCandidates(profile, slot, dialog->selectedPet()->info.level);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i]->id == itemId)
                return findNamed(picker(), "equipment-candidate-" + std::to_string(i));
        }
        return nullptr;
    }
};

} // namespace pettest
