#pragma once
// The small menu under the HUD's social button: a friends entry and a mail entry over a
// full-screen catcher that closes it, each entry behind its feature gate. Game thread only.
#include <cstdint>
#include <string>

namespace cocos2d {
class Node;
class Scene;
class Sprite;
class MenuItem;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::lobby::zone {

class SocialPopupHost {
public:
    virtual ~SocialPopupHost() = default;
    // One of the dialogs that keep the popup shut is open.
    virtual bool blockingDialogOpen() const = 0;
    // The HUD's social icon, or null.
    virtual cocos2d::Node* socialIcon() const = 0;
    virtual int32_t characterLevel() const = 0;
    // The entries get their action badges (mail shows the mail count) while the popup exists.
    virtual void attachEntryBadges(cocos2d::MenuItem* friendsItem, cocos2d::MenuItem* mailItem) = 0;
    virtual void detachEntryBadges() = 0;
    virtual void openFriends() = 0;
    virtual void openMail() = 0;
    virtual void playClick() = 0;
    // A shipped picture, else a downloaded one; null when neither exists.
    virtual cocos2d::Sprite* createSprite(const std::string& path);
};

class SocialPopup {
public:
    static constexpr int kBlockerZ = 49;
    static constexpr int kPopupZ = 50;
    static constexpr const char* kBackgroundPath = "/assets/imgs/img7014.bin";
    static constexpr const char* kFriendsPath = "/assets/imgs/img9437.bin";
    static constexpr const char* kMailPath = "/assets/imgs/img9438.bin";

    SocialPopup(cocos2d::Scene* scene, SocialPopupHost& host);
    ~SocialPopup();
    SocialPopup(const SocialPopup&) = delete;
    SocialPopup& operator=(const SocialPopup&) = delete;

    void toggle();
    void close();
    bool isOpen() const { return _open; }
    cocos2d::Node* popup() const { return _popup; }
    cocos2d::ui::Layout* blocker() const { return _blocker; }
    cocos2d::MenuItem* friendsItem() const { return _friendsItem; }
    cocos2d::MenuItem* mailItem() const { return _mailItem; }

    // An entry chosen: the click, the popup closes, then the feature opens or its refusal shows.
    void chooseFriends();
    void chooseMail();

private:
    void open();
    cocos2d::MenuItem* makeEntry(const char* path, float x, void (SocialPopup::*choose)());
    void choose(const char* key, bool implemented, bool enabled, const char* levelMessage,
                void (SocialPopupHost::*openFeature)());

    cocos2d::Scene* _scene;
    SocialPopupHost& _host;
    cocos2d::Node* _popup = nullptr;
    cocos2d::ui::Layout* _blocker = nullptr;
    cocos2d::MenuItem* _friendsItem = nullptr;
    cocos2d::MenuItem* _mailItem = nullptr;
    bool _open = false;
};

} // namespace qarn::lobby::zone
