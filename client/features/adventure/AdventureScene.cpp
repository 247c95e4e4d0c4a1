/*
 * Runs the adventure scene: a chapter picture with map nodes, a map's details over it, and the
 * stage, boss and reward dialogs on top. A tap on a node goes through tapArea to openMapDetail,
 * which draws a cached detail at once or requests one, and an answer counts only while its serial
 * is the newest. Drawing reads the scene's own profile copy, renewed from the session when a stage
 * or boss dialog closes and from the data store while the scene is shown. A quest's map is only
 * noted by setQuestDestination and is opened when the enter transition finishes.
 */
#include "AdventureScene.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "AdventureChapters.h"
#include "AdventureDrawing.h"
#include "AdventureMapLayout.h"
#include "BossStageDialog.h"
#include "StageChallengeDialog.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/LegacyRigLoader.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/PlayerDataStore.h"
#include "core/audio/AudioService.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTextureCache.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Vec2;
using qarn::adventure::BossStageDialog;
using qarn::adventure::StageChallengeDialog;
using qarn::adventure::StageLayoutPoint;
using qarn::localization::localVi;
using qarn::network::AdventureMapDetail;
using qarn::network::AdventureMapStage;
using qarn::network::AdventureMapStarReward;
using qarn::network::AdventureStageReward;
using qarn::network::CharacterMapTemplate;
using qarn::network::CharacterProfile;
using qarn::network::GameApiClient;
namespace vi = qarn::localization::vi;

namespace {

// Both lie far above the chapter root at 2, and a stage dialog covers a boss dialog; handleBackKey
// closes them in the same order.
constexpr int kBossDialogZ = 1040;
constexpr int kStageDialogZ = 1050;
// Compared with the integer value of the engine's KeyCode, so it has to match that enum's
// numbering.
constexpr int kBackKeyCode = 6;
const Color3B kPressedTint(220, 220, 220);

// With a null parent the label is returned unattached; the chapter tabs use this to name and scale
// a caption before adding it to the button.
cocos2d::Label* addLabel(Node* parent, const std::string& text, float fontSize, const Vec2& position,
                         const Color4B& colour)
{
    cocos2d::Label* label = qarn::ui::createGameLabel(text, fontSize);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(position);
    if (parent)
        parent->addChild(label, 6);
    return label;
}

// Bobs the node up and back by 7 points for ever, each way in the given time.
void bob(Node* node, float seconds, bool eased)
{
    // Both moves are relative and cancel out, so endless repeats do not drift from the starting
    // position.
    cocos2d::ActionInterval* up = cocos2d::MoveBy::create(seconds, Vec2(0, 7));
    cocos2d::ActionInterval* down = cocos2d::MoveBy::create(seconds, Vec2(0, -7));
    if (eased) {
        up = cocos2d::EaseSineInOut::create(up);
        down = cocos2d::EaseSineInOut::create(down);
    }
    node->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(up, down, nullptr)));
}

} // namespace

