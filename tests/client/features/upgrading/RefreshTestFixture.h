/*
 * Opens a reset dialog and keeps what it asks for, so that a test decides when and how each
 * request is answered. open() connects senders that store a request with its reply callback in
 * `previews` or `executions`; the test then calls answerPreview() or the stored reply, and
 * profiles the dialog hands out are collected in `adopted`. With `real` set the dialog's own
 * senders stay in place and the lists of requests stay empty. open() retains the dialog and
 * closeDialog() releases it, so a test that opens a second one has to close the first before.
 */
#pragma once
// The reset dialog's fixture: the bag's fixture (headless scene, stepped clock, the stand-in) with a
// reset dialog shown on its scene. Built profiles drive the dialog through recording senders whose
// replies the test gives; a fresh character of the stand-in drives it through the real senders.
#include "../inventory/InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "features/upgrading/RefreshDialog.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/UIPageView.h"

namespace inventorytest {

using qarn::network::ApiError;
using qarn::network::CharacterPet;
using qarn::network::RefreshPreview;
using qarn::network::RefreshReward;
using qarn::refresh::RefreshDialog;

class RefreshDialogTest : public InventoryTest {
protected:
    // One recorded request. It stays unanswered until the test calls `reply`, and it remains in
    // the list after that.
    struct PreviewCall {
        std::string kind;
        int64_t id = 0;
        int32_t templateId = 0;
        RefreshDialog::PreviewCallback reply;
    };
    struct ExecuteCall {
        std::string kind;
        int64_t id = 0;
        int32_t templateId = 0;
        std::string token;
        RefreshDialog::ExecuteCallback reply;
    };

    // The dialog hangs on the base fixture's scene, so it is taken off before that fixture is torn
    // down.
    void TearDown() override
    {
        closeDialog();
        InventoryTest::TearDown();
    }
    // Can be called when nothing is open: the null pointer skips the release and only the records
    // and the toast are cleared. Replies not yet given are dropped without being called.
    void closeDialog()
    {
        previews.clear();
        executions.clear();
        adopted.clear();
        if (dialog) {
            dialog->removeFromParent();
            dialog->release();
        }
        dialog = nullptr;
        clearToast();
    }

    // The dialog shown on the scene, retained by the test; recording senders unless `real`.
    RefreshDialog* open(const CharacterProfile& profile, int tab, int64_t id, int32_t templateId, bool real = false)
    {
        // On failure `dialog` is null and nothing has been retained, so closeDialog() has nothing
        // to release.
        dialog = RefreshDialog::create(profile, tab, id, templateId);
        if (dialog == nullptr)
            return nullptr;
        // Keeps the object alive for the test's checks even if the dialog takes itself off the
        // scene.
        dialog->retain();
        // The senders go in before show(), so a preview requested while the dialog opens is
        // recorded too.
        if (!real)
            dialog->setSenders(
                [this](const std::string& kind, int64_t i, int32_t t, RefreshDialog::PreviewCallback reply) {
                    previews.push_back({kind, i, t, std::move(reply)});
                },
                [this](const std::string& kind, int64_t i, int32_t t, const std::string& token,
                       RefreshDialog::ExecuteCallback reply) {
                    executions.push_back({kind, i, t, token, std::move(reply)});
                });
        dialog->setProfileUpdateCallback([this](const CharacterProfile& p) { adopted.push_back(p); });
        dialog->show(scene, RefreshDialog::kZOrder);
        advance(0.3f);
        return dialog;
    }

