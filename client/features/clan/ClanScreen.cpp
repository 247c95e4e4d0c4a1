/*
 * Every texture here is requested through loadTextureSafe under the role "main", so a subclass can
 * call preload first and then build from the same paths. The close button and the back key both
 * end in dismiss, where _closing lets only the first call through; the flag also keeps a donation
 * dialog from opening during the close. A subclass has to put its scroll views into _scrollLists
 * for dismiss to stop them.
 */
#include "features/clan/ClanScreen.h"

#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "features/clan/ClanDrawing.h"
#include "features/clan/LeaderboardDrawing.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/DonationDialog.h"
#include "ui/GameNotification.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace qarn::clan {

cocos2d::Sprite* ClanScreen::image(const std::string& logicalPath)
{
    cocos2d::Texture2D* texture = loadTextureSafe(logicalPath, "main", nullptr);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Paths after the first failure are not tried, and an empty list counts as success.
bool ClanScreen::preload(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        if (!loadTextureSafe(path, "main", nullptr))
            return false;
    return true;
}

cocos2d::Node* ClanScreen::buildPanel(const std::string& name, const cocos2d::Size& size, float cap, float margin,
                                      const cocos2d::Size& fit, const std::string& background,
                                      const std::function<cocos2d::Rect(const cocos2d::Size&)>& caps,
                                      const std::string& backgroundName)
{
    cocos2d::Node* panel = clanPanel(name, size, cap, margin, fit, _content);
    cocos2d::Texture2D* texture = loadTextureSafe(clanImagePath(background), "main", nullptr);
    // `caps` is called only when the texture exists, since it needs the size. Without a texture
    // the panel is still returned, just with no background.
    if (auto* slice = texture ? clanNineSlice(texture, caps(texture->getContentSize()), size) : nullptr) {
        slice->setName(backgroundName);
        slice->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
        panel->addChild(slice, 0);
    }
    return panel;
}

void ClanScreen::addCloseButton(const std::string& name, const cocos2d::Vec2& position, float width,
                                cocos2d::Node* panel, int z)
{
    leaderboard::leaderboardCloseButton(loadTextureSafe(clanImagePath("img1356"), "main", nullptr), name, position,
                                        panel,
                                        [this] {
                                            audio::AudioService::instance().playUiClick();
                                            dismiss(nullptr);
                                        },
                                        width, z);
}

void ClanScreen::closeOnBackKeyUnlessDonating()
{
    // The donation dialog is looked up by name at each key press, so no pointer to it can go
    // stale.
    leaderboard::listenForBackKey(this, [this] {
        if (getChildByName(ui::DonationDialog::kNodeName))
            return false;
        dismiss(nullptr);
        return true;
    });
}

void ClanScreen::toast(const char* text)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
}

void ClanScreen::showDonation(const ui::DonationDialogData& data)
{
    // getChildByName searches direct children only, so this check relies on the open dialog being
    // a child of the screen itself.
    if (_closing || getChildByName(ui::DonationDialog::kNodeName))
        return;
    if (ui::DonationDialog* donation = ui::DonationDialog::create(data)) {
        donation->show(this, 120);
        return;
    }
    toast(localization::localVi[localization::vi::kClanImagesMissing]);
}

void ClanScreen::dismiss(const std::function<void()>& onDismissed)
{
    // A second call ends here and its onDismissed is not run.
    if (_closing)
        return;
    _closing = true;
    // These are plain pointers that retain nothing, so a registered list must stay in the node
    // tree until the close.
    for (cocos2d::ui::ScrollView* list : _scrollLists)
        list->stopAutoScroll();
    if (_content)
        _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

} // namespace qarn::clan