AdventureScene* AdventureScene::createScene(const CharacterProfile& profile)
{
    // A scene whose init fails has not been autoreleased yet, so it is deleted by hand; a finished
    // one is handed over autoreleased, and the caller must run or retain it.
    auto* scene = new (std::nothrow) AdventureScene();
    if (scene && scene->initWithProfile(profile)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

AdventureScene::~AdventureScene()
{
    // The store's listener captures this scene, so it is removed here as well as in onExit, in
    // case the scene is destroyed without having left the stage in between.
    qarn::store::PlayerDataStore::instance().removeListener(this);
    mapDetails.clear();
}

bool AdventureScene::initWithProfile(const CharacterProfile& initial)
{
    if (!Scene::init())
        return false;
    profile = initial;
    // The store's resource values are laid over the caller's copy before anything is drawn from
    // it.
    qarn::store::PlayerDataStore::instance().copyResourcesTo(profile);

    const cocos2d::Rect viewport = qarn::ui::currentViewport().visible;
    // Lies under the background picture, so a missing picture leaves plain black.
    auto* black = cocos2d::LayerColor::create(Color4B(0, 0, 0, 255), viewport.size.width, viewport.size.height);
    black->setPosition(viewport.origin);
    addChild(black, 0);
    const Vec2 centre(viewport.getMidX(), viewport.getMidY());
    if (cocos2d::Sprite* background = createSprite("/assets/imgs/img1359.bin")) {
        qarn::ui::stretch(background, viewport.size.width, viewport.size.height);
        background->setPosition(centre);
        addChild(background, 1);
    }
    // A 1280 x 720 viewport gives a panel of 1228.8 x 662.4; the caps of 1366 and 768 take hold on
    // larger ones. It must be set before buildChapter, which places and sizes everything by it.
    panelSize = Size(std::min(1366.f, 0.96f * viewport.size.width), std::min(768.f, 0.92f * viewport.size.height));
    rootNode = Node::create();
    rootNode->setPosition(centre.x, centre.y + 8);
    addChild(rootNode, 2);
    // Holds only what buildChapter draws, because each build empties this node completely.
    chapterNode = Node::create();
    rootNode->addChild(chapterNode);

    chapter = qarn::adventure::firstChapter(profile);
    buildChapter(chapter);

    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        onKeyPressed(static_cast<int>(code));
    };
    // Bound to the scene node, the listener pauses while the scene is off the stage and is removed
    // with it, so the captured this does not outlive the scene.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboard, this);
    return true;
}

void AdventureScene::setQuestDestination(bool opensBossStages)
{
    if (!qarn::threading::CocosThread::require("AdventureScene::setQuestDestination"))
        return;
    questOpensBossStages = opensBossStages;
    // The present questMapId is passed as the fallback, so a profile without a qualifying map
    // leaves the destination as it was.
    questMapId = qarn::adventure::questDestination(profile, opensBossStages, questMapId);
}

void AdventureScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    qarn::store::PlayerDataStore& store = qarn::store::PlayerDataStore::instance();
    // Registered on each entry because onExit takes the listener away again.
    store.addListener(this, [this](const qarn::store::PlayerDataStore& changed) {
        if (changed.copyResourcesTo(profile))
            refreshResourceValues();
    });
    // Changes made while no listener was registered went unnoticed, so the values are pulled once
    // here.
    store.copyResourcesTo(profile);
    refreshResourceValues();
    qarn::diagnostics::DebugLifecycleLog::write("scene Adventure enter chapter=" + std::to_string(chapter));

    // True only when the scene comes back, for instance after a scene pushed over it was popped.
    // The first entry skips this, as initWithProfile has just built the chapter.
    if (hasEntered) {
        scheduleOnce(
            [](float) {
                qarn::animation::BinAnimationPlayer::clearMemoryCache();
                // Cached sprite frames hold references to their textures, so they are dropped
                // first; in the other order those textures would still count as used and stay in
                // memory.
                cocos2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
                cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
                qarn::animation::LegacyRigLoader::invalidateGraphicsCache();
            },
            0.1f, kReleaseAtlasesKey);
        const qarn::network::GameSession& session = GameApiClient::instance().session();
        // The session's profile is taken only for the same, positive account id, so a returning
        // scene does not switch to another account's data.
        if (session.hasCharacter && session.profile.accountId > 0 && session.profile.accountId == profile.accountId)
            profile = session.profile;
        // With a stage or boss dialog still up nothing is rebuilt; the dialog's close callback
        // does the renewing then.
        if (!stageDialogShowing && !bossStagesDialog) {
            buildChapter(chapter);
            if (openMapId > 0 && mapView)
                openMapDetail(openMapId, true);
        }
    }

    hasEntered = true;
    qarn::audio::AudioService::instance().playAdventureMusic();
    if (questMapId > 0) {
        // The quest's map may lie in the other chapter, so the picture switches first. An id
        // without a template keeps the current chapter, yet its detail is still opened.
        if (const CharacterMapTemplate* quest = findMap(questMapId)) {
            chapter = quest->chapter;
            buildChapter(chapter);
        }
        openMapDetail(questMapId, false);
        // A boss quest keeps its id here, because the detail may arrive later and
        // showQuestBossStages has to match it against that id. That method then clears both
        // fields.
        if (!questOpensBossStages)
            questMapId = 0;
    }
}

