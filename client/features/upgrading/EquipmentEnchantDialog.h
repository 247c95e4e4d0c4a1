/*
 * Declares a node that works on its own copies of a profile and one of its items, and draws them
 * in four separate containers: header, progress bar, material grid and action bar. Taps in the
 * grid change the quantities in _slots, and calculatePreviewState() turns those into the level and
 * stats that the header and the bar show. The action buttons lead to showConfirmation() with a
 * mode string. Flags decide whether the header shows a preview or a finished result, and whether
 * closing is allowed at the moment.
 */
#pragma once
// The modal screen that raises one equipment piece's enchant level: material selection from every
// bag with the level it reaches, the header with the stat comparison, the chooser of another
// piece, and one "pet.equipment.equip" request per confirmation. Game thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "features/upgrading/EnchantRules.h"
#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"

namespace cocos2d {
class Label;
class MenuItem;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::animation {
class AnimationResponseGate;
}

namespace qarn::inventory {

class EquipmentEnchantDialog : public cocos2d::Node {
public:
    // A back pointer that can be shared with work that may outlive the dialog. The destructor sets
    // it to null, so a holder must check dialog before each use.
    struct AsyncState {
        EquipmentEnchantDialog* dialog = nullptr;
    };

    static EquipmentEnchantDialog* create(const network::CharacterProfile& profile,
                                          const network::CharacterInventoryItem& item, std::function<void()> onClosed,
                                          std::function<void(const network::CharacterProfile&)> onProfileUpdated);

    void present();
    // With a panel on screen, onClosed runs when the closing animation ends, not before this call
    // returns.
    void dismiss();
    // Shows another piece in the dialog that is already open. Quantities selected for the old
    // piece are dropped.
    void setEquipment(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item);
    PreviewState calculatePreviewState() const;
    int64_t selectedMaterialExp() const;
    const network::CharacterInventoryItem* activationCopy() const;
    void toggleMaterialSlot(std::size_t index);
    void adjustMaterialQuantity(std::size_t index, int delta);

    // The buttons pass "enchant", "enchantInstant" or "enchantActivate" as the mode.
    void showConfirmation(const std::string& mode);
    void closeConfirmation();
    void submitEnchant(const std::string& mode);
    std::shared_ptr<animation::AnimationResponseGate> showServerWaiting();
    void clearServerWaiting();
    void showEquipmentChooser();
    void closeEquipmentChooser();

    // This and the next accessor return references to the dialog's own copies, so after
    // setEquipment() the same reference reads the new data.
    const network::CharacterProfile& profile() const { return _profile; }
    const network::CharacterInventoryItem& equipment() const { return _equipment; }
    // The vector is replaced each time the grid is drawn, so don't keep element references or
    // indices across setEquipment().
    const std::vector<MaterialSlot>& materialSlots() const { return _slots; }
    bool busy() const { return _busy; }
    bool closing() const { return _closing; }
    bool showComparison() const { return _showComparison; }
    const std::string& statsBefore() const { return _statsBefore; }
    float panelScale() const { return _panelScale; }
    cocos2d::Node* panelRoot() const { return _root; }
    cocos2d::Node* header() const { return _header; }
    cocos2d::Node* progress() const { return _progress; }
    cocos2d::Node* materials() const { return _materials; }
    cocos2d::Node* actions() const { return _actions; }
    cocos2d::ui::Layout* touchBlocker() const { return _blocker; }
    cocos2d::Node* chooserOverlay() const { return _chooser; }
    cocos2d::Node* confirmationOverlay() const { return _confirmation; }
    cocos2d::Sprite* progressFill() const { return _progressFill; }
    cocos2d::Label* progressLabel() const { return _progressLabel; }
    // The close control: the image button, or the plain one built when its image is missing.
    cocos2d::Node* closeControl() const { return _closeControl; }

protected:
    EquipmentEnchantDialog() = default;
    ~EquipmentEnchantDialog() override;
    // The constructor and destructor are protected, which keeps instances off the stack and leads
    // callers through create(). The helper needs friendship to reach such members.
    friend EquipmentEnchantDialog* cocos2d::detail::finishCreate<>(EquipmentEnchantDialog*, bool);

    bool initWithEquipment(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
                           std::function<void()> onClosed,
                           std::function<void(const network::CharacterProfile&)> onProfileUpdated);

private:
    // Accepts an item that lives inside the _profile being overwritten, so callers may pass a
    // reference taken from profile().
    void adoptEquipment(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item);
    void buildDialog();
    void renderProgressBar();
    // Use this rather than a bare rebuild of _progress, since it also resets the two pointers into
    // that container.
    void refreshProgressVisual();
    void renderMaterialGrid();
    void renderActionButtons();
    void renderEquipmentHeader();
    void rebuild(cocos2d::Node* container, void (EquipmentEnchantDialog::*render)());
    void renderStatLines(bool animate);
    void completeEnchant(bool ok, const network::CharacterProfile& profile, const std::string& errorCode,
                         const std::string& errorText, const network::CharacterInventoryItem& sent);
    void showError(const std::string& text);

    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent);

    network::CharacterProfile _profile;
    network::CharacterInventoryItem _equipment;
    std::function<void()> _onClosed;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    // Progress of the piece as it stands, without the selected materials. It is the baseline that
    // the preview is compared with.
    EnchantProgress _current;
    // Stats text for the left column while _showComparison is set.
    std::string _statsBefore;
    // When set, the header shows the piece's real level, with _statsBefore on the left and its
    // present stats on the right. When clear, it shows what the current selection would reach.
    bool _showComparison = false;
    // Makes the next header drawing fade in the last star, the arrows and the right-hand stats.
    bool _animateHeader = false;
    bool _busy = false;
    bool _closing = false;
    // The scale that fits the 615 by 405 panel into the safe area. The opening and closing
    // animations are expressed relative to it, so they work at any screen size.
    float _panelScale = 1.0f;
    // This and the node pointers below are plain observers: the scene tree owns the nodes, and a
    // pointer is valid only while its node is still attached.
    cocos2d::Node* _root = nullptr;
    cocos2d::Node* _header = nullptr;
    cocos2d::Node* _progress = nullptr;
    cocos2d::Node* _materials = nullptr;
    cocos2d::Node* _actions = nullptr;
    cocos2d::ui::Layout* _blocker = nullptr;
    cocos2d::Node* _chooser = nullptr;
    cocos2d::Node* _confirmation = nullptr;
    cocos2d::Sprite* _progressFill = nullptr;
    cocos2d::Label* _progressLabel = nullptr;
    cocos2d::Node* _closeControl = nullptr;
    // Besides item and quantities, each slot carries pointers to its cell, label and minus button
    // in the grid, so clear or refill the vector whenever those nodes are removed.
    std::vector<MaterialSlot> _slots;
    // Mutable because loadTexture() and createSprite() are const yet may add a newly loaded
    // picture.
    mutable memory::TextureRegistry _textures;
    std::shared_ptr<AsyncState> _async;
};

} // namespace qarn::inventory
