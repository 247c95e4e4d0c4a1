// The boot scene against the stand-in server: the release check, the manifest check, the update
// download, the home preload and the hand-over, and the dialogs of every failure.
#include "StartupFixture.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "AdminControl.h"
#include "base/CCEventDispatcher.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "testing/LogCapture.h"
#include "ui/AssetUpdateDialog.h"

namespace vi = qarn::localization::vi;

using qarn::localization::localVi;
using startuptest::startupContent;
using startuptest::StartupTest;

namespace {

// Null both when no dialog is up and when the current one is of another type. The tests that call
// onAction on the result first wait for a dialog.
AssetUpdateDialog* dialogOf(BootLoadingScene* boot) { return dynamic_cast<AssetUpdateDialog*>(boot->currentDialog()); }

// Gives an empty string when there is no dialog or no label, so it can also serve as failure text
// while nothing is shown.
std::string messageOf(BootLoadingScene* boot)
{
    AssetUpdateDialog* dialog = dialogOf(boot);
    return dialog && dialog->messageLabel() ? dialog->messageLabel()->getString() : std::string();
}

// Searches the whole subtree depth first by node name, as the button may sit at any level below
// the dialog. A null node counts as having no button.
bool hasCancelButton(cocos2d::Node* node)
{
    if (!node)
        return false;
    if (node->getName() == "dialog-cancel-button")
        return true;
    for (cocos2d::Node* child : node->getChildren())
        if (hasCancelButton(child))
            return true;
    return false;
}

struct HandOverWatch {
    int reached = 0;
    double at = -1;
};

} // namespace

class BootNothingNew : public StartupTest { };

TEST_F(BootNothingNew, UpToDateAndNothingToDownloadHandsOverAfterTheMinimumTime)
{
    // The callback holds the watch by shared pointer because the hand-over singleton keeps it
    // until TearDown, after this function's locals are gone.
    auto watch = std::make_shared<HandOverWatch>();
    qarn::scenes::SceneHandOver::instance().reached = [watch, this] {
        ++watch->reached;
        watch->at = harness.now();
    };
    cocos2d::testing::LogCapture logs;
    BootLoadingScene* boot = startBoot();
    double preloadStart = -1;
    float lastPercent = 0;
    bool monotone = true;
    // The condition runs between frames, so it doubles as a sampler: it notes when the home
    // preload is first seen and compares each percentage with the one before. It also ends on a
    // dialog, which makes a failed boot show its message instead of running into the time limit.
    ASSERT_TRUE(stepUntil([&] {
        if (preloadStart < 0 && boot->bootState() == BootLoadingScene::HomePreload)
            preloadStart = harness.now();
        if (preloadStart >= 0) {
            monotone = monotone && boot->shownPercent() >= lastPercent;
            lastPercent = boot->shownPercent();
        }
        EXPECT_EQ(boot->currentDialog(), nullptr) << messageOf(boot);
        return watch->reached > 0 || boot->currentDialog() != nullptr;
    }));
    EXPECT_TRUE(boot->releaseCheckFinished());
    EXPECT_EQ(boot->manifestAddress(), server->baseUrl() + "/api/assets/manifest?clientVersion=0.2.5");
    EXPECT_EQ(watch->reached, 1);
    // The bound is 1.65 s less one frame, about 1.633 s, because the start of the preload is only
    // noticed between frames. The 1e-6 absorbs floating-point rounding.
    EXPECT_GE(watch->at - preloadStart, 1.2 + 0.45 - 1.0 / 60 - 1e-6) << "the hand-over waits for the minimum time";
    EXPECT_LE(watch->at - preloadStart, 2.5);
    EXPECT_TRUE(monotone);
    EXPECT_EQ(boot->bootState(), BootLoadingScene::Entering);
    EXPECT_EQ(boot->homeTaskIndexValue(), boot->homeTaskCount());
    EXPECT_TRUE(logs.contains("Boot Home preload queue: 14 assets"));
    EXPECT_TRUE(logs.contains("Boot hand-over reached"));
    EXPECT_FALSE(logs.contains("Boot required Home asset preload failed"));
}

TEST_F(BootNothingNew, AHomeSceneFromTheFactoryIsFadedIn)
{
    cocos2d::Scene* home = cocos2d::Scene::create();
    // A created scene is autoreleased, and many frames pass before the factory hands it out. The
    // extra reference keeps it alive until then and keeps the pointer valid for the comparisons
    // below; the release at the end balances it.
    home->retain();
    qarn::scenes::SceneHandOver::instance().loginScene = [home] { return home; };
    BootLoadingScene* boot = startBoot();
    // shownScene looks through a transition, so this already holds while the fade runs. Half a
    // second later the director must be running the home scene itself.
    ASSERT_TRUE(stepUntil([&] { return shownScene() == home || boot->currentDialog() != nullptr; }));
    EXPECT_EQ(boot->currentDialog(), nullptr) << messageOf(boot);
    harness.advance(0.5f);
    EXPECT_EQ(harness.director()->getRunningScene(), home);
    home->release();
}