void AdventureScene::onExit()
{
    qarn::store::PlayerDataStore::instance().removeListener(this);
    Scene::onExit();
}

const CharacterMapTemplate* AdventureScene::findMap(int mapId) const
{
    return qarn::adventure::findMapTemplate(profile, mapId);
}

const AdventureMapDetail* AdventureScene::cachedDetail(int mapId) const
{
    // The result points at the cache entry itself, so a later answer for the same map changes what
    // the caller sees through it.
    const auto found = mapDetails.find(mapId);
    return found == mapDetails.end() ? nullptr : &found->second;
}

// --- Drawing ---

cocos2d::Texture2D* AdventureScene::loadTexture(const std::string& path)
{
    return qarn::adventure::loadTexture(path, qarn::adventure::StoreOrder::ShippedFirst);
}

cocos2d::Sprite* AdventureScene::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItem* AdventureScene::createButton(const std::string& imagePath, const Size& size, const Vec2& position,
                                                std::function<void()> onTap, Node* parent)
{
    if (!parent)
        return nullptr;
    // A missing picture gives a null item, and nothing is added to the parent.
    cocos2d::MenuItemSprite* item = qarn::adventure::makeImageMenuItem(loadTexture(imagePath), kPressedTint);
    if (!item)
        return nullptr;
    qarn::adventure::setClickAction(item, std::move(onTap));
    qarn::ui::stretch(item, size.width, size.height);
    item->setPosition(position);
    // At z 5 the button lies below the labels that addLabel puts at 6 in the same parent.
    qarn::adventure::addInMenu(item, parent, 5);
    return item;
}

void AdventureScene::showToast(const std::string& text)
{
    qarn::ui::GameNotification::show(this, text, qarn::ui::GameNotification::Options(0, 2.6f, 0.f));
}

std::string AdventureScene::staminaText() const
{
    return std::to_string(std::max(0, profile.staminaCurrent)) + localVi[vi::kValueSeparator] +
        std::to_string(std::max(0, profile.staminaMax));
}

std::string AdventureScene::mapNameFor(const AdventureMapDetail& detail) const
{
    if (!detail.mapName.empty())
        return detail.mapName;
    const CharacterMapTemplate* t = findMap(detail.mapId);
    return t ? t->mapName : std::string();
}

void AdventureScene::takeSessionProfile()
{
    const qarn::network::GameSession& session = GameApiClient::instance().session();
    // Without a character in the session the present copy stays, so the views do not fall back to
    // an empty profile.
    if (session.hasCharacter)
        profile = session.profile;
}

void AdventureScene::takeMapStars(const AdventureMapDetail& detail)
{
    for (CharacterMapTemplate& t : profile.mapTemplates) {
        if (t.mapId != detail.mapId)
            continue;
        // Kept between 0 and the map's maximum: 40 stars of 36 are stored as 36. The chapter is
        // rebuilt at once so that the node's count follows, while a map without a template changes
        // nothing.
        t.currentStars = std::max(0, std::min(detail.totalStars, detail.mapStarMax));
        buildChapter(chapter);
        return;
    }
}

// --- Chapter view ---

