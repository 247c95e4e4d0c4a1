#pragma once
// The small modal chooser features put over their screens: a confirmation sentence, a quantity
// with its live total price, or one reward out of a row of cards plus a quantity. The answer comes
// back only through the callbacks; the dialog never talks to the server. Game thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/CCNode.h"
#include "records/InventoryRecords.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class TextField;
} // namespace ui
} // namespace cocos2d

namespace qarn::ui {

enum class QuantityDialogMode : int32_t { Confirm = 0, Quantity = 1, RewardChoice = 2 };

struct QuantityDialogParams {
    int32_t mode = 1;
    // Carried for the opener; the dialog does not read it.
    int32_t itemTemplateId = 0;
    std::string itemName;
    int32_t ownedQuantity = 0;
    int64_t unitPrice = 0;
    std::string currency = "diamond";
    // An image name or path; empty takes the icon of the currency.
    std::string currencyIcon;
    int32_t initialQuantity = 1;
    int32_t maxQuantity = 99;
    int32_t minQuantity = 1;
    std::string confirmText = "Mua";
    // A confirmation's sentence; in quantity mode a note in place of the price row.
    std::string message;
    // Quantity mode: the line under the title; reward choice mode: the header.
    std::string hint;
    std::string pricePrefix;
    std::string confirmIcon = "/assets/imgs/img9936.bin";
    bool confirmEnabled = true;
    std::function<bool(int32_t templateId)> canConfirmChoice;
    std::function<void(int32_t quantity)> onConfirm;
    std::function<void()> onClose;
    std::vector<network::ItemUseChoice> choices;
    std::function<void(int32_t quantity, int32_t templateId)> onConfirmChoice;
};

// The quantity of a typed text: digits only (anything else gives the lower bound), clamped to
// max(1, minValue) .. max(that, maxValue).
int32_t parseQuantityText(const std::string& text, int32_t minValue, int32_t maxValue);
// unit x n, 0 when either is 0 or less, the largest int64 instead of overflowing.
int64_t safeTotalPrice(int64_t unit, int64_t n);
// The icon of a currency key, or the override (a bare name is an image of "/assets/imgs/"); empty
// when neither names one.
std::string shopCurrencyIconPath(const std::string& currency, const std::string& iconOverride);
// The shown name of a currency key ("coin", "diamond", "clanCoin", "arenaCoin", "warlordCoin").
std::string getCurrencyDisplayName(const std::string& currency);

class ItemQuantityDialog : public cocos2d::Node {
public:
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

    // Null only for reward choice mode without choices. A non-empty onConfirm or onClose wins over
    // the one in the parameters.
    static ItemQuantityDialog* create(const QuantityDialogParams& params, TextureLoader textureLoader,
                                      std::function<void(int32_t)> onConfirm, std::function<void()> onClose);

    void present();
    void dismiss();

    const QuantityDialogParams& params() const { return _params; }
    int32_t quantity() const { return _quantity; }
    int32_t selectedChoice() const { return _selectedChoice; }
    bool isClosing() const { return _closing; }
    float contentScale() const { return _contentScale; }
    cocos2d::Node* content() const { return _content; }

protected:
    ItemQuantityDialog() = default;
    ~ItemQuantityDialog() override;
    friend ItemQuantityDialog* cocos2d::detail::finishCreate<>(ItemQuantityDialog*, bool);

private:
    bool initWithParams(const QuantityDialogParams& params, TextureLoader textureLoader,
                        std::function<void(int32_t)> onConfirm, std::function<void()> onClose);
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    void warmTextures();
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, const cocos2d::Size& size,
                                               const cocos2d::Vec2& position, std::function<void()> action,
                                               cocos2d::Node* parent);
    void buildVisuals();
    void buildConfirmBody();
    void buildQuantityBody();
    void buildStepperRow(float y);
    void buildRewardChoices();
    void addButtonLabel(cocos2d::Node* button, const std::string& image, float width, const std::string& text,
                        const cocos2d::Color4B& outline);
    void addStepLabels(cocos2d::Node* button, const std::vector<std::string>& images);
    void selectReward(int32_t templateId);
    void readQuantityInput(bool rewrite);
    void changeQuantity(int32_t delta);
    void updateQuantityDisplay(bool rewrite);
    void confirm();
    bool choiceMode() const { return _params.mode == static_cast<int32_t>(QuantityDialogMode::RewardChoice); }

    QuantityDialogParams _params;
    TextureLoader _textureLoader;
    std::function<void(int32_t)> _confirm;
    std::function<void()> _close;
    cocos2d::ui::Layout* _dim = nullptr;
    cocos2d::Node* _content = nullptr;
    cocos2d::ui::TextField* _input = nullptr;
    cocos2d::Label* _price = nullptr;
    cocos2d::Label* _pricePrefix = nullptr;
    cocos2d::Sprite* _currencyIcon = nullptr;
    cocos2d::MenuItemSprite* _confirmButton = nullptr;
    int32_t _quantity = 1;
    float _contentScale = 1.0f;
    bool _closing = false;
    bool _settingText = false;
    int32_t _selectedChoice = 0;
    cocos2d::Size _panelSize = cocos2d::Size(548, 326);
    std::vector<cocos2d::Sprite*> _choiceMarks;
    std::unordered_map<std::string, cocos2d::Texture2D*> _textureCache;
};

} // namespace qarn::ui
