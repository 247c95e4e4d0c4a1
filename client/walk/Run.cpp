/*
 * Drives a scripted run of the client: frame() takes it from start-up through the way in to the
 * walk asked for, and afterDraw() writes the picture a step asked for through pendingShot. Walking
 * and closing pause while a picture is pending or waitUntil lies ahead, and the writing of a leg's
 * last picture is what moves the run on. Ending goes through finish(), which in an every-feature
 * run first lets the current leg end, close its windows and give way to the next. Misses are timed
 * by stopAtDialog(), waits are noted by logWait(), and the time limit in frame() stands behind
 * both.
 */
#include "walk/Run.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/ccUtils.h"
#include "battle/BattleResultDialog.h"
#include "battle/BattleScene.h"
#include "battle/minigame/SliceStrokes.h"
#include "diagnostics/legibility/LegibilityCheck.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFormat.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/zone/SocialPopup.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "platform/CCGLView.h"
#include "platform/CCImage.h"
#include "renderer/CCTextureCache.h"
#include "testing/Screenshot.h"
#include "ui/BaseDialog.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/GameNotification.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/SplashScene.h"
#include "ui/AssetUpdateDialog.h"
#include "walk/Leg.h"
#include "walk/LobbyWalk.h"
#include "walk/WayIn.h"

namespace qarn::walk {

namespace {

// Set by the constructor, cleared by the destructor. Network callbacks reach the run through it,
// by way of run(), which dereferences it and so needs a live Run.
Run* g_walkRun = nullptr;

// What the legibility check finds in the running scene as drawn in `frame` (rows from the top, the
// viewport's pixels from the lower left of the drawable), written to `path`; false when it fails.
bool writeShotLegibility(cocos2d::Image* frame, const std::string& path)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director->getOpenGLView();
    cocos2d::Scene* scene = director->getRunningScene();
    if (!frame || !view || !scene)
        return false;
    // The tree's origin is the viewport's lower left corner; the frame may hold a margin around it.
    const cocos2d::Rect& viewport = view->getViewPortRect();
    // A negative origin counts as 0, and the size is then cut to what the frame holds: in a frame
    // 1000 wide, a viewport of 900 starting at 150 leaves 850.
    const int left = std::max(0, int(viewport.origin.x)), bottom = std::max(0, int(viewport.origin.y));
    const int width = std::min(int(viewport.size.width), frame->getWidth() - left);
    const int height = std::min(int(viewport.size.height), frame->getHeight() - bottom);
    if (width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    const unsigned char* data = frame->getData();
    // The viewport is measured from the bottom but the rows run from the top: in a frame 800 high,
    // a viewport 700 high starting 20 from the bottom begins at row 80.
    const int top = frame->getHeight() - bottom - height;
    // Copies four bytes a pixel, row by row, so that the margin is dropped and the rows lie packed
    // at width * 4 bytes.
    for (int y = 0; y < height; ++y)
        std::copy_n(data + (size_t(top + y) * size_t(frame->getWidth()) + size_t(left)) * 4, size_t(width) * 4,
                    pixels.data() + size_t(y) * size_t(width) * 4);
    const diagnostics::FrameView frameView{pixels.data(), width, height, false, view->getScaleY()};
    std::ofstream out(path, std::ios::trunc);
    diagnostics::writeFindings(out, diagnostics::checkLegibility(scene, frameView));
    // Flushed before the answer is given, so that a failed write is reported and not left to the
    // destructor, which would hide it.
    return bool(out.flush());
}

// A miss looked for again within kMissForgotten is the same miss; it stops the run once it has
// lasted kMissGrace.
constexpr std::chrono::seconds kMissGrace(10);
constexpr std::chrono::seconds kMissForgotten(3);

// A marker shared by openOverLobby() and closeLeg(), which has a way of its own to close the hunt.
constexpr const char* kTreasureHuntOpen = "treasure-hunt";

// The treasure hunt over the lobby, else null.
challenge::TreasureHuntDialog* treasureHuntOver(LobbyScene* lobby)
{
    // Looks at the lobby's direct children only, as openOverLobby() does.
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* hunt = dynamic_cast<challenge::TreasureHuntDialog*>(child))
            return hunt;
    return nullptr;
}

// What is still open over the lobby: a hosted dialog, a dialog or host node shown on it, or the
// level-up preview; empty when nothing is.
std::string openOverLobby(LobbyScene* lobby)
{
    if (lobby->socialPopup() && lobby->socialPopup()->isOpen())
        return "social-popup";
    for (cocos2d::Node* child : lobby->getChildren()) {
        if (!child->isVisible())
            continue;
        // The treasure hunt, a plain node over the lobby, stays open after the robbery.
        if (auto* hunt = dynamic_cast<challenge::TreasureHuntDialog*>(child); hunt && !hunt->isClosing())
            return kTreasureHuntOpen;
        const std::string& name = child->getName();
        // A host node stays shown around a dialog that hides itself.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "-host") == 0) {
            // One visible child is enough for the host to count as open; the host's name is
            // returned, not the child's.
            for (cocos2d::Node* hosted : child->getChildren())
                if (hosted->isVisible())
                    return name;
            // Without this skip, an empty host whose name also holds "dialog" would match the test
            // below and seem open for good.
            continue;
        }
        // The name alone is enough for a node that is no BaseDialog. A BaseDialog without a name
        // gets a text of its own, because an empty answer means that nothing is open.
        if (dynamic_cast<ui::BaseDialog*>(child) || name.find("dialog") != std::string::npos ||
            name == ui::CharacterLevelUpNotifier::kAutoPreviewName)
            return name.empty() ? std::string("an unnamed dialog") : name;
    }
    // The lobby's own set of open dialogs comes last; the first bit set gives the answer, so bit 3
    // reads "hosted dialog 3", which is no node's name.
    const qarn::lobby::OpenDialogs open = lobby->openDialogs();
    for (size_t i = 0; i < open.size(); ++i)
        if (open.test(i))
            return "hosted dialog " + std::to_string(i);
    return {};
}

} // namespace