TEST_F(BootNothingNew, AHomeSceneThatCannotBeMadeOffersARetryInsteadOfWaitingForEver)
{
    // Counts the factory calls: the second one proves that the retry went through the whole check
    // and preload again, not just that the dialog closed.
    int made = 0;
    qarn::scenes::SceneHandOver::instance().loginScene = [&made]() -> cocos2d::Scene* {
        ++made;
        return nullptr;
    };
    cocos2d::testing::LogCapture logs;
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    EXPECT_EQ(boot->bootState(), BootLoadingScene::Dialog);
    EXPECT_EQ(messageOf(boot),
              std::string(localVi[vi::kDownloadIncomplete]) + "\n" + localVi[vi::kCheckConnectionAndRetry]);
    EXPECT_EQ(boot->currentStatusText(), localVi[vi::kCannotConnectToServer]);
    EXPECT_FALSE(boot->progressPanel()->isVisible());
    EXPECT_TRUE(logs.contains("Boot required Home scene could not be created."));

    // The retry goes straight to the manifest (the release check passed) and tries the scene again.
    dialogOf(boot)->onAction(nullptr);
    // No frame has run since the button, so the state must change inside the action itself.
    EXPECT_EQ(boot->bootState(), BootLoadingScene::Checking);
    ASSERT_TRUE(stepUntil([&] { return made == 2; }));
    EXPECT_NE(boot->currentDialog(), nullptr);
}

TEST_F(BootNothingNew, AMissingOrEmptyServerAddressOffersARetry)
{
    struct Case {
        const char* name;
        bool readable;
        std::string config;
        std::string message;
    };
    // An unreadable configuration adds the reader's own error as a middle line. An empty address,
    // text that is not JSON and a number in place of a text all end in the same "address missing"
    // message.
    const Case cases[] = {
        {"unreadable", false, "",
         std::string(localVi[vi::kBootstrapUnreadable]) + "\nno entry network_config.json\n" +
             localVi[vi::kCheckConnectionAndRetry]},
        {"no address", true, R"({"serverBaseUrl": ""})",
         std::string(localVi[vi::kServerAddressMissing]) + "\n" + localVi[vi::kCheckConnectionAndRetry]},
        {"not json", true, "serverBaseUrl",
         std::string(localVi[vi::kServerAddressMissing]) + "\n" + localVi[vi::kCheckConnectionAndRetry]},
        {"not a text", true, R"({"serverBaseUrl": 7})",
         std::string(localVi[vi::kServerAddressMissing]) + "\n" + localVi[vi::kCheckConnectionAndRetry]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's reader looks at these two members when it is called, so they must be set
        // before the boot scene starts.
        configReadable = c.readable;
        config = c.config;
        BootLoadingScene* boot = startBoot();
        ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
        EXPECT_EQ(messageOf(boot), c.message);
        EXPECT_FALSE(hasCancelButton(boot->currentDialog()));
    }
}

TEST_F(BootNothingNew, AManifestFailureOffersARetryThatRerunsOnlyTheManifestCheck)
{
    qarn::server::AssetFault fault;
    fault.kind = qarn::server::AssetFaultKind::Status;
    fault.status = 503;
    // One failing answer is enough: the first manifest request gets the 503 and the retry gets the
    // real manifest.
    fault.times = 1;
    server->admin().setAssetFault("/api/assets/manifest", fault);
    cocos2d::testing::LogCapture logs;
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    EXPECT_TRUE(boot->releaseCheckFinished());
    EXPECT_EQ(messageOf(boot),
              std::string(localVi[vi::kCannotConnectToServer]) + "\n" + localVi[vi::kCheckConnectionAndRetry]);
    EXPECT_TRUE(logs.contains("Asset update check failed: "));
    EXPECT_TRUE(logs.contains("Asset retry dialog: "));

    auto reached = std::make_shared<int>(0);
    qarn::scenes::SceneHandOver::instance().reached = [reached] { ++*reached; };
    // A running release check puts the service in its Checking state. An unchanged state right
    // after the button therefore shows that the retry left the release check alone.
    const auto releaseChecks = qarn::updates::NativeUpdateService::instance().snapshot().state;
    dialogOf(boot)->onAction(nullptr);
    EXPECT_EQ(boot->bootState(), BootLoadingScene::Checking);
    EXPECT_EQ(qarn::updates::NativeUpdateService::instance().snapshot().state, releaseChecks) << "no new release check";
    ASSERT_TRUE(stepUntil([&] { return *reached > 0 || boot->currentDialog() != nullptr; }));
    EXPECT_EQ(*reached, 1);
}

TEST_F(BootNothingNew, AFailedReleaseCheckOffersRetryAndQuitAndTheRetryChecksTheReleaseAgain)
{
    qarn::server::ReleaseAnswer broken;
    // The release check itself fails here, so it stays unfinished and the retry has to start with
    // it, unlike a retry after a manifest failure.
    broken.status = 404;
    server->admin().setReleaseAnswer(broken);
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    EXPECT_FALSE(boot->releaseCheckFinished());
    EXPECT_EQ(messageOf(boot), localVi[qarn::localization::vi::kUpdateCheckFailed]);
    EXPECT_EQ(boot->currentStatusText(), localVi[qarn::localization::vi::kVersionCheckStatus]);
    EXPECT_TRUE(hasCancelButton(boot->currentDialog()));

    // The normal answer must be back before the button is pressed, or the repeated check would
    // meet the 404 again.
    server->admin().resetReleaseAnswer();
    dialogOf(boot)->onAction(nullptr);
    EXPECT_EQ(boot->currentDialog(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return boot->releaseCheckFinished(); }));
}

