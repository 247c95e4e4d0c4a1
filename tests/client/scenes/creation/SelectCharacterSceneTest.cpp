// Character creation against the stand-in server: both rigs from the downloaded bundles, the
// gender switch, random names from the shipped lists, the name check before anything is sent,
// the start into the loading scene that creates the character, a taken name, and the way back.
#include "CreationFixture.h"

#include <set>

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ui/AssetUpdateDialog.h"
#include "AccountStore.h"
#include "cocostudio/CCArmature.h"

using namespace cocos2d;
using qarn::localization::localVi;
using Gender = SelectCharacterScene::Gender;
using hometest::HomeEnvironment;

namespace {

// Adds nothing to the creation fixture; it groups these tests under a suite name of their own.
class SelectCharacter : public creationtest::CreationTest { };

TEST(CharacterNameLists, TakeTheTrimmedTextBetweenTheFirstTwoBars)
{
    // Line by line: the first gives its name and the line ending lies behind the second bar; "no
    // bars" is skipped; "Lan" loses its blanks, tab and carriage return, and "extra" is ignored.
    // The next two are empty after trimming and dropped. The repeated name is kept, the line with
    // one bar is skipped, and the last counts although its first part is empty and no newline
    // follows.
    const std::string text = "01|MinhQuân|\r\n"
                             "no bars\n"
                             "02| \tLan \r|extra|\n"
                             "03||\n"
                             "04|   |\n"
                             "05|MinhQuân|\n"
                             "06|only one bar\n"
                             "|Thu|";
    EXPECT_EQ(qarn::creation::parseCharacterNames(text),
              (std::vector<std::string>{"MinhQuân", "Lan", "MinhQuân", "Thu"}));
    EXPECT_TRUE(qarn::creation::parseCharacterNames("").empty());
}

// The description keeps its 245 x 176 box; a text too long for it at size 28 is drawn smaller.
TEST_F(SelectCharacter, EveryDescriptionFitsItsBox)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("fit")));
    ASSERT_NE(creation, nullptr);
    cocos2d::Label* label = creation->descriptionLabel();
    ASSERT_NE(label, nullptr);
    for (const auto entry : {qarn::localization::vi::kMaleCharacterStory, qarn::localization::vi::kFemaleCharacterStory}) {
        // Both stories are set on the same label, so the second also shows that a size reduced for
        // the first text does not spoil the next.
        label->setString(localVi[entry]);
        label->getContentSize(); // lays the text out
        EXPECT_EQ(label->getDimensions(), cocos2d::Size(245, 176)) << entry;
        // The height is counted from the lines as laid out. At a line height of 35, five lines
        // take 175 and fit, while six take 210 and do not. The extra half unit allows for
        // rounding.
        const float height = static_cast<float>(label->getStringNumLines()) * label->getLineHeight();
        EXPECT_LE(height, 176.5f) << entry << ": " << label->getStringNumLines() << " lines at size "
                                  << label->getRenderingFontSize();
        // The text may shrink from 28 but not grow beyond it, and a size above zero rules out a
        // label that fits because nothing is drawn.
        EXPECT_LE(label->getRenderingFontSize(), 28.f) << entry;
        EXPECT_GT(label->getRenderingFontSize(), 0.f) << entry;
    }
}

