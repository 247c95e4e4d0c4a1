/*
 * Draws the three monuments from a JSON layout and turns taps on them into a preview dialog or a
 * locked notice. initialize parses the layout before anything is built, because number and offset
 * read every measure from it. rebuild then discards and redraws all children from the layout, the
 * leader list and the loading flag, and works out the tap boxes in the same pass so that they
 * match the drawing. setPlayers and setUnavailable change that state and call rebuild; the touch
 * handlers only read the boxes.
 */
#include "lobby/ArenaMonumentGroup.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapResources.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "lobby/ArenaPodium.h"
#include "lobby/FeatureDialogRegistry.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"

namespace qarn::ui {

namespace {

// Used one by one for keys the layout lacks. x and y are map coordinates with y running down; the
// other offsets are in node space with y running up.
constexpr float kDefaultX = 2650.f;
constexpr float kDefaultY = 1110.f;
constexpr float kDefaultSpacing = 310.f;
constexpr float kDefaultCenterLift = 80.f;
constexpr float kDefaultBaseWidth = 190.f;
constexpr float kDefaultStatueWidth = 230.f;
constexpr float kDefaultStatueY = 126.f;
constexpr float kDefaultTextWidth = 290.f;
constexpr float kDefaultTextY = 360.f;
constexpr float kDefaultFontSize = 24.f;
constexpr float kPlateHeight = 65.f;
// The statue's tap box at a statue width of 200.
constexpr float kTapBoxWidth = 200.f;
constexpr float kTapBoxHeight = 191.f;

const cocos2d::Color4B kNameColour(55, 235, 40, 255);
const cocos2d::Color4B kClanColour(38, 220, 255, 255);
const cocos2d::Color4B kOutlineColour(20, 35, 45, 255);

} // namespace

std::string ArenaMonumentGroup::readConfig()
{
    std::string text;
    std::string error;
    // The reason for a failure is dropped: the empty text is no JSON object, so passing it on
    // makes create return null.
    if (!assets::BootstrapResources::instance().readString(kConfigName, &text, &error))
        return {};
    return text;
}

ArenaMonumentGroup* ArenaMonumentGroup::create(const std::string& layoutText, const cocos2d::Rect& mapBounds,
                                               TextureLoader loader)
{
    auto* group = new (std::nothrow) ArenaMonumentGroup();
    return cocos2d::detail::finishCreate(group, group && group->initialize(layoutText, mapBounds, std::move(loader)));
}

bool ArenaMonumentGroup::initialize(const std::string& layoutText, const cocos2d::Rect& mapBounds, TextureLoader loader)
{
    if (!Node::init())
        return false;
    if (!json::parseText(layoutText, &_config) || !_config.IsObject())
        return false;
    _textureLoader = std::move(loader);
    setName(kNodeName);
    const float x = number("x", kDefaultX);
    const float y = number("y", kDefaultY);
    // Map y runs down from the top edge while node y runs up: with bounds at the origin and 2000
    // high, the default 1110 becomes 890.
    setPosition(x - mapBounds.getMinX(), mapBounds.size.height - (y - mapBounds.getMinY()));
    rebuild();
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    // Only touches that touchBegan accepts are swallowed, so a drag starting beside the statues
    // still reaches the listeners behind.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        return touchBegan(touch->getLocation());
    };
    listener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event*) { touchEnded(touch->getLocation()); };
    // Scene graph priority ties the listener to this node and removes it with the node, which
    // keeps the captured this valid.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

float ArenaMonumentGroup::number(const char* key, float fallback) const
{
    return static_cast<float>(json::getDouble(_config, key, fallback));
}

float ArenaMonumentGroup::offset(const char* key, size_t index, float fallback) const
{
    const rapidjson::Value* found = index < 3 ? json::findArray(_config, key) : nullptr;
    // One wrong length rejects the whole array: two values for three monuments give the fallback
    // to each rank, not just to the last.
    if (!found || found->Size() != 3)
        return fallback;
    return static_cast<float>(json::getDouble(&(*found)[static_cast<rapidjson::SizeType>(index)], fallback));
}

