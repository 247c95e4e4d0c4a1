/*
 * Lets a player pick another appearance from a list, preview it and pay one card to wear it. The
 * first scene entry requests the options; the reply is sorted, laid out as a grid and followed by
 * selecting the one worn now, and each new selection schedules a delayed preview. Confirming
 * checks the profile, asks the player through a prompt and then sends the change, whose reply
 * closes the dialog on success. The flags _loading, _applying and _closing gate these steps, so a
 * new entry point has to test them too. Option indexes are positions in the sorted list, shared by
 * the grid cells, the selection and the preview.
 */
#include "lobby/dialogs/AppearanceDialog.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "assets/AssetPaths.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "cocostudio/CCArmature.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "lobby/dialogs/AppearanceOptionItem.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/AvatarView.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemInfoDialog.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::character {

using cocos2d::Size;
using cocos2d::Vec2;
using ui::GameNotification;

namespace {

namespace vi = localization::vi;

// These names double as lookup keys: the waiting overlay is cleared by its name, and an open
// prompt is recognised only by a child carrying kPromptName.
constexpr const char* kWaitingName = "character-inspection-waiting";
constexpr const char* kPromptName = "transformation-use-confirm";
constexpr const char* kPreviewKey = "transformation-preview";
constexpr const char* kOptionPrefix = "transformation-option-";
// Design size of the panel. Positions in setupUi are measured from the panel's centre in these
// units, and the panel node is scaled as a whole to fit the screen.
constexpr float kPanelWidth = 1020.f;
constexpr float kPanelHeight = 640.f;
// Vertical distance between rows. buildGrid uses it for the scroll height and refreshGridCells for
// both the row arithmetic and the cell positions, so they must share one value.
constexpr float kCellHeight = 120.f;

std::string img(const std::string& name) { return assets::imageAssetPath(name); }

const GameNotification::Options kNotice(GameNotification::Notice, 2.6f, 0.f);
const GameNotification::Options kSuccess(GameNotification::Success, 2.6f, 0.f);

} // namespace

// The allocation may return null; the && then skips initialize, and finishCreate receives null
// with false.
CharacterTransformationDialog* CharacterTransformationDialog::create(const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) CharacterTransformationDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(profile));
}

CharacterTransformationDialog::~CharacterTransformationDialog() = default;

// The profile is stored before setupUi, because setupUi already prints the card count from it.
// Both request functions read _profile.accountId when they are called, not when they are set here.
bool CharacterTransformationDialog::initialize(const network::CharacterProfile& profile)
{
    if (!BaseDialog::init())
        return false;
    _profile = profile;
    setName(kName);
    _optionsLoader = [this](OptionsCallback callback) {
        network::GameApiClient::instance().getCharacterAppearanceOptions(_profile.accountId, std::move(callback));
    };
    _appearanceApplier = [this](int32_t petTemplateId, ProfileCallback callback) {
        network::GameApiClient::instance().changeCharacterAppearance(_profile.accountId, petTemplateId,
                                                                     std::move(callback));
    };
    setupUi();
    return true;
}

// Adds up the stacks of the card over all bags, since one item can be split. Stacks of 2 and 3 in
// different bags plus an entry with quantity 0 give 5; zero or negative quantities are ignored.
int64_t CharacterTransformationDialog::cardCount(const network::CharacterProfile& profile)
{
    int64_t count = 0;
    for (const auto& bag : profile.inventories)
        for (const auto& item : bag.items)
            if (item.templateId == kCardTemplateId && item.quantity > 0)
                count += item.quantity;
    return count;
}

