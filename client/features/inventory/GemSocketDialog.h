/*
 * Declares a cocos2d node that edits a single equipment socket from its own members for the
 * character and the item. The static create is the way in, because the constructor and
 * initWithEquipment are protected. Callers drive the dialog through selectGem, selectPage and
 * confirm, and read the outcome from const getters over the same members the drawing code uses.
 * Child nodes are held as raw pointers, which do not retain them, so the scene graph has to keep
 * them alive while they are in use.
 */
#pragma once
// One gem socket of one piece of equipment: an empty socket lists the gems that fit it on pages of
// 18 and sockets the chosen one for its diamonds; a filled socket shows its gem and takes it out.
// A success hands the character to the opener and closes. Game thread only; a late reply finds
// the guard cleared and does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2d/CCNode.h"
#include "records/CharacterProfile.h"
#include "ui/DialogTextures.h"
#include "ui/GameNotification.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::inventory {

class GemSocketDialog : public cocos2d::Node {
public:
    // Held through a shared_ptr, so it can outlive the dialog it points at. Code that keeps it for
    // later must test dialog for null before each use.
    struct AsyncState {
        GemSocketDialog* dialog = nullptr;
    };
    static constexpr float PreferredDialogScale = 1.08f;
    // With 18 to a page, 37 fitting gems fill two pages and leave one gem on a third.
    static constexpr int kGemsPerPage = 18;

    static GemSocketDialog* create(const network::CharacterProfile& profile,
                                   const network::CharacterInventoryItem& equipment, int socketIndex,
                                   std::function<void(const network::CharacterProfile&)> onProfileUpdated);

    void present();
    void dismiss();

    // What tests and openers read and drive.
    const network::EquipmentSocket* socket() const;
    std::vector<const network::CharacterInventoryItem*> candidates() const;
    const network::CharacterInventoryItem* selectedGem() const;
    void selectGem(int32_t templateId);
    void selectPage(int index);
    void confirm();
    void closeConfirmation();
    void performSocket();
    void performUnsocket();
    int32_t selectedTemplateId() const { return _selectedTemplateId; }
    int currentPage() const { return _currentPage; }
    int pageCount() const { return _pageCount; }
    bool busy() const { return _busy; }
    bool dismissing() const { return _dismissing; }
    float panelScale() const { return _panelScale; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::ui::Layout* confirmationOverlay() const { return _confirmation; }
    cocos2d::ui::PageView* pageView() const { return _pageView; }
    cocos2d::Node* pageDots() const { return _pageDots; }
    const network::CharacterProfile& character() const { return _character; }
    static ui::GameNotification::Options socketNotificationOptions();

protected:
    GemSocketDialog() = default;
    ~GemSocketDialog() override;
    // Grants the finishCreate instantiation for this class access to the protected members, so
    // other code cannot construct or delete a dialog directly.
    friend GemSocketDialog* cocos2d::detail::finishCreate<>(GemSocketDialog*, bool);

    bool initWithEquipment(const network::CharacterProfile& profile, const network::CharacterInventoryItem& equipment,
                           int socketIndex, std::function<void(const network::CharacterProfile&)> onProfileUpdated);

private:
    void buildBackdrop();
    void buildDialog();
    void buildUnsocketDialog();
    void renderPages();
    void renderGemCard(cocos2d::Node* slot, const network::CharacterInventoryItem& gem, bool selected);
    void refreshPageDots();
    void showConfirmation(const std::string& message, std::function<void()> onConfirm);
    void answer(bool ok, const network::CharacterProfile& profile, const std::string& error);
    void toast(const std::string& message);
    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent);

    network::CharacterProfile _character;
    network::CharacterInventoryItem _equipment;
    int _socketIndex = 0;
    // Stays 0 until a gem is chosen.
    int32_t _selectedTemplateId = 0;
    int _currentPage = 0;
    // Starts at 1 rather than 0, so a dialog that has not drawn its pages yet still reports one
    // page.
    int _pageCount = 1;
    bool _busy = false;
    bool _dismissing = false;
    float _panelScale = 1.0f;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::Layout* _confirmation = nullptr;
    cocos2d::ui::PageView* _pageView = nullptr;
    cocos2d::Node* _pageDots = nullptr;
    // Mutable because loadTexture and createSprite are const members that still need to work on
    // this set.
    mutable ui::DialogTextureSet _textures{nullptr};
    // Pairs a template id with a frame node. The pointer does not keep the frame alive, so entries
    // must not be used after their cards are removed.
    std::vector<std::pair<int32_t, cocos2d::Node*>> _selectionFrames;
    std::shared_ptr<AsyncState> _async;
};

} // namespace qarn::inventory
