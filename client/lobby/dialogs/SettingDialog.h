#pragma once
// The system settings panel: two volume sliders that take effect and are saved at once, and a
// frame-rate choice of 30, 45 or 60 that takes effect and is saved only by its apply button. It is
// created for each opening and removes itself from its parent when it closes; the owner learns of
// that through the closed callback. Game thread only.
#include <array>
#include <functional>
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {
class Label;
class ProgressTimer;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::gameplay::setting {

int clampSettingValue(int value, int low, int high);
float clampSettingValue(float value, float low, float high);

class SettingDialog : public cocos2d::Node {
public:
    // The panel is 620 x 460 around the content's origin.
    static constexpr float kPanelWidth = 620.f;
    static constexpr float kPanelHeight = 460.f;
    // The slider track: 250 wide, its left end at content x -90.
    static constexpr float kTrackWidth = 250.f;
    static constexpr float kTrackLeft = -90.f;
    static constexpr float kCloseSeconds = 0.16f;

    struct FpsOption {
        int value;
        const char* text;
        float x;
    };
    static constexpr std::array<FpsOption, 3> kFpsOptions{
        {{30, "30 FPS", -155.f}, {45, "45 FPS", 0.f}, {60, "60 FPS", 155.f}}};

    // `onChanged` runs after every slider movement.
    static SettingDialog* create(std::function<void()> onChanged);
    using cocos2d::Node::init; // not hidden by the form below
    bool init(std::function<void()> onChanged);

    // Runs once with this dialog, when it has been removed from its parent by any way of closing.
    // The owner clears its reference here when it still refers to this dialog (an owner that
    // closed it and opened another one since keeps the new one).
    using ClosedCallback = std::function<void(SettingDialog*)>;
    void setClosedCallback(ClosedCallback onClosed) { _onClosed = std::move(onClosed); }

    void buildVisuals();
    void updateFpsCheckboxes();
    void onApplyFpsClicked();
    // Closes the dialog (animated) and removes it from its parent; later calls do nothing.
    void dismiss();

    bool isClosing() const { return _closing; }
    int musicPercent() const { return _musicPercent; }
    int soundPercent() const { return _soundPercent; }
    int appliedFps() const { return _appliedFps; }
    int selectedFps() const { return _selectedFps; }

protected:
    SettingDialog() = default;

private:
    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::Node* createSlider(const std::string& title, int percent, float y, std::function<void(int)> onChanged,
                                cocos2d::Label** valueLabelOut);
    void finishClose();

    std::function<void()> _onChanged;
    ClosedCallback _onClosed;
    cocos2d::Node* _content = nullptr;
    cocos2d::ui::Layout* _backdrop = nullptr;
    bool _closing = false;
    int _musicPercent = 0;
    int _soundPercent = 0;
    cocos2d::Label* _musicValueLabel = nullptr;
    cocos2d::Label* _soundValueLabel = nullptr;
    int _appliedFps = 0;
    int _selectedFps = 0;
    std::array<cocos2d::Sprite*, 3> _uncheckedMarks{};
    std::array<cocos2d::Sprite*, 3> _checkedMarks{};
};

} // namespace qarn::gameplay::setting