// Puts the entry with petTemplateId 0 first, then higher ranks, then higher template ids. Ids 7
// (rank 3), 0 (rank 1), 12 (rank 5) and 9 (rank 3) become 0, 12, 9, 7. It has to run before the
// grid is built, because cells refer to options by position.
void CharacterTransformationDialog::sortOptions(std::vector<network::CharacterAppearanceOption>* options)
{
    std::stable_sort(options->begin(), options->end(), [](const auto& a, const auto& b) {
        const bool ownA = a.petTemplateId == 0;
        const bool ownB = b.petTemplateId == 0;
        if (ownA != ownB)
            return ownA;
        if (a.rankId != b.rankId)
            return a.rankId > b.rankId;
        return a.petTemplateId > b.petTemplateId;
    });
}

// Stretches the picture to exactly the given size, each axis on its own, so the proportions can
// change. Returns null and adds nothing when the texture is unavailable; callers test the result
// before using it.
cocos2d::Sprite* CharacterTransformationDialog::image(cocos2d::Node* parent, const std::string& path, const Size& size,
                                                      int z, const Vec2& position)
{
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
    if (texture == nullptr)
        return nullptr;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    const Size content = sprite->getContentSize();
    // Guards the divisions: a picture without an area keeps its scale of 1.
    if (content.width > 0.f && content.height > 0.f) {
        sprite->setScaleX(size.width / content.width);
        sprite->setScaleY(size.height / content.height);
    }
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

// Returns null when no label could be made, so callers that go on to style or keep the result
// check it first.
cocos2d::Label* CharacterTransformationDialog::label(cocos2d::Node* parent, const std::string& text, float fontSize,
                                                     const Vec2& position)
{
    cocos2d::Label* label = ui::createGameLabel(text, fontSize);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(cocos2d::Color4B(111, 74, 52, 255));
    label->setPosition(position);
    parent->addChild(label, 5);
    return label;
}

// Builds a menu item from one picture, tinted for the pressed state, and adds it to _panel, which
// must exist by then. The returned item is owned by the node tree. Null means the button picture
// was unavailable, and then no button appears.
cocos2d::Node* CharacterTransformationDialog::button(const std::string& imageName, const std::string& caption,
                                                     const Size& size, const Vec2& position,
                                                     std::function<void()> onPress, const std::string& captionImageName,
                                                     const std::string& name)
{
    cocos2d::Texture2D* texture = loadTextureSafe(img(imageName), "main", nullptr);
    if (texture == nullptr)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    pressed->setColor(cocos2d::Color3B(225, 235, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [onPress = std::move(onPress)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (onPress)
            onPress();
    });
    item->setName(name);
    const Size content = item->getContentSize();
    if (content.width > 0.f && content.height > 0.f) {
        item->setScaleX(size.width / content.width);
        item->setScaleY(size.height / content.height);
    }
    item->setPosition(position);
    const Vec2 middle(content.width / 2, content.height / 2);
    // The caption picture wins; the text is drawn when no picture is named or when its texture
    // fails to load.
    cocos2d::Texture2D* captionTexture =
        captionImageName.empty() ? nullptr : loadTextureSafe(img(captionImageName), "main", nullptr);
    if (captionTexture != nullptr) {
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(captionTexture);
        const float height = sprite->getContentSize().height;
        // The item's stretch also applies to its children, so the caption divides it out again.
        // With a 300x100 button drawn at 150x66 the item scales are 0.5 and 0.66; a caption 60
        // high wants 0.5 on screen, so it gets 1.0 and about 0.76 and shows 30 high, undistorted.
        const float screenScale = height > 0.f ? 30.f / height : 1.f;
        sprite->setScaleX(screenScale / item->getScaleX());
        sprite->setScaleY(screenScale / item->getScaleY());
        sprite->setPosition(middle);
        sprite->setName("button-caption");
        item->addChild(sprite, 5);
    } else if (!caption.empty()) {
        if (cocos2d::Label* text = ui::createGameLabel(caption, 25)) {
            text->setTextColor(cocos2d::Color4B::WHITE);
            text->enableOutline(cocos2d::Color4B(88, 61, 44, 255), 2);
            text->setScaleX(1.f / item->getScaleX());
            text->setScaleY(1.f / item->getScaleY());
            text->setPosition(middle);
            item->addChild(text, 5);
        }
    }
    // A new Menu is placed at the middle of the screen by default. Moving it to zero makes the
    // item's position count in panel coordinates.
    auto* menu = cocos2d::Menu::create(item, nullptr);
    menu->setPosition(Vec2::ZERO);
    _panel->addChild(menu, 10);
    return item;
}

// Builds the widgets once, in the panel's own coordinates. Pictures and labels may be missing, so
// the members kept from here are tested for null wherever they are used later.
void CharacterTransformationDialog::setupUi()
{
    if (_content == nullptr)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    _panel = cocos2d::Node::create();
    _panel->setName("transformation-panel");
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Fits the panel into the safe area with a margin and never enlarges it. A safe area of
    // 844x390 gives 814/1020 = 0.80 and 364/640 = 0.57, so 0.57 is used. The floor of 0.1 keeps
    // the scale positive when the area is smaller than the margins.
    _panel->setScale(std::max(0.1f,
                              std::min({1.f, (viewport.safe.size.width - 30.f) / kPanelWidth,
                                        (viewport.safe.size.height - 26.f) / kPanelHeight})));
    _content->addChild(_panel, 1);

    if (auto* background = image(_panel, img("img009"), Size(kPanelWidth, kPanelHeight), 0, Vec2::ZERO))
        background->setName("transformation-background");
    auto* divider = cocos2d::DrawNode::create();
    divider->drawSolidRect(Vec2(0.f, -166.f), Vec2(1.5f, 305.f), cocos2d::Color4F(0.63f, 0.52f, 0.37f, 0.32f));
    divider->setName("transformation-divider");
    _panel->addChild(divider, 2);

    if (auto* heading = label(_panel, "Có thể biến thân thành Tinh Linh đã sưu tập", 23, Vec2(237.f, 282.f))) {
        heading->setDimensions(488.f, 38.f);
        heading->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    }

    _optionsView = cocos2d::ui::ScrollView::create();
    _optionsView->setName("transformation-options");
    _optionsView->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _optionsView->setScrollBarEnabled(false);
    _optionsView->setBounceEnabled(false);
    _optionsView->setClippingEnabled(true);
    _optionsView->setClippingType(cocos2d::ui::Layout::ClippingType::STENCIL);
    _optionsView->setInertiaScrollEnabled(true);
    _optionsView->setContentSize(Size(kGridWidth, kGridHeight));
    // Only a starting size; buildGrid sets the real height once the number of options is known.
    _optionsView->setInnerContainerSize(Size(kGridWidth, kGridHeight));
    _optionsView->setPosition(Vec2(0.f, -155.f));
    // Scrolling raises many events, but refreshGridCells returns early unless the first row to
    // build has changed.
    _optionsView->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType) { refreshGridCells(); });
    _panel->addChild(_optionsView, 3);

    _previewNode = cocos2d::Node::create();
    _previewNode->setPosition(Vec2(-250.f, 0.f));
    _panel->addChild(_previewNode, 3);

    _statusLabel = label(_panel, "Đang tải danh sách...", 23, Vec2(244.f, 25.f));
    if (_statusLabel != nullptr) {
        _statusLabel->setDimensions(440.f, 130.f);
        _statusLabel->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    }

    // Starts hidden and is shown only after a failed load. Pressing it runs loadOptions, which
    // hides it again.
    _retryButton = button(
        "img7328", "Thử lại", Size(150.f, 58.f), Vec2(244.f, -80.f), [this] { loadOptions(); }, "",
        "transformation-retry");
    if (_retryButton != nullptr)
        _retryButton->setVisible(false);

    if (cocos2d::Texture2D* texture = loadTextureSafe(img("img9409"), "main", nullptr)) {
        const Size size = texture->getContentSize();
        if (size.width > 0.f && size.height > 0.f) {
            auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(Vec2::ZERO, size));
            // Keeps a cap of half the height at each end and stretches only the strip between. A
            // 120x40 picture gives the strip x = 20, width 80; one narrower than it is high gives
            // width 0 instead of a negative one.
            auto* background = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                frame, cocos2d::Rect(size.height / 2, 0.f, std::max(0.f, size.width - size.height), size.height));
            if (background != nullptr) {
                // Scaling evenly to 38 high keeps the caps in shape, so the width is divided by
                // the same scale. For a height of 40 the scale is 0.95 and the content is about
                // 242 wide, which shows as 230.
                const float scale = 38.f / size.height;
                background->setScale(scale);
                background->setContentSize(Size(230.f / scale, size.height));
                background->setPosition(Vec2(265.f, -199.f));
                background->setName("transformation-material-background");
                _panel->addChild(background, 2);
            }
        }
    }
    label(_panel, "Dùng:", 25, Vec2(103.f, -199.f));
    if (auto* icon = image(_panel, img("img1504"), Size(47.f, 47.f), 4, Vec2(166.f, -199.f)))
        icon->setName("transformation-material-icon");
    _cardCountLabel = label(_panel, "", 26, Vec2(276.f, -199.f));
    if (_cardCountLabel != nullptr)
        _cardCountLabel->setTextColor(cocos2d::Color4B::WHITE);
    // Must follow the creation of _cardCountLabel, which starts with an empty text.
    refreshMaterial();
    button(
        "img9411", "", Size(37.f, 37.f), Vec2(380.f, -199.f), [this] { showMaterial(); }, "",
        "transformation-material-add");
    button(
        "img7330", localization::localVi[vi::kCancel], Size(150.f, 66.f), Vec2(-200.f, -267.f),
        [this] { dismiss(nullptr); }, "img9971", "transformation-cancel");
    _confirmButton = button(
        "img7328", localization::localVi[vi::kConfirm], Size(150.f, 66.f), Vec2(249.f, -267.f),
        [this] { confirmAppearance(); }, "img90019", "transformation-confirm");
    button(
        "img1356", "", Size(68.f, 68.f), Vec2(493.f, 302.f), [this] { dismiss(nullptr); }, "", "transformation-close");

    auto* keys = cocos2d::EventListenerKeyboard::create();
    // Back closes the dialog and is consumed, so listeners further down do not act on the same
    // key. During a pending change it is still consumed, although dismiss then does nothing. Once
    // the dialog is closing the key passes through.
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK || _closing)
            return;
        event->stopPropagation();
        dismiss(nullptr);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// A node can enter the scene more than once; a finished or running load is not repeated. After a
