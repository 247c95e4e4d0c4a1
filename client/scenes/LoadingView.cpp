/*
 * Builds the standard loading screen into a parent node and redraws it for a given percent.
 * buildStandardView adds the parts and returns bare pointers to the few that change, which
 * renderStandardView then updates. The parent owns these nodes, so the view must not be used once
 * they are gone. A part that can't be made is left out and its pointer stays null. The last
 * functions list and load the lobby's fixed assets, with the same two-store picture lookup as the
 * screen.
 */
#include "scenes/LoadingView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/BootstrapResources.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "localization/TextNames.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/ViewportLayout.h"

namespace vi = qarn::localization::vi;

namespace qarn::loading {

namespace {

// Both numbers are used when the bar is built and again when the indicator is moved along it,
// which keeps the two on one line.
constexpr float kBarWidth = 550.0f;
constexpr float kBarLift = 96.0f;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The shipped store first, then the downloaded one.
cocos2d::Texture2D* loadPicture(const std::string& path, const std::string& role, std::string* error)
{
    std::string reason;
    if (auto* texture = assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, role, &reason))
        return texture;
    if (auto* texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, role, &reason))
        return texture;
    // Written only when both stores have failed; a miss in the first alone stays silent.
    if (error)
        *error = reason;
    return nullptr;
}

cocos2d::Sprite* viewSprite(const char* path)
{
    std::string error;
    cocos2d::Texture2D* texture = loadPicture(path, "main", &error);
    cocos2d::Sprite* sprite = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite)
        cocos2d::log("Loading asset unavailable (%s): %s", path, error.c_str());
    return sprite;
}

// The running indicator: the animation in a holder whose origin is the point at 90 % of the width
// and half the height of the animation's visible bounds. The downloaded store first.
cocos2d::Node* indicatorHolder()
{
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(LoadingProgressIndicator, &asset, &error) &&
        !assets::BootstrapAssetManager::instance().materializeByLogicalPath(LoadingProgressIndicator, &asset, &error)) {
        if (!error.empty())
            cocos2d::log("Loading indicator unavailable (%s): %s", LoadingProgressIndicator, error.c_str());
        return nullptr;
    }
    auto* player = animation::BinAnimationPlayer::create(asset, &error);
    if (!player) {
        if (!error.empty())
            cocos2d::log("Loading indicator unavailable (%s): %s", LoadingProgressIndicator, error.c_str());
        return nullptr;
    }
    player->setDisplaySize(cocos2d::Size(96, 96));
    player->setFitVisibleBounds(true);
    player->setPlaybackSpeed(0.65f);
    player->setLoop(true);
    auto* holder = cocos2d::Node::create();
    holder->addChild(player);
    // Subtracting the offset puts the chosen point, not the player's own origin, at the holder: an
    // offset of (40, 3) places the player at (-40, -2). renderStandardView can then move the
    // holder without knowing the offset.
    player->setPosition(cocos2d::Vec2(0, 1) - player->getVisibleBoundsAnchorPosition(cocos2d::Vec2(0.9f, 0.5f)));
    return holder;
}

std::string trimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // Text of nothing but blanks has no characters to cut between, so it is answered before the
    // arithmetic.
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> loadTips()
{
    std::string text, error;
    if (!assets::BootstrapResources::instance().readString(LoadingTipsConfig, &text, &error)) {
        cocos2d::log("Loading tip config unavailable (%s): %s", LoadingTipsConfig, error.c_str());
        return {};
    }
    return parseTips(text);
}

} // namespace

// A tip is the text between the first and the last bar of a line: "7|Feed your pet|x" gives "Feed
// your pet", and "a|b|c|d" gives "b|c". Lines with fewer than two bars, or with only blanks
// between them, are skipped without an error.
std::vector<std::string> parseTips(const std::string& text)
{
    std::vector<std::string> tips;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Moved on before the checks, so a skipped line isn't read again. After a last line
        // without a line break this lies past the end, which stops the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find('|');
        const size_t last = line.rfind('|');
        if (first == std::string::npos || first == last)
            continue;
        std::string tip = trimBlanks(line.substr(first + 1, last - first - 1));
        if (!tip.empty())
            tips.push_back(std::move(tip));
    }
    return tips;
}

