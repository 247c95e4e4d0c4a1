// The rename panel of the profile hub: a name field, the rename card it costs, and the request.

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "lobby/dialogs/ProfileWidgets.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "records/CharacterProfile.h"
#include "scenes/CharacterNameValidation.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/RoundedRect.h"
#include "ui/UILayout.h"
#include "ui/UITextField.h"

namespace qarn::lobby {

using namespace profile;

// Builds the panel as a layer over the open profile dialog. It does nothing without that dialog or
// its panel, or while a rename or logout panel is already up. _renameDialog and _renameField point
// into the node tree without owning anything; closeRenameDialog clears both.
void ProfileDialog::openRenameDialog()
{
    if (!_profileDialog || _renameDialog || _logoutConfirm)
        return;
    cocos2d::Node* panel = _profileDialog->getChildByName(kPanelName);
    if (!panel)
        return;

    cocos2d::ui::Layout* layout = cocos2d::ui::Layout::create();
    layout->setName(kRenameDialogName);
    layout->setContentSize(_profileDialog->getContentSize());
    layout->setAnchorPoint(cocos2d::Vec2::ZERO);
    layout->setPosition(cocos2d::Vec2::ZERO);
    // The layer covers the whole profile dialog and swallows touches, so the controls beneath
    // cannot be used while the rename panel is open.
    layout->setTouchEnabled(true);
    layout->setSwallowTouches(true);
    layout->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    layout->setBackGroundColorOpacity(148);
    _profileDialog->addChild(layout, 20);
    _renameDialog = layout;

    cocos2d::Node* content = cocos2d::Node::create();
    content->setName(kRenameContentName);
    // The layer sits at the profile dialog's origin, so the panel's position can be reused
    // unchanged and the content lands on the panel's centre point. Everything below is placed
    // relative to that point.
    content->setPosition(panel->getPosition());
    layout->addChild(content, 1);

    if (cocos2d::Texture2D* t = texture("/assets/imgs/img004.bin")) {
        cocos2d::Sprite* background = cocos2d::Sprite::createWithTexture(t);
        stretch(background, 548.f, 326.f);
        content->addChild(background, 1);
    } else {
        // Without the picture a plain rectangle of the same 548 by 326 size stands in, from -274
        // to 274 across and -163 to 163 up, so the positions below fit either way.
        content->addChild(solidRect(cocos2d::Vec2(-274.f, -163.f), cocos2d::Vec2(274.f, 163.f),
                                    cocos2d::Color4F(1.f, 0.94f, 0.75f, 1.f)),
                          1);
    }

    cocos2d::DrawNode* box = ui::createRoundedPanel(390.f, 68.f, 12.f, cocos2d::Color4F(0.42f, 0.18f, 0.045f, 0.98f),
                                                cocos2d::Color4F(0.88f, 0.69f, 0.35f, 1.f), 2.f);
    box->setName("profile-rename-box");
    box->setPosition(0.f, 78.f);
    content->addChild(box, 2);
    // A second frame for the focused field, 3 units larger on each side than the box (396 by 74
    // against 390 by 68) and at the same centre. Just one of the two is visible at a time.
    cocos2d::DrawNode* focus = ui::createRoundedPanel(396.f, 74.f, 15.f, cocos2d::Color4F(0.62f, 0.27f, 0.07f, 1.f),
                                                  cocos2d::Color4F(1.f, 0.95f, 0.74f, 1.f), 3.f);
    focus->setName("profile-rename-focus");
    focus->setPosition(0.f, 78.f);
    focus->setVisible(false);
    content->addChild(focus, 2);

    cocos2d::ui::TextField* field =
        cocos2d::ui::TextField::create(localization::localVi[localization::vi::kEnterNewName], ui::kGameFontFile, 28);
    field->setName("profile-rename-field");
    // Has to be off for the fixed size on the next line to hold; otherwise the widget takes its
    // size from its text.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(cocos2d::Size(356.f, 64.f));
    // The touch area matches the whole drawn box, while the text area is 356 wide, which leaves 17
    // units of margin on either side.
    field->setTouchSize(cocos2d::Size(390.f, 68.f));
    field->setTouchAreaEnabled(true);
    field->setTouchEnabled(true);
    field->setPosition(cocos2d::Vec2(0.f, 78.f));
    field->setTextHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    field->setTextVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    field->setTextColor(cocos2d::Color4B(255, 249, 232, 255));
    field->setPlaceHolderColor(cocos2d::Color4B(255, 238, 196, 225));
    field->setCursorEnabled(true);
    field->setCursorChar('|');
    field->setMaxLengthEnabled(true);
    field->setMaxLength(static_cast<int>(validation::kMaxCharacterNameCodePoints));
    // The raw pointers are sound because both frames and the field are children of the same
    // content node and go away together.
    field->addEventListener([box, focus](cocos2d::Ref*, cocos2d::ui::TextField::EventType event) {
        if (event == cocos2d::ui::TextField::EventType::ATTACH_WITH_IME) {
            box->setVisible(false);
            focus->setVisible(true);
        } else if (event == cocos2d::ui::TextField::EventType::DETACH_WITH_IME) {
            focus->setVisible(false);
            box->setVisible(true);
        }
    });
    content->addChild(field, 4);
    _renameField = field;

    // The cost: one rename card against the number owned.
    if (cocos2d::Texture2D* t = texture("/assets/imgs/img7329.bin")) {
        cocos2d::Sprite* row = cocos2d::Sprite::createWithTexture(t);
        stretch(row, 330.f, 50.f);
        row->setPosition(0.f, -5.f);
        content->addChild(row, 2);
    }
    if (cocos2d::Label* use =
            label(localization::localVi[localization::vi::kUseLabel], 29.f, cocos2d::Color3B(131, 72, 35))) {
        use->setPosition(-78.f, -5.f);
        content->addChild(use, 3);
    }
    if (cocos2d::Texture2D* t = texture("/assets/imgs/img1503.bin")) {
        cocos2d::Sprite* card = cocos2d::Sprite::createWithTexture(t);
        stretch(card, 48.f, 48.f);
        card->setPosition(2.f, -5.f);
        content->addChild(card, 3);
    }
    // The owned count is read once, when the panel opens; submitRename reads the inventory again
    // for its own check.
    const std::string cards = localization::formatText(localization::localVi[localization::vi::kCountOfOne],
                                                       inventoryQuantity(profile(), kRenameCardTemplateId));
    if (cocos2d::Label* owned = label(cards, 29.f, cocos2d::Color3B(126, 88, 64))) {
        owned->setName("profile-rename-cards");
        owned->enableOutline(cocos2d::Color4B(255, 247, 222, 235), 1);
        owned->setPosition(75.f, -5.f);
        content->addChild(owned, 3);
    }

    // Expires together with the dialog, which lets the button callbacks notice that the this they
    // captured is gone.
    const std::weak_ptr<bool> alive = _alive;
    // Makes one button with a picture caption, or a text label if that picture is missing. It
    // captures by reference and so may only be called inside this method; what the tap needs later
    // is copied or moved into the item's callback.
    const auto addButton = [&](const std::string& base, const std::string& caption, const char* fallback, float x,
                               const char* name, std::function<void()> action) {
        cocos2d::MenuItemSprite* item = createImageMenuItem(texture(base));
        if (!item)
            return;
        item->setName(name);
        fitWidth(item, 138.f);
        item->setPosition(x, -108.f);
        const cocos2d::Size size = item->getContentSize();
        if (cocos2d::Texture2D* t = texture(caption)) {
            cocos2d::Sprite* s = cocos2d::Sprite::createWithTexture(t);
            fitHeight(s, 26.f);
            s->setPosition(size.width / 2.f, size.height / 2.f);
            item->addChild(s, 2);
        } else if (cocos2d::Label* l = label(fallback, 23.f, cocos2d::Color3B::WHITE)) {
            outline(l, cocos2d::Color3B(88, 48, 32), 1);
            l->setPosition(size.width / 2.f, size.height / 2.f);
            // The label is a child of the scaled item and would shrink with it, so the inverse
            // scale restores its size: at an item scale of 0.5 the label gets 2. The test avoids a
            // division by zero.
            if (item->getScale() > 0.f)
                l->setScale(1.f / item->getScale());
            item->addChild(l, 2);
        }
        item->setCallback([alive, action = std::move(action)](cocos2d::Ref*) {
            // Checked before the action runs, since both actions call methods on the dialog.
            if (alive.expired())
                return;
            audio::AudioService::instance().playUiClick();
            action();
        });
        addInOwnMenu(content, item, 4);
    };
    addButton("/assets/imgs/img7330.bin", "/assets/imgs/img9971.bin", localization::localVi[localization::vi::kCancel],
              -92.f, "profile-rename-cancel", [this] { closeRenameDialog(); });
    addButton("/assets/imgs/img7328.bin", "/assets/imgs/img90019.bin",
              localization::localVi[localization::vi::kConfirm], 92.f, "profile-rename-confirm",
              [this] { submitRename(); });

    const float panelScale = panel->getScale();
    // Opens with a small pop from 92 percent to the panel's own scale: for a panel at 0.8, from
    // 0.736 to 0.8. Ending at that scale keeps the content in proportion to the panel beneath.
    content->setScale(panelScale * 0.92f);
    content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, panelScale)));
}