double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// During a transition the running scene is the transition itself, so the scene coming in is
// returned instead. Callers that must not act on a scene still moving in ask settled() as well.
cocos2d::Scene* currentScene()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

bool settled() { return !dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getRunningScene()); }

void touchThroughWindow(Touch phase, const cocos2d::Vec2& point)
{
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    const cocos2d::Rect& vp = view->getViewPortRect();
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    // Points count from the lower left, window touches from the upper left, hence the flip of y:
    // with a height of 640, a scale of 2 and no margin, y 600 becomes 80 in the window.
    float x = vp.origin.x + point.x * view->getScaleX();
    float y = vp.origin.y + (height - point.y) * view->getScaleY();
    // The same id in each phase, so that Moved and Ended carry on the touch that Began opened. A
    // Began needs its Ended later, or the finger stays down.
    intptr_t id = 0;
    if (phase == Touch::Began)
        view->handleTouchesBegin(1, &id, &x, &y);
    else if (phase == Touch::Moved)
        view->handleTouchesMove(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
}

// Press and release go out in one call, with no frame drawn between them.
void tapThroughWindow(const cocos2d::Vec2& point)
{
    touchThroughWindow(Touch::Began, point);
    touchThroughWindow(Touch::Ended, point);
}

void tapCentreThroughWindow(cocos2d::Node* node)
{
    // The middle is taken in the node's own space and then converted, so that its position, scale
    // and parents are all counted.
    const cocos2d::Size size = node->getContentSize();
    tapThroughWindow(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
}

// True says only that the node was found and its middle tapped, not that the tap had an effect;
// visibility is not looked at.
bool tapNamed(cocos2d::Node* root, const std::string& name)
{
    cocos2d::Node* node = cocos2d::utils::findChild(root, name);
    if (node)
        tapCentreThroughWindow(node);
    return node != nullptr;
}

// Matches a label's whole text, so "12" is not found in "120"; textHolding() is the one that looks
// for a part.
bool showsText(cocos2d::Node* node, const std::string& text)
{
    if (node == nullptr)
        return false;
    if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && label->getString() == text)
        return true;
    for (cocos2d::Node* child : node->getChildren())
        if (showsText(child, text))
            return true;
    return false;
}

bool hudShowsNumber(LobbyScene* lobby, int64_t value)
{
    // The value is put in the HUD's compact form before it is looked for, since the labels are
    // compared as text.
    return lobby->hud() && showsText(lobby->hud()->root(), lobby::formatCompactNumber(value));
}

void pressBackKey()
{
    // Listeners may act on the press or on the release, so both are sent, in that order.
    cocos2d::EventKeyboard pressed(cocos2d::EventKeyboard::KeyCode::KEY_BACK, true);
    cocos2d::EventKeyboard released(cocos2d::EventKeyboard::KeyCode::KEY_BACK, false);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&pressed);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
}

