#pragma once
// A modal offer of one to three donations side by side, each a titled card with a big icon, the
// reward it gives, a description and a confirm button with the cost; confirming hands a copy of
// the option to the opener's callback. Also the titled card background its cards are drawn on.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

struct DonationOptionData {
    std::string id; // names the card
    std::string title;
    std::string icon;
    std::string rewardIcon;
    int64_t rewardAmount = 0;
    std::string description;
    std::string currencyIcon;
    int64_t cost = 0;
    bool enabled = true;
};

struct DonationDialogData {
    std::vector<DonationOptionData> options;
};

class DonationDialog : public BaseDialog {
public:
    static constexpr const char* kNodeName = "donation-dialog";

    // Null unless the data holds 1 to 3 options and every image it draws loads.
    static DonationDialog* create(const DonationDialogData& data);
    static bool valid(const DonationDialogData& data);

    bool initialize(const DonationDialogData& data);
    void setupUi() override;
    void dismiss(const std::function<void()>& onDismissed) override;
    // Rebuilds the cards from the data.
    void renderData();

    // Empty: a confirm shows that the feature is not ready yet.
    std::function<void(const DonationOptionData&)> onDonate;

protected:
    DonationDialog() = default;

private:
    cocos2d::Sprite* image(const std::string& path);
    void confirm(const DonationOptionData& option);

    cocos2d::Node* content = nullptr;
    DonationDialogData data;
    bool dismissing = false;
};

// A node of `size` drawn from one texture: its whole as a nine-patch body, its top band as a title
// strip of `titleHeight`; null for a null texture.
cocos2d::Node* createTitledCardBackground(cocos2d::Texture2D* texture, const cocos2d::Size& size, float titleHeight);

} // namespace qarn::ui
