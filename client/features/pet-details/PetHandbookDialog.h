#pragma once
// The pet handbook: every pet of the handbook table on five tabs (all, then one per element), in
// pages of 18 cards, collected ones in full colour. A card opens the preview of its pet; the
// preview's collect button closes the browser and then hands over to the host. The host keeps it
// hidden and presents it on demand. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "animation/PetHandbook.h"
#include "records/CharacterProfile.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::pet {

class PetHandbookDialog : public cocos2d::Node {
public:
    ~PetHandbookDialog() override;
    static constexpr int kCardsPerPage = 18;
    static constexpr const char* kPreviewName = "pet-handbook-preview";

    static PetHandbookDialog* create(const network::CharacterProfile& profile);

    void present(const std::function<void()>& onClose);
    void dismiss();
    void setProfile(const network::CharacterProfile& profile);
    void setCollectCallback(const std::function<void()>& onCollect);

    void selectTab(int tab);
    void selectPage(int page);
    void openPreview(int32_t templateId);

    int selectedTab() const { return _selectedTab; }
    int currentPage() const { return _currentPage; }
    int pageCount() const;
    bool isClosing() const { return _closing; }
    float panelScale() const { return _panelScale; }
    const std::vector<const PetHandbookEntry*>& visibleEntries() const { return _visibleEntries; }
    const std::vector<int32_t>& ownedTemplateIds() const { return _owned; }
    const network::CharacterProfile& profile() const { return _profile; }
    cocos2d::ui::PageView* pageView() const { return _pageView; }
    cocos2d::Node* pageDots() const { return _pageDots; }
    cocos2d::Node* panel() const { return _panel; }

    // The card position of index d (0..17) on a page: left block of 3 x 3, then the right block.
    static cocos2d::Vec2 cardOffset(int d);

protected:
    PetHandbookDialog() = default;

private:
    bool initWithProfile(const network::CharacterProfile& profile);
    void updateOwnedList();
    void warmTextures();
    void buildDialog();
    void buildTabs();
    void renderRoster();
    void renderPages(int pageCount);
    void jumpToPage(int page);
    void renderPetCard(cocos2d::Node* card, const PetHandbookEntry& entry, bool owned, float size);
    void collectFromPreview();
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               const std::function<void()>& callback, cocos2d::Node* parent);
    void setMenuTexture(cocos2d::MenuItemSprite* item, cocos2d::Texture2D* texture);

    network::CharacterProfile _profile;
    ui::DialogTextureSet _textures{"Pet handbook"};
    std::vector<int32_t> _owned;
    std::function<void()> _onClose;
    std::function<void()> _onCollect;
    cocos2d::ui::Layout* _dimLayer = nullptr;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _content = nullptr;
    cocos2d::Sprite* _heading = nullptr;
    std::vector<cocos2d::MenuItemSprite*> _tabItems;
    std::vector<cocos2d::Sprite*> _tabLabels;
    cocos2d::ui::PageView* _pageView = nullptr;
    cocos2d::Node* _pageDots = nullptr;
    std::vector<const PetHandbookEntry*> _visibleEntries;
    int _selectedTab = 0;
    int _currentPage = 0;
    float _panelScale = 1.0f;
    bool _touchMoved = false;
    bool _jumping = false;
    bool _closing = false;
};

} // namespace qarn::pet