// failed load both flags are false, so entering again makes another attempt.
void CharacterTransformationDialog::onEnter()
{
    BaseDialog::onEnter();
    if (!_loaded && !_loading)
        loadOptions();
}

void CharacterTransformationDialog::loadOptions()
{
    if (_closing || _loading || !_optionsLoader)
        return;
    // Set before the loader is called, so that a loader answering at once finds the flag set and
    // can clear it.
    _loading = true;
    if (_retryButton != nullptr)
        _retryButton->setVisible(false);
    ui::showCharacterInspectionWaiting(this, kWaitingName);
    // The lambda holds a plain this and relies on the weak wrapper for replies that arrive after
    // the dialog is gone. The _closing test inside covers the time between dismiss and removal.
    _optionsLoader(memory::makeWeakCallback(
        this, [this](bool ok, const network::CharacterAppearanceOptions& options, const network::ApiError& error) {
            if (_closing)
                return;
            _loading = false;
            ui::clearCharacterInspectionWaiting(this, kWaitingName);
            if (!ok) {
                if (_statusLabel != nullptr) {
                    _statusLabel->setString("Chưa tải được danh sách. Hãy thử lại.");
                    _statusLabel->setVisible(true);
                }
                GameNotification::show(
                    this, error.message.empty() ? "Không tải được danh sách biến thân." : error.message, kNotice);
                if (_retryButton != nullptr)
                    _retryButton->setVisible(true);
                return;
            }
            // An empty list also counts as loaded: the status text says so, and no retry is
            // offered.
            _loaded = true;
            _options = options;
            sortOptions(&_options.options);
            if (_statusLabel != nullptr) {
                _statusLabel->setVisible(_options.options.empty());
                if (_options.options.empty())
                    _statusLabel->setString("Chưa có ngoại hình để xem trước.");
            }
            buildGrid();
            if (_options.options.empty())
                return;
            // When no option matches the worn armature, the first of the sorted list is selected.
            int current = 0;
            for (size_t i = 0; i < _options.options.size(); ++i)
                if (_options.options[i].armatureId == _options.currentArmatureId) {
                    current = static_cast<int>(i);
                    break;
                }
            // Depends on buildGrid having reset _selectedIndex to -1; otherwise an index equal to
            // the old one would be ignored and no preview scheduled.
            selectOption(current);
        }));
}

