// The pet details feature's registrations: the handbook the lobby keeps under "pet_handbook", and
// the handbook preview the reward popups and the shop open (no collect there).
#include <new>

#include "2d/CCNode.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/PopupPresenters.h"

namespace qarn::features {

namespace {

// The lobby's hosted handbook: a node that holds the browser, so the lobby's node owns both.
class HostedHandbook : public cocos2d::Node, public lobby::FeatureDialog {
public:
    static HostedHandbook* create(const lobby::FeatureDialogContext& context)
    {
        pet::PetHandbookDialog* browser = pet::PetHandbookDialog::create(context.profile);
        if (!browser)
            return nullptr;
        auto* hosted = new (std::nothrow) HostedHandbook();
        if (!hosted || !hosted->init()) {
            delete hosted;
            return nullptr;
        }
        hosted->autorelease();
        hosted->setName("pet-handbook-host");
        browser->setCollectCallback(context.hooks.collect);
        browser->setVisible(false);
        hosted->addChild(browser);
        hosted->_browser = browser;
        return hosted;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { _browser->setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        const auto onClosed = opening.onClosed;
        _browser->present([onClosed] {
            if (onClosed)
                onClosed(nullptr);
        });
    }
    void dismiss() override { _browser->dismiss(); }

    pet::PetHandbookDialog* browser() const { return _browser; }

private:
    pet::PetHandbookDialog* _browser = nullptr;
};

} // namespace

void registerPetDetails()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kPetHandbook, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedHandbook::create(context);
        });
    ui::popupPresenters().petHandbookPreview = [](const pet::PetHandbookEntry& entry,
                                                  const network::CharacterProfile& profile) -> ui::BaseDialog* {
        return pet::PetHandbookPreviewDialog::create(entry, profile);
    };
}

} // namespace qarn::features
