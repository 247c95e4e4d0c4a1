/*
 * Builds the screen on which a player picks a male or female character and a name, then hands both
 * to the loading scene. Buttons are bound to named actions in an action scope, so that scope has
 * to exist before any button is built. updateSelection records the gender in _gender, restyles the
 * cards and swaps the displayed rig; _gender later decides which name list is drawn from and what
 * submitSelection passes on. Pictures and animations that fail to load leave null members, which
 * the later steps test. _started marks that the change to the loading scene has begun.
 */
#include "scenes/SelectCharacterScene.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <new>

#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "assets/BootstrapResources.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "cocostudio/CCArmature.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "scenes/CharacterNameValidation.h"
#include "scenes/HomeScene.h"
#include "scenes/HomeSceneSupport.h"
#include "scenes/LoadingScene.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UITextField.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;
using qarn::ui::UiActionContext;

namespace {

// Process-wide, so a second visit to the scene does not seed again; seeding with the same second
// would restart the same sequence of names.
bool s_randomSeeded = false;

// Width in stage units of a card that is not chosen. The chosen one is drawn 174 * 1.035, about
// 180 units wide.
constexpr float kCardWidth = 174.f;
constexpr float kChosenCardFactor = 1.035f;
constexpr float kAnimationSpeed = 0.85f;
// Card centres in stage coordinates, measured from the middle of the stage. The card, its glow and
// its selection animation are all placed from these, so changing one moves the three together.
const Vec2 kMaleCardPosition(-360, 98);
const Vec2 kFemaleCardPosition(-315, -5);
const Size kSelectionDisplay(335, 324);

// Blank text gives an empty string. For two spaces, "An", a space and a carriage return, the first
// kept index is 2 and the last is 3, so two characters are copied.
std::string trimSpaces(const std::string& text)
{
    const char* spaces = " \t\r\n";
    const size_t begin = text.find_first_not_of(spaces);
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(spaces) - begin + 1);
}

// The fallback marker of the chosen card: soft discs and rings that pulse for ever.
Node* createGlow(float radius)
{
    Node* glow = Node::create();
    DrawNode* draw = DrawNode::create(2.f);
    if (!glow || !draw)
        return glow;
    // The fade runs on the parent node while the shapes sit in the child, so without cascading the
    // opacity would not reach them.
    glow->setCascadeOpacityEnabled(true);
    draw->drawSolidCircle(Vec2::ZERO, 1.18f * radius, 0, 48, Color4F(0.43f, 1.0f, 0.04f, 0.08f));
    draw->drawSolidCircle(Vec2::ZERO, radius, 0, 48, Color4F(0.55f, 1.0f, 0.02f, 0.14f));
    draw->drawCircle(Vec2::ZERO, 0.92f * radius, 0, 48, false, Color4F(0.82f, 1.0f, 0.12f, 0.95f));
    draw->drawCircle(Vec2::ZERO, 0.98f * radius, 0, 48, false, Color4F(0.42f, 1.0f, 0.02f, 0.72f));
    glow->addChild(draw);
    // One pulse takes 1.3 seconds: 0.65 growing to 1.06 while fading to opacity 150, then 0.65
    // shrinking to 0.96 while returning to 255.
    glow->runAction(RepeatForever::create(
        Sequence::create(Spawn::create(FadeTo::create(0.65f, 150), ScaleTo::create(0.65f, 1.06f), nullptr),
                         Spawn::create(FadeTo::create(0.65f, 255), ScaleTo::create(0.65f, 0.96f), nullptr), nullptr)));
    return glow;
}

// Both images are coloured so that a dimmed card stays dimmed while it is pressed. A null item, or
// an item lacking one of the images, is accepted.
void tintItem(MenuItemSprite* item, const Color3B& color)
{
    if (!item)
        return;
    if (Node* normal = item->getNormalImage())
        normal->setColor(color);
    if (Node* selected = item->getSelectedImage())
        selected->setColor(color);
}

} // namespace