// Starts the grid afresh for the current options. Any row from 0 up differs from the -1 stored
// here, so the refresh at the end cannot be skipped as unchanged.
void CharacterTransformationDialog::buildGrid()
{
    if (_optionsView == nullptr)
        return;
    _optionsView->getInnerContainer()->removeAllChildren();
    _firstVisibleRow = -1;
    _selectedIndex = -1;
    const int count = static_cast<int>(_options.options.size());
    // Rounds up so that a partly filled last row counts: with 3 columns, 7 options would need (7 +
    // 2) / 3 = 3 rows, or 360 units. The inner height is never less than the view's, which keeps a
    // short list at the top.
    const int rows = (count + kColumns - 1) / kColumns;
    _optionsView->setInnerContainerSize(Size(kGridWidth, std::max(kGridHeight, rows * kCellHeight)));
    _optionsView->jumpToTop();
    refreshGridCells();
}

// Keeps cells only for a window of rows around the visible part, so a long list does not hold a
// node for every option. Cells still inside the window are reused; the others are removed or
// created as the list moves.
void CharacterTransformationDialog::refreshGridCells()
{
    const int count = static_cast<int>(_options.options.size());
    if (_closing || count == 0 || _optionsView == nullptr)
        return;
    cocos2d::ui::Layout* inner = _optionsView->getInnerContainer();
    const float innerHeight = _optionsView->getInnerContainerSize().height;
    // The height scrolled out above the view. At the top the container's y is the view height
    // minus the inner height, which gives 0. With an inner height 600 larger than the view and y
    // at -240 the result is 360, that is 3 rows; the window then begins at row 2, keeping one
    // spare row above.
    const float hidden = std::max(0.f, (innerHeight - kGridHeight) + inner->getPositionY());
    const int row = std::max(0, static_cast<int>(hidden / kCellHeight) - 1);
    if (row == _firstVisibleRow)
        return;
    _firstVisibleRow = row;
    const int first = row * kColumns;
    // kMaxCells limits the window, spare row included. If the view height or the row height grows,
    // it must still cover all the rows in sight, or the lower ones stay blank.
    const int last = std::min(count, first + kMaxCells);

    // Copied first: removing a cell changes the child list.
    const cocos2d::Vector<cocos2d::Node*> cells = inner->getChildren();
    // The tag is the option index, which is what makes this range test work.
    for (cocos2d::Node* cell : cells)
        if (cell->getTag() < first || cell->getTag() >= last)
            inner->removeChild(cell, true);
    for (int i = first; i < last; ++i) {
        if (inner->getChildByTag(i) != nullptr)
            continue;
        // The callback keeps the index rather than the option. That holds because every newly
        // loaded list goes through buildGrid, which removes the old cells.
        auto* item = ui::CharacterAppearanceOptionItem::create(_options.options[static_cast<size_t>(i)],
                                                               [this, i] { selectOption(i); });
        // A cell that could not be made leaves a gap and is tried again when the window next
        // moves.
        if (item == nullptr)
            continue;
        item->setName(kOptionPrefix + std::to_string(i));
        item->setTag(i);
        // A selected cell may have been scrolled away and destroyed, so its mark is restored from
        // _selectedIndex.
        item->setSelected(i == _selectedIndex);
        // y grows upwards, so rows are counted down from the inner height: row 0 sits at
        // innerHeight - 120, row 1 at innerHeight - 240.
        item->setPosition(Vec2(4.f + static_cast<float>(i % kColumns) * kCellPitch,
                               innerHeight - kCellHeight * static_cast<float>(i / kColumns + 1)));
        inner->addChild(item);
    }
}