void AdventureScene::buildChapter(int shown)
{
    // Anything but 2 means chapter 1, the same rule chapterAreas uses, so picture and nodes cannot
    // disagree.
    chapter = shown == 2 ? 2 : 1;
    chapterNode->removeAllChildren();
    const float w = panelSize.width;
    const float h = panelSize.height;
    if (cocos2d::Sprite* background = createSprite(chapter == 1 ? qarn::adventure::numberedImagePath(1330)
                                                                : qarn::adventure::numberedImagePath(1360))) {
        qarn::ui::stretch(background, panelSize.width, panelSize.height);
        chapterNode->addChild(background, 0);
    }
    if (chapter == 1) {
        if (cocos2d::Sprite* decoration = createSprite(qarn::adventure::numberedImagePath(1355))) {
            qarn::ui::stretch(decoration, 0.28f * w, 0.2f * h);
            decoration->setPosition(-0.09f * w, 0.115f * h);
            chapterNode->addChild(decoration, 2);
        }
    }
    // Worked out once for all nodes; it is 0 when the character has no open map in this chapter.
    const int32_t currentMap = qarn::adventure::chapterCurrentMap(profile, chapter);
    for (const qarn::adventure::AreaPoint& area : qarn::adventure::chapterAreas(chapter))
        addAreaNode(area.mapId, area.x, area.y, currentMap);

    for (int i = 1; i <= 2; ++i) {
        // On a 1000 x 500 panel the tabs are centred at (-418, 216) and (-418, 142). With a size
        // of 164 x 68 the first one sits flush in the top left corner, and 6 points separate the
        // two.
        const Vec2 at(-w / 2 + 82, h / 2 - 34 - 74 * (i - 1));
        const bool shownTab = i == chapter;
        cocos2d::MenuItem* tab = createButton(
            shownTab ? qarn::adventure::numberedImagePath(1371) : qarn::adventure::numberedImagePath(1372),
            Size(164, 68), at,
            [this, i, shownTab] {
                if (shownTab)
                    return;
                // buildChapter removes the very tab whose callback is running, so the switch is
                // left to the scheduler. Calling it directly would destroy the button during its
                // own tap.
                scheduleOnce(
                    [this, i](float) {
                        qarn::diagnostics::DebugLifecycleLog::write("Adventure chapter=" + std::to_string(i));
                        buildChapter(i);
                        // Trimming follows the rebuild, when the old chapter's nodes are gone and
                        // the new pictures are already in use.
                        qarn::ui::trimUnusedGraphicsMemory();
                    },
                    0.f, kSwitchChapterKey);
            },
            chapterNode);
        if (tab) {
            // The cast holds because createButton returns nothing but a MenuItemSprite or null.
            // The caption is centred by the image's unscaled size, since a child is placed in the
            // item's own coordinates.
            auto* sprite = static_cast<cocos2d::MenuItemSprite*>(tab);
            Node* image = sprite->getNormalImage();
            const Size content = image ? image->getContentSize() : Size::ZERO;
            if (cocos2d::Label* caption = addLabel(nullptr, localVi[vi::kChapterPrefix] + std::to_string(i), 19,
                                                   Vec2(content.width / 2, content.height / 2), Color4B::WHITE)) {
                caption->setName("chapter-tab-" + std::to_string(i));
                // The label undoes the item's stretch so its text keeps its shape.
                caption->setScale(1.f / std::max(0.01f, tab->getScaleX()), 1.f / std::max(0.01f, tab->getScaleY()));
                tab->addChild(caption, 6);
            }
        }
    }
    createButton(
        qarn::adventure::numberedImagePath(8449), Size(126, 126), Vec2(w / 2 - 78, -h / 2 + 74),
        [this] { returnToLobby(); }, chapterNode);
}