namespace qarn::creation {

// Takes the trimmed text between the first and second "|" of each line: "7| An |x" gives "An".
// Lines with fewer than two bars or a blank name are skipped, while order and duplicates are kept.
std::vector<std::string> parseCharacterNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // Replacing npos with the text's length lets the last line end without a newline and ends
        // the loop, since start then passes the size. With npos kept, end + 1 would wrap to 0 and
        // parsing would begin again.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? std::string::npos : line.find('|', first + 1);
        if (second != std::string::npos) {
            std::string name = trimSpaces(line.substr(first + 1, second - first - 1));
            if (!name.empty())
                names.push_back(std::move(name));
        }
        start = end + 1;
    }
    return names;
}

} // namespace qarn::creation

SelectCharacterScene* SelectCharacterScene::createScene(int64_t accountId, const std::string& displayName)
{
    auto* scene = new (std::nothrow) SelectCharacterScene();
    // The non-throwing new can give null; the && then passes false without calling initWithSession
    // on it.
    return cocos2d::detail::finishCreate(scene, scene && scene->initWithSession(accountId, displayName));
}

SelectCharacterScene::~SelectCharacterScene() = default;

// Entry without arguments: the account comes from the API client's current session instead of from
// the caller.
bool SelectCharacterScene::init()
{
    const auto& session = qarn::network::GameApiClient::instance().session();
    return initWithSession(session.accountId, session.displayName);
}

bool SelectCharacterScene::initWithSession(int64_t accountId, const std::string&)
{
    if (!Scene::init())
        return false;
    _accountId = accountId;
    // Comes before the build steps because they bind their buttons through _actionScope without
    // testing it; without a scope the scene fails to initialise.
    _actionScope = qarn::ui::resetUiActionScope(this);
    if (!_actionScope)
        return false;
    // Only the exact argument "female" selects the female character; any other value selects the
    // male one.
    _actionScope->registerAction("character-select.choose", [this](const UiActionContext& c) {
        updateSelection(c.argument == "female" ? Gender::Female : Gender::Male);
    });
    _actionScope->registerAction("character-select.random-name", [this](const UiActionContext&) { randomizeName(); });
    _actionScope->registerAction("character-select.start", [this](const UiActionContext&) { submitSelection(); });
    _actionScope->registerAction("character-select.back", [this](const UiActionContext&) { returnHome(); });
    _actionScope->registerAction("audio.toggle-music", [this](const UiActionContext&) { toggleMusic(); });
    _actionScope->registerAction("audio.toggle-sound", [this](const UiActionContext&) { toggleSound(); });

    if (!s_randomSeeded) {
        s_randomSeeded = true;
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    }
    loadNameLists();
    buildBackground();
    buildStage();
    buildAudioControls();
    buildBackButton();
    installKeyboard();
    // Runs last because it restyles the cards, markers and description and puts the rig on the
    // stage, all of which the build steps create. It also gives the scene a valid choice before
    // the first tap.
    updateSelection(Gender::Male);
    return true;
}

// Music is requested once the incoming transition has ended, not while the scene is still fading
// in.
void SelectCharacterScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    qarn::audio::AudioService::instance().playHomeMusic();
}

