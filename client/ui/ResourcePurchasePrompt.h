#pragma once
// The modal prompt that refills stamina or will: a row of tiles (a fixed amount bought with
// diamonds a few times a day, or recovery potions from the bag in a chosen quantity), one request,
// and the character that comes back applied in place and handed to the opener. Opened from a tap
// on a resource counter or as the answer to an insufficient-resource error. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "records/ApiError.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Node;
}

namespace qarn::ui {

enum class RecoverableResource : int32_t { Stamina = 0, Will = 1 };

inline constexpr const char* kResourcePurchasePromptName = "resource-purchase-confirm";
inline constexpr int kResourcePurchasePromptZ = 3000;

// One way to refill: a potion's template (0 for the diamond purchase), the points one potion gives
// (0 for the diamond row, whose amount the character carries) and the name under its tile.
struct RecoveryMethod {
    int templateId;
    int amount;
    const char* name;
};

inline constexpr RecoveryMethod StaminaMethods[] = {{0, 0, "Kim cương"}, {1012, 30, "Thuốc thể lực (nhỏ)"}};
inline constexpr RecoveryMethod WillMethods[] = {
    {0, 0, "Kim cương"}, {1010, 30, "Thuốc ý chí"}, {1011, 10, "Thuốc ý chí (nhỏ)"}};

// What a choice of the prompt is judged on, and the values derived from it.
struct RecoveryChoice {
    RecoverableResource resource = RecoverableResource::Stamina;
    network::CharacterProfile profile;
    int selectedMethod = 0;
    int quantity = 1;
    bool consumed = false;
    // Potion template id -> its use limit, once its template information said so.
    std::map<int, int> useLimits;

    bool stamina() const { return resource == RecoverableResource::Stamina; }
    int methodCount() const { return stamina() ? 2 : 3; }
    const RecoveryMethod* methods() const { return stamina() ? StaminaMethods : WillMethods; }
    const RecoveryMethod& method() const { return methods()[selectedMethod]; }
    bool diamondRow() const { return method().templateId == 0; }
    int used() const;
    int limit() const;
    int cost() const;
    int amount() const;
    const char* resourceName() const;
    // Quantities of that template in the "props" bags, negatives as 0, clamped to the largest int.
    int owned(int templateId) const;
    int maxQuantity() const;
    // Why the choice cannot be sent; empty when it can.
    std::string unavailableMessage() const;
    bool available(bool busy) const;
};

using ResourceRefilledCallback = std::function<void(const network::CharacterProfile&)>;

// True when a prompt is open on the parent afterwards (one already there counts); false off the
// game thread, without a parent, or without a committed character of an account above 0.
bool showResourcePurchasePrompt(cocos2d::Node* parent, RecoverableResource resource, ResourceRefilledCallback onRefilled);
// Opens the prompt of "INSUFFICIENT_STAMINA" or "INSUFFICIENT_WILL" and returns what opening did;
// false for any other code, which the caller then shows itself.
bool handleInsufficientResource(cocos2d::Node* parent, const network::ApiError& error,
                                ResourceRefilledCallback onRefilled);

// A balance for a tile: 0 for negatives, then "1.5M", "12.3K", "123K" and the like below 10^15.
std::string compactBalance(int64_t value);

} // namespace qarn::ui