// Moves the mark and schedules the preview. Pressing the option already selected does nothing, and
// the choice is frozen while a prompt is open or a change is being sent, so it cannot drift from
// what the player is confirming.
void CharacterTransformationDialog::selectOption(int index)
{
    if (_closing || _applying || promptOpen() || index == _selectedIndex || index < 0 ||
        index >= static_cast<int>(_options.options.size()))
        return;
    cocos2d::Node* inner = _optionsView != nullptr ? _optionsView->getInnerContainer() : nullptr;
    // A cell outside the current window is not found and needs no update, since refreshGridCells
    // sets the mark when it creates the cell.
    auto mark = [inner](int i, bool selected) {
        if (inner == nullptr || i < 0)
            return;
        if (auto* cell = dynamic_cast<ui::CharacterAppearanceOptionItem*>(
                inner->getChildByName(kOptionPrefix + std::to_string(i))))
            cell->setSelected(selected);
    };
    mark(_selectedIndex, false);
    _selectedIndex = index;
    mark(_selectedIndex, true);
    // Restarts the delay, so quick presses on several options load only the last one. showPreview
    // reads _selectedIndex when it runs.
    unschedule(kPreviewKey);
    scheduleOnce([this](float) { showPreview(); }, kPreviewDelaySeconds, kPreviewKey);
}

