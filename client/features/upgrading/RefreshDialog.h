#pragma once
// The reset dialog: one pet, piece of equipment or treasure back to its base state for diamonds.
// The server previews the reset (a one-time token, the price, whether it may be done and what comes
// back); the player confirms and the execution carries the token. A candidate selector of pages of
// eighteen picks what to reset. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/RefreshRecords.h"
#include "ui/BaseDialog.h"

class AssetUpdateDialog;

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class EventListenerKeyboard;
namespace ui {
class Layout;
class PageView;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::refresh {

// The order key of a returned item: its own priority unless it is the default 100; then pets,
// equipment, treasures, the treasure materials, the experience items and everything else.
int32_t rewardOrderKey(const network::RefreshReward& reward);
// Stable, by order key and then template id.
void sortRefreshRewards(std::vector<network::RefreshReward>& rewards);

class RefreshDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "refresh-dialog";
    static constexpr int kZOrder = 4000;
    static constexpr int kSelectorZ = 300;
    static constexpr int kConfirmationZ = 600;
    static constexpr int kExecutingZ = 1000;
    static constexpr int kResultZ = 1200;
    static constexpr int kPageSize = 18;
    static constexpr float kResultDelay = 0.25f;

    enum Tab : int { Pet = 0, Equipment = 1, Treasure = 2 };

    struct Selection {
        int64_t id = 0;
        int32_t templateId = 0;
    };
    struct Choice {
        const network::CharacterPet* pet = nullptr;
        const network::CharacterInventoryItem* item = nullptr;
        int64_t id() const;
        int32_t templateId() const;
        const std::string& name() const;
    };
    using PreviewCallback = std::function<void(bool, const network::RefreshPreview&, const network::ApiError&)>;
    using ExecuteCallback = std::function<void(bool, const network::CharacterProfile&, const network::ApiError&)>;
    using PreviewSender = std::function<void(const std::string& kind, int64_t id, int32_t templateId, PreviewCallback)>;
    using ExecuteSender = std::function<void(const std::string& kind, int64_t id, int32_t templateId,
                                             const std::string& token, ExecuteCallback)>;
    using ProfileCallback = std::function<void(const network::CharacterProfile&)>;

    // Null off the game thread, for a tab outside 0..2 or when the dialog cannot be built.
    static RefreshDialog* create(const network::CharacterProfile& profile, int tab, int64_t id, int32_t templateId);
    static const char* kind(int tab);

    void setProfileUpdateCallback(ProfileCallback callback) { _onProfileUpdated = std::move(callback); }
    bool initialize(const network::CharacterProfile& profile, int tab);

    void onEnter() override;
    void onExit() override;
    // Hides at once and removes the dialog on the next frame; refused while closing or executing.
    void dismiss(const std::function<void()>& callback) override;
    void setupUi() override;

    void selectTab(int tab);
    void askConfirmation();
    void execute();
    // The candidate selector.
    void openSelector();
    void closeSelector();
    void selectPending(int index);
    void confirmSelection();
    void refreshPageDots();
    void scrollNext();

    // What the dialog shows, for its opener and its tests.
    int currentTab() const { return _tab; }
    const network::CharacterProfile& profile() const { return _profile; }
    Selection selection(int tab) const { return tab >= 0 && tab < 3 ? _selections[tab] : Selection(); }
    const std::vector<Choice>& choices() const { return _choices; }
    const network::RefreshPreview& preview() const { return _preview; }
    bool closing() const { return _closing; }
    bool previewLoading() const { return _previewLoading; }
    bool executing() const { return _executing; }
    int pendingIndex() const { return _pendingIndex; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* selector() const { return _selectorOverlay; }
    cocos2d::ui::PageView* selectorPages() const { return _pageView; }
    cocos2d::Node* pageDots() const { return _pageDots; }
    cocos2d::Label* selectorName() const { return _nameLabel; }
    cocos2d::MenuItemSprite* selectorConfirm() const { return _confirmButton; }
    cocos2d::MenuItemSprite* actionButton() const { return _actionButton; }
    cocos2d::MenuItemSprite* scrollNextButton() const { return _scrollNext; }
    cocos2d::ui::ScrollView* returnStrip() const { return _strip; }
    cocos2d::Node* returnContainer() const;
    cocos2d::Label* priceLabel() const { return _priceLabel; }
    AssetUpdateDialog* confirmation() const { return _confirmation; }

    // Replaces the senders `initialize` installed (a test drives replies itself).
    void setSenders(PreviewSender preview, ExecuteSender execute);

protected:
    RefreshDialog() = default;
    ~RefreshDialog() override;

private:
    void buildChoices();
    void renderSelection();
    void renderCard(cocos2d::Node* parent, const Choice& choice, float size);
    void renderRewards();
    void requestPreview();
    void handlePreview(int serial, bool ok, const network::RefreshPreview& preview);
    void handleExecution(bool ok, const network::CharacterProfile& profile, const network::ApiError& error,
                         const std::vector<network::RefreshReward>& rewards);
    void adoptProfile(const network::CharacterProfile& profile);
    void setActionEnabled(bool enabled);
    void placePrice();
    void addExecutingOverlay();
    bool onBackKey();
    const Choice* selectedChoice() const;
    void notify(const std::string& text);
    cocos2d::Sprite* image(cocos2d::Node* parent, const std::string& path, const cocos2d::Size& size,
                           const cocos2d::Vec2& position, int z);
    cocos2d::MenuItemSprite* button(cocos2d::Node* parent, const std::string& name, float width,
                                    const cocos2d::Vec2& position, std::function<void()> callback);
    cocos2d::Sprite* sprite(const std::string& path);
    void buildSelectorPage(cocos2d::ui::Layout* page, int pageIndex);

    network::CharacterProfile _profile;
    int _tab = Equipment;
    Selection _selections[3];
    std::vector<Choice> _choices;
    cocos2d::MenuItemSprite* _tabButtons[3] = {nullptr, nullptr, nullptr};
    cocos2d::Sprite* _tabCaptions[3] = {nullptr, nullptr, nullptr};
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _selectionNode = nullptr;
    cocos2d::ui::ScrollView* _strip = nullptr;
    cocos2d::MenuItemSprite* _actionButton = nullptr;
    cocos2d::ui::Layout* _selectorOverlay = nullptr;
    cocos2d::ui::PageView* _pageView = nullptr;
    cocos2d::Node* _pageDots = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::MenuItemSprite* _confirmButton = nullptr;
    int _pendingIndex = -1;
    bool _closing = false;
    bool _previewLoading = false;
    bool _executing = false;
    int _serial = 0;
    network::RefreshPreview _preview;
    cocos2d::Label* _priceLabel = nullptr;
    cocos2d::Sprite* _priceIcon = nullptr;
    cocos2d::MenuItemSprite* _scrollNext = nullptr;
    AssetUpdateDialog* _confirmation = nullptr;
    ProfileCallback _onProfileUpdated;
    PreviewSender _previewSender;
    ExecuteSender _executeSender;
};

} // namespace qarn::refresh