LoadingView buildStandardView(cocos2d::Node* parent)
{
    LoadingView view;
    if (!parent)
        return view;
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;

    // Lies under the picture and is what shows if the background can't be loaded.
    if (auto* gradient = cocos2d::LayerGradient::create(cocos2d::Color4B(48, 88, 145, 255),
                                                        cocos2d::Color4B(18, 34, 64, 255), cocos2d::Vec2(0, -1))) {
        gradient->setContentSize(visible.size);
        gradient->setPosition(visible.origin);
        parent->addChild(gradient, 0);
    }
    if (auto* background = viewSprite(LoadingBackground)) {
        ui::fitSpriteFull(background, visible);
        parent->addChild(background, 1);
    }

    const cocos2d::Vec2 bar(safe.getMidX(), safe.getMinY() + kBarLift);
    if (auto* track = viewSprite(LoadingProgressTrack)) {
        track->setPosition(bar);
        ui::stretch(track, kBarWidth, 20.0f);
        parent->addChild(track, 4);
    }
    if (auto* fill = viewSprite(LoadingProgressFill)) {
        if (auto* timer = cocos2d::ProgressTimer::create(fill)) {
            timer->setType(cocos2d::ProgressTimer::Type::BAR);
            // A midpoint on the left edge and a change rate along x alone make the bar grow from
            // left to right at full height.
            timer->setMidpoint(cocos2d::Vec2(0, 0.5f));
            timer->setBarChangeRate(cocos2d::Vec2(1, 0));
            timer->setPosition(bar);
            ui::stretch(timer, kBarWidth, 19.0f);
            parent->addChild(timer, 5);
            view.progressFill = timer;
        }
    }

    if (auto* indicator = indicatorHolder()) {
        indicator->setVisible(false);
        parent->addChild(indicator, 6);
        view.indicator = indicator;
    }

    if (auto* percent = ui::createGameLabel(localization::localVi[vi::kZeroPercent], 20.0f)) {
        percent->setTextColor(cocos2d::Color4B::WHITE);
        percent->enableOutline(cocos2d::Color4B(52, 40, 25, 255), 1);
        percent->setPosition(bar.x, bar.y + 46.0f);
        parent->addChild(percent, 7);
        view.percentLabel = percent;
    }

    const std::vector<std::string> tips = loadTips();
    // An empty list has to take the fixed text, since a remainder by a size of 0 is undefined.
    const std::string tip = tips.empty() ? std::string(localization::localVi[vi::kPreparingData])
                                         : tips[static_cast<size_t>(std::rand()) % tips.size()];
    if (auto* tipLabel = ui::createGameLabel(tip, 22.0f)) {
        tipLabel->setTextColor(cocos2d::Color4B::WHITE);
        // Leaves 40 units free at each side, up to a width of 900: a safe width of 800 gives 720.
        // The floor of 1 matters because a Label takes a width of 0 as no limit at all.
        tipLabel->setDimensions(std::max(1.0f, std::min(900.0f, safe.size.width - 80.0f)), 58.0f);
        tipLabel->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        tipLabel->setPosition(bar.x, bar.y - 48.0f);
        parent->addChild(tipLabel, 7);
    }

    if (auto* status = ui::createGameLabel("", 22.0f)) {
        // Height 0 lets the label grow with its text, so a long failure message wraps onto more
        // lines instead of being cut.
        status->setDimensions(std::min(680.0f, safe.size.width - 80.0f), 0.0f);
        status->setAlignment(cocos2d::TextHAlignment::CENTER);
        status->setPosition(bar.x, bar.y + 84.0f);
        status->setTextColor(cocos2d::Color4B(255, 221, 155, 255));
        status->enableOutline(cocos2d::Color4B(85, 33, 15, 255), 2);
        parent->addChild(status, 7);
        view.statusLabel = status;
    }

    renderStandardView(view, 0.0f);
    return view;
}

void renderStandardView(const LoadingView& view, float percent)
{
    // NaN would pass through clamp unchanged and can't be turned into an int, so it is drawn as 0.
    const float p = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    if (view.progressFill)
        view.progressFill->setPercentage(p);
    if (view.indicator) {
        const ui::ViewportLayout viewport = ui::currentViewport();
        // Runs from the bar's left end to its right: 25 % lies 137.5 left of the centre, 50 % on
        // it. The indicator stays hidden up to 0.1 %.
        view.indicator->setPosition(viewport.safeCenter.x - kBarWidth / 2 + kBarWidth * p / 100.0f,
                                    viewport.safe.getMinY() + kBarLift);
        view.indicator->setVisible(p > 0.1f);
    }
    if (view.percentLabel) {
        // Adding 0.5 before the cast rounds to the nearest whole number: 41.4 shows as 41 and 41.5
        // as 42.
        view.percentLabel->setString(
            localization::formatText(localization::localVi[vi::kPercentFormat], static_cast<int>(p + 0.5f)));
    }
}

const std::vector<std::string>& staticLobbyAssetPaths()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // LoadingScene copies the list and loads it in this order.
    static const std::vector<std::string> paths = {
        "/assets/cutscreen/1.bin",  "/assets/imgs/img8502.bin",    "/assets/imgs/img8503.bin", "/assets/ani/71039.bin",
        "/assets/imgs/img1359.bin", "/assets/ui/3200.ui.bin",      "/assets/ui/3300.ui.bin",   "/assets/imgs/img64.bin",
        "/assets/imgs/img5435.bin", "/assets/kernal/9Atlas31.bin",
    };
    return paths;
}

bool isStaticLobbyAsset(const std::string& path)
{
    // Filled from the list above, so the two can't disagree. Paths must match exactly.
    static const std::unordered_set<std::string> set(staticLobbyAssetPaths().begin(), staticLobbyAssetPaths().end());
    return set.count(path) != 0;
}

// The prefix alone decides how a path is loaded. Animations are looked up in the downloaded store
// only, while pictures go through loadPicture and both stores: "/assets/ui/3200.ui.bin" is asked
// for as an atlas, "/assets/imgs/img64.bin" as main.
bool preloadStaticLobbyAsset(const std::string& path, std::string* error)
{
    if (startsWith(path, "/assets/ani/")) {
        assets::MaterializedAsset asset;
        std::string reason;
        if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &reason)) {
            if (error)
                *error = reason;
            return false;
        }
        return animation::BinAnimationPlayer::preload(asset, error);
    }
    const std::string role = startsWith(path, "/assets/ui/") ? "atlas" : "main";
    return loadPicture(path, role, error) != nullptr;
}

} // namespace qarn::loading