// A failure is logged and returned as null. Callers then leave the picture out or draw a
// substitute, so one missing file does not stop the scene from being built.
Texture2D* SelectCharacterScene::loadTexture(const std::string& path) const
{
    std::string error;
    Texture2D* texture = qarn::assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    if (!texture)
        log("Select character remote asset unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

// Fetching the asset and building the player can each fail, and both cases are logged and give
// null. A player that is returned already runs at 0.85 of normal speed.
qarn::animation::BinAnimationPlayer* SelectCharacterScene::loadAnimation(const std::string& path) const
{
    qarn::assets::MaterializedAsset asset;
    std::string error;
    if (!qarn::assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
        log("Select character animation unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto* player = qarn::animation::BinAnimationPlayer::create(asset, &error);
    if (!player) {
        log("Select character animation load failed (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    player->setPlaybackSpeed(kAnimationSpeed);
    return player;
}

void SelectCharacterScene::loadNameLists()
{
    auto& resources = qarn::assets::BootstrapResources::instance();
    // A file that cannot be read gives an empty list instead of failing the scene. randomizeName
    // tests for that before it draws, and a name can still be typed by hand.
    const auto read = [&resources](const char* file) {
        std::string text;
        std::string error;
        if (!resources.readString(file, &text, &error)) {
            log("Cannot load character name config: %s", error.c_str());
            return std::vector<std::string>();
        }
        return qarn::creation::parseCharacterNames(text);
    };
    _maleNames = read(MaleNames);
    _femaleNames = read(FemaleNames);
    log("Select character name config loaded: male=%u, female=%u", static_cast<unsigned>(_maleNames.size()),
        static_cast<unsigned>(_femaleNames.size()));
}

void SelectCharacterScene::buildBackground()
{
    const Rect visible = qarn::ui::currentViewport().visible;
    // The gradient lies one layer below the picture and covers the same rectangle, so it remains
    // as the background when the picture cannot be loaded.
    if (auto* gradient = LayerGradient::create(Color4B(116, 212, 244, 255), Color4B(39, 116, 192, 255), Vec2(0, -1))) {
        gradient->setContentSize(visible.size);
        gradient->setPosition(visible.origin);
        addChild(gradient, 0);
    }
    if (Texture2D* texture = loadTexture(Background)) {
        Sprite* picture = Sprite::createWithTexture(texture);
        qarn::ui::fitSpriteFull(picture, visible);
        addChild(picture, 1);
    }
}

void SelectCharacterScene::buildStage()
{
    const Rect safe = qarn::ui::currentViewport().safe;
    // The stage is laid out for a height of 720 around the centre of the safe area and is only
    // ever shrunk: a height of 540 gives 0.75, while 1080 stays at 1.
    const float scale = std::min(1.f, safe.size.height / 720.f);
    _stage = Node::create();
    _stage->setPosition(Vec2(safe.getMidX(), safe.getMidY()));
    _stage->setScale(scale);
    addChild(_stage, 4);

    const auto addFitted = [this](const char* path, float width, const Vec2& at, int z) -> Sprite* {
        Texture2D* texture = loadTexture(path);
        Sprite* sprite = texture ? Sprite::createWithTexture(texture) : nullptr;
        if (!sprite)
            return nullptr;
        qarn::ui::fitWidth(sprite, width);
        sprite->setPosition(at);
        _stage->addChild(sprite, z);
        return sprite;
    };
    // The text title stands in at the same position and layer when the title picture is missing.
    if (!addFitted(Title, 357, Vec2(0, 305), 8)) {
        Label* title = qarn::ui::createGameLabel(localVi[vi::kChooseCharacter], 38);
        if (title) {
            title->setTextColor(Color4B(255, 226, 55, 255));
            title->enableOutline(Color4B(106, 21, 134, 255), 3);
            title->setPosition(Vec2(0, 305));
            _stage->addChild(title, 8);
        }
    }
    // The order of these calls does not settle what covers what; the z values do. The platform is
    // at 1, its aura at 2, the rig and selection animations at 3 and the cards at 4.
    buildCards(scale);
    addFitted(Platform, 248, Vec2(11, -160), 1);
    if ((_platformAura = loadAnimation(PlatformAura))) {
        _platformAura->setDisplaySize(Size(430, 314));
        _platformAura->setPosition(Vec2(-213, -183));
        _stage->addChild(_platformAura, 2);
    }
    addFitted(DescriptionFrame, 378, Vec2(368, 55), 2);
    _descriptionLabel = qarn::ui::createGameLabel("", 28);
    if (_descriptionLabel) {
        _descriptionLabel->setDimensions(245, 176);
        // The box stays; a text that needs more lines at size 28 is drawn smaller to fit it.
        _descriptionLabel->setOverflow(Label::Overflow::SHRINK);
        _descriptionLabel->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
        _descriptionLabel->setTextColor(Color4B::WHITE);
        _descriptionLabel->enableOutline(Color4B(0, 73, 137, 180), 1);
        _descriptionLabel->enableShadow(Color4B(0, 61, 122, 145), Size(1, -2), 2);
        _descriptionLabel->setPosition(Vec2(400, 39));
        _stage->addChild(_descriptionLabel, 3);
    }
    buildNameRow();
}

void SelectCharacterScene::buildCards(float)
{
    const auto makeCard = [this](const char* cardPath, const char* iconPath, const char* argument, bool male) {
        MenuItemSprite* card = qarn::home::createImageMenuItem(loadTexture(cardPath));
        if (!card)
            return card;
        // Both cards share one action and differ only in the argument, which the handler turns
        // into the gender.
        _actionScope->bind(card, "character-select.choose", argument, true);
        if (Texture2D* iconTexture = loadTexture(iconPath)) {
            Sprite* icon = Sprite::createWithTexture(iconTexture);
            const Size size = card->getContentSize();
            // Given in the card's own coordinates, so the icon keeps to its upper corner and grows
            // or shrinks with the card when the selection changes.
            icon->setPosition(male ? Vec2(8, size.height - 3) : Vec2(size.width - 8, size.height - 3));
            card->addChild(icon, 4);
        }
        card->setPosition(male ? kMaleCardPosition : kFemaleCardPosition);
        return card;
    };
    _maleCard = makeCard(MaleCard, MaleIcon, "male", true);
    _femaleCard = makeCard(FemaleCard, FemaleIcon, "female", false);

    // Both glows are always built, and updateSelection shows one only if that side's selection
    // animation failed to load.
    _maleGlow = createGlow(92);
    _maleGlow->setPosition(kMaleCardPosition);
    _stage->addChild(_maleGlow, 2);
    _femaleGlow = createGlow(92);
    _femaleGlow->setPosition(kFemaleCardPosition);
    _stage->addChild(_femaleGlow, 2);

    if ((_maleSelection = loadAnimation(SelectionAnimation))) {
        _maleSelection->setDisplaySize(kSelectionDisplay);
        _maleSelection->setRotate180(true);
        // Half the display size is taken off to centre the animation's box on the card, apart from
        // a small nudge: -360 - 9 - 167.5 = -536.5 across and 98 - 162 = -64 up.
        _maleSelection->setPosition(kMaleCardPosition + Vec2(-9, 0) - Vec2(kSelectionDisplay) / 2);
        _stage->addChild(_maleSelection, 3);
    }
    if ((_femaleSelection = loadAnimation(SelectionAnimation))) {
        _femaleSelection->setDisplaySize(kSelectionDisplay);
        _femaleSelection->setPosition(kFemaleCardPosition + Vec2(11, -11) - Vec2(kSelectionDisplay) / 2);
        _stage->addChild(_femaleSelection, 3);
    }

    Menu* menu = Menu::create();
    // A new menu is placed at the centre of the screen by default. At zero, the positions of its
    // items are plain stage coordinates, matching the glows and animations.
    menu->setPosition(Vec2::ZERO);
    for (MenuItemSprite* card : {_maleCard, _femaleCard})
        if (card)
            menu->addChild(card);
    _stage->addChild(menu, 4);
}

void SelectCharacterScene::buildNameRow()
{
    if (Texture2D* texture = loadTexture(NamePanel)) {
        Sprite* panel = Sprite::createWithTexture(texture);
        qarn::ui::fitWidth(panel, 800);
        panel->setPosition(Vec2(0, -202));
        _stage->addChild(panel, 4);
    }
    if (Label* label = qarn::ui::createGameLabel(localVi[vi::kCharacterNameLabel], 24)) {
        label->setTextColor(Color4B(58, 37, 26, 255));
        label->setPosition(Vec2(-225, -202));
        _stage->addChild(label, 6);
    }
    _nameField = cocos2d::ui::TextField::create(localVi[vi::kEnterCharacterName], "fonts/ArialRoundedMTBold.TTF", 26);
    if (_nameField) {
        // Turned off so that the field keeps the fixed box set next; otherwise its size would
        // follow the text. The touch area is made slightly larger than that box.
        _nameField->ignoreContentAdaptWithSize(false);
        _nameField->setContentSize(Size(260, 60));
        _nameField->setTouchSize(Size(270, 66));
        _nameField->setTouchAreaEnabled(true);
        _nameField->setTextHorizontalAlignment(TextHAlignment::LEFT);
        _nameField->setTextVerticalAlignment(TextVAlignment::CENTER);
        _nameField->setTextColor(Color4B(255, 241, 181, 255));
        _nameField->setPlaceHolderColor(Color4B(255, 255, 255, 175));
        _nameField->setCursorEnabled(true);
        _nameField->setCursorChar('|');
        // The limit only stops long typing. submitSelection still normalises and validates
        // whatever the field holds.
        _nameField->setMaxLengthEnabled(true);
        _nameField->setMaxLength(kNameMaxLength);
        _nameField->setPosition(Vec2(50, -202));
        _stage->addChild(_nameField, 7);
    }
    const auto addButton = [this](const char* path, const char* action, float width, const Vec2& at) -> MenuItem* {
        MenuItemSprite* item = qarn::home::createImageMenuItem(loadTexture(path));
        if (!item)
            return nullptr;
        _actionScope->bind(item, action, "", true);
        // Scales by width alone, so proportions are kept: a picture 440 wide asked to be 220 gets
        // 0.5. A width of zero is left unscaled to avoid dividing by it.
        if (item->getContentSize().width > 0)
            item->setScale(width / item->getContentSize().width);
        item->setPosition(at);
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        _stage->addChild(menu, 7);
        return item;
    };
    _randomButton = addButton(RandomNameButton, "character-select.random-name", 60, Vec2(315, -202));
    _startButton = addButton(StartButton, "character-select.start", 220, Vec2(0, -307));
}

// These buttons hang on the scene and not on the stage, to stay in the corner of the safe area.
// They therefore miss the stage's scale, and the same factor is applied by hand to their size and
// offsets.
void SelectCharacterScene::buildAudioControls()
{
    const Rect safe = qarn::ui::currentViewport().safe;
    const float s = std::min(1.f, safe.size.height / 720.f);
    MenuItemSprite* music = qarn::home::createImageMenuItem(loadTexture(MusicButton));
    MenuItemSprite* sound = qarn::home::createImageMenuItem(loadTexture(SoundButton));
    // Both buttons or neither: if one picture is missing, the row is left out and the muted marks
    // stay unset.
    if (!music || !sound)
        return;
    _actionScope->bind(music, "audio.toggle-music", "", true);
    _actionScope->bind(sound, "audio.toggle-sound", "", true);
    for (MenuItemSprite* item : {music, sound})
        if (item->getContentSize().width > 0)
            item->setScale(68.f * s / item->getContentSize().width);
    music->setPosition(Vec2(safe.getMinX() + 48 * s, safe.getMaxY() - 55 * s));
    sound->setPosition(Vec2(safe.getMinX() + 48 * s, safe.getMaxY() - 55 * s - 78 * s));
    if (Texture2D* markTexture = loadTexture(MutedMark)) {
        const auto addMark = [markTexture](MenuItemSprite* button) {
            Sprite* mark = Sprite::createWithTexture(markTexture);
            // The mark is a child of the button and inherits its scale, so that scale is divided
            // out: at 0.5 it is made 48 wide and appears 24 wide. The lower bound keeps the
            // divisor above zero.
            qarn::ui::fitWidth(mark, 24.f / std::max(0.001f, button->getScale()));
            const Size size = button->getContentSize();
            mark->setPosition(Vec2(0.8f * size.width, 0.18f * size.height));
            button->addChild(mark, 3);
            return mark;
        };
        _musicMutedMark = addMark(music);
        _soundMutedMark = addMark(sound);
        const auto& audio = qarn::audio::AudioService::instance();
        // The marks start from the audio service's present settings, since sound may have been
        // switched off before this scene opened.
        _musicMutedMark->setVisible(!audio.isMusicEnabled());
        _soundMutedMark->setVisible(!audio.isSoundEnabled());
    }
    Menu* menu = Menu::create(music, sound, nullptr);
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 10);
}

// Uses the audio buttons' scaling by hand, but measures from the right edge of the safe area.
void SelectCharacterScene::buildBackButton()
{
    const Rect safe = qarn::ui::currentViewport().safe;
    const float s = std::min(1.f, safe.size.height / 720.f);
    MenuItemSprite* back = qarn::home::createImageMenuItem(loadTexture(BackButton));
    if (!back)
        return;
    _actionScope->bind(back, "character-select.back", "", true);
    if (back->getContentSize().width > 0)
        back->setScale(105.f * s / back->getContentSize().width);
    back->setPosition(Vec2(safe.getMaxX() - 58 * s, safe.getMaxY() - 58 * s));
    Menu* menu = Menu::create(back, nullptr);
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 10);
    _backButton = back;
}

void SelectCharacterScene::installKeyboard()
{
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event*) {
        if (key == EventKeyboard::KeyCode::KEY_BACK || key == EventKeyboard::KeyCode::KEY_ESCAPE) {
            // Once the loading scene has been made, the back and escape keys are ignored, so they
            // cannot replace it during the fade.
            if (!_started)
                returnHome();
        }
    };
    // Scene-graph priority ties the listener to this node, and it is removed along with it. That
    // matters because the callback captures this.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void SelectCharacterScene::toast(const std::string& text)
{
    qarn::ui::GameNotification::show(
        this, text, qarn::ui::GameNotification::Options(qarn::ui::GameNotification::Notice, kToastSeconds, 0.f));
}

// Runs at start-up and on each choice, and repeating the current gender reloads the rig as well.
// The old notice is dismissed first, because loadSelectedRig at the end may show a new one that
// has to stay.
void SelectCharacterScene::updateSelection(Gender gender)
{
    qarn::ui::GameNotification::dismiss(this);
    _gender = gender;
    const bool male = gender == Gender::Male;
    if (_maleSelection)
        _maleSelection->setVisible(male);
    if (_femaleSelection)
        _femaleSelection->setVisible(!male);
    // The glow is a fallback: it appears only for the chosen side, and only when that side has no
    // selection animation.
    if (_maleGlow)
        _maleGlow->setVisible(male && !_maleSelection);
    if (_femaleGlow)
        _femaleGlow->setVisible(!male && !_femaleSelection);
    for (MenuItemSprite* card : {_maleCard, _femaleCard}) {
        if (!card)
            continue;
        // True for the male card when male is chosen and for the female card when it is not: with
        // female chosen, the female card compares false with false.
        const bool chosen = (card == _maleCard) == male;
        const float width = std::max(1.f, card->getContentSize().width);
        // The scale is worked out afresh from the picture's width, so repeated choices do not add
        // up. A card 348 wide gets 0.5, or 0.5175 when chosen.
        card->setScale(kCardWidth / width * (chosen ? kChosenCardFactor : 1.f));
        tintItem(card, chosen ? Color3B::WHITE : Color3B(155, 165, 180));
    }
    if (_descriptionLabel)
        _descriptionLabel->setString(localVi[male ? vi::kMaleCharacterStory : vi::kFemaleCharacterStory]);
    loadSelectedRig();
}

void SelectCharacterScene::loadSelectedRig()
{
    if (!_stage)
        return;
    // The old rig goes before the new one is loaded, so a failure leaves the platform empty
    // instead of showing the other gender. The pointer is cleared because removal may free the
    // armature.
    if (_characterArmature) {
        _characterArmature->removeFromParent();
        _characterArmature = nullptr;
    }
    const bool male = _gender == Gender::Male;
    const char* path = male ? MaleRig : FemaleRig;
    qarn::assets::MaterializedAsset asset;
    std::string error;
    if (!qarn::assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
        log("Select character rig unavailable (%s): %s", path, error.c_str());
        toast(localVi[vi::kCharacterAssetsMissing]);
        return;
    }
    cocostudio::Armature* armature = qarn::animation::LegacyRigLoader::loadFromMemory(
        asset, male ? MaleRigArmature : FemaleRigArmature, &error, false);
    if (!armature) {
        log("Select character rig load failed (%s): %s", path, error.c_str());
        toast(localVi[vi::kCannotShowChosenCharacter]);
        return;
    }
    _stage->addChild(armature, 3);
    _characterArmature = armature;
    fitRigToShowcase(armature);
}

// Asks for a standing figure 300 units high, within 350 by 460, with its feet at y = -110. If that
// cannot be done, a fixed scale and position still make the rig visible.
void SelectCharacterScene::fitRigToShowcase(cocostudio::Armature* armature)
{
    qarn::animation::CharacterRigPresentationOptions options;
    options.targetHeight = 300;
    options.maxSize = Size(350, 460);
    options.groundPoint = Vec2(0, -110);
    if (!qarn::animation::CharacterRigPresentation::presentStanding(armature, options, nullptr)) {
        armature->setScale(0.75f);
        armature->setPosition(Vec2(0, 20));
    }
}

void SelectCharacterScene::randomizeName()
{
    if (!_nameField)
        return;
    const auto& list = names(_gender);
    // Besides informing the player, this return keeps the remainder below from dividing by zero.
    if (list.empty()) {
        toast(localVi[vi::kCharacterNamesLoadFailed]);
        return;
    }
    // The remainder keeps the index inside the list: with 5 names, a draw of 17 picks index 2. The
    // same name can come up twice in a row.
    _nameField->setString(list[static_cast<size_t>(std::rand()) % list.size()]);
    qarn::ui::GameNotification::dismiss(this);
}

// Each check that fails shows its message and returns with _started still false, so the player can
// correct the input and try again.
void SelectCharacterScene::submitSelection()
{
    if (_started || !_nameField)
        return;
    const std::string name = qarn::validation::normalizeCharacterName(_nameField->getString());
    // The normalised name is written back before it is checked, so the player sees exactly the
    // text that is judged and passed on.
    _nameField->setString(name);
    const int check = qarn::validation::validateCharacterName(name);
    if (check != qarn::validation::Valid) {
        toast(localVi[qarn::validation::characterNameCheckTextEntry(check)]);
        return;
    }
    // Account ids have to be positive; without one the loading scene is not created and the player
    // is asked to log in again.
    if (_accountId <= 0) {
        toast(localVi[vi::kSessionInvalidLoginAgain]);
        return;
    }
    Scene* loading =
        LoadingScene::createForCharacterCreation(_accountId, name, _gender == Gender::Female ? "female" : "male");
    if (!loading) {
        toast(localVi[vi::kCannotPrepareLobbyLoading]);
        return;
    }
    // Set only after the loading scene exists, so a failed creation can be retried. From here on a
    // second tap on start during the fade does nothing.
    _started = true;
    Director::getInstance()->replaceScene(TransitionFade::create(kLoadingFadeSeconds, loading));
}

void SelectCharacterScene::returnHome()
{
    auto& client = qarn::network::GameApiClient::instance();
    // Copied by value before the session is cleared, because the home scene is created from this
    // username and password afterwards.
    const qarn::network::GameSession session = client.session();
    client.clearSession();
    if (HomeScene* home = HomeScene::createSceneForAccount(session.username, session.password))
        Director::getInstance()->replaceScene(TransitionFade::create(kHomeFadeSeconds, home));
}

void SelectCharacterScene::toggleMusic()
{
    // The mark follows the state the service returns, not a flag kept here. It is null when its
    // picture or the buttons could not be loaded.
    const bool on = qarn::audio::AudioService::instance().toggleMusic();
    if (_musicMutedMark)
        _musicMutedMark->setVisible(!on);
}

void SelectCharacterScene::toggleSound()
{
    auto& audio = qarn::audio::AudioService::instance();
    const bool on = audio.toggleSound();
    if (_soundMutedMark)
        _soundMutedMark->setVisible(!on);
    // The click is played after switching on, as an audible confirmation; switching off stays
    // silent.
    if (on)
        audio.playUiClick();
}