TEST_F(SelectCharacter, BuildsBothRigsAndRebuildsOnEveryCardPress)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("rig")));
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->gender(), Gender::Male);
    ASSERT_NE(creation->characterArmature(), nullptr);
    EXPECT_EQ(creation->characterArmature()->getName(), "nanzhujue");
    EXPECT_EQ(creation->descriptionLabel()->getString(), localVi[qarn::localization::vi::kMaleCharacterStory]);

    // A card is scaled to a width of 174, and the chosen one is 1.035 times larger. A picture 200
    // wide gets 0.87 as a plain card and about 0.9 when chosen.
    const auto chosenScale = [](MenuItemSprite* card) { return 174.f / card->getContentSize().width * 1.035f; };
    ASSERT_NE(creation->card(Gender::Female), nullptr);
    EXPECT_FLOAT_EQ(creation->card(Gender::Male)->getScale(), chosenScale(creation->card(Gender::Male)));

    tap(creation->card(Gender::Female));
    harness->step();
    EXPECT_EQ(creation->gender(), Gender::Female);
    ASSERT_NE(creation->characterArmature(), nullptr);
    EXPECT_EQ(creation->characterArmature()->getName(), "nvzhujue");
    EXPECT_EQ(creation->descriptionLabel()->getString(), localVi[qarn::localization::vi::kFemaleCharacterStory]);
    EXPECT_FLOAT_EQ(creation->card(Gender::Female)->getScale(), chosenScale(creation->card(Gender::Female)));
    // The card that lost the choice must drop the 1.035 again and return to the plain fit.
    EXPECT_FLOAT_EQ(creation->card(Gender::Male)->getScale(),
                    174.f / creation->card(Gender::Male)->getContentSize().width);

    // The chosen card again: a new armature, the card still enlarged, only one rig on the stage.
    cocostudio::Armature* before = creation->characterArmature();
    // The tag marks the old armature. Comparing pointers would not do, because a new armature can
    // be given the address of the freed one. For the same reason "before" must not be used after
    // the next tap.
    before->setTag(4711);
    tap(creation->card(Gender::Female));
    harness->step();
    ASSERT_NE(creation->characterArmature(), nullptr);
    EXPECT_NE(creation->characterArmature()->getTag(), 4711);
    EXPECT_EQ(creation->characterArmature()->getName(), "nvzhujue");
    EXPECT_FLOAT_EQ(creation->card(Gender::Female)->getScale(), chosenScale(creation->card(Gender::Female)));
    // Counts the armatures among the siblings, since a rebuild that forgot to remove the old rig
    // would still pass the checks on name and tag.
    int armatures = 0;
    for (Node* child : creation->characterArmature()->getParent()->getChildren())
        armatures += dynamic_cast<cocostudio::Armature*>(child) ? 1 : 0;
    EXPECT_EQ(armatures, 1);
}

TEST_F(SelectCharacter, RandomNamesComeFromTheShippedListOfTheGender)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("rnd")));
    ASSERT_NE(creation, nullptr);
    // Lists long enough that the players of a server seldom draw a name already taken, each name
    // once and each one the name check takes.
    for (Gender gender : {Gender::Male, Gender::Female}) {
        const auto& list = creation->names(gender);
        EXPECT_GE(list.size(), 1000u);
        // A set drops repeats, so equal sizes mean that no name occurs twice. The parser keeps
        // repeats, so the shipped list itself has to be free of them.
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
        for (const std::string& name : list)
            EXPECT_EQ(qarn::validation::validateCharacterName(name), qarn::validation::Valid) << name;
    }
    for (Gender gender : {Gender::Male, Gender::Female}) {
        // The gender is switched directly here; pressing the cards is covered by the test of the
        // rigs.
        creation->updateSelection(gender);
        for (int i = 0; i < 5; ++i) {
            // Five presses are only a sample of the random choice. The loop above has already
            // checked every name in both lists, so a draw from the list is a valid name.
            tap(creation->randomButton());
            harness->step();
            const auto& list = creation->names(gender);
            EXPECT_NE(std::find(list.begin(), list.end(), creation->nameField()->getString()), list.end())
                << creation->nameField()->getString();
            EXPECT_EQ(qarn::validation::validateCharacterName(creation->nameField()->getString()),
                      qarn::validation::Valid);
        }
    }
}