// Returns the whole text of the first label that holds the part, a node being tried before its
// children. Empty means none was found.
std::string textHolding(cocos2d::Node* root, const std::string& part)
{
    if (!root)
        return {};
    if (auto* label = dynamic_cast<cocos2d::Label*>(root); label && label->getString().find(part) != std::string::npos)
        return label->getString();
    for (cocos2d::Node* child : root->getChildren())
        if (std::string found = textHolding(child, part); !found.empty())
            return found;
    return {};
}

std::string toastHolding(const std::string& part)
{
    // With no toast node the child is null, and textHolding() answers that with an empty string.
    return textHolding(
        cocos2d::Director::getInstance()->getRunningScene()->getChildByName(ui::GameNotification::kNodeName), part);
}

Run::Run() { g_walkRun = this; }

Run::~Run()
{
    // Cleared only if it still points here, so that a Run made later keeps its place.
    if (g_walkRun == this)
        g_walkRun = nullptr;
}

Run& run() { return *g_walkRun; }

void Run::refreshProfile()
{
    // One request at a time: the reach methods call this again on every frame they go unmet.
    if (profileRefreshing)
        return;
    profileRefreshing = true;
    auto& client = network::GameApiClient::instance();
    client.refreshCharacterProfile(client.session().accountId, [](bool, const auto&, const auto&) {
        // Cleared whether or not the refresh worked, so a failed one can be asked for again. The
        // pause set next holds the steps back for 300 ms.
        run().profileRefreshing = false;
        run().waitUntil = Clock::now() + std::chrono::milliseconds(300);
    });
}

// Turns a result into the end of one leg when it names the leg now running. With "bag-use"
// running, finish("bag-use") goes on to the closing, while finish("dialog") or finish("timeout")
// gets false here and ends the whole run.
bool Run::finishLeg(const std::string& name)
{
    if (!everyFeature || leg != LegPhase::Running || legIndex >= legs.size() || name != legs[legIndex])
        return false;
    if (walking_ && walking_->leg().result == name)
        walking_.reset();
    leg = LegPhase::Closing;
    legActed = Clock::now();
    closeAttempts = 0;
    cocos2d::log("Every feature: %s opened and acted in %.1f s", name.c_str(), secondsSince(legStart));
    return true;
}

void Run::legWalked(const std::string& result)
{
    // ordered_ is the index of the next leg to start. In an order of two, the first leg's end
    // starts the second and makes it 2, and the second's end finishes with the order's result. A
    // leg walked alone has no order and finishes with its own result.
    if (ordered_ < order_.size()) {
        walking_ = std::make_unique<LegWalk>(*order_[ordered_++]);
        return;
    }
    finish(orderResult_.empty() ? result : orderResult_);
}

void Run::walkInOrder(std::vector<const Leg*> order, std::string result)
{
    // Checked before the first leg starts, so that a missing leg ends the run here and not halfway
    // through the walk.
    if (order.empty() || std::find(order.begin(), order.end(), nullptr) != order.end()) {
        cocos2d::log("Scripted run stopped at a dialog: the walk to %s misses a leg", result.c_str());
        finish("dialog");
        return;
    }
    order_ = std::move(order);
    orderResult_ = std::move(result);
    walking_ = std::make_unique<LegWalk>(*order_.front());
    ordered_ = 1;
}

void Run::handOverReached()
{
    // Only the first call counts; a second would start the way in again from its first step.
    if (handedOver_)
        return;
    handedOver_ = true;
    wayIn_ = std::make_unique<LegWalk>(walkAccount.empty() ? handOverLeg() : wayInLeg());
}

const char* Run::expectedResult() const
{
    // The first condition that holds wins: without an account the run ends at the hand-over
    // whatever else was asked, and every-feature goes before a switched leg and the lobby walk.
    return walkAccount.empty() ? "hand-over"
           : everyFeature      ? "every-feature"
           : switched_         ? switched_->result.c_str()
           : lobbyWalk         ? "lobby-walk"
                               : "lobby-hand-over";
}

