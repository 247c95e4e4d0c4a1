#pragma once
// The lobby's mailbox: the character's mails as the server lists them, a detail card that marks a
// mail read, the claims of one mail's attachments or of all of them, the server told when a card
// closes (it may delete the mail), the badge and the profile a claim produced reported back. The
// lobby keeps one, hidden between uses; the list changes only after the server answered. Game
// thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "features/social/ChatMailParts.h"
#include "records/CharacterProfile.h"
#include "records/MailboxState.h"

namespace cocos2d {
class Sprite;
namespace ui {
class Layout;
} // namespace ui
} // namespace cocos2d

namespace qarn::mail {

struct MailRewardSample {
    std::string kind;
    std::string iconPath;
    int32_t quantity = 0;
    int32_t rankId = 0;
    int32_t itemType = 0;
    int32_t templateId = 0;
    int32_t templateItemType = 0;
    int32_t petId = 0;
    std::string rank;
};

struct MailItemSample {
    int64_t id = 0;
    std::string subject;
    std::string sender;
    std::string expiryText;
    bool unread = false;
    bool hasAttachments = false;
    bool claimed = false;
    std::string content;
    std::vector<MailRewardSample> rewards;
};

class MailDialog : public cocos2d::Node {
public:
    static constexpr float DialogPreferredScale = 1.1f;
    static constexpr const char* kRootName = "mail-dialog-root";
    static constexpr const char* kContentName = "mail-content-area";
    static constexpr const char* kRowPrefix = "mail-row-";
    static constexpr const char* kUnreadRibbonName = "mail-unread-ribbon";
    static constexpr const char* kDetailRootName = "mail-detail-root";
    static constexpr const char* kAttachmentListName = "mail-attachment-list";
    static constexpr const char* kClaimAreaName = "detail-claim-container";
    static constexpr const char* kMessageName = "mail-message";
    // The images preloaded when the dialog is made, in order.
    static const std::vector<std::string>& imageIds();

    static MailDialog* create(const network::CharacterProfile& profile, std::function<void()> onClosed);

    // One mail as shown, from its record; the profile's bags give a template's item type the
    // client's template cache does not hold.
    static MailItemSample sampleOf(const network::CharacterMail& mail, const network::CharacterProfile& profile);
    // Mails unread, or with attachments not claimed.
    static int32_t badgeCountOf(const std::vector<MailItemSample>& mails);

    void setProfile(const network::CharacterProfile& profile) { _profile = profile; }
    void setBadgeCountCallback(std::function<void(int32_t)> callback) { _badgeCountCallback = std::move(callback); }
    void setProfileUpdateCallback(std::function<void(const network::CharacterProfile&)> callback)
    {
        _profileUpdateCallback = std::move(callback);
    }
    void present(std::function<void()> onClosed);
    void dismiss();

    void loadMailbox();
    void showMailDetail(size_t index);
    void closeMailDetail();
    void claimMailReward(size_t index);
    void claimAllMails();
    void removeClosedMail(int64_t mailId);
    void updateBadgeCount();
    void updateDetailClaimButton(bool claimable);
    void warmTextures();

    cocos2d::Texture2D* loadTexture(const std::string& logicalPath) { return _textures.load(logicalPath); }
    cocos2d::Sprite* createSprite(const std::string& logicalPath) { return _textures.sprite(logicalPath); }
    // A tap plays the click sound, then runs the callback; null when the image is missing.
    cocos2d::Node* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                     std::function<void()> callback, cocos2d::Node* parent);

    const std::vector<MailItemSample>& mails() const { return _mails; }
    const std::string& statusText() const { return _statusText; }
    bool loading() const { return _loading; }
    bool claimAllRunning() const { return _claimAllRunning; }
    int64_t claimingMailId() const { return _claimingMailId; }
    int64_t selectedMailId() const { return _selectedMailId; }
    bool dismissing() const { return _dismissing; }
    float baseScale() const { return _baseScale; }
    cocos2d::Node* root() const { return _root; }
    cocos2d::Node* contentArea() const { return _contentArea; }
    cocos2d::Node* detailRoot() const { return _detailRoot; }
    size_t cachedTextureCount() const { return _textures.size(); }

protected:
    MailDialog() = default;
    ~MailDialog() override = default;
    bool initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed);
    void buildDialog();

private:
    void buildFrame();
    void buildContent();
    cocos2d::ui::Layout* createMailRow(const MailItemSample& mail, size_t index, float width, float height);
    void buildRewards(const MailItemSample& mail);
    void finishDismiss();
    void toast(const std::string& text);
    void reportProfile();
    MailItemSample* findMail(int64_t id);
    bool inRunningScene() const;

    network::CharacterProfile _profile;
    std::function<void()> _onClosed;
    std::function<void(int32_t)> _badgeCountCallback;
    std::function<void(const network::CharacterProfile&)> _profileUpdateCallback;
    cocos2d::Node* _dimLayer = nullptr;
    cocos2d::Node* _root = nullptr;
    float _baseScale = 1.0f;
    cocos2d::Node* _contentArea = nullptr;
    std::vector<MailItemSample> _mails;
    std::string _statusText;
    bool _loading = false;
    int64_t _claimingMailId = 0;
    int64_t _selectedMailId = 0;
    bool _claimAllRunning = false;
    cocos2d::Node* _detailOverlay = nullptr;
    cocos2d::Node* _detailRoot = nullptr;
    chat::ChatTextureCache _textures{""};
    bool _dismissing = false;
};

} // namespace qarn::mail