TEST_F(SelectCharacter, RefusedNamesAreTrimmedBackAndToastedWithoutARequest)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("chk")));
    ASSERT_NE(creation, nullptr);
    struct Case {
        std::string typed;
        std::string writtenBack;
        int entry;
    };
    // Blanks at the ends are removed and written back, but the one inside "An Binh" stays and gets
    // the name refused. A field of blanks becomes empty and gets the same toast as an empty one.
    // The last row has bytes in the middle that are neither trimmed nor accepted. Its literal is
    // split because a hex escape runs on over hex digits, and the "c" would be read as part of it.
    const std::vector<Case> cases = {
        {"  An Binh  ", "An Binh", 947},
        {"   ", "", 948},
        {"", "", 948},
        {"Ab\xE2\x80\x8B"
         "c",
         "Ab\xE2\x80\x8B"
         "c",
         947},
    };
    for (const Case& c : cases) {
        // Set directly, so the text reaches the check exactly as written in the table and not as
        // the keyboard path would leave it.
        creation->nameField()->setString(c.typed);
        tap(creation->startButton());
        harness->step();
        EXPECT_EQ(creation->nameField()->getString(), c.writtenBack) << c.typed;
        EXPECT_EQ(toastText(), localVi[c.entry]) << c.typed;
        // A refused name leaves the scene unstarted and still shown, so the next row can use the
        // same scene.
        EXPECT_FALSE(creation->started());
        EXPECT_EQ(shownScene(), creation);
    }
    // 15 letters get past the field's limit only when set directly; the check refuses them alike.
    creation->nameField()->setMaxLengthEnabled(false);
    // One letter more than the field's limit of 14.
    creation->nameField()->setString(std::string(15, 'a'));
    creation->submitSelection();
    EXPECT_EQ(toastText(), localVi[qarn::localization::vi::kNameTooLong]);
    // Asks the server itself: after all the refused names the account still has no character.
    EXPECT_FALSE(HomeEnvironment::server()->server().accounts().characterJson(creation->accountId()).has_value());
}

TEST_F(SelectCharacter, TheFieldTakesAtMostFourteenCharacters)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("max")));
    ASSERT_NE(creation, nullptr);
    // The limit counts characters, not bytes. The escaped letter is three bytes but one character,
    // so each "Vi?tNam" counts 7 and two make 14, though they take 18 bytes. "ABCD" would start at
    // the 15th and is cut off, while the text before it stays.
    typeReplacing(creation->nameField(), "Vi\xE1\xBB\x87tNamVi\xE1\xBB\x87tNamABCD");
    EXPECT_EQ(creation->nameField()->getString(), "Vi\xE1\xBB\x87tNamVi\xE1\xBB\x87tNam");
}

TEST_F(SelectCharacter, StartCreatesTheCharacterThroughTheLoadingSceneAndHandsOver)
{
    const std::string user = uniqueName("new");
    const int64_t account = loggedIn(user);
    SelectCharacterScene* creation = showCreation(account);
    ASSERT_NE(creation, nullptr);
    tap(creation->card(Gender::Female));
    // Built from the account id, so it is free on the server that the tests share: account 12
    // gives "Lan12".
    const std::string name = "Lan" + std::to_string(account);
    // The added blanks show that the trimmed name is the one written back, sent and stored.
    creation->nameField()->setString("  " + name + " ");
    tap(creation->startButton());
    EXPECT_TRUE(creation->started());
    EXPECT_EQ(creation->nameField()->getString(), name);
    // A second press while the fade runs sends nothing more.
    creation->submitSelection();
    harness->step();
    auto* loading = dynamic_cast<LoadingScene*>(shownScene());
    ASSERT_NE(loading, nullptr);
    // Tells the scene made for a new character from the one that refreshes an existing profile;
    // both are of the same class.
    EXPECT_TRUE(loading->creatingCharacter());

    ASSERT_TRUE(stepUntil([&] { return shownScene() && shownScene()->getName() == "lobby-stand-in"; }));
    // One hand-over, although the selection was submitted twice.
    ASSERT_EQ(lobbyCalls.size(), 1u);
    EXPECT_EQ(lobbyCalls[0].name, name);
    EXPECT_EQ(lobbyCalls[0].accountId, account);
    // Read from the server's own record, so it does not rest on what the client believes it sent.
    // The quotes in the search make the name match as a whole JSON string: "Lan1" would not be
    // found inside "Lan12".
    const auto stored = HomeEnvironment::server()->server().accounts().characterJson(account);
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->find("\"" + name + "\""), std::string::npos);
    // The scene opens on the male character, so this value can only be there if the card press
    // reached the server.
    EXPECT_NE(stored->find("\"female\""), std::string::npos);
}

