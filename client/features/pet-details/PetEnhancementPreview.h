#pragma once
// The full-screen overlay that celebrates a pet upgrade the server has applied: a cast over the pet
// for stars and ascension, then the result panel that counts power and stats up from the old pet
// to the new one. It tells its creator when the result has been shown in full and when the player
// closed it. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "records/PetRecords.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::pet {

class PetEnhancementPreview : public cocos2d::Node {
public:
    enum class Mode : int32_t { Ascension = 0, Star = 1, Breakthrough = 2, TitleAscension = 3 };
    using SourceNodeFactory = std::function<cocos2d::Node*()>;

    static PetEnhancementPreview* create(const network::CharacterPet& before, const network::CharacterPet& after,
                                         Mode mode, const SourceNodeFactory& sourceNodeFactory,
                                         std::function<void()> onResultComplete, std::function<void()> onClosed);
    ~PetEnhancementPreview() override;

    bool initPreview(const network::CharacterPet& before, const network::CharacterPet& after, Mode mode,
                     const SourceNodeFactory& sourceNodeFactory, std::function<void()> onResultComplete,
                     std::function<void()> onClosed);

    void showCast(const SourceNodeFactory& sourceNodeFactory);
    void showResult();
    void skipCastAnimation();
    void beginResultTask();
    void finishResultTask();
    void notifyResultCompleteIfReady();
    void close();

    int32_t stage() const { return _stage; }
    bool resultBuilt() const { return _resultBuilt; }
    bool resultCompleteNotified() const { return _resultCompleteNotified; }
    bool castFinished() const { return _castFinished; }
    bool closing() const { return _closing; }
    cocos2d::Node* contentNode() const { return _contentNode; }
    cocos2d::MenuItemSprite* closeButton() const { return _closeButton; }

private:
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    animation::BinAnimationPlayer* createAnimation(const std::string& path, const cocos2d::Size& displaySize);
    void castEnded();
    void addNameRow();
    void addStatRows();
    void addNewSkill();
    void addCloseButton();

    network::CharacterPet _beforePet;
    network::CharacterPet _afterPet;
    Mode _mode = Mode::Ascension;
    int32_t _stage = 0;
    std::function<void()> _onResultComplete;
    std::function<void()> _onClosed;
    cocos2d::Node* _contentNode = nullptr;
    cocos2d::MenuItemSprite* _closeButton = nullptr;
    cocos2d::Size _safeSize;
    int32_t _pendingResultTasks = 0;
    bool _resultBuilt = false;
    bool _resultCompleteNotified = false;
    bool _castFinished = false;
    bool _closing = false;
};

// The overlay's number formats and small drawing pieces, declared for their tests.
namespace preview {

// Dot-grouped thousands: 1234567 gives "1.234.567", -1000 gives "-1.000".
std::string groupThousands(int64_t value);
// A stat: whole (grouped) when within 0.05 of an integer or at least 100 in size, else one decimal
// with a decimal comma ("12,3").
std::string formatStat(double value);
// The text of `from` at once, then a count-up to `to` after 0.18 s over 0.68 s.
void animateLabel(cocos2d::Label* label, double from, double to, bool asStat);
// Nine turning rays (z -2) and twelve flying sparks (z -1) behind the panel.
void addCelebration(cocos2d::Node* parent);
// Two sprites of the texture, the selected one tinted; a press plays the click, then the callback.
cocos2d::MenuItemSprite* makeButton(cocos2d::Texture2D* texture, const std::function<void()>& callback);
// The frame of a skill rank letter, case-sensitive; "img90021" for any other.
const char* skillFrameAsset(const std::string& rank);
std::string starTierAsset(int value);

} // namespace preview

} // namespace qarn::pet