// Replaces the preview with the selected option's animated rig on a pedestal, or with its icon and
// a short text when the rig cannot be loaded or presented.
void CharacterTransformationDialog::showPreview()
{
    if (_closing || _selectedIndex < 0 || _previewNode == nullptr ||
        _selectedIndex >= static_cast<int>(_options.options.size()))
        return;
    // Temporary objects created here are released when the function returns instead of at the end
    // of the frame. Nodes that were added to _previewNode are retained by it and stay.
    cocos2d::AutoreleasePool pool;
    const network::CharacterAppearanceOption& option = _options.options[static_cast<size_t>(_selectedIndex)];
    _previewNode->removeAllChildren();
    float groundY = -60.f;
    if (cocos2d::Texture2D* texture = loadTextureSafe(img("img1116"), "main", nullptr)) {
        cocos2d::Sprite* pedestal = cocos2d::Sprite::createWithTexture(texture);
        const float width = pedestal->getContentSize().width;
        if (width > 0.f)
            pedestal->setScale(350.f / width);
        pedestal->setName("transformation-preview-pedestal");
        pedestal->setPosition(Vec2(0.f, -60.f));
        _previewNode->addChild(pedestal, 1);
        // The ground line follows the pedestal's scale: a picture 700 wide gets 0.5, so the rig
        // stands at -60 - 24 = -84. Without the pedestal it stays at -60.
        groundY = -60.f - 48.f * pedestal->getScale();
    }

    bool presented = false;
    std::string error;
    cocostudio::Armature* rig =
        animation::LegacyRigLoader::loadAppearanceAsset(option.assetUrl, option.armatureName, &error, true);
    if (rig != nullptr && rig->getAnimation() != nullptr) {
        rig->setName("transformation-preview-rig");
        _previewNode->addChild(rig, 3);
        animation::CharacterRigPresentationOptions present;
        present.rigScreen = pet::PetRigScreen::TransformationPreview;
        present.petTemplateId = option.petTemplateId;
        present.targetHeight = 350.f;
        present.maxSize = Size(415.f, 405.f);
        // The floor keeps an option with a zero or negative speed playing forwards, if very
        // slowly.
        present.playbackSpeed = std::max(0.01f, option.animationSpeed);
        present.groundPoint = Vec2(0.f, groundY);
        present.mirror = true;
        present.calibrate = true;
        present.measureStandCycle = false;
        presented = animation::CharacterRigPresentation::presentStanding(rig, present);
        // The rig was attached before presentStanding, so a failed one has to be taken off again
        // or it would sit under the fallback icon.
        if (!presented)
            rig->removeFromParent();
    }
    if (!presented) {
        if (auto* avatar = ui::AvatarView::create(option.iconUrl, 200.f)) {
            avatar->setPosition(Vec2(0.f, 20.f));
            _previewNode->addChild(avatar, 3);
        }
        if (cocos2d::Label* text = ui::createGameLabel("Chưa tải được rig xem trước", 18)) {
            text->setPosition(Vec2(0.f, -75.f));
            _previewNode->addChild(text, 3);
        }
    }
}