// Refuses while a request is running, so the panel stays up until the answer arrives. The answer's
// handler must therefore clear _renameInProgress before it calls this.
void ProfileDialog::closeRenameDialog()
{
    if (!_renameDialog || _renameInProgress)
        return;
    // Ends text input while the field is still in the tree.
    if (_renameField)
        _renameField->didNotSelectSelf();
    // The members are cleared before the layer is removed, so nothing that runs during the removal
    // can reach the old nodes through them.
    cocos2d::ui::Layout* layout = _renameDialog;
    _renameDialog = nullptr;
    _renameField = nullptr;
    layout->removeFromParent();
}

// Checks the name locally, then sends it. A refusal only shows a notice and leaves the panel open
// for another try.
void ProfileDialog::submitRename()
{
    if (_renameInProgress || !_renameField)
        return;
    const std::string name = validation::normalizeCharacterName(_renameField->getString());
    // The normalized name is written back, so the player sees exactly the text that is checked and
    // sent.
    _renameField->setString(name);
    _renameField->didNotSelectSelf();

    const network::CharacterProfile& p = profile();
    const int check = validation::validateCharacterName(name);
    const char* refusal = nullptr;
    // The first failing check decides the notice: an invalid name is reported even when the player
    // also owns no rename card, and the card is reported before a missing account.
    if (check != validation::Valid)
        refusal = localization::localVi[validation::characterNameCheckTextEntry(check)];
    else if (name == displayName())
        refusal = localization::localVi[localization::vi::kNewNameMustDiffer];
    else if (inventoryQuantity(p, kRenameCardTemplateId) <= 0)
        refusal = localization::localVi[localization::vi::kNotEnoughRenameCards];
    else if (p.accountId <= 0)
        refusal = localization::localVi[localization::vi::kSessionInvalidLoginAgain];
    if (refusal) {
        showNotice(refusal);
        return;
    }

    // Blocks a second submit and closing the panel until the answer comes; the field is locked
    // too, so the shown name stays the one that was sent.
    _renameInProgress = true;
    _renameField->setTouchEnabled(false);
    cocos2d::Node* scene = _options.scene;
    // The callback holds a raw scene pointer, so the scene is retained to keep isRunning()
    // callable even if it is replaced in the meantime.
    if (scene)
        scene->retain();
    const std::weak_ptr<bool> alive = _alive;
    api().renameCharacter(
        p.accountId, name,
        [this, alive, scene](bool ok, const network::CharacterProfile& renamed, const network::ApiError& error) {
            // The alive test comes first, and this is used only when it holds. An answer for a
            // destroyed dialog or a scene no longer running changes nothing here.
            const bool current = !alive.expired() && scene && scene->isRunning();
            if (current) {
                _renameInProgress = false;
                if (!ok) {
                    // After a failure the panel stays open and the field accepts input again, so
                    // the player can correct the name and resubmit.
                    if (_renameField)
                        _renameField->setTouchEnabled(true);
                    showNotice(error.displayMessage());
                } else {
                    // The new profile is handed on before the dialogs close. The notice is
                    // attached to the scene rather than the profile dialog, which is being closed.
                    if (_options.renamed)
                        _options.renamed(renamed);
                    closeRenameDialog();
                    closeProfileDialog(nullptr);
                    ui::GameNotification::show(scene, localization::localVi[localization::vi::kRenameSucceeded],
                                               ui::GameNotification::Options(1, 2.2f, 0.f));
                }
            }
            // Balances the retain above, whether or not the answer was still of use.
            if (scene)
                scene->release();
        });
}

} // namespace qarn::lobby
