/*
 * Declares the dialog that shows one VIP tier at a time, with the free functions that draw its
 * text line, progress bar, dashed rule and digits. The dialog keeps its own profile, two separate
 * levels (the player's and the one on view) and the daily activity state. Whether it runs as a
 * preview is not stored as a flag: it follows from the texture loader given at creation. Server
 * answers come back through the private confirm and answered methods, apart from the public calls
 * that refresh and claim.
 */
#pragma once
// The VIP screen: the player's level and progress to the next one, every tier's privileges and
// gifts paged with two arrows, and the claim of a tier's gift that the server offers as the daily
// activity "vip_" + level. With a texture loader it is a preview on the built-in tiers and gifts
// that never asks the server. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VipTiers.h"
#include "math/Vec2.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/DailyActivityState.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
// Forward declarations are enough for the pointers below; a source file that calls into these
// classes has to include their cocos2d headers itself.
class DrawNode;
class MenuItemSprite;
class Node;
class ProgressTimer;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::vip {

// Being inline, these constants have one definition however many sources include the header. They
// convert to the std::string paths that the loader and sprite functions take.
inline constexpr const char* PanelBackgroundAsset = "/assets/imgs/img6401.bin";
inline constexpr const char* ExchangeButtonBgAsset = "/assets/imgs/img7705.bin";
inline constexpr const char* ExchangeButtonTextAsset = "/assets/imgs/img27020.bin";
inline constexpr const char* CloseButtonAsset = "/assets/imgs/img1356.bin";
inline constexpr const char* VipBadgeAsset = "/assets/imgs/img6404.bin";
inline constexpr const char* ArrowAsset = "/assets/imgs/img6402.bin";
inline constexpr const char* ClaimButtonBgAsset = "/assets/imgs/img7328.bin";
inline constexpr const char* ClaimButtonTextAsset = "/assets/imgs/img9903.bin";
inline constexpr const char* ClaimedButtonBgAsset = "/assets/imgs/img10990.bin";
inline constexpr const char* ClaimedButtonTextAsset = "/assets/imgs/img9974.bin";
inline constexpr const char* ExpTrackAsset = "/assets/imgs/img6406.bin";
inline constexpr const char* ExpFillAsset = "/assets/imgs/img6403.bin";
inline constexpr const char* DigitFontAsset = "/assets/kernal/digit8.bin";
inline constexpr const char* ClaimConfirmIcon = "/assets/imgs/img9972.bin";

class VipPrivilegeDialog : public ui::BaseDialog {
public:
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;
    using Callback = std::function<void()>;

    // Outside code gets a dialog through here, since the constructor is protected. An empty loader
    // selects live mode: create(profile, nullptr) gives previewMode() == false.
    static VipPrivilegeDialog* create(const network::CharacterProfile& profile, TextureLoader textureLoader);
    bool initialize(const network::CharacterProfile& profile, TextureLoader textureLoader);

    void setupUi() override;
    void rebuildDynamicContent();
    void setViewedVip(int32_t level);
    void onEnter() override;
    void refreshVip();
    void claimVip();
    void dismiss(const std::function<void()>& callback) override;

    cocos2d::Texture2D* loadUiTexture(const std::string& path);
    cocos2d::Sprite* createUiSprite(const std::string& path);
    cocos2d::Node* createVipDigits(int32_t value, float height);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, const cocos2d::Size& size,
                                               const cocos2d::Vec2& position, Callback callback,
                                               cocos2d::Node* parent, int z, bool mirrored, bool hover);

    // The reference points into the dialog, so copy the profile if it has to outlive the dialog.
    const network::CharacterProfile& profile() const { return _profile; }
    // Null until the panel has been built; the same holds for dynamicRoot().
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* dynamicRoot() const { return _dynamicRoot; }
    int32_t currentVip() const { return _currentVip; }
    int32_t viewedVip() const { return _viewedVip; }
    bool closing() const { return _closing; }
    bool busy() const { return _busy; }
    // Tests whether a loader is set, so clearing or replacing _textureLoader would also change the
    // mode.
    bool previewMode() const { return static_cast<bool>(_textureLoader); }
    const network::DailyActivityState& activityState() const { return _activityState; }

    // The exchange button: the account wallet on this dialog at z 100, on its exchange tab.
    void openWalletExchange();

protected:
    VipPrivilegeDialog() = default;

private:
    void buildNextLevelLine();
    void addLevelMark(int32_t level, float centreX, const std::string& digitsName);
    void toast(const std::string& text);
    const network::DailyActivity* findActivity(int32_t level) const;
    void confirmAccepted(const network::DailyActivity& activity);
    // The activity comes by reference, so code that calls this later must keep its own copy alive
    // for the whole call.
    void claimAnswered(bool ok, const network::ApiError& error, const network::DailyActivity& activity);
    // Unlike claimAnswered, this also receives an account id, which ties the answer to an account.
    void refreshAnswered(bool ok, const network::DailyActivityState& state, const network::ApiError& error,
                         int64_t accountId);

    // Held by value: later changes to the caller's profile do not show up here.
    network::CharacterProfile _profile;
    TextureLoader _textureLoader;
    // Raw pointers without a reference count of their own; they are valid while the node tree
    // keeps the nodes alive.
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _dynamicRoot = nullptr;
    // Both levels start at 10, the same number as DefaultPreviewVip but written out, so changing
    // that constant does not change these.
    int32_t _currentVip = 10;
    int32_t _viewedVip = 10;
    bool _closing = false;
    bool _busy = false;
    // Each dialog makes its own token. A weak_ptr to it expires with the dialog, provided nobody
    // else keeps a shared copy.
    std::shared_ptr<int32_t> _aliveToken = std::make_shared<int32_t>(0);
    network::DailyActivityState _activityState;
};

// Runs made by parseVipDescriptionLines have their outer spaces cut: "A *11 B" arrives as "A" and
// "B", with the space between them gone from the data.
cocos2d::Node* createFormattedVipLineNode(const VipFormattedLine& line, float fontSize, float width);
// Sprites come through spriteFactory, so the bar needs no dialog instance; createUiSprite has a
// fitting signature once bound to a dialog.
cocos2d::ProgressTimer* addVipExpProgressBar(cocos2d::Node* parent, const cocos2d::Vec2& centre, float width,
                                             int64_t value, int64_t maximum,
                                             const std::function<cocos2d::Sprite*(const std::string&)>& spriteFactory,
                                             float height);
void drawDashedHorizontalLine(cocos2d::Node* parent, float fromX, float toX, float y, float dashLength,
                              float gapLength, float thickness, const cocos2d::Color4F& colour, int z);
// The digits of max(0, value) cut from a strip of "0123456789+-" in twelve equal cells.
cocos2d::Node* createStripDigits(cocos2d::Texture2D* strip, int32_t value, float height);

} // namespace qarn::vip