// Takes over the session's profile only when it belongs to the same account; otherwise the copy
// held here stays in use.
void CharacterTransformationDialog::refreshProfileFromSession()
{
    const network::GameSession& session = network::GameApiClient::instance().session();
    if (session.hasCharacter && session.profile.accountId == _profile.accountId)
        _profile = session.profile;
}

void CharacterTransformationDialog::refreshMaterial()
{
    if (_cardCountLabel != nullptr)
        _cardCountLabel->setString(std::to_string(cardCount(_profile)) + "/1");
}

// The profile is refreshed first, so that the item information and the counter behind it are built
// from the same data.
void CharacterTransformationDialog::showMaterial()
{
    if (_closing || _applying)
        return;
    refreshProfileFromSession();
    refreshMaterial();
    ui::ItemInfoData data =
        ui::ItemInfoDialog::fromProfile(_profile, kCardTemplateId, "Thẻ biến thân", 0, img("img1504"), std::string());
    ui::ItemInfoDialog* info = ui::ItemInfoDialog::create(data, nullptr, nullptr);
    if (info == nullptr)
        return;
    info->setAdventureSourceProfile(_profile);
    addChild(info, 40);
    info->present();
}

// The node tree is the only record of an open prompt, so no flag can get out of step when the
// prompt is removed.
bool CharacterTransformationDialog::promptOpen() const { return getChildByName(kPromptName) != nullptr; }

void CharacterTransformationDialog::closePrompt()
{
    if (cocos2d::Node* prompt = getChildByName(kPromptName))
        prompt->removeFromParent();
}