TEST_F(BootNothingNew, ANewerReleaseWithoutAPackageCanBePutOff)
{
    qarn::server::ReleaseAnswer newer;
    // One step above the 0.2.5 the client reports, and the answer names no package, so the dialog
    // can only inform.
    newer.version = "0.2.6";
    server->admin().setReleaseAnswer(newer);
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    char expected[512];
    std::snprintf(expected, sizeof expected, localVi[vi::kReleaseWithoutPackage], "0.2.6");
    EXPECT_EQ(messageOf(boot), expected);
    // The state stays 3 on the next frames: one dialog, not a new one each frame.
    cocos2d::Node* first = boot->currentDialog();
    // Stepped by hand, because stepUntil would return at once while the dialog is still up.
    for (int i = 0; i < 5; ++i)
        harness.step();
    EXPECT_EQ(boot->currentDialog(), first);

    auto reached = std::make_shared<int>(0);
    qarn::scenes::SceneHandOver::instance().reached = [reached] { ++*reached; };
    // Putting the release off counts as finishing the release check, at once, and the boot goes on
    // to the manifest and the hand-over.
    dialogOf(boot)->onAction(nullptr);
    EXPECT_TRUE(boot->releaseCheckFinished());
    ASSERT_TRUE(stepUntil([&] { return *reached > 0 || boot->currentDialog() != nullptr; }));
    EXPECT_EQ(*reached, 1);
}

TEST_F(BootNothingNew, AnAnswerAfterTheSceneLeftDoesNothing)
{
    BootLoadingScene* boot = startBoot();
    // Replacing the scene drops the director's reference; this one keeps the object readable until
    // the checks at the end.
    boot->retain();
    ASSERT_TRUE(stepUntil([&] { return boot->releaseCheckFinished(); }));
    // The manifest check is under way; the scene leaves before its answer.
    harness.runScene(cocos2d::Scene::create());
    harness.step();
    // Taken after the frame that follows the replacement, so that leaving the scene is not
    // mistaken for a late answer. The 30 frames after it leave half a second of stepped time for
    // an answer to arrive.
    const int state = boot->bootState();
    for (int i = 0; i < 30; ++i)
        harness.step();
    EXPECT_EQ(boot->bootState(), state);
    EXPECT_EQ(boot->currentDialog(), nullptr);
    boot->release();
}

class BootTooOld : public StartupTest {
protected:
    // Above the client's 0.2.5, so the server turns the manifest request down. SetUp reads this
    // through the virtual call, before the server starts.
    std::string minClientVersion() const override { return "0.3.0"; }
};