void Run::frame()
{
    // Frames can still come between finish() and the director's actual end.
    if (ending)
        return;
    if (secondsSince(start) > limitSeconds) {
        // A need asked for in the last few frames is what the run was left waiting for.
        if (!waitingFor.empty() && Clock::now() - waitingSince < std::chrono::seconds(2))
            cocos2d::log("Scripted run gave up waiting for %s", waitingFor.c_str());
        finish("timeout");
        return;
    }
    cocos2d::Scene* scene = currentScene();
    if (!handedOver_)
        watchStartUp(scene);
    else if (everyFeature && leg == LegPhase::Closing)
        closeLeg(scene);
    else
        walkOn(scene);
}

void Run::watchStartUp(cocos2d::Scene* scene)
{
    // The first splash frame only starts the clock. The picture is asked for once the splash has
    // been up for a second and no other picture is pending, and splashShot_ keeps it to one.
    if (dynamic_cast<SplashScene*>(scene) && !splashShot_) {
        if (!splashTimed_) {
            splashTimed_ = true;
            splashSeen_ = Clock::now();
        } else if (secondsSince(splashSeen_) >= 1.0 && pendingShot.empty()) {
            splashShot_ = true;
            pendingShot = "splash.png";
        }
        return;
    }
    auto* boot = dynamic_cast<BootLoadingScene*>(scene);
    if (!boot)
        return;
    // Asked for once, and only while nothing is pending, because pendingShot holds a single name.
    if (boot->bootState() == BootLoadingScene::Downloading && !downloadShot_ && pendingShot.empty()) {
        downloadShot_ = true;
        pendingShot = "boot-download.png";
    }
    auto* dialog = dynamic_cast<AssetUpdateDialog*>(boot->currentDialog());
    if (!dialog)
        return;
    // Only the offer of new data is answered, through the dialog's own handler. Any other dialog
    // at start-up ends the run at once, without the grace that stopAtDialog() gives.
    if (boot->currentStatusText() == localization::localVi[localization::vi::kNewDataAvailable]) {
        dialog->onAction(nullptr);
        return;
    }
    cocos2d::log("Scripted run stopped at a dialog: %s",
                 dialog->messageLabel() ? dialog->messageLabel()->getString().c_str() : "");
    finish("dialog");
}

// One step per frame, each once its scene has settled and the last one's picture is written.
void Run::walkOn(cocos2d::Scene* scene)
{
    if (!pendingShot.empty() || Clock::now() < waitUntil)
        return;
    if (auto* lobby = dynamic_cast<LobbyScene*>(scene)) {
        lobbyReached_ = true;
        if (settled() && lobby->enteredOnce())
            walkInLobby(lobby);
        return;
    }
    // Once the lobby has been seen, a scene the walked leg does not own is a miss, timed by
    // stopAtDialog(). Before that, scenes the way in does not own are simply waited out.
    if (walking_ && walking_->owns(scene))
        walking_->walk(*this, scene);
    else if (lobbyReached_)
        stopAtDialog("the lobby was left");
    else if (wayIn_ && wayIn_->owns(scene))
        wayIn_->walk(*this, scene);
}

void Run::walkInLobby(LobbyScene* lobby)
{
    // Nothing else is walked in the lobby until wayInWalked() has dropped the way in.
    if (wayIn_) {
        wayIn_->walk(*this, lobby);
        return;
    }
    // A raised level shows its preview whenever the profile next comes in; it goes first.
    if (everyFeature && closeLevelUpPreview(lobby))
        return;
    // The frame that starts a leg walks none of its steps; those begin on a later frame, when the
    // leg is no longer idle.
    if (everyFeature && leg == LegPhase::Idle)
        startNextLeg();
    else if (walking_)
        walking_->walk(*this, lobby);
}

// After the way in: the run's end, the lobby walk, or the legs that go on from the lobby.
void Run::wayInWalked(const std::string& result)
{
    wayIn_.reset();
    const std::string expected = expectedResult();
    // When nothing more was asked for, the way in's own result ends the run. For every-feature or
    // a switched leg neither branch is taken, and walkInLobby() goes on from the next frame.
    if (expected == result)
        finish(result);
    else if (expected == "lobby-walk")
        walkInOrder(lobbyWalkOrder(), expected);
}

