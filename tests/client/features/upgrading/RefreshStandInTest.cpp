// The reset dialog against the stand-in: what the preview and the execution send, a reset that
// gives the levels' coins back, and the refusals the server answers with.
#include "RefreshTestFixture.h"

#include "localization/LocalizedText.h"

namespace inventorytest {
namespace {

namespace vi = qarn::localization::vi;
using qarn::localization::localVi;

class RefreshStandIn : public RefreshDialogTest {
protected:
    // A fresh character with one unworn piece of template 1101 at level 3 and `diamonds`.
    const CharacterInventoryItem* prepare(int64_t diamonds)
    {
        enterWithCharacter();
        // The rows are written straight into the server's database, so the client knows nothing of
        // them until refreshProfile() below fetches the character again.
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
            tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                    " VALUES (?1, 1101, 1, 3, 0)",
                    character);
            tx.exec("UPDATE characters SET diamonds = ?2 WHERE id = ?1", character, diamonds);
        });
        // The returned pointer leads into _profile and is valid until the next prepare() assigns
        // it anew; the tests copy the id before they go on. Template, bag and level 3 together
        // pick out the inserted piece.
        _profile = refreshProfile();
        for (const auto& b : _profile.inventories)
            for (const auto& i : b.items)
                if (b.type == "equipment" && i.templateId == 1101 && i.level == 3)
                    return &i;
        return nullptr;
    }
    // Opens with the real senders and waits until the preview request is settled, so callers can
    // read dialog->preview() directly after it.
    RefreshDialog* openOn(const CharacterInventoryItem& piece)
    {
        if (open(_profile, RefreshDialog::Equipment, piece.id, piece.templateId, true) == nullptr)
            return nullptr;
        EXPECT_TRUE(settle());
        return dialog;
    }
    CharacterProfile _profile;
};

TEST_F(RefreshStandIn, AResetSendsTheTokenAndGivesTheCoinsBack)
{
    const CharacterInventoryItem* piece = prepare(100);
    ASSERT_NE(piece, nullptr);
    const int64_t id = piece->id;
    const int64_t coinsBefore = _profile.coins;
    ASSERT_NE(openOn(*piece), nullptr);
    ASSERT_EQ(transport->count("refresh.preview"), 1u);
    rapidjson::Document sent;
    sent.Parse(transport->lastPayload("refresh.preview").c_str());
    const auto& payload = sent["payload"];
    EXPECT_EQ(std::string(payload["kind"].GetString()), "equipment");
    EXPECT_EQ(payload["instanceId"].GetInt64(), id);
    EXPECT_EQ(payload["templateId"].GetInt(), 1101);
    EXPECT_EQ(payload["accountId"].GetInt64(), api().session().accountId);
    ASSERT_TRUE(dialog->preview().canReset) << toastText();
    EXPECT_EQ(dialog->preview().diamondCost, 20);
    EXPECT_EQ(text(dialog->priceLabel()), "20");
    ASSERT_EQ(dialog->preview().rewards.size(), 1u);
    // Level 3 is two steps above level 1, counted as 1 and 2 times 500 coins: 500 + 1000 = 1500,
    // the sum the coins are checked against below.
    EXPECT_EQ(dialog->preview().rewards[0].quantity, 500 * (1 + 2));

    // Copied before the confirmation, since the dialog may replace its preview once the reset has
    // gone through.
    const std::string token = dialog->preview().token;
    confirmReset();
    ASSERT_TRUE(settle());
    advance(0.3f);
    // Parsing into the same document replaces the tree that `payload` refers to, so the values are
    // looked up from `sent` again and `payload` must not be used from here on.
    sent.Parse(transport->lastPayload("refresh.execute").c_str());
    EXPECT_EQ(std::string(sent["payload"]["previewToken"].GetString()), token);
    EXPECT_EQ(sent["payload"]["instanceId"].GetInt64(), id);
    ASSERT_NE(dialog->getChildByName("refresh-result"), nullptr) << toastText();
    ASSERT_EQ(adopted.size(), 1u);
    // 100 diamonds less the cost of 20.
    EXPECT_EQ(adopted[0].diamonds, 80);
    EXPECT_EQ(adopted[0].coins, coinsBefore + 1500);
    // Stays false when the piece is not in the adopted profile at all, so the check covers both
    // that the piece is kept and that it is back at level 1.
    bool atBase = false;
    for (const auto& b : adopted[0].inventories)
        for (const auto& i : b.items)
            if (i.id == id)
                atBase = i.level == 1;
    EXPECT_TRUE(atBase);
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 0);
}

TEST_F(RefreshStandIn, RefusalsOfTheServer)
{
    // Each change is made on the server between the preview and the confirmation (?1 the
    // character, ?2 the piece).
    struct Case {
        const char* name;
        qarn::server::db::Sql change;
        const char* toast;
        bool adoptsProfile;
    };
    // Both statements are run with the same two values bound. The one a statement has no use for
    // appears in a condition that holds for positive ids, so both placeholders are used.
    const Case cases[] = {
        {"diamonds spent since the preview", "UPDATE characters SET diamonds = 5 WHERE id = ?1 AND ?2 > 0",
         localVi[vi::kRefreshNotEnoughDiamonds], false},
        {"the piece changed since the preview", "UPDATE items SET level = 4 WHERE id = ?2 AND ?1 > 0",
         localVi[vi::kRefreshFailed], true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterInventoryItem* piece = prepare(100);
        ASSERT_NE(piece, nullptr);
        const int64_t id = piece->id;
        ASSERT_NE(openOn(*piece), nullptr);
        ASSERT_TRUE(dialog->preview().canReset);
        // Opening has already sent a preview and the transport counts on across the cases, so only
        // the difference is compared.
        const size_t previewsBefore = transport->count("refresh.preview");
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) { tx.exec(c.change, character, id); });
        confirmReset();
        // The first wait covers the reply to the execution. The steps after it give the dialog
        // time to send a new preview request, and the second wait covers that reply.
        ASSERT_TRUE(settle());
        advance(0.3f);
        ASSERT_TRUE(settle());
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(dialog->getChildByName("refresh-result"), nullptr);
        EXPECT_EQ(adopted.size(), c.adoptsProfile ? 1u : 0u);
        // A 409 asks for a new preview; after an adopted profile nothing is selected to preview.
        EXPECT_EQ(transport->count("refresh.preview") - previewsBefore, c.adoptsProfile ? 0u : 1u);
        // closeDialog() also empties `adopted`, so the next case counts from zero. Without a
        // session, prepare() enters with a new character.
        closeDialog();
        api().clearSession();
    }
}

TEST_F(RefreshStandIn, AMalformedPreviewKeepsTheActionDisabled)
{
    const CharacterInventoryItem* piece = prepare(100);
    ASSERT_NE(piece, nullptr);
    // The reply arrives with status 200 and says canReset is true, so the button can only stay off
    // because the dialog's side rejects the body.
    qarn::server::GatewayFault fault;
    fault.status = 200;
    fault.body = R"({"preview":{"token":"short","diamondCost":20,"canReset":true,"rewards":[]}})";
    server().admin().setGatewayFault("refresh.preview", fault);
    ASSERT_NE(openOn(*piece), nullptr);
    EXPECT_EQ(toastText(), localVi[vi::kRefreshFailed]);
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    EXPECT_EQ(text(dialog->priceLabel()), "20");
    EXPECT_TRUE(stripNote().empty());
}

} // namespace
} // namespace inventorytest