void AdventureScene::addAreaNode(int32_t mapId, float x, float y, int32_t currentMap)
{
    // Node 0 is the way back to the lobby: it has no template and counts as unlocked. For other
    // ids t may be null, which isMapUnlocked treats as locked.
    const CharacterMapTemplate* t = mapId == 0 ? nullptr : findMap(mapId);
    const bool unlocked = mapId == 0 || qarn::adventure::isMapUnlocked(t, profile.level);
    const qarn::adventure::AreaPoint area{mapId, x, y};
    Node* node = Node::create();
    node->setName("area-" + std::to_string(mapId));
    node->setPosition(qarn::adventure::areaNodePosition(area, panelSize));
    chapterNode->addChild(node, qarn::adventure::areaNodeZOrder(area));

    // With no open map currentMap is 0, so the marker stands on the lobby node.
    if (mapId == currentMap || (currentMap == 0 && mapId == 0)) {
        if (cocos2d::Sprite* marker = createSprite(kMarkerPath)) {
            qarn::ui::stretch(marker, 128, 128);
            marker->setPosition(0, 108);
            marker->setName("area-marker");
            node->addChild(marker, 1);
            bob(marker, 0.45f, false);
        }
    }

    std::string name;
    if (mapId == 0)
        name = localVi[vi::kReturnToTown];
    else if (t && !t->mapName.empty())
        name = t->mapName;
    else
        name = localVi[vi::kMapNamePrefix] + std::to_string(mapId);
    // Made before the button because its width, measured after the bold style is set, sizes the
    // button: 200 gives 236, within bounds of 96 and 340. If no label can be made, 168 stands in
    // and gives 204. It is added to the node and not to the button, so the button's stretch does
    // not distort it.
    cocos2d::Label* label = qarn::ui::createGameLabel(name, 27);
    if (label)
        label->enableBold();
    const float labelWidth = label ? label->getContentSize().width : 168.f;
    cocos2d::MenuItem* button = createButton(
        qarn::adventure::numberedImagePath(1352), Size(std::max(96.f, std::min(340.f, labelWidth + 36)), 76),
        Vec2::ZERO, [this, mapId] { tapArea(mapId); }, node);
    if (button)
        button->setName("area-button");
    // A locked node is greyed but stays tappable, because tapArea answers the tap with the reason.
    // Both images get the same grey, which replaces the pressed tint.
    if (button && !unlocked) {
        auto* sprite = static_cast<cocos2d::MenuItemSprite*>(button);
        for (Node* image : {sprite->getNormalImage(), sprite->getSelectedImage()})
            if (image)
                image->setColor(Color3B(120, 120, 120));
    }
    if (label) {
        label->setName("area-name");
        label->setTextColor(unlocked ? Color4B(92, 28, 10, 255) : Color4B(245, 245, 245, 255));
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        label->setPosition(0, 13);
        node->addChild(label, 6);
    }
    if (mapId == 0)
        return;
    if (unlocked) {
        // No null check is needed: a node other than 0 is unlocked only if isMapUnlocked was given
        // a template.
        const int32_t starMax = t->mapStarMax;
        const std::string text = std::to_string(std::max(0, std::min(t->currentStars, starMax))) +
            localVi[vi::kValueSeparator] + std::to_string(starMax);
        if (auto* number = qarn::ui::KernalNumber::create("/assets/kernal/digit17.bin", text, 25)) {
            number->setName("area-stars");
            number->setScaleX(0.75f);
            // The content size ignores the scale, so 0.75 is applied by hand. Number, gap of 5 and
            // star of 29 are centred as one row: a scaled width of 60 makes 94 in total, starting
            // at -47 with the star's centre at 32.5.
            const float w = number->getContentSize().width * 0.75f;
            const float total = w + 5 + 29;
            number->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
            number->setPosition(-total / 2, -22);
            node->addChild(number, 7);
            if (cocos2d::Sprite* star = createSprite(qarn::adventure::numberedImagePath(7324))) {
                qarn::ui::stretch(star, 29, 29);
                star->setPosition(-total / 2 + w + 5 + 14.5f, -22);
                node->addChild(star, 7);
            }
        } else if (cocos2d::Label* fallback = addLabel(node, text, 22, Vec2(0, -22), Color4B::WHITE)) {
            // Carries the same name as the number it replaces, so a lookup by name finds whichever
            // was made.
            fallback->setName("area-stars");
            fallback->enableBold();
        }
    } else {
        // Disabled maps and ids without a template end up here too; the latter show level 0.
        const int32_t level = t ? std::max(0, t->mapLevelUnlock) : 0;
        if (cocos2d::Label* line =
                addLabel(node, localVi[vi::kUnlockLevelPrefix] + std::to_string(level) + localVi[vi::kUnlockSuffix], 20,
                         Vec2(0, -22), Color4B::WHITE)) {
            line->setName("area-level");
            line->enableBold();
        }
    }
}

void AdventureScene::tapArea(int mapId)
{
    if (mapId == 0) {
        returnToLobby();
        return;
    }
    // These are the conditions of isMapUnlocked taken one at a time, so that each refusal gets its
    // own message. The null test must stay first, as the later ones read the template.
    const CharacterMapTemplate* t = findMap(mapId);
    if (!t)
        showToast(localVi[vi::kMapMissing]);
    else if (!t->isEnabled)
        showToast(localVi[vi::kMapUnavailable]);
    else if (profile.level < std::max(0, t->mapLevelUnlock))
        showToast(localVi[vi::kMapLevelPrefix] + std::to_string(std::max(0, t->mapLevelUnlock)) +
                  localVi[vi::kMapLevelSuffix]);
    else
        openMapDetail(mapId, false);
}

