// The pet details feature's registrations: the handbook the lobby keeps under "pet_handbook", the
// formation editor ("pet_formation", whose close hands back the profile) and the fragment exchange
// ("pet_exchange"), the handbook preview the reward popups and the shop open (no collect there),
// and the pet card the battle's rosters open.
#include <new>

#include "2d/CCNode.h"
#include "features/pet-details/PetExchangeDialog.h"
#include "features/pet-details/PetFormationDialog.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet-details/PetInfoDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/PopupPresenters.h"

namespace qarn::features {

namespace {

// The lobby's hosted handbook: a node that holds the browser, so the lobby's node owns both.
class HostedHandbook : public cocos2d::Node, public lobby::FeatureDialog {
public:
    // The browser is made before the host, so a failure there returns null with nothing to undo.
    // Its pointer is set before the host is handed out, which is why the other methods use it
    // without a null check.
    static HostedHandbook* create(const lobby::FeatureDialogContext& context)
    {
        pet::PetHandbookDialog* browser = pet::PetHandbookDialog::create(context.profile);
        if (!browser)
            return nullptr;
        auto* hosted = new (std::nothrow) HostedHandbook();
        // A nothrow new gives null instead of throwing, and deleting null does nothing, so one
        // branch covers a failed allocation and a failed init.
        if (!hosted || !hosted->init()) {
            delete hosted;
            return nullptr;
        }
        hosted->autorelease();
        hosted->setName("pet-handbook-host");
        browser->setCollectCallback(context.hooks.collect);
        // Starts hidden, so hosting the browser does not put it on screen before it is presented.
        browser->setVisible(false);
        hosted->addChild(browser);
        hosted->_browser = browser;
        return hosted;
    }

    // Callers hold the host as a FeatureDialog, a base separate from Node, so this is how they get
    // the node to place in the scene.
    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { _browser->setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        // Copied out of the opening because the browser calls back at its close, when the caller's
        // reference may be gone.
        const auto onClosed = opening.onClosed;
        _browser->present([onClosed] {
            if (onClosed)
                onClosed(nullptr);
        });
    }
    void dismiss() override { _browser->dismiss(); }

    pet::PetHandbookDialog* browser() const { return _browser; }

private:
    // Not an owning pointer: the child link made in create keeps the browser alive, so the browser
    // must stay a child for as long as the host is used.
    pet::PetHandbookDialog* _browser = nullptr;
};

// A node that holds one kept dialog as its child, so the lobby's node owns both.
template <typename Dialog>
class HostedNode : public cocos2d::Node, public lobby::FeatureDialog {
public:
    // Takes the result of a create call directly: a null dialog gives a null result, not a host
    // with nothing in it.
    static HostedNode* create(Dialog* dialog, const char* name)
    {
        if (!dialog)
            return nullptr;
        auto* hosted = new (std::nothrow) HostedNode();
        if (!hosted || !hosted->init()) {
            delete hosted;
            return nullptr;
        }
        hosted->autorelease();
        hosted->setName(name);
        dialog->setVisible(false);
        hosted->addChild(dialog);
        hosted->_dialog = dialog;
        return hosted;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { _dialog->setProfile(profile); }
    // Neither this nor dismissTopOverlay has a general body. Each hosted dialog type needs its own
    // specialisation of both, placed before the first use of that type.
    void present(const lobby::FeatureDialogOpening& opening) override;
    void dismiss() override { _dialog->dismiss(); }
    bool dismissTopOverlay() override;

    Dialog* dialog() const { return _dialog; }

private:
    Dialog* _dialog = nullptr;
};

// The formation editor hands its profile back when it closes.
template <>
void HostedNode<petformation::PetFormationDialog>::present(const lobby::FeatureDialogOpening& opening)
{
    const auto onClosed = opening.onClosed;
    // The profile goes on by address and is only sure to last for the call, so a listener that
    // needs it later must copy it.
    _dialog->present([onClosed](const network::CharacterProfile& profile) {
        if (onClosed)
            onClosed(&profile);
    });
}

template <>
bool HostedNode<petformation::PetFormationDialog>::dismissTopOverlay()
{
    // False tells the caller that no overlay was closed.
    return false;
}

// The exchange hands a summon's profile over while it stays open.
template <>
void HostedNode<pet::PetExchangeDialog>::present(const lobby::FeatureDialogOpening& opening)
{
    const auto onClosed = opening.onClosed;
    // There are two ways back: the close reports a null profile, while profiles travel through
    // onProfile. A listener on the close alone gets none.
    _dialog->present(
        [onClosed] {
            if (onClosed)
                onClosed(nullptr);
        },
        opening.onProfile);
}

template <>
bool HostedNode<pet::PetExchangeDialog>::dismissTopOverlay()
{
    // Closes one layer at a time: an open summon confirmation goes and the exchange stays. Without
    // one, false leaves the next step to the caller.
    if (!_dialog->confirmation())
        return false;
    _dialog->closeSummonConfirmation();
    return true;
}

} // namespace

void registerPetDetails()
{
    // Registers factories, not dialogs: each lambda captures nothing and builds its dialog from
    // the context it is called with.
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kPetFormation, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedNode<petformation::PetFormationDialog>::create(
                petformation::PetFormationDialog::create(context.profile, nullptr), "pet-formation-host");
        });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kPetExchange, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedNode<pet::PetExchangeDialog>::create(pet::PetExchangeDialog::create(context.profile),
                                                              "pet-exchange-host");
        });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kPetHandbook, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedHandbook::create(context);
        });
    // The two presenters are assigned to shared slots, so a later assignment replaces them, and
    // they return the dialog itself without a host.
    ui::popupPresenters().petHandbookPreview = [](const pet::PetHandbookEntry& entry,
                                                  const network::CharacterProfile& profile) -> ui::BaseDialog* {
        return pet::PetHandbookPreviewDialog::create(entry, profile);
    };
    ui::popupPresenters().petCard = [](const network::CharacterPet& pet, bool includeEquipment) -> ui::BaseDialog* {
        pet::PetInfoViewData data;
        data.pet = pet;
        pet::PetInfoDialogOptions options;
        options.includeEquipment = includeEquipment;
        return pet::PetInfoDialog::create(data, options);
    };
}

} // namespace qarn::features