cocos2d::Sprite* ArenaMonumentGroup::image(cocos2d::Node* parent, const std::string& nameOrPath, int z, float width,
                                           const cocos2d::Vec2& position)
{
    if (!parent)
        return nullptr;
    // "img22001" becomes "/assets/imgs/img22001.bin"; a text starting with a slash is taken as the
    // full path.
    const std::string path =
        !nameOrPath.empty() && nameOrPath[0] == '/' ? nameOrPath : "/assets/imgs/" + nameOrPath + ".bin";
    std::string error;
    // A loader given to create replaces the registry completely; when it returns null, the
    // registry is not tried.
    cocos2d::Texture2D* texture = _textureLoader ? _textureLoader(path) : _textures.loadOrGet(path, "main", &error);
    cocos2d::Sprite* sprite = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite)
        return nullptr;
    if (sprite->getContentSize().width > 0)
        sprite->setScale(width / sprite->getContentSize().width);
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.f));
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

cocos2d::Label* ArenaMonumentGroup::label(cocos2d::Node* parent, const std::string& text, float fontSize,
                                          const cocos2d::Color4B& colour, const std::string& name, float y)
{
    if (!parent)
        return nullptr;
    cocos2d::Label* label = createGameLabel(text, fontSize);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(colour);
    label->enableOutline(kOutlineColour, 2);
    label->setPosition(0.f, y);
    const float widest = number("textWidth", kDefaultTextWidth);
    const float width = label->getContentSize().width;
    // Long texts are shrunk and short ones never enlarged: a label 580 wide with a limit of 290
    // gets scale 0.5.
    if (width > widest && width > 0)
        label->setScale(widest / width);
    parent->addChild(label, 4);
    return label;
}

void ArenaMonumentGroup::rebuild()
{
    // Pointers to earlier children end here, so no sprite or label may be kept in a field across
    // this call. The touch listener belongs to the group itself and stays.
    removeAllChildren();
    const float spacing = number("spacing", kDefaultSpacing);
    const float fontSize = number("fontSize", kDefaultFontSize);
    const float textY = number("textY", kDefaultTextY);
    const float centerLift = number("centerLift", kDefaultCenterLift);
    const float baseWidth = number("baseWidth", kDefaultBaseWidth);
    const float statueWidth = number("statueWidth", kDefaultStatueWidth);
    const float textWidth = number("textWidth", kDefaultTextWidth);
    for (int rank = 1; rank <= 3; ++rank) {
        const size_t i = static_cast<size_t>(rank - 1);
        auto* node = cocos2d::Node::create();
        node->setName(kRankNodePrefix + std::to_string(rank));
        const float x = rank == 1 ? 0.f : rank == 2 ? -spacing : spacing;
        node->setPosition(x, offset("rankLift", i, 0.f) + (rank == 1 ? centerLift : 0.f));
        addChild(node);

        // Leaders are matched by rank, not by place in the list, so a missing or unordered rank
        // cannot shift the others. The pointer made from this leads into _players and is used only
        // within this turn of the loop.
        const auto found = std::find_if(_players.begin(), _players.end(),
                                        [rank](const network::ArenaPlayer& p) { return p.rank == rank; });
        const network::ArenaPlayer* leader = found == _players.end() ? nullptr : &*found;

        if (cocos2d::Sprite* base = image(node, "img22001", 0, baseWidth, cocos2d::Vec2::ZERO))
            base->setName("monument-base");
        const bool female = leader && leader->gender == "female";
        const float statueX = offset("statueX", i, 0.f);
        const float statueY = offset("statueY", i, kDefaultStatueY);
        if (cocos2d::Sprite* statue =
                image(node, female ? "img22003" : "img22002", 1, statueWidth, cocos2d::Vec2(statueX, statueY)))
            statue->setName(female ? "monument-female" : "monument-male");
        // The width fit alone would let the texture decide the height, so the y scale is set
        // apart. By default the plate spans 285 to 350 and holds the name at 332 and the clan at
        // 304.
        if (cocos2d::Sprite* plate = image(node, "img22004", 2, textWidth, cocos2d::Vec2(0.f, textY - 75.f)))
            if (plate->getContentSize().height > 0)
                plate->setScaleY(kPlateHeight / plate->getContentSize().height);
        if (cocos2d::Sprite* title =
                image(node, arena::arenaPodiumTitleAsset(rank), 4, textWidth, cocos2d::Vec2(0.f, textY))) {
            title->setName("monument-title");
            title->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            const float height = title->getContentSize().height;
            if (height > 0) {
                // The title keeps to two limits: the text width, already applied by image, and 1.4
                // font sizes in height, 33.6 at the default 24. The shift in y then holds its
                // lower edge at textY minus half a font size, 348 by default, whatever its height.
                title->setScale(std::min(title->getScale(), fontSize * 1.4f / height));
                title->setPositionY(textY + (height * title->getScale() - fontSize) / 2.f);
            }
        }
        // Names and clans from the server are the labels' text, never a format.
        const std::string name = leader ? leader->name : _loading ? kLoadingText : kNoLeaderText;
        label(node, name, fontSize, kNameColour, "monument-name", textY - 28.f);
        // The clan line reads the same while loading and without a leader; the name line alone
        // tells the two apart.
        const std::string clan = leader && !leader->clanName.empty() ? leader->clanName : kNoClanText;
        label(node, clan, fontSize, kClanColour, "monument-clan", textY - 56.f);

        const float k = statueWidth / kTapBoxWidth;
        // The node's own position is added because rankAt tests in the group's space. By default k
        // is 1.15, so rank 2 gets x from -425 to -195 and y from 126 to 345.65.
        _hitRects[i] = cocos2d::Rect(statueX - kTapBoxWidth / 2.f * k + node->getPositionX(),
                                     statueY + node->getPositionY(), kTapBoxWidth * k, kTapBoxHeight * k);
    }
}