// Runs the checks that need no request and then asks the player. Nothing is sent from here
// directly unless a profile sync is pending.
void CharacterTransformationDialog::confirmAppearance()
{
    if (_closing || _applying || _loading || _selectedIndex < 0 ||
        _selectedIndex >= static_cast<int>(_options.options.size()) || promptOpen())
        return;
    refreshProfileFromSession();
    refreshMaterial();
    // Copied, because the prompt's callback uses the option later, when the list may no longer
    // hold it at this place.
    const network::CharacterAppearanceOption option = _options.options[static_cast<size_t>(_selectedIndex)];
    // During a pending sync the held armature and card count may be out of date, so both local
    // checks and the prompt are skipped and the request goes straight out.
    if (network::GameApiClient::instance().profileSyncPending()) {
        applyAppearance(option.petTemplateId, option.armatureId);
        return;
    }
    // The option is already worn: the dialog just closes and no card is spent.
    if (option.armatureId == _profile.armatureId) {
        dismiss(nullptr);
        return;
    }
    if (cardCount(_profile) < 1) {
        GameNotification::show(this, "Không đủ Thẻ biến thân.", kNotice);
        return;
    }
    ::AssetUpdateDialog::Content content;
    content.title = "Biến thân";
    content.message = "Bạn có muốn dùng 1 Thẻ biến thân để đổi ngoại hình không?";
    content.actionText = localization::localVi[vi::kAgree];
    content.cancelText = localization::localVi[vi::kCancel];
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    auto* prompt = ::AssetUpdateDialog::create(content,
                                               memory::makeWeakCallback(this,
                                                                        [this, option] {
                                                                            closePrompt();
                                                                            applyAppearance(option.petTemplateId,
                                                                                            option.armatureId);
                                                                        }),
                                               memory::makeWeakCallback(this, [this] { closePrompt(); }));
    if (prompt == nullptr)
        return;
    // Without this name promptOpen would report false and closePrompt would find nothing to
    // remove.
    prompt->setName(kPromptName);
    addChild(prompt, 2600);
}

// Repeats the checks of confirmAppearance, because the profile may have changed while the prompt
// was open. As there, a pending sync bypasses them.
void CharacterTransformationDialog::applyAppearance(int32_t petTemplateId, int32_t armatureId)
{
    if (_closing || _applying || _loading || !_appearanceApplier)
        return;
    refreshProfileFromSession();
    refreshMaterial();
    const bool pending = network::GameApiClient::instance().profileSyncPending();
    if (!pending && armatureId == _profile.armatureId) {
        dismiss(nullptr);
        return;
    }
    if (!pending && cardCount(_profile) < 1) {
        GameNotification::show(this, "Không đủ Thẻ biến thân.", kNotice);
        return;
    }
    // Until the reply arrives this blocks a second request, a new selection, the item information
    // and closing the dialog.
    _applying = true;
    ui::showCharacterInspectionWaiting(this, kWaitingName);
    _appearanceApplier(
        petTemplateId,
        memory::makeWeakCallback(
            this, [this](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                if (_closing)
                    return;
                // Has to be cleared before the dismiss calls below, which return at once while
                // _applying is set.
                _applying = false;
                ui::clearCharacterInspectionWaiting(this, kWaitingName);
                // Notices that go with closing are attached to the parent where there is one, so
                // that they are not removed together with the dialog.
                cocos2d::Node* host = getParent() != nullptr ? getParent() : this;
                // This code is tested before ok because it can accompany either outcome. Its
                // message is shown in the success style, the returned profile is taken only with a
                // positive id and the same account, and the dialog closes only when ok is set.
                if (error.code == "PROFILE_SYNC_PENDING") {
                    GameNotification::show(host, error.displayMessage(), kSuccess);
                    if (profile.id > 0 && profile.accountId == _profile.accountId)
                        _profile = profile;
                    if (ok)
                        dismiss(nullptr);
                    return;
                }
                if (ok) {
                    _profile = profile;
                    refreshMaterial();
                    GameNotification::show(host, "Biến thân thành công.", kSuccess);
                    dismiss(nullptr);
                    return;
                }
                // An ordinary failure leaves the dialog open with the selection intact, so the
                // player can confirm again.
                GameNotification::show(this, error.displayMessage(), kNotice);
            }));
}

// Ignored during a pending change and on a second call; onDismissed is then dropped without being
// run. _closing is set first, so that a late options reply, a scroll event or a press during the
// closing phase has no effect.
void CharacterTransformationDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing || _applying)
        return;
    _closing = true;
    unschedule(kPreviewKey);
    closePrompt();
    // Frees the preview rig now rather than when the dialog itself is finally removed.
    if (_previewNode != nullptr)
        _previewNode->removeAllChildren();
    ui::clearCharacterInspectionWaiting(this, kWaitingName);
    BaseDialog::dismiss(onDismissed);
}

} // namespace qarn::character