void Run::finish(const std::string& name)
{
    // finishLeg() comes before anything is written, since a result that ends only one leg must
    // leave the run going.
    if (ending || finishLeg(name))
        return;
    ending = true;
    result = name;
    std::ofstream(dir + "/result.txt") << name << "\n";
    cocos2d::log("Scripted run finished: %s", name.c_str());
    // Only asks for the end, which the director carries out in its next loop; the result file is
    // written by then.
    cocos2d::Director::getInstance()->end();
}

void Run::stopAtDialog(const std::string& text)
{
    const auto now = Clock::now();
    // A miss repeated on each frame stops the run after 10 s. If it is not reported for 4 s, or
    // another text comes in between, the count starts again from zero.
    if (text != missed_ || now - missedLast_ > kMissForgotten) {
        missed_ = text;
        missedSince_ = now;
    }
    missedLast_ = now;
    if (now - missedSince_ < kMissGrace)
        return;
    cocos2d::log("Scripted run stopped at a dialog: %s", text.c_str());
    finish("dialog");
}

void Run::logWait(const std::string& need)
{
    // Renewed on every call, so that frame() can name the need if the time limit comes while it is
    // still unmet. The log line below is written once for each need.
    waitingFor = need;
    waitingSince = Clock::now();
    if (std::find(waitsLogged.begin(), waitsLogged.end(), need) != waitsLogged.end())
        return;
    waitsLogged.push_back(need);
    cocos2d::log("Scripted run waits for %s (%s)", need.c_str(),
                 adminToken.empty() ? "no admin access: a test or an operator grants it"
                                    : "asked of the stand-in's admin endpoint");
}

void Run::askStandIn(const std::string& path, const std::string& body, const std::string& need)
{
    logWait(need);
    // Without a token the need is only logged and waited for. With one, the path and body together
    // are the key, so a request repeated on every frame is posted once.
    if (adminToken.empty() || std::find(asked.begin(), asked.end(), path + body) != asked.end())
        return;
    asked.push_back(path + body);
    network::GatewayHttpRequest request;
    // The game server's own base address serves when no admin address is given.
    request.url = (adminUrl.empty() ? network::GameApiClient::instance().serverBaseUrl() : adminUrl) + path;
    request.headers = {"Content-Type: application/json", "X-Qarn-Admin-Token: " + adminToken};
    request.body = body;
    // The need is captured by value, because the reply may come after this call has returned.
    network::GatewayTransport::current()->post(request, [need](const network::GatewayHttpResponse& reply) {
        if (reply.status == 200) {
            cocos2d::log("Scripted run was granted %s", need.c_str());
            return;
        }
        cocos2d::log("Scripted run was refused %s: status %lld %s", need.c_str(), static_cast<long long>(reply.status),
                     reply.body.c_str());
        // Any status but 200 ends the run at once, with no grace, since the same request would not
        // be posted again.
        run().finish("dialog");
    });
}

bool Run::reachLevel(LobbyScene* lobby, int32_t level)
{
    // Judged by the lobby's profile, so a level just granted counts only once a refresh has
    // brought it in. Until then the answer is false and the step has to ask again.
    if (lobby->profile().level >= level)
        return true;
    askStandIn("/admin/characters/level",
               "{\"characterId\":" + std::to_string(lobby->profile().id) + ",\"level\":" + std::to_string(level) + "}",
               "level " + std::to_string(level));
    // Refreshed even when nothing was posted, because the level may also be granted from outside
    // the run.
    refreshProfile();
    return false;
}

bool Run::reachItems(LobbyScene* lobby, int32_t templateId, int64_t count)
{
    int64_t held = 0;
    // Summed over every bag, as the same item may lie in several entries.
    for (const auto& bag : lobby->profile().inventories)
        for (const auto& item : bag.items)
            held += item.templateId == templateId ? item.quantity : 0;
    if (held >= count)
        return true;
    // Asks only for what is missing: with 3 held of 10 the body says 7, while the logged need
    // names the full 10. If the number held changes, the body does too and counts as a new
    // request.
    askStandIn("/admin/characters/items",
               "{\"characterId\":" + std::to_string(lobby->profile().id) +
                   ",\"templateId\":" + std::to_string(templateId) + ",\"count\":" + std::to_string(count - held) + "}",
               std::to_string(count) + " of item " + std::to_string(templateId));
    refreshProfile();
    return false;
}

