#pragma once
// Alchemy: diamonds into gold, a few times a day. The server keeps the day's counters and performs
// each craft; the dialog fetches the state when it enters the scene and every 30 s while open, and
// sends a craft only when the state it holds allows one. The lobby creates it for each opening; it
// removes itself from its parent when closed. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "records/ApiError.h"
#include "records/QuestRecords.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace cocos2d

namespace qarn::alchemy {

class AlchemyDialog : public cocos2d::Node {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kNodeName = "alchemy-dialog";
    static constexpr const char* kRefreshKey = "alchemy-state-refresh";
    static constexpr float kRefreshSeconds = 30.f;

    // onChanged runs after every successful craft, also once the dialog has closed. Null when a
    // required picture (background, craft or close button) is missing.
    static AlchemyDialog* create(int64_t accountId, Callback onClosed, Callback onChanged);

    bool initialize(int64_t accountId, Callback onClosed);
    void onEnter() override;
    // A state request, or a craft when `craft` is set and the held state allows one.
    void request(bool craft);
    void render();
    void dismiss();

    // For the lobby and the tests.
    const network::AlchemyState& state() const { return _state; }
    bool isBusy() const { return _busy; }
    bool isLoaded() const { return _loaded; }
    bool isClosing() const { return _closing; }
    bool craftAllowed() const;
    cocos2d::MenuItemSprite* craftButton() const { return _craftButton; }
    cocos2d::Label* costLabel() const { return _costLabel; }
    cocos2d::Label* goldLabel() const { return _goldLabel; }
    cocos2d::Label* infoLabel() const { return _infoLabel; }
    cocos2d::Label* awardLabel() const { return _awardLabel; }

    static std::string img(const std::string& name) { return "/assets/imgs/" + name + ".bin"; }
    // The toast text of a failed request.
    static std::string failureText(const network::ApiError& error);

protected:
    AlchemyDialog() = default;
    ~AlchemyDialog() override = default;
    // The shared create() tail deletes an instance whose init failed.
    friend AlchemyDialog* cocos2d::detail::finishCreate<>(AlchemyDialog*, bool);

private:
    cocos2d::Sprite* sprite(const std::string& path);
    void answer(bool craft, bool ok, const network::AlchemyState& state, const network::ApiError& error);
    void showAward(int64_t coins);

    memory::TextureRegistry _textures;
    network::AlchemyState _state;
    int64_t _accountId = 0;
    Callback _closedCallback;
    Callback _craftedCallback;
    bool _busy = false;
    bool _loaded = false;
    bool _closing = false;
    cocos2d::Label* _costLabel = nullptr;
    cocos2d::Label* _goldLabel = nullptr;
    cocos2d::Label* _infoLabel = nullptr;
    cocos2d::Label* _awardLabel = nullptr;
    cocos2d::MenuItemSprite* _craftButton = nullptr;
};

} // namespace qarn::alchemy