TEST_F(BootTooOld, ARequiredClientVersionGivesTheQuitOnlyDialog)
{
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    char expected[512];
    std::snprintf(expected, sizeof expected, localVi[vi::kVersionNoLongerSupported], "0.3.0");
    EXPECT_EQ(messageOf(boot), expected);
    EXPECT_EQ(boot->bootState(), BootLoadingScene::Dialog);
    EXPECT_FALSE(hasCancelButton(boot->currentDialog()));
    EXPECT_FALSE(boot->progressPanel()->isVisible());

    // Counts the director's resets: the button and endDirector together must lead to exactly one.
    int resets = 0;
    harness.director()->getEventDispatcher()->addCustomEventListener(cocos2d::Director::EVENT_RESET,
                                                                     [&resets](cocos2d::EventCustom*) { ++resets; });
    dialogOf(boot)->onAction(nullptr); // "Thoát" ends the director
    harness.endDirector();
    EXPECT_EQ(resets, 1);
}

class BootUpdate : public StartupTest {
protected:
    // This store holds the shipped assets and the home sounds under a higher sequence number, so
    // the manifest check finds something to download.
    std::string storeDir() const override { return startupContent().updateStore; }
};

TEST_F(BootUpdate, AnUpdateIsConfirmedDownloadedWithMonotoneProgressAndHandedOver)
{
    auto reached = std::make_shared<int>(0);
    qarn::scenes::SceneHandOver::instance().reached = [reached] { ++*reached; };
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    EXPECT_EQ(boot->currentStatusText(), localVi[vi::kNewDataAvailable]);
    const std::string message = messageOf(boot);
    // Only the text around the size is compared, as the number depends on the built content. A
    // result of 0 from rfind with start 0 means the message begins with this text.
    EXPECT_EQ(message.rfind("Cập nhật dữ liệu ", 0), 0u) << message;
    EXPECT_NE(message.find(" KB. Vui lòng kết nối\nInternet"), std::string::npos) << message;
    EXPECT_FALSE(hasCancelButton(boot->currentDialog()));

    dialogOf(boot)->onAction(nullptr); // "XÁC NHẬN"
    EXPECT_EQ(boot->currentDialog(), nullptr);
    EXPECT_EQ(boot->bootState(), BootLoadingScene::Downloading);
    std::vector<float> shown, targets;
    ASSERT_TRUE(stepUntil([&] {
        // Samples from other states are left out: the bar may start over for the preload, and that
        // would look like a step back.
        if (boot->bootState() == BootLoadingScene::Downloading) {
            shown.push_back(boot->shownPercent());
            targets.push_back(boot->targetPercentValue());
        }
        return *reached > 0 || boot->currentDialog() != nullptr;
    }));
    EXPECT_EQ(*reached, 1) << messageOf(boot);
    // An empty list counts as sorted, so without this the two checks below would pass even if no
    // download frame was seen.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    EXPECT_FALSE(manager->isUpdatePending());
    // What was downloaded is there now: the home music plays from the downloaded store.
    qarn::assets::MaterializedAsset music;
    std::string error;
    EXPECT_TRUE(manager->materializeByLogicalPath("/assets/audio/10001.bin", &music, &error)) << error;
    EXPECT_EQ(boot->optionalErrorCount(), 0u);
}

TEST_F(BootUpdate, AFailedDownloadOffersARetryThatChecksAgain)
{
    // Every package refused: the download fails.
    const std::string manifest = startuptest::readText(startupContent().updateStore + "/manifest.json");
    size_t at = 0;
    int armed = 0;
    // "at" stands on the opening quote and "end" on the closing one. For "/objects/ab" with its
    // quotes at 0 and 12, the path is the 11 characters from position 1. Going on from "end" moves
    // past the entry just handled.
    while ((at = manifest.find("\"/objects/", at)) != std::string::npos) {
        const size_t end = manifest.find('"', at + 1);
        qarn::server::AssetFault fault;
        fault.status = 500;
        server->admin().setAssetFault(manifest.substr(at + 1, end - at - 1), fault);
        ++armed;
        at = end;
    }
    // If no path were found, no fault would be set, the download would succeed and the wait for
    // the failure dialog would only end at its time limit.
    ASSERT_GT(armed, 0);
    cocos2d::testing::LogCapture logs;
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    dialogOf(boot)->onAction(nullptr);
    // The action closes the confirmation at once, so this waits for the failure dialog and cannot
    // stop on the earlier one.
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    EXPECT_EQ(messageOf(boot),
              std::string(localVi[vi::kDownloadIncomplete]) + "\n" + localVi[vi::kCheckConnectionAndRetry]);
    EXPECT_TRUE(logs.contains("Asset download failed: "));

    // The faults have to go before the retry. The status below then shows that it returned to the
    // confirmation and did not go straight on downloading.
    server->admin().clearFaults();
    dialogOf(boot)->onAction(nullptr); // "THỬ LẠI": the manifest check again, which finds the update
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    EXPECT_EQ(boot->currentStatusText(), localVi[vi::kNewDataAvailable]);
}