// --- Map details ---

void AdventureScene::openMapDetail(int mapId, bool refresh)
{
    qarn::diagnostics::DebugLifecycleLog::write("Adventure open map=" + std::to_string(mapId));
    openMapId = mapId;
    // Every call takes a new serial, so an answer to an earlier request no longer matches and is
    // dropped, even if it arrives last.
    const int32_t serial = ++mapRequestSerial;
    const auto found = mapDetails.find(mapId);
    const bool cached = found != mapDetails.end();
    // True when a view already on screen is only being renewed; the answer then passes false to
    // buildMapDetail instead of true.
    const bool shownRefresh = refresh && cached && mapView;
    if (cached && !refresh) {
        // A copy, so the detail stays the same during both calls even if the cache entry changes.
        const AdventureMapDetail detail = found->second;
        buildMapDetail(mapId, &detail, true);
        showQuestBossStages(detail);
        return;
    }
    // With nothing cached, the view is first built without a detail. On a refresh of a cached map,
    // what is on screen stays until the answer comes.
    if (!cached)
        buildMapDetail(mapId, nullptr, true);
    // Keeps the scene alive until the answer arrives. The release at the end of the callback is
    // its only counterpart, so an early return added there would leak the scene.
    retain();
    GameApiClient::instance().getAdventureMap(
        profile.accountId, mapId,
        [this, mapId, serial, shownRefresh](bool ok, const AdventureMapDetail& detail,
                                            const qarn::network::ApiError& error) {
            // An answer that comes while the scene is off the stage, or after a newer request or a
            // close, is not even cached.
            if (isRunning() && serial == mapRequestSerial) {
                if (ok) {
                    mapDetails[mapId] = detail;
                    takeMapStars(detail);
                    // The player may have no map view left by now; the detail is then only kept
                    // for the next opening.
                    if (openMapId == mapId && mapView) {
                        buildMapDetail(mapId, &detail, !shownRefresh);
                        showQuestBossStages(detail);
                    }
                } else if (!mapDetails.count(mapId)) {
                    // Reached only when there is no older detail to show. A failed refresh of a
                    // cached map is silent and leaves the view as it is.
                    closeMapDialog();
                    showToast(!error.displayMessage().empty() ? error.displayMessage()
                                                              : std::string(localVi[vi::kMapLoadFailed]));
                }
            }
            release();
        });
}

void AdventureScene::showQuestBossStages(const AdventureMapDetail& detail)
{
    if (!questOpensBossStages || questMapId != detail.mapId)
        return;
    // Cleared before the dialog opens, and also when the map has no boss stages, so one quest
    // opens the dialog at most once and later visits are ordinary ones.
    questOpensBossStages = false;
    questMapId = 0;
    if (!detail.bossStages.empty())
        openBossStagesDialog(detail.mapId, detail.mapName, detail.bossStages);
}

// --- Dialogs over the scene ---

void AdventureScene::openStageChallengeDialog(const AdventureMapStage& stage, int mapId, const std::string& mapName)
{
    qarn::diagnostics::DebugLifecycleLog::write("Adventure open stage=" + std::to_string(stage.stageId));
    if (stageDialogShowing)
        return;
    // The dialog object is kept after closing and refilled for the next stage. A non-null pointer
    // therefore does not mean it is in view; stageDialogShowing tells that.
    if (stageChallengeDialog) {
        stageChallengeDialog->setStage(stage, mapId, mapName, profile);
    } else {
        stageChallengeDialog = StageChallengeDialog::create(stage, mapId, mapName, profile);
        if (!stageChallengeDialog)
            return;
        addChild(stageChallengeDialog, kStageDialogZ);
    }
    // Set before present, so that the close callback, whenever it runs, is the last to write the
    // flag.
    stageDialogShowing = true;
    stageChallengeDialog->present([this, mapId](bool changed) {
        stageDialogShowing = false;
        // The profile is renewed first, so that a reload works from the values the stage left
        // behind. The map is reloaded only if something changed and it is still the open one.
        takeSessionProfile();
        if (changed && openMapId == mapId)
            openMapDetail(mapId, true);
    });
}

