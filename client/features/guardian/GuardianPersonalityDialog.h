#pragma once
// The panel of the guardian's five personalities over the guardian dialog. Connected (an account
// above 0) it shows the server's state and sends "state", "requirement", "add" and "break";
// never connected it is a preview of built-in sample rows whose cards cannot confirm. One request
// at a time; replies go through a weak callback and are dropped once the panel has gone.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GuardianPersonalityCards.h"
#include "records/ApiError.h"
#include "records/GuardianPersonality.h"
#include "ui/UILayout.h"

namespace cocos2d {
class LayerColor;
class Sprite;
} // namespace cocos2d
namespace qarn::network {
class GameApiClient;
}

namespace qarn::guardian {

struct SamplePersonalityRow {
    std::string name;
    std::string levelText;
    std::string iconPath;
    std::string barPath;
    int64_t points = 0;
    int64_t limit = 1;
    bool ready = false;
    int64_t subDialogLimit = 0;
    int32_t tier = 0;
};
// The five personalities in stat order: names and images for both modes, numbers for the preview.
const std::vector<SamplePersonalityRow>& sampleRows();

// What a tap on a row's button does, connected.
enum class PersonalityRowAction { None, MaxToast, Requirement, Breakthrough, Add };
PersonalityRowAction personalityRowAction(const network::GuardianPersonalityRow& row);

// The confirmation texts of the cards.
std::string personalityAddConfirmation(const network::GuardianPersonalityRow& row, int32_t count);
std::string personalityBreakConfirmation(const network::GuardianPersonalityRow& row);

class GuardianPersonalityDialog : public cocos2d::ui::Layout {
public:
    static constexpr const char* kConfirmName = "guardian-personality-confirm";
    static constexpr const char* kWaitName = "guardian-personality-wait";

    // Null when the card image is missing. `api` null: the process's game API client.
    static GuardianPersonalityDialog* create(TextureLoader loader, std::function<void()> onClosed,
                                             network::GameApiClient* api = nullptr);

    void connectServer(int64_t accountId, std::function<void()> onChanged);
    void present();
    void dismiss();
    bool isClosing() const { return _closing; }
    bool hasOpenSubDialog() const { return _addDialog || _breakDialog; }
    void closeOpenSubDialogsImmediately();
    void request(const std::string& action, int32_t stat, int32_t count);
    void openSampleActionPreview(int32_t index);
    cocos2d::Sprite* createCardSprite(const std::string& path, float width);

    cocos2d::Node* card() const { return _card; }
    const network::GuardianPersonalityState& state() const { return _state; }
    bool isBusy() const { return _busy; }
    int64_t accountId() const { return _accountId; }
    GuardianPersonalityAddDialog* addDialog() const { return _addDialog; }
    GuardianPersonalityBreakthroughDialog* breakthroughDialog() const { return _breakDialog; }

private:
    bool initWithLoader(TextureLoader loader, std::function<void()> onClosed, network::GameApiClient* api);
    bool buildUi();
    void onReply(const std::string& action, bool ok, const network::GuardianPersonalityState& state,
                 const network::ApiError& error);

    TextureLoader _loader;
    std::function<void()> _onClosed;
    network::GameApiClient* _api = nullptr;
    cocos2d::LayerColor* _dim = nullptr;
    cocos2d::Node* _card = nullptr;
    GuardianPersonalityAddDialog* _addDialog = nullptr;
    GuardianPersonalityBreakthroughDialog* _breakDialog = nullptr;
    float _baseScale = 1.0f;
    bool _closing = false;
    int64_t _accountId = 0;
    bool _busy = false;
    network::GuardianPersonalityState _state;
    std::function<void()> _onChanged;
};

} // namespace qarn::guardian