// A taken name: the failure says so, and the way back to the login form leads, by logging in
// again, to the creation scene, where another name creates the character.
TEST_F(SelectCharacter, ATakenNameShowsTheServersRefusal)
{
    // The name is taken by a second account straight at the server, because the account under test
    // must still be without a character when it asks for it.
    const int64_t other = registerAccount(uniqueName("own"), "matkhau!9");
    const std::string taken = "Ten" + std::to_string(other);
    ASSERT_TRUE(HomeEnvironment::server()->server().accounts().createCharacter(other, taken, "male").ok);

    const std::string user = uniqueName("dup");
    SelectCharacterScene* creation = showCreation(loggedIn(user));
    ASSERT_NE(creation, nullptr);
    creation->nameField()->setString(taken);
    tap(creation->startButton());
    harness->step();
    auto* loading = dynamic_cast<LoadingScene*>(shownScene());
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(stepUntil([&] { return loading->failed(); }));
    // Written out in full and not looked up in localVi. Both the status line and the dialog have
    // to show it unchanged.
    const std::string why = "Tên nhân vật đã có người dùng. Vui lòng chọn tên khác.";
    auto* dialog = dynamic_cast<AssetUpdateDialog*>(loading->failureDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(loading->view().statusLabel->getString(), why);
    EXPECT_EQ(dialog->messageLabel()->getString(), why);
    // A refused creation stops before the lobby is asked for.
    EXPECT_TRUE(lobbyCalls.empty());

    dialog->onCancel(nullptr);
    harness->step();
    auto* home = dynamic_cast<HomeScene*>(shownScene());
    ASSERT_NE(home, nullptr);
    // During a transition the director's running scene is the transition itself, and touches are
    // not delivered. The test waits until the login form really runs before it taps.
    ASSERT_TRUE(stepUntil([&] { return cocos2d::Director::getInstance()->getRunningScene() == home; }));
    current = home;
    EXPECT_EQ(home->usernameField()->getString(), user);
    // Nothing has to be typed, since the form was filled on the way back. The account still has no
    // character, so this login leads to the creation scene again.
    tap(home->startButton());
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<SelectCharacterScene*>(shownScene()) != nullptr; }));
    auto* again = dynamic_cast<SelectCharacterScene*>(shownScene());
    ASSERT_TRUE(stepUntil([&] { return cocos2d::Director::getInstance()->getRunningScene() == again; }));
    current = again;
    // With the extra letter the name is free: "Ten12" is taken, "Ten12b" is not.
    again->nameField()->setString("Ten" + std::to_string(other) + "b");
    tap(again->startButton());
    ASSERT_TRUE(stepUntil([&] { return shownScene() && shownScene()->getName() == "lobby-stand-in"; }));
    // One call for both attempts, the successful one.
    ASSERT_EQ(lobbyCalls.size(), 1u);
    EXPECT_EQ(lobbyCalls[0].name, "Ten" + std::to_string(other) + "b");
}

TEST_F(SelectCharacter, BackClearsTheSessionAndFillsTheLoginForm)
{
    const std::string user = uniqueName("bck");
    SelectCharacterScene* creation = showCreation(loggedIn(user));
    ASSERT_NE(creation, nullptr);
    // A name with a blank inside is refused, so the way back is tested after a failed start and
    // has to work from there.
    creation->nameField()->setString("a b");
    creation->submitSelection();
    tap(creation->backButton());
    harness->step();
    // The token is gone, but the login data below is kept for the form.
    EXPECT_TRUE(client().session().accessToken.empty());
    auto* home = dynamic_cast<HomeScene*>(shownScene());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->usernameField()->getString(), user);
    EXPECT_EQ(home->passwordField()->getString(), "matkhau!9");
}