bool ArenaMonumentGroup::containsScreenPoint(const cocos2d::Vec2& screenPoint) const
{
    if (!isVisible())
        return false;
    return rankAt(convertToNodeSpace(screenPoint)) > 0;
}

int ArenaMonumentGroup::rankAt(const cocos2d::Vec2& nodePoint) const
{
    // Where a layout lets boxes overlap, the better rank wins, as rank 1 is tested first.
    for (size_t i = 0; i < _hitRects.size(); ++i)
        if (_hitRects[i].containsPoint(nodePoint))
            return static_cast<int>(i) + 1;
    return 0;
}

void ArenaMonumentGroup::setPlayers(const std::vector<network::ArenaPlayer>& players)
{
    _players = players;
    // An empty list ends the loading state too, and each monument then shows the no-leader text.
    _loading = false;
    rebuild();
}

void ArenaMonumentGroup::setUnavailable()
{
    if (!_loading)
        return;
    _loading = false;
    rebuild();
}

bool ArenaMonumentGroup::touchBegan(const cocos2d::Vec2& location)
{
    if (!containsScreenPoint(location))
        return false;
    _touchStart = location;
    return true;
}

void ArenaMonumentGroup::touchEnded(const cocos2d::Vec2& location)
{
    // A move of exactly 12 units still counts as a tap, and the end point, not the start, chooses
    // the rank.
    if (location.distance(_touchStart) > kTapSlop || !containsScreenPoint(location))
        return;
    cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
    // The name given to the dialog node further down is what this test looks for; without it a
    // second tap would stack another preview.
    if (!running || running->getChildByName(kPreviewName))
        return;
    const int rank = rankAt(convertToNodeSpace(location));
    if (rank == 0)
        return;
    audio::AudioService::instance().playUiClick();
    const network::CharacterProfile& profile = network::GameApiClient::instance().session().profile;
    if (profile.level >= kPreviewLevel) {
        // The preview is the arena feature's, which the lobby reaches through the registry.
        lobby::FeatureDialogContext context{profile};
        context.rank = rank;
        if (lobby::FeatureDialog* preview =
                lobby::FeatureDialogRegistry::instance().createDialog(lobby::feature::kArenaMonument, context)) {
            cocos2d::Node* node = preview->dialogNode();
            node->setName(kPreviewName);
            running->addChild(node, kPreviewZOrder);
            preview->present(lobby::FeatureDialogOpening());
        }
        return;
    }
    GameNotification::show(running, localization::localVi[localization::vi::kHonorLevelLocked]);
}

} // namespace qarn::ui