    static RefreshPreview previewOf(bool canReset, std::vector<RefreshReward> rewards, int64_t cost = 30)
    {
        RefreshPreview out;
        out.token = std::string(64, 'a');
        out.diamondCost = cost;
        out.canReset = canReset;
        out.rewards = std::move(rewards);
        return out;
    }
    static RefreshReward reward(int32_t templateId, int32_t itemType, int64_t quantity, int32_t priority = 100,
                                const std::string& type = "Item")
    {
        RefreshReward out;
        out.templateId = templateId;
        out.itemType = itemType;
        out.quantity = quantity;
        out.displayPriority = priority;
        out.rewardType = type;
        out.name = "Vat pham " + std::to_string(templateId);
        return out;
    }
    static CharacterPet pet(int64_t id, int32_t templateId, int32_t rankId, int32_t level)
    {
        CharacterPet out;
        out.id = id;
        out.petTemplateId = templateId;
        out.rankId = rankId;
        out.info.level = level;
        out.name = "Linh " + std::to_string(id);
        return out;
    }
    static CharacterInventoryItem piece(int64_t id, int32_t templateId, int32_t rankId, int32_t level,
                                        int32_t type = 1, int32_t equipSlot = 1)
    {
        CharacterInventoryItem out = item(id, templateId, type, 1, "Mon " + std::to_string(id));
        out.rankId = rankId;
        out.level = level;
        out.equipSlot = equipSlot;
        return out;
    }
    // Account 7 with `pieces` pieces of equipment (ids 1..pieces, falling rank so they keep their
    // order) and two treasures.
    static CharacterProfile profileWith(int pieces)
    {
        CharacterProfile profile;
        profile.id = 70;
        profile.accountId = 7;
        std::vector<CharacterInventoryItem> equipment;
        // The rank is 0 for each piece and the level is what falls: piece 1 has level 99, piece 20
        // has level 80.
        for (int i = 1; i <= pieces; ++i)
            equipment.push_back(piece(i, 1101, 0, 100 - i));
        // Tests reach the bags by position: index 0 is equipment, index 1 is treasure. The two
        // treasures have type 6 and the slots 5 and 6.
        profile.inventories = {bag("equipment", 100, equipment),
                               bag("treasure", 50, {piece(301, 3001, 2, 1, 6, 5), piece(302, 3002, 3, 1, 6, 6)})};
        profile.pets = {pet(11, 11102, 2, 5)};
        return profile;
    }

    // The last preview request answered.
    void answerPreview(bool ok, const RefreshPreview& preview, size_t index = SIZE_MAX)
    {
        // SIZE_MAX picks the latest request; any other index has to be within the list, since only
        // emptiness is checked.
        ASSERT_FALSE(previews.empty());
        PreviewCall& call = previews[index == SIZE_MAX ? previews.size() - 1 : index];
        call.reply(ok, preview, ok ? ApiError() : ApiError::withCode("X"));
    }
    static void press(cocos2d::MenuItem* item)
    {
        // The callback may remove the item from its parent, as a confirm that closes the selector
        // does. The extra reference keeps the item alive until activate() returns.
        ASSERT_NE(item, nullptr);
        item->retain();
        item->activate();
        item->release();
    }
    // A real tap at the node's centre.
    void tapOn(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        // The centre is taken in the node's own space, so the conversion accounts for its scale
        // and its parents.
        const cocos2d::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness.step();
    }
    // Through the confirmation's own button, then the scheduled execution.
    void confirmReset()
    {
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        dialog->askConfirmation();
        ASSERT_NE(dialog->confirmation(), nullptr);
        dialog->confirmation()->onAction(nullptr);
        advance(0.05f);
    }
    static std::string text(cocos2d::Node* node)
    {
        // A missing node and a node that is not a label both give an empty string, so a check
        // against "" does not prove that the label exists.
        auto* label = dynamic_cast<cocos2d::Label*>(node);
        return label ? label->getString() : std::string();
    }
    std::string stripNote() const { return text(dialog->returnContainer()->getChildByName("refresh-return-note")); }
    bool showsEmptyPlus() const { return find(dialog->panel(), "refresh-empty-plus") != nullptr; }

    RefreshDialog* dialog = nullptr;
    std::vector<PreviewCall> previews;
    std::vector<ExecuteCall> executions;
    std::vector<CharacterProfile> adopted;
};

} // namespace inventorytest
