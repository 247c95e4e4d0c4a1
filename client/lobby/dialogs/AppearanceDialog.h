#pragma once
// The character's transformation: the looks of the pets the account has collected in a scrolling
// grid, a standing preview of the selected one, and the change on the server for one
// transformation card after a confirmation. A successful change is committed as the profile by the
// gateway; the dialog never touches the lobby. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/OtherCharacterCard.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::character {

class CharacterTransformationDialog : public ui::BaseDialog {
public:
    static constexpr const char* kName = "character-transformation-dialog";
    static constexpr int32_t kCardTemplateId = 1054;
    static constexpr int kColumns = 4;
    static constexpr float kCellPitch = 120.f;
    static constexpr int kMaxCells = 24;
    static constexpr float kGridWidth = 488.f;
    static constexpr float kGridHeight = 410.f;
    static constexpr float kPreviewDelaySeconds = 0.06f;

    using OptionsCallback = std::function<void(bool ok, const network::CharacterAppearanceOptions& options,
                                               const network::ApiError& error)>;
    using ProfileCallback =
        std::function<void(bool ok, const network::CharacterProfile& profile, const network::ApiError& error)>;
    using OptionsLoader = std::function<void(OptionsCallback)>;
    using AppearanceApplier = std::function<void(int32_t petTemplateId, ProfileCallback)>;

    static CharacterTransformationDialog* create(const network::CharacterProfile& profile);
    bool initialize(const network::CharacterProfile& profile);

    void onEnter() override;
    void setupUi() override;
    void dismiss(const std::function<void()>& onDismissed) override;

    void loadOptions();
    void buildGrid();
    void refreshGridCells();
    void selectOption(int index);
    void showPreview();
    void refreshMaterial();
    void showMaterial();
    void confirmAppearance();
    void applyAppearance(int32_t petTemplateId, int32_t armatureId);

    // The loader and the applier call the gateway by default; a caller may put its own in place.
    void setOptionsLoader(OptionsLoader loader) { _optionsLoader = std::move(loader); }
    void setAppearanceApplier(AppearanceApplier applier) { _appearanceApplier = std::move(applier); }

    // The number of transformation cards a profile holds.
    static int64_t cardCount(const network::CharacterProfile& profile);
    // Own look first, then higher rank, then higher template id; equal keys keep their order.
    static void sortOptions(std::vector<network::CharacterAppearanceOption>* options);

    const network::CharacterProfile& profile() const { return _profile; }
    const network::CharacterAppearanceOptions& options() const { return _options; }
    int selectedIndex() const { return _selectedIndex; }
    int firstVisibleRow() const { return _firstVisibleRow; }
    bool isLoading() const { return _loading; }
    bool isLoaded() const { return _loaded; }
    bool isClosing() const { return _closing; }
    bool isApplying() const { return _applying; }
    cocos2d::ui::ScrollView* optionsView() const { return _optionsView; }
    cocos2d::Node* previewNode() const { return _previewNode; }

protected:
    CharacterTransformationDialog() = default;
    ~CharacterTransformationDialog() override;
    // The shared create() tail deletes an instance whose init failed.
    friend CharacterTransformationDialog* cocos2d::detail::finishCreate<>(CharacterTransformationDialog*, bool);

private:
    cocos2d::Sprite* image(cocos2d::Node* parent, const std::string& path, const cocos2d::Size& size, int z,
                           const cocos2d::Vec2& position);
    cocos2d::Label* label(cocos2d::Node* parent, const std::string& text, float fontSize,
                          const cocos2d::Vec2& position);
    cocos2d::Node* button(const std::string& imageName, const std::string& caption, const cocos2d::Size& size,
                          const cocos2d::Vec2& position, std::function<void()> onPress,
                          const std::string& captionImageName, const std::string& name);
    void refreshProfileFromSession();
    bool promptOpen() const;
    void closePrompt();

    network::CharacterProfile _profile;
    network::CharacterAppearanceOptions _options;
    OptionsLoader _optionsLoader;
    AppearanceApplier _appearanceApplier;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _previewNode = nullptr;
    cocos2d::ui::ScrollView* _optionsView = nullptr;
    cocos2d::Label* _statusLabel = nullptr;
    cocos2d::Label* _cardCountLabel = nullptr;
    cocos2d::Node* _retryButton = nullptr;
    cocos2d::Node* _confirmButton = nullptr;
    int _firstVisibleRow = -1;
    int _selectedIndex = -1;
    bool _loading = false;
    bool _loaded = false;
    bool _closing = false;
    bool _applying = false;
};

} // namespace qarn::character