bool Run::reachPetLevel(LobbyScene* lobby, int32_t level)
{
    const auto& pets = lobby->profile().pets;
    // Every pet must be at the level or above. With no pets at all the condition holds, and
    // nothing is asked for.
    if (std::all_of(pets.begin(), pets.end(),
                    [level](const network::CharacterPet& pet) { return pet.info.level >= level; }))
        return true;
    askStandIn("/admin/characters/pet-level",
               "{\"characterId\":" + std::to_string(lobby->profile().id) + ",\"level\":" + std::to_string(level) + "}",
               "the pets at level " + std::to_string(level));
    refreshProfile();
    return false;
}

bool Run::closeLevelUpPreview(LobbyScene* lobby)
{
    if (!lobby->getChildByName(ui::CharacterLevelUpNotifier::kAutoPreviewName))
        return false;
    // The tap lands near the lower left corner. True means that the preview was there and was
    // tapped, not that it has gone, so a later frame looks again.
    tapThroughWindow(cocos2d::Vec2(4, 4));
    waitUntil = Clock::now() + kSettle;
    cocos2d::log("Scripted run closed the level-up preview");
    return true;
}

bool Run::startRegisteredLeg(const std::string& name)
{
    const Leg* found = findLeg(name);
    // An unknown name leaves the walk under way as it was.
    if (!found)
        return false;
    walking_ = std::make_unique<LegWalk>(*found);
    return true;
}

bool Run::registeredLegOwns(cocos2d::Scene* scene) const { return walking_ && walking_->owns(scene); }

// Needs a walk under way; registeredLegOwns() is false without one.
void Run::walkRegisteredLeg(cocos2d::Scene* scene) { walking_->walk(*this, scene); }

const char* Run::switchedLegResult() const { return switched_ ? switched_->result.c_str() : nullptr; }

void Run::startSwitchedLegs()
{
    for (const Leg& registered : registeredLegs()) {
        // A leg without a switch cannot be started from the environment.
        if (registered.envSwitch.empty())
            continue;
        const char* value = std::getenv(("QARN_SCRIPTED_RUN_" + registered.envSwitch).c_str());
        // A leg with a test of its own judges the value itself; for the others only exactly "1"
        // counts, so "true" or "01" does not. The first leg that passes, in the order of
        // registration, is taken and the rest are not looked at.
        if (!value || !(registered.switchOn ? registered.switchOn(value) : std::string(value) == "1"))
            continue;
        switched_ = &registered;
        walking_ = std::make_unique<LegWalk>(registered);
        return;
    }
}

std::vector<std::string> Run::defaultLegs() const
{
    std::vector<std::pair<int, std::string>> ranked;
    for (const Leg& registered : registeredLegs())
        ranked.emplace_back(registered.rank, registered.result);
    // Stable, so that legs of equal rank stay in the order they were registered: ranks 2, 1, 2 for
    // a, b, c give b, a, c.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& entry : ranked)
        names.push_back(entry.second);
    return names;
}

void Run::startNextLeg()
{
    if (legIndex >= legs.size()) {
        cocos2d::log("Every feature: %zu features walked in %.1f s", legs.size(), secondsSince(start));
        const cocos2d::TextureCache* textures = cocos2d::Director::getInstance()->getTextureCache();
        cocos2d::log("Every feature: the texture cache holds %zu textures, %zu bytes", textures->getTextureCount(),
                     textures->getTotalTextureBytes());
        // This ends the run and not a leg, because the leg is idle and legIndex is past the end,
        // both of which finishLeg() turns down.
        finish("every-feature");
        return;
    }
    const std::string& name = legs[legIndex];
    if (!startRegisteredLeg(name)) {
        // The leg stays idle, so the same name is tried again on each frame until the grace has
        // passed and the run stops.
        stopAtDialog("no feature walk is named \"" + name + "\"");
        return;
    }
    leg = LegPhase::Running;
    legStart = Clock::now();
    cocos2d::log("Every feature: %s from the lobby", name.c_str());
}