TEST_F(SelectCharacter, SoundSwitchClicksOnlyWhenTurnedOn)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("snd")));
    ASSERT_NE(creation, nullptr);
    // The two switches below assume that sound is on at the start; from the other state their
    // results would be swapped.
    ASSERT_TRUE(audio().isSoundEnabled());
    // Counted from here, so clicks made before this point do not matter.
    const size_t before = clicks();
    // Turning sound off must add no click and has to show the muted mark.
    creation->toggleSound();
    EXPECT_EQ(clicks(), before);
    EXPECT_TRUE(creation->soundMutedMark()->isVisible());
    // Turning it on again adds exactly one click, which lets the player hear that sound is back.
    creation->toggleSound();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_FALSE(creation->soundMutedMark()->isVisible());
}

TEST_F(SelectCharacter, Screenshot)
{
    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("pic")));
    ASSERT_NE(creation, nullptr);
    creation->nameField()->setString("MinhQuân");
    // A fixed name and a fixed half second of engine time bring the scene to the same point for
    // the comparison with the reference picture.
    harness->advance(0.5f);
    expectMatchesReference(creation, "select-character");
}

} // namespace

namespace {

// The layout document moves a card by its action id and argument, the start button by its id.
TEST_F(SelectCharacter, TheLayoutDocumentMovesBoundButtonsByTheirActionIds)
{
    // One entry names a card by action id and argument, one gives the action id alone, and one is
    // for the start button. Together they show which entry wins when two could fit a card.
    const std::string layout = R"({"elements": {"character-select.choose.female": {"offsetX": 30},
                                                "character-select.choose": {"offsetX": 7},
                                                "character-select.start": {"offsetY": -12}}})";
    qarn::ui::UiLayoutAssets source;
    source.manifestSequence = [] { return uint64_t(2); };
    // The text is captured by value, because the source stays installed after this function's
    // locals are gone.
    source.materialize = [layout](const std::string& path, qarn::assets::MaterializedAsset* out) {
        // Any other asset is reported as missing, so the layout document is the single thing this
        // source supplies.
        if (path != qarn::ui::kUiLayoutAssetPath)
            return false;
        qarn::assets::AssetBinFile file{"main.json", "main", "application/json", {}};
        file.bytes.assign(layout.begin(), layout.end());
        out->files["main.json"] = file;
        // The role leads to the file by its name, so the key in files and the value here must
        // agree.
        out->roles["main"] = "main.json";
        return true;
    };
    source.assetType = [](const std::string&) { return std::string(); };
    // Installed before the scene is built, so the scene can find the document from its first frame
    // on.
    qarn::ui::setUiLayoutAssets(source);

    SelectCharacterScene* creation = showCreation(loggedIn(uniqueName("lay")));
    ASSERT_NE(creation, nullptr);
    harness->advance(0.2f);
    // The female card takes its own entry: -315 + 30 = -285. The general 7 is not added to it. The
    // male card has no entry of its own and falls back to the general one: -360 + 7 = -353.
    EXPECT_FLOAT_EQ(creation->card(Gender::Female)->getPositionX(), -315.f + 30.f);
    EXPECT_FLOAT_EQ(creation->card(Gender::Male)->getPositionX(), -360.f + 7.f);
    // -307 - 12 = -319. The random button has no entry and stays at its built-in 315.
    EXPECT_FLOAT_EQ(creation->startButton()->getPositionY(), -307.f - 12.f);
    EXPECT_FLOAT_EQ(creation->randomButton()->getPositionX(), 315.f);
}

} // namespace
