/*
 * Opens the robbery dialog on a scene and drives it either with ready-made data or with hooks that
 * stand in for the server calls. A test builds its data with liveData, passes hooked() to open,
 * triggers a request in the dialog and then finds the counters, the arguments and the unanswered
 * reply in the shared hooks member. The test calls that reply itself and waits with delivered
 * until the dialog no longer reports a request outstanding. Sprites come from a texture registry
 * owned by the fixture, which is emptied before the base fixture is torn down.
 */
#pragma once
// The robbery dialogs on the stepped clock: live or sample data, hooks that keep their reply for
// the test to answer, and the lookups of the dialog's parts.
#include <string>
#include <vector>

#include "2d/CCSprite.h"
#include "ChallengeFixture.h"
#include "core/TextureRegistry.h"
#include "features/challenges/TreasureFragmentInfoDialog.h"
#include "features/challenges/TreasureRobberyDialog.h"
#include "ui/UIListView.h"

namespace challengetest {

using qarn::ui::TreasureRobberyData;
using qarn::ui::TreasureRobberyDialog;

// The fragment belongs to the treasure by its number: 3708 times 100 plus 2 is 370802, its second
// fragment.
constexpr int32_t kRobbedFragment = 370802;
constexpr int32_t kRobbedTreasure = 3708;

class RobberyTest : public ChallengeTest {
protected:
    void TearDown() override
    {
        // The registry lets go of its textures while the base fixture still stands; the order
        // matters because the base teardown comes last.
        textures.clear();
        ChallengeTest::TearDown();
    }

    cocos2d::Sprite* sprite(const std::string& path)
    {
        std::string error;
        cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
        // A path that cannot be loaded gives a null sprite instead of failing the test here, and
        // the error text is dropped.
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    }
    // Hooks that count their calls and keep the reply for the test.
    struct Hooks {
        int robs = 0;
        int loads = 0;
        int64_t opponent = 0;
        int32_t count = 0;
        // One slot serves both hooks, so a second request overwrites an earlier reply that was not
        // answered.
        TreasureRobberyDialog::Reply reply;
    };

    // The lambdas capture this fixture, so the dialog may call them only while the test object
    // lives. Neither answers by itself: the request stays open until the test calls hooks.reply.
    TreasureRobberyDialog::Actions hooked()
    {
        TreasureRobberyDialog::Actions actions;
        actions.rob = [this](int32_t, int64_t opponent, int32_t count, TreasureRobberyDialog::Reply reply) {
            ++hooks.robs;
            hooks.opponent = opponent;
            hooks.count = count;
            hooks.reply = std::move(reply);
        };
        actions.loadOpponents = [this](int32_t, TreasureRobberyDialog::Reply reply) {
            ++hooks.loads;
            hooks.reply = std::move(reply);
        };
        return actions;
    }

    static qarn::ui::TreasureRobberyOpponentData opponent(int64_t id, const std::string& name, int pets = 3)
    {
        qarn::ui::TreasureRobberyOpponentData o;
        o.opponentId = id;
        o.name = name;
        o.level = 12;
        o.chance = qarn::ui::TreasureRobberyChance::High;
        for (int j = 0; j < pets; ++j) {
            qarn::ui::TreasureRobberyPetData pet;
            pet.templateId = 11401;
            pet.rankId = 4;
            o.pets.push_back(pet);
        }
        return o;
    }
    // Live data for the robbed fragment with `count` opponents (ids 101, 102, ...).
    static TreasureRobberyData liveData(int count = 5, int32_t will = 30, int32_t cost = 2)
    {
        TreasureRobberyData data;
        data.preview = false;
        data.fragmentId = kRobbedFragment;
        data.artifactId = kRobbedTreasure;
        data.willCurrent = will;
        data.willMax = 60;
        data.willCost = cost;
        // Ids and names run together: i = 0 gives id 101 with number 1 in its name, i = 4 gives
        // 105 with number 5. A count of 0 leaves the list empty.
        for (int i = 0; i < count; ++i)
            data.opponents.push_back(opponent(101 + i, "Đối thủ " + std::to_string(i + 1)));
        return data;
    }

    // Returns null when the dialog cannot be created, so callers should check it. The dialog joins
    // the scene before present is called, and the closed callback is optional.
    TreasureRobberyDialog* open(const TreasureRobberyData& data, const TreasureRobberyDialog::Actions& actions,
                                std::function<void()> closed = {})
    {
        TreasureRobberyDialog* dialog = keep(TreasureRobberyDialog::create(data, actions, std::move(closed), nullptr));
        if (dialog) {
            scene->addChild(dialog, 10);
            dialog->present();
        }
        return dialog;
    }

    // The reply delivered and the waiting animation played out.
    bool delivered(TreasureRobberyDialog* dialog)
    {
        return stepUntil([&] { return !dialog->requestOutstanding(); }, 8.f);
    }

    static std::vector<std::string> rowNames(TreasureRobberyDialog* dialog)
    {
        std::vector<std::string> names;
        // Names come out in the order of the list's rows, so a test can compare the order as well
        // as the content. Every row is expected to hold a node named opponent-name.
        for (cocos2d::ui::Widget* row : dialog->opponentsView()->getItems())
            names.push_back(labelText(findNamed(row, "opponent-name")));
        return names;
    }

    Hooks hooks;
    qarn::memory::TextureRegistry textures;
};

} // namespace challengetest