void Run::closeLeg(cocos2d::Scene* scene)
{
    const auto now = Clock::now();
    if (!pendingShot.empty() || now < waitUntil || !settled())
        return;
    const std::string& name = legs[legIndex];
    auto* lobby = dynamic_cast<LobbyScene*>(scene);
    if (!lobby) {
        cocos2d::log("Every feature: %s leaves its scene for the lobby", name.c_str());
        // Pops one scene, then waits; if the lobby is still not the one on top after that, a later
        // frame pops again.
        cocos2d::Director::getInstance()->popScene();
        waitUntil = now + kSettle;
        return;
    }
    const std::string open = openOverLobby(lobby);
    // What is open is looked up afresh each time, so windows lying over one another are closed one
    // after the other, all counted in the same closeAttempts.
    if (open.empty()) {
        cocos2d::log("Every feature: %s opened, acted, closed in %.1f s (closing %.1f s)", name.c_str(),
                     secondsSince(legStart), secondsSince(legActed));
        leg = LegPhase::Idle;
        // Moved on only here, since finishLeg() and the messages above still need the index of the
        // leg being closed.
        ++legIndex;
        waitUntil = now + kSettle;
        return;
    }
    // From the 13th attempt on nothing more is tried, and the miss is reported on each frame. If
    // the window closes by itself within the grace, the run still goes on to the next leg.
    if (++closeAttempts > 12) {
        stopAtDialog(name + ": " + open + " did not close");
        return;
    }
    if (open == ui::CharacterLevelUpNotifier::kAutoPreviewName) {
        closeLevelUpPreview(lobby);
        return;
    }
    // The hunt has no back key: its close button, as the challenges walk closes it.
    if (open == kTreasureHuntOpen) {
        challenge::TreasureHuntDialog* hunt = treasureHuntOver(lobby);
        if (!hunt || !tapNamed(hunt, "treasure-hunt-close")) {
            stopAtDialog(name + ": the treasure hunt has no close button");
            return;
        }
        cocos2d::log("Every feature: the treasure hunt's close button");
        waitUntil = now + kChallengeStep;
        return;
    }
    // Attempts 1 to 6 press the back key as a player would; 7 to 12 close the dialogs directly.
    if (closeAttempts <= 6) {
        pressBackKey();
        cocos2d::log("Every feature: the back key over %s", open.c_str());
    } else {
        cocos2d::log("Every feature: %s closes itself", open.c_str());
        // The answer may be a text such as "hosted dialog 3" and no node's name. The lookup then
        // finds nothing, and the calls below on the social popup and the kept dialogs do the
        // closing.
        if (auto* dialog = dynamic_cast<ui::BaseDialog*>(lobby->getChildByName(open)))
            dialog->dismiss(nullptr);
        if (lobby->socialPopup())
            lobby->socialPopup()->close();
        for (size_t k = 0; k < static_cast<size_t>(LobbyScene::Kept::Count); ++k) {
            const auto kept = static_cast<LobbyScene::Kept>(k);
            if (lobby->keptDialogOpen(kept) && lobby->keptDialog(kept))
                lobby->keptDialog(kept)->dismiss();
        }
    }
    waitUntil = now + std::chrono::milliseconds(700);
}

void Run::afterDraw()
{
    if (pendingShot.empty() || ending)
        return;
    // Copied and cleared before the legs are told, or the same picture would be written again
    // after the next draw and the steps would stay held.
    const std::string name = pendingShot;
    pendingShot.clear();
    // Before the capture, so that a reader timing the run (the start-up benchmark) leaves it out.
    cocos2d::log("Scripted run drew the frame of %s", name.c_str());
    // The check reads the very frame the shot holds; its findings go beside the shot.
    cocos2d::Image* frame = cocos2d::testing::captureFrame();
    if (!frame || !frame->saveToFile(dir + "/" + name, false))
        cocos2d::log("Scripted run could not write %s", name.c_str());
    if (!writeShotLegibility(frame, dir + "/" + name + ".legibility.txt"))
        cocos2d::log("Scripted run could not check the legibility of %s", name.c_str());
    // Released only after both the picture and the check have read it; a frame that could not be
    // captured is null and has been logged twice by then.
    if (frame)
        frame->release();
    // done() turns true before the last picture is written, so the name is compared too. The
    // result is passed as a copy because wayInWalked() drops the walk it comes from.
    if (wayIn_ && wayIn_->done() && name == wayIn_->finalShot())
        wayInWalked(std::string(wayIn_->leg().result));
    else if (walking_ && walking_->done() && name == walking_->finalShot())
        legWalked(std::string(walking_->leg().result));
}

