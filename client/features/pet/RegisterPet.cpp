// The pet feature's registration: the lobby keeps the pet screen under "pets" and hosts it through
// this adapter; the screen pauses and resumes its own node tree.
#include <new>

#include "2d/CCNode.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet/PetDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {

namespace {

// A node that holds the screen, so the lobby's child owns both.
class HostedPetDialog : public cocos2d::Node, public lobby::FeatureDialog {
public:
    static HostedPetDialog* create(const lobby::FeatureDialogContext& context)
    {
        // The screen is created first, so a null from it ends the call before a host has been
        // allocated.
        pet::PetDialog* dialog = pet::PetDialog::create(context.profile, nullptr);
        if (!dialog)
            return nullptr;
        auto* hosted = new (std::nothrow) HostedPetDialog();
        // init() runs before autorelease(), so a host that fails can be deleted directly; deleting
        // null does nothing.
        if (!hosted || !hosted->init()) {
            delete hosted;
            return nullptr;
        }
        hosted->autorelease();
        hosted->setName("pet-dialog-host");
        dialog->setOpenHandbookCallback(context.hooks.openHandbook);
        dialog->setOpenExchangeCallback(context.hooks.openExchange);
        dialog->setVisible(false);
        // addChild() retains the screen, so the raw pointer stored next stays valid while the host
        // keeps this child.
        hosted->addChild(dialog);
        hosted->_dialog = dialog;
        return hosted;
    }

    pet::PetDialog* screen() const { return _dialog; }
    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { _dialog->setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        // The hooks are copied out because the screen calls them later, when the opening passed
        // here may no longer exist.
        const auto onClosed = opening.onClosed;
        const auto onProfile = opening.onProfile;
        _dialog->present(
            [onClosed](const network::CharacterProfile& profile) {
                // The hook receives the address of the callback's argument, so a receiver that
                // needs the profile afterwards must copy it.
                if (onClosed)
                    onClosed(&profile);
            },
            [onProfile](const network::CharacterProfile& profile, int64_t) {
                // The hook has no use for the second argument, so the number is dropped here.
                if (onProfile)
                    onProfile(profile);
            });
    }
    void dismiss() override { _dialog->dismiss(); }
    bool pausesItself() const override { return true; }
    void setRuntimeActive(bool active) override { _dialog->setRuntimeActive(active); }

private:
    pet::PetDialog* _dialog = nullptr;
};

} // namespace

// Both calls hand over factories that capture nothing; no dialog or preview is built until one of
// them is invoked.
void registerPet()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kPets, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedPetDialog::create(context);
        });
    pet::PetHandbookPreviewDialog::setFatePreviewFactory(
        [](const network::CharacterPet& pet, const network::CharacterProfile& profile,
           int32_t fateId) -> cocos2d::Node* { return pet::PetDialog::createFatePreview(pet, profile, fateId); });
}

} // namespace qarn::features