void AdventureScene::closeStageChallengeDialog()
{
    // The dialog refuses while an attack or sweep is in flight; its close callback clears the flag.
    if (stageChallengeDialog && stageDialogShowing)
        stageChallengeDialog->dismiss(true);
}

void AdventureScene::openBossStagesDialog(int mapId, const std::string& mapName,
                                          const std::vector<AdventureMapStage>& bossStages)
{
    closeBossStagesDialog();
    // Still set means the old dialog refused to close, so the new one is not opened over it.
    if (bossStagesDialog)
        return;
    BossStageDialog* dialog = BossStageDialog::create(profile, mapId, mapName, bossStages);
    if (!dialog)
        return;
    bossStagesDialog = dialog;
    addChild(dialog, kBossDialogZ);
    dialog->present([this, dialog, mapId](bool changed) {
        // Clears the pointer only if it still refers to this dialog, so a late close cannot wipe
        // out a newer one.
        if (bossStagesDialog == dialog)
            bossStagesDialog = nullptr;
        // Kept to the end of the frame: the dialog is still inside its own close.
        dialog->retain();
        dialog->removeFromParent();
        // Balances the retain above once the frame's autorelease pool is emptied.
        dialog->autorelease();
        takeSessionProfile();
        if (changed && isRunning() && openMapId == mapId)
            openMapDetail(mapId, true);
    });
}

void AdventureScene::closeBossStagesDialog()
{
    // Cleared by the dialog's close callback, so a refused close keeps it in view.
    if (bossStagesDialog)
        bossStagesDialog->dismiss(true);
}

void AdventureScene::closeStarRewardDialog()
{
    if (!starRewardDialog)
        return;
    starRewardDialog->removeFromParent();
    starRewardDialog = nullptr;
}

void AdventureScene::closeMapDialog()
{
    // Dialogs are dismissed while openMapId is still set, so a close callback that runs at once
    // may start a refresh of this map.
    closeStarRewardDialog();
    closeStageChallengeDialog();
    closeBossStagesDialog();
    openMapId = 0;
    // Raised after the dialogs have closed, so that the answer to such a refresh, or to any
    // request still under way, is ignored and cannot act on the closed view.
    ++mapRequestSerial;
    if (mapOverlay)
        mapOverlay->removeFromParent();
    if (mapView)
        mapView->removeFromParent();
    mapOverlay = nullptr;
    mapView = nullptr;
}

void AdventureScene::returnToLobby()
{
    qarn::audio::AudioService::instance().playLobbyMusic();
    // Uncovers the scene this one was pushed over. The adventure must therefore be pushed and not
    // replace the last scene, since popping the only scene ends the director.
    cocos2d::Director::getInstance()->popScene();
}

void AdventureScene::refreshResourceValues()
{
    // Comes before the mapView test because the boss dialog shows resource values of its own.
    if (bossStagesDialog)
        bossStagesDialog->refreshResourceValues();
    if (!mapView)
        return;
    // Looked up by name each time, as a rebuilt map view has a new label. If the child is missing
    // or no Label, the cast gives null and nothing is written.
    auto* label = dynamic_cast<cocos2d::Label*>(mapView->getChildByName(kStaminaLabelName));
    const std::string text = staminaText();
    if (label && label->getString() != text)
        label->setString(text);
}

void AdventureScene::onKeyPressed(int keyCode)
{
    if (keyCode == kBackKeyCode)
        handleBackKey();
}

// Tests run from the front layer to the back, ending with leaving the scene. The stage dialog
// needs its flag tested too, because the object stays around after it is closed.
void AdventureScene::handleBackKey()
{
    // One layer per press; a dialog that refuses to close (a request in flight) keeps the press.
    if (starRewardDialog)
        closeStarRewardDialog();
    else if (stageDialogShowing && stageChallengeDialog)
        stageChallengeDialog->dismiss(true);
    else if (bossStagesDialog)
        bossStagesDialog->dismiss(true);
    else if (mapView)
        closeMapDialog();
    else
        returnToLobby();
}