bool Run::playSliceGame(battle::BattleScene* scene)
{
    // The stroke held open for its picture ends here, on the first frame walked after that picture
    // was written. True means the game used this frame, so walkBattle() does not look for the
    // result yet.
    if (strokeEnd_) {
        touchThroughWindow(Touch::Ended, *strokeEnd_);
        strokeEnd_.reset();
        return true;
    }
    if (!sliceGame_) {
        // A finished game stays reachable while its last actions run; it is not played again.
        std::shared_ptr<battle::SliceGameState> game = scene->sliceGame();
        if (!game || game->finished || !game->root)
            return false;
        // Keeps a share of the state, so that the score can still be read if the scene lets go of
        // it.
        sliceGame_ = std::move(game);
        cocos2d::log("Scripted run opened the slice game");
    }
    if (sliceGame_->finished || !sliceGame_->root) {
        cocos2d::log("Scripted run cut %d stars in the slice game", sliceGame_->score);
        sliceGame_.reset();
        // False lets walkBattle() look for the result in this same frame.
        return false;
    }
    // Strokes through the window across single elements, the first held open for its picture.
    if (const auto stroke = battle::nextSliceStroke(*sliceGame_)) {
        touchThroughWindow(Touch::Began, stroke->from);
        touchThroughWindow(Touch::Moved, stroke->to);
        if (minigameShot_) {
            touchThroughWindow(Touch::Ended, stroke->to);
        } else {
            minigameShot_ = true;
            strokeEnd_ = stroke->to;
            pendingShot = "minigame.png";
        }
    }
    // True even when no stroke could be made, since the game is still on and the next frame tries
    // again.
    return true;
}

// Input the battle asks of the player during the replay is answered while it plays, before the
// result is looked for.
bool Run::walkBattle(battle::BattleScene* scene)
{
    if (!settled())
        return false;
    if (battlePhase_ == BattlePhase::Loading) {
        battlePhase_ = BattlePhase::Playing;
        // Relies on each toggle bringing the index nearer to the highest unlocked speed; the loop
        // ends only there.
        while (scene->speedIndex() < scene->maximumUnlockedSpeedIndex())
            scene->toggleSpeed();
        cocos2d::log("Scripted run plays the battle at speed index %d", scene->speedIndex());
        return false;
    }
    if (battlePhase_ == BattlePhase::Playing) {
        // The slice game is asked first, so a result is not looked for while a game still wants
        // input.
        if (playSliceGame(scene) || !scene->resultView())
            return false;
        battlePhase_ = BattlePhase::Result;
        waitUntil = Clock::now() + kSettle;
        return false;
    }
    auto* dialog = dynamic_cast<battle::BattleResultDialog*>(
        cocos2d::utils::findChild(scene->resultView(), "battle-result-dialog"));
    if (!dialog) {
        stopAtDialog("the battle result has no dialog");
        return false;
    }
    // State 0 is taken as no card chosen yet, and the first card is tapped. The dialog is looked
    // at again on a later frame.
    if (dialog->data().hasChoices() && dialog->choiceState() == 0) {
        cocos2d::Node* card = dialog->choiceCard(0);
        tapThroughWindow(card->convertToWorldSpace(cocos2d::Vec2::ZERO));
        return false;
    }
    // With choices, anything but state 3 is waited out before the picture; a result without
    // choices goes straight on.
    if (dialog->data().hasChoices() && dialog->choiceState() != 3)
        return false;
    // The picture is asked for before the confirm tap and the step returns, because walkOn() holds
    // the next frame back until it is written with the dialog still up.
    if (!resultShot_) {
        resultShot_ = true;
        pendingShot = "result.png";
        return false;
    }
    tapCentreThroughWindow(dialog->confirmButton());
    cocos2d::log("Scripted run confirmed the battle result: victory=%d", dialog->data().victory ? 1 : 0);
    battlePhase_ = BattlePhase::Loading; // for the run's next battle
    return true;
}

} // namespace qarn::walk
