// The account wallet dialog: the rules of a state reply, the method flags, the exchange checks and
// confirmation, the history paging fields, the tabs, the Back key, the reset of a visit, and the
// traffic with the stand-in (state, exchange, refusals, retries, stale replies).
#include "WalletFixture.h"

#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCDirector.h"
#include "features/shop/VipPrivilegeDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace shoptest {
namespace {

using qarn::payment::AccountWalletDialog;
using qarn::payment::WalletState;

// Builds the text of a JSON list holding the same entry count times: two copies of E give [E,E],
// and zero gives [].
std::string packagesOf(int count, const std::string& entry)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + entry;
    return out + "]";
}

TEST(WalletStateRules, AReplyBreakingAnyRuleIsDroppedWhole)
{
    // The valid reply serves twice: it fills the state that broken replies must leave alone, and
    // it is the text that one of them is cut from.
    const std::string good = stateReply(5000, 3, kTwoPackages);
    WalletState read;
    ASSERT_TRUE(qarn::payment::readWalletState(good, &read));
    EXPECT_EQ(read.balanceVnd, 5000);
    EXPECT_EQ(read.revision, 3);
    ASSERT_EQ(read.packages.size(), 2u);
    EXPECT_EQ(read.packages[1].id, "GOI-50");
    EXPECT_EQ(read.packages[1].diamonds, 600);
    EXPECT_TRUE(read.enabled);

    const std::string package = R"({"id":"P","amountVnd":1000,"diamonds":10})";
    // One fault per reply, so that a failure names its rule. The missing balance is made by
    // cutting from after the opening brace through the first comma, which works as long as
    // stateReply writes the balance first. Replies spelled out in full hold values that stateReply
    // is not given here, such as a fraction or a unit of zero.
    const std::pair<const char*, std::string> broken[] = {
        {"not JSON", "{"},
        {"not an object", "[1]"},
        {"balance missing", good.substr(0, 1) + good.substr(good.find(',') + 1)},
        {"negative balance", stateReply(-1, 3, kTwoPackages)},
        {"negative revision", stateReply(5000, -1, kTwoPackages)},
        {"negative minimum", stateReply(5000, 3, kTwoPackages, "", -5)},
        {"fractional revision", R"({"balanceVnd":1,"totalRechargedVnd":0,"totalExchangedVnd":0,"revision":1.5,)"
                                R"("vndUnit":1,"diamondUnit":1,"minAmount":0,"maxAmount":0,"configurationToken":"",)"
                                R"("enabled":true,"packages":[]})"},
        {"token not text", R"({"balanceVnd":1,"totalRechargedVnd":0,"totalExchangedVnd":0,"revision":1,)"
                           R"("vndUnit":1,"diamondUnit":1,"minAmount":0,"maxAmount":0,"configurationToken":7,)"
                           R"("enabled":true,"packages":[]})"},
        {"enabled not a bool", R"({"balanceVnd":1,"totalRechargedVnd":0,"totalExchangedVnd":0,"revision":1,)"
                               R"("vndUnit":1,"diamondUnit":1,"minAmount":0,"maxAmount":0,"configurationToken":"",)"
                               R"("enabled":1,"packages":[]})"},
        {"packages not a list", stateReply(5000, 3, "{}")},
        {"51 packages", stateReply(5000, 3, packagesOf(51, package))},
        {"no VND unit", R"({"balanceVnd":1,"totalRechargedVnd":0,"totalExchangedVnd":0,"revision":1,)"
                        R"("vndUnit":0,"diamondUnit":1,"minAmount":0,"maxAmount":0,"configurationToken":"",)"
                        R"("enabled":true,"packages":[]})"},
        {"no diamond unit", R"({"balanceVnd":1,"totalRechargedVnd":0,"totalExchangedVnd":0,"revision":1,)"
                            R"("vndUnit":1,"diamondUnit":0,"minAmount":0,"maxAmount":0,"configurationToken":"",)"
                            R"("enabled":true,"packages":[]})"},
        {"package id a number", stateReply(5000, 3, R"([{"id":1,"amountVnd":1000,"diamonds":10}])")},
        {"package of 0 diamonds", stateReply(5000, 3, R"([{"id":"P","amountVnd":1000,"diamonds":0}])")},
        {"package without price", stateReply(5000, 3, R"([{"id":"P","diamonds":10}])")},
        {"package not an object", stateReply(5000, 3, "[3]")},
    };
    for (const auto& [what, body] : broken) {
        // Each broken reply is read into a copy of the good state. The checks below then prove
        // that the reader does not write part of a reply before it rejects the rest.
        WalletState kept = read;
        EXPECT_FALSE(qarn::payment::readWalletState(body, &kept)) << what;
        EXPECT_EQ(kept.balanceVnd, 5000) << what;
        EXPECT_EQ(kept.packages.size(), 2u) << what;
    }
    // Fifty packages is the highest count that passes, next to the 51 refused above. Balance and
    // revision may be zero, and since the entries all share one id, repeated ids do not break a
    // reply.
    EXPECT_TRUE(qarn::payment::readWalletState(stateReply(0, 0, packagesOf(50, package)), &read));
}

TEST(WalletStateRules, MaintenanceObjectWinsOverTheMethodsList)
{
    using Availability = AccountWalletDialog::Availability;
    struct Case {
        const char* what;
        const char* extra;
        // The flags as they stood before the reply. They matter because a method the reply does
        // not mention keeps its earlier value.
        Availability before;
        bool card, automatic, slow;
    };
    // Default flags have every method available; a reply then has to take one away.
    const Availability allUp;
    Availability slowDown;
    slowDown.slowRecharge = false;
    // A maintenance value of true means the method is down, so it lands here as false. List
    // entries go by position: card, automatic, slow. In the fourth case the first entry turns card
    // off, the second leaves automatic on, and slow, for which there is no entry, stays off from
    // before.
    const Case cases[] = {
        {"only the transfer named", R"(,"maintenance":{"autoRecharge":true})", allUp, true, false, true},
        {"object names all", R"(,"maintenance":{"cardRecharge":false,"autoRecharge":false,"slowRecharge":true})",
         allUp, true, true, false},
        {"object beats the list", R"(,"maintenance":{},"methods":[{"enabled":false}])", allUp, true, true, true},
        {"list: enabled, then maintenance", R"(,"methods":[{"enabled":false},{"maintenance":false}])", slowDown,
         false, true, false},
        {"list when the object is not one", R"(,"maintenance":true,"methods":[{},{"maintenance":true}])", allUp, true,
         false, true},
        {"maintenance wins over enabled", R"(,"methods":[{"maintenance":true,"enabled":true}])", allUp, false, true,
         true},
        {"a fourth entry is ignored", R"(,"methods":[{},{},{},{"enabled":false}])", slowDown, true, true, false},
        {"neither", "", slowDown, true, true, false},
    };
    for (const Case& c : cases) {
        // The reader updates the flags in place, so each case works on its own copy.
        Availability a = c.before;
        qarn::payment::readRechargeAvailability(stateReply(0, 0, "[]", c.extra), &a);
        EXPECT_EQ(a.cardRecharge, c.card) << c.what;
        EXPECT_EQ(a.autoRecharge, c.automatic) << c.what;
        EXPECT_EQ(a.slowRecharge, c.slow) << c.what;
        // The exchange flag is separate from the three recharge methods, and none of these replies
        // may touch it.
        EXPECT_TRUE(a.exchange) << c.what;
    }
}

// --- The dialog, fed directly ---

class WalletDialog : public WalletTest { };

TEST_F(WalletDialog, ExchangeAmountsAreCheckedInOrder)
{
    struct Case {
        const char* what;
        std::string typed;
        int64_t balance;
        int64_t minAmount, maxAmount;
        // Exactly one of toast and message is set in each case, and the loop branches on this one.
        const char* toast; // null: the confirmation opens with `message`
        const char* message;
    };
    const char* invalid = "Số tiền đổi không hợp lệ hoặc không đúng bước quy đổi.";
    // The plain rate is 10 diamonds for 1.000 đ, so 7.000 đ gives 70. A package's price beats the
    // rate: 50.000 đ would give 500, but the package gives 600. Twelve nines also exceed the
    // balance, yet get the invalid amount toast, which shows that the form and range of the amount
    // are checked before the money.
    const Case cases[] = {
        {"leading zeros", "0001000", 50000, 1000, 100000000, nullptr,
         "Đổi 1.000 đ trong ví tài khoản để nhận 10 Kim cương?"},
        {"spaces go as typed", "2 000", 50000, 1000, 100000000, nullptr,
         "Đổi 2.000 đ trong ví tài khoản để nhận 20 Kim cương?"},
        {"twelve nines", "999999999999", 50000, 1000, 100000000, invalid, nullptr},
        {"off the step", "1500", 50000, 1000, 100000000, invalid, nullptr},
        {"below the minimum", "1000", 50000, 2000, 100000000, invalid, nullptr},
        {"minimum above maximum", "5000", 50000, 6000, 4000, invalid, nullptr},
        {"not digits", "12a0", 50000, 1000, 100000000, invalid, nullptr},
        {"nothing typed", "", 50000, 1000, 100000000, invalid, nullptr},
        {"the whole balance", "7000", 7000, 1000, 100000000, nullptr,
         "Đổi 7.000 đ trong ví tài khoản để nhận 70 Kim cương?"},
        {"above the balance", "8000", 7000, 1000, 100000000, "Ví tài khoản không đủ tiền.", nullptr},
        {"a package's price", "50000", 90000, 1000, 100000000, nullptr,
         "Đổi 50.000 đ trong ví tài khoản để nhận 600 Kim cương?"},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case, because the limits and the balance come with the state reply it
        // is fed.
        WalletProbe* probe = probeOnScene(stateReply(c.balance, 1, kTwoPackages, "", c.minAmount, c.maxAmount));
        ASSERT_NE(probe, nullptr);
        probe->showExchange();
        if (!c.typed.empty())
            typeAmount(probe, c.typed);
        // Nothing is typed for the empty case, so the press meets a field that was never touched.
        submit(probe);
        if (c.toast != nullptr) {
            EXPECT_EQ(toastText(), c.toast) << c.what;
            EXPECT_EQ(confirmation(probe), nullptr) << c.what;
        } else {
            ASSERT_NE(confirmation(probe), nullptr) << c.what;
            EXPECT_EQ(confirmation(probe)->params().message, c.message) << c.what;
            EXPECT_EQ(confirmation(probe)->params().mode, 0) << c.what;
            EXPECT_EQ(confirmation(probe)->params().confirmIcon, "/assets/imgs/img9972.bin") << c.what;
            EXPECT_EQ(confirmation(probe)->params().currencyIcon, "") << c.what;
            // A second press opens no second confirmation.
            submit(probe);
            int confirms = 0;
            // Confirmations are direct children of the dialog under a fixed name, so counting that
            // name finds a duplicate that a lookup by name would miss.
            for (cocos2d::Node* child : probe->getChildren())
                confirms += child->getName() == "wallet-confirm" ? 1 : 0;
            EXPECT_EQ(confirms, 1) << c.what;
        }
        // The toast hangs on the scene, not on the dialog. Left in place, it could be read as the
        // next case's answer.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        probe->removeFromParent();
        harness.step();
    }
}

// A hostile exchange step offers the most diamonds a number holds, never a wrapped negative count.
TEST_F(WalletDialog, AHugeDiamondStepDoesNotWrap)
{
    std::string reply = stateReply(50000, 1, "[]");
    const std::string step = "\"diamondUnit\":10,";
    // Guards the replace below: with a position of npos, std::string::replace throws instead of
    // reporting a failed check.
    ASSERT_NE(reply.find(step), std::string::npos);
    reply.replace(reply.find(step), step.size(), "\"diamondUnit\":9223372036854775807,");
    WalletProbe* probe = probeOnScene(reply);
    ASSERT_NE(probe, nullptr);
    probe->showExchange();
    // 2000 is two steps of 1000, and twice the largest int64_t overflows. The expected count is
    // therefore that largest value itself. With an empty package list the rate is the sole source
    // of the count.
    typeAmount(probe, "2000");
    submit(probe);
    ASSERT_NE(confirmation(probe), nullptr);
    EXPECT_EQ(confirmation(probe)->params().message,
              "Đổi 2.000 đ trong ví tài khoản để nhận 9.223.372.036.854.775.807 Kim cương?");
    probe->removeFromParent();
    harness.step();
}

TEST_F(WalletDialog, TheAmountFieldTakesTwelveCharactersAndSurvivesARedraw)
{
    WalletProbe* probe = probeOnScene(stateReply(1000, 1, "[]"));
    ASSERT_NE(probe, nullptr);
    probe->showExchange();
    // Thirteen characters go in; the last one, 3, must be the one that is dropped.
    typeAmount(probe, "1234567890123");
    EXPECT_EQ(amountField(probe)->getString(), "123456789012");
    EXPECT_EQ(probe->fieldTexts().at("exchange-amount"), "123456789012");
    amountField(probe)->detachWithIME();
    harness.step();
    probe->rebuild();
    // The rebuild makes a new field, so this looks it up again and shows that the text came from
    // the dialog's memory, not from the old node.
    EXPECT_EQ(amountField(probe)->getString(), "123456789012");
    // Without a state, nothing opens and nothing is said.
    WalletProbe* fresh = probeOnScene();
    // This probe was fed no reply, so there are no terms or balance to check an amount against.
    fresh->requestExchange(1000);
    EXPECT_EQ(confirmation(fresh), nullptr);
    EXPECT_EQ(toastText(), "");
}

TEST_F(WalletDialog, StateRepliesRedrawOnlyWhenTermsBalanceOrRevisionChange)
{
    WalletProbe* probe = probeOnScene();
    ASSERT_NE(probe, nullptr);
    // The dash marks a balance that is not yet known, as distinct from a real balance of 0.
    EXPECT_EQ(probe->summaryBalanceText(), "— đ");
    // Broken before the first good state: a toast, nothing kept.
    probe->feed(stateReply(5000, 2, "[3]"));
    EXPECT_EQ(toastText(), "Không thể thực hiện thao tác. Vui lòng thử lại.");
    // One bad package spoils the whole reply, so even its valid balance does not count as a loaded
    // state.
    EXPECT_FALSE(probe->walletLoaded());
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);

    // Rebuilds are counted from here, so those made while the dialog was set up do not matter.
    const int64_t drawn = probe->rebuildCount();
    probe->feed(stateReply(5000, 2, kTwoPackages));
    EXPECT_EQ(probe->rebuildCount(), drawn + 1);
    EXPECT_EQ(probe->summaryBalanceText(), "5.000 đ");
    EXPECT_EQ(probe->summaryRechargedText(), "100.000 đ");
    // The same terms with new flags: stored, not drawn.
    probe->feed(stateReply(5000, 2, kTwoPackages, R"(,"maintenance":{"cardRecharge":true})"));
    EXPECT_EQ(probe->rebuildCount(), drawn + 1);
    EXPECT_FALSE(probe->availability().cardRecharge);
    // The chosen method moves off the card as soon as the flag arrives, even though nothing is
    // redrawn: method 0 is down, so 1 is the next available.
    EXPECT_EQ(probe->rechargeMethod(), 1);
    // Broken after a good state: silent, nothing changes.
    probe->feed(stateReply(9000, 3, kTwoPackages, "", -1));
    // The earlier toast was removed above, so an empty text proves that no new one appeared.
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(probe->balanceVnd(), 5000);
    probe->feed(stateReply(5000, 3, "[]"));
    // The balance is still 5.000 đ. The higher revision and the emptied package list together
    // cause a single redraw.
    EXPECT_EQ(probe->rebuildCount(), drawn + 2);
    EXPECT_TRUE(probe->packages().empty());
    // A failed request says why.
    probe->feed("", false, "WALLET_CONFIG_INVALID");
    // The error code is turned into a text for the player; the code itself is not shown.
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
}

TEST_F(WalletDialog, RechargeTabAndMethodsFollowMaintenance)
{
    WalletProbe* probe = probeOnScene(stateReply(0, 1, "[]"));
    ASSERT_NE(probe, nullptr);
    // The three methods are found by number: 0 for card, 1 for automatic, 2 for slow.
    for (int m = 0; m < 3; ++m)
        ASSERT_NE(find(probe, "recharge-method-" + std::to_string(m)), nullptr);
    // Slow top-up down: pressing it says so and keeps the method.
    probe->feed(stateReply(0, 2, "[]", R"(,"maintenance":{"slowRecharge":true})"));
    tap(probe, "recharge-method-2");
    EXPECT_EQ(toastText(), "Phương thức nạp đang bảo trì");
    // The method was 0 before the press. A refused choice must not move it, or the dialog would
    // show a method that cannot be used.
    EXPECT_EQ(probe->rechargeMethod(), 0);
    tap(probe, "recharge-method-1");
    EXPECT_EQ(probe->rechargeMethod(), 1);
    // All down: the tab moves to the exchange and the recharge tab refuses.
    probe->feed(stateReply(0, 3, "[]",
                           R"(,"maintenance":{"cardRecharge":true,"autoRecharge":true,"slowRecharge":true})"));
    EXPECT_TRUE(probe->isAllRechargeInMaintenance());
    // With no method left there is no index to offer, and callers have to expect -1.
    EXPECT_EQ(probe->preferredRechargeMethod(), -1);
    EXPECT_EQ(probe->selectedTab(), 1);
    // The earlier maintenance toast has to go first, or the check below could read the wrong one.
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    tap(probe, "wallet-tab-0");
    EXPECT_EQ(toastText(), "Cổng nạp đang bảo trì");
    EXPECT_EQ(probe->selectedTab(), 1);
    // One back: the lowest available method is chosen.
    probe->feed(stateReply(0, 4, "[]", R"(,"maintenance":{"slowRecharge":false})"));
    tap(probe, "wallet-tab-0");
    EXPECT_EQ(probe->selectedTab(), 0);
    // The last reply names the slow method alone. Card and automatic keep their down state from
    // the reply before, which leaves 2 as the lowest available.
    EXPECT_EQ(probe->rechargeMethod(), 2);
}

TEST_F(WalletDialog, HistoryShowsPagingButtonsStatesAndTheList)
{
    struct Case {
        const char* what;
        // The cursors of the pages walked through so far. The newest page has cursor 0, and the
        // last entry is the page on screen.
        std::vector<int64_t> cursors;
        bool hasMore;
        int64_t next;
        int rows;
        bool loaded, error;
        bool newer, older;
        const char* state; // null: a list
    };
    // The newer button needs a page to go back to, so two cursors or more, and it stays after a
    // failed load. The older button needs both hasMore and a next cursor: the fourth case claims
    // more but has cursor 0, and gets no button.
    const Case cases[] = {
        {"newest page loading", {0}, false, 0, 0, false, false, false, false, "Đang lấy lịch sử nạp…"},
        {"newest page empty", {0}, false, 0, 0, true, false, false, false, "Chưa có dữ liệu lịch sử nạp."},
        {"failed", {0, 4}, false, 0, 0, false, true, true, false, "Chưa tải được lịch sử nạp. Vui lòng thử lại."},
        {"more, but no cursor", {0}, true, 0, 3, true, false, false, false, nullptr},
        {"middle page of eight", {0, 9}, true, 17, 8, true, false, true, true, nullptr},
    };
    const auto sample = qarn::payment::defaultSampleRechargeHistory();
    for (const Case& c : cases) {
        WalletProbe* probe = probeOnScene();
        ASSERT_NE(probe, nullptr);
        std::vector<qarn::payment::WalletRechargeHistoryRecord> records;
        // The samples are reused in turn when a case wants more rows than there are samples.
        for (int i = 0; i < c.rows; ++i)
            records.push_back(sample[static_cast<size_t>(i) % sample.size()]);
        // The history is set before its tab is selected, so the tab's first drawing already shows
        // the case.
        probe->setHistory(c.cursors, c.hasMore, c.next, records, c.loaded, c.error);
        probe->selectHistoryTab();
        EXPECT_EQ(find(probe, "history-newer") != nullptr, c.newer) << c.what;
        EXPECT_EQ(find(probe, "history-older") != nullptr, c.older) << c.what;
        ASSERT_NE(find(probe, "history-title"), nullptr);
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find(probe, "history-list"));
        if (c.state != nullptr) {
            EXPECT_EQ(list, nullptr) << c.what;
            auto* state = dynamic_cast<cocos2d::Label*>(find(probe, "history-state"));
            ASSERT_NE(state, nullptr) << c.what;
            EXPECT_EQ(state->getString(), c.state) << c.what;
        } else {
            ASSERT_NE(list, nullptr) << c.what;
            EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), static_cast<ssize_t>(c.rows));
            // A row takes 94 and the total is 6 less: 8 x 94 - 6 = 746. Three rows would need 276,
            // so the container is held at the view's height of 378.
            EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, c.rows == 8 ? 94.f * 8 - 6 : 378.f) << c.what;
        }
        if (c.older) {
            // Paging is ignored while a request is in flight, then pushes the next cursor.
            probe->setSePayBusy(true);
            tap(probe, "history-older");
            // The press must leave the cursor list alone. Pushing while an answer is on its way
            // would pair that answer with the wrong page.
            EXPECT_EQ(probe->historyCursors().size(), 2u);
            probe->setSePayBusy(false);
            // No frame between the press and the checks: by the next one the answer may be back.
            auto* older = dynamic_cast<cocos2d::MenuItem*>(find(probe, "history-older"));
            ASSERT_NE(older, nullptr);
            older->activate();
            // The next cursor, 17, is pushed on top, which makes the way back a simple pop.
            EXPECT_EQ(probe->historyCursors(), (std::vector<int64_t>{0, 9, 17}));
            // The press itself redraws the tab: the old rows are gone and the loading text shows
            // before any answer arrives.
            ASSERT_NE(find(probe, "history-state"), nullptr);
            EXPECT_EQ(static_cast<cocos2d::Label*>(find(probe, "history-state"))->getString(),
                      "Đang lấy lịch sử nạp…");
            // The older page is asked for; going back waits for its answer.
            EXPECT_TRUE(probe->sePayBusy());
            ASSERT_TRUE(pump([&] { return !probe->sePayBusy(); }));
            tap(probe, "history-newer");
            // Going back pops 17 again, so 9 is once more the page on screen.
            EXPECT_EQ(probe->historyCursors(), (std::vector<int64_t>{0, 9}));
        }
        probe->removeFromParent();
        harness.step();
    }
}

TEST_F(WalletDialog, ARedrawKeepsTheHistoryScrollPosition)
{
    WalletProbe* probe = probeOnScene();
    ASSERT_NE(probe, nullptr);
    const auto sample = qarn::payment::defaultSampleRechargeHistory();
    // Eight rows make the list 746 high in a view of 378, so there is something to scroll.
    std::vector<qarn::payment::WalletRechargeHistoryRecord> records(8, sample[0]);
    probe->setHistory({0}, false, 0, records, true, false);
    probe->selectHistoryTab();
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find(probe, "history-list"));
    ASSERT_NE(list, nullptr);
    // The container is placed by its bottom edge, so showing its top means moving it down by the
    // part that does not fit: 378 - 746 = -368.
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getPositionY(), 378.f - 746.f); // starts at the top
    // A position between the top at -368 and the bottom at 0, so neither a reset nor a clamp to an
    // end would give the same number.
    list->getInnerContainer()->setPositionY(-100);
    probe->rebuild();
    // The rebuild replaced the list, so the old pointer is no longer usable.
    list = dynamic_cast<cocos2d::ui::ScrollView*>(find(probe, "history-list"));
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getPositionY(), -100.f);
}

TEST_F(WalletDialog, TheDetailCardOpensFromARowAndItsExchangeAsks)
{
    WalletProbe* probe = probeOnScene(stateReply(90000, 1, kTwoPackages));
    ASSERT_NE(probe, nullptr);
    probe->showExchange();
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find(probe, "exchange-package-list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 2);
    // The second package costs 50.000 đ for 600 diamonds, and the balance of 90.000 đ covers it,
    // so no refusal gets in the way.
    const auto item = qarn::payment::makeWalletPackageItem(probe->packages()[1], probe->profile());
    probe->showItemDetail(item);
    ASSERT_NE(find(probe, "wallet-detail-primary"), nullptr);
    auto* primary = dynamic_cast<cocos2d::ui::Button*>(find(probe, "wallet-detail-primary"));
    // This is a ui::Button, which is driven by touches, unlike the menu items that other cases
    // activate directly. Its position is relative to its parent and has to become a world position
    // first.
    const cocos2d::Vec2 centre = primary->getParent()->convertToWorldSpace(primary->getPosition());
    harness.touchBegan(centre);
    harness.touchEnded(centre);
    harness.step();
    // The card closes as its button is pressed, leaving the confirmation without a card beneath
    // it.
    EXPECT_EQ(find(probe, "wallet-detail-primary"), nullptr);
    ASSERT_NE(confirmation(probe), nullptr);
    EXPECT_EQ(confirmation(probe)->params().message, "Đổi 50.000 đ trong ví tài khoản để nhận 600 Kim cương?");
}

TEST_F(WalletDialog, BackClosesUnlessTheKeyboardWasOpen)
{
    WalletProbe* probe = probeOnScene(stateReply(1000, 1, "[]"));
    ASSERT_NE(probe, nullptr);
    // Closing takes the dialog off its parent, which could destroy it. The extra reference keeps
    // the pointer valid for the last check and is given back at the end.
    probe->retain();
    probe->showExchange();
    const auto key = [&](bool pressed) {
        // In cocos2d-x the Back key shares its code with Escape, so this event stands for both.
        cocos2d::EventKeyboard event(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, pressed);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
        harness.step();
    };
    amountField(probe)->attachWithIME();
    harness.step();
    key(true);
    // The keyboard is gone by the time the key is released. The dialog therefore has to remember
    // what it saw at the press: judging by the release alone, it would close.
    amountField(probe)->detachWithIME();
    key(false);
    // Closing may take a moment, so half a second passes before the parent is checked. Without it,
    // a dialog still on its way out would look as if it had stayed.
    advance(0.5f);
    EXPECT_EQ(probe->getParent(), scene) << "the keyboard was open at the press";
    // A detail card takes the key for itself.
    probe->showItemDetail(qarn::payment::makeWalletRechargeHistoryItem(qarn::payment::defaultSampleRechargeHistory()[0]));
    key(true);
    key(false);
    advance(0.5f);
    EXPECT_EQ(probe->getParent(), scene);
    // With the card gone the same two events reach the dialog and close it, which shows that the
    // earlier refusals were due to the keyboard and the card.
    probe->closeItemDetail();
    key(true);
    key(false);
    advance(0.5f);
    EXPECT_EQ(probe->getParent(), nullptr);
    probe->release();
}

// --- Against the stand-in ---

class WalletServer : public WalletTest { };

TEST_F(WalletServer, TheStateRequestAndItsPollLeaveAnUnchangedScreenAlone)
{
    enterWithCharacter();
    AccountWalletDialog* wallet = showWallet();
    ASSERT_NE(wallet, nullptr);
    // Opening sends exactly one state request; the poll adds its own later.
    const auto states = walletRequests("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["amount"].GetInt64(), 0);
    // A state request carries neutral values: amount 0, revision -1 and an empty token. It has no
    // request id either, since it moves no money and repeating it does no harm.
    EXPECT_EQ(states[0]["revision"].GetInt64(), -1);
    EXPECT_STREQ(states[0]["configurationToken"].GetString(), "");
    EXPECT_FALSE(states[0].HasMember("requestId"));
    EXPECT_TRUE(wallet->walletLoaded());
    EXPECT_EQ(wallet->summaryBalanceText(), "0 đ");
    EXPECT_FALSE(wallet->configurationToken().empty());
    EXPECT_FALSE(wallet->packages().empty());

    const int64_t drawn = wallet->rebuildCount();
    // The parse counter is shared by all dialogs, so the case compares the difference and not the
    // value itself.
    const int64_t parses = qarn::payment::walletReplyParseCount();
    // Just long enough for the next poll to fall due, and too short for a second one.
    advance(10.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(walletRequests("state").size(), 2u);
    // The poll brought the same terms, balance and revision, so the screen must not be rebuilt
    // under the player's finger.
    EXPECT_EQ(wallet->rebuildCount(), drawn);
    EXPECT_EQ(qarn::payment::walletReplyParseCount(), parses + 1) << "a poll's reply is parsed once";
    // A credit changes balance and revision: the next poll redraws.
    creditWallet(30000);
    advance(10.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(wallet->rebuildCount(), drawn + 1);
    EXPECT_EQ(wallet->summaryBalanceText(), "30.000 đ");
}

TEST_F(WalletServer, AnExchangeMovesMoneyIntoDiamonds)
{
    const int64_t diamondsBefore = enterWithCharacter().diamonds;
    // The credit comes before the wallet opens, so the first state reply already includes it.
    creditWallet(50000);
    AccountWalletDialog* wallet = showWallet();
    ASSERT_NE(wallet, nullptr);
    wallet->showExchange();
    typeAmount(wallet, "20000");
    submit(wallet);
    // Read between submit and confirm, because a successful exchange brings a new revision and the
    // request must carry the one the player saw.
    const int64_t revision = wallet->revision();
    confirm(wallet);
    // Waiting for the balance as well as the end of the request avoids stopping on an earlier
    // quiet moment: 50000 - 20000 = 30000.
    ASSERT_TRUE(pump([&] { return !wallet->walletBusy() && wallet->balanceVnd() == 30000; }));
    EXPECT_EQ(toastText(), "Đổi Kim cương thành công.");
    // 20000 is 20 steps of 1000 at 10 diamonds each, so 200. Session and dialog hold a profile
    // each, and both must show the gain.
    EXPECT_EQ(api().session().profile.diamonds, diamondsBefore + 200);
    EXPECT_EQ(wallet->profile().diamonds, diamondsBefore + 200);
    const auto exchanges = walletRequests("exchange");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0]["amount"].GetInt64(), 20000);
    EXPECT_EQ(exchanges[0]["revision"].GetInt64(), revision);
    EXPECT_EQ(exchanges[0]["configurationToken"].GetString(), wallet->configurationToken());
}

TEST_F(WalletServer, ChangedTermsAreRefusedAndTheStateAskedAgain)
{
    enterWithCharacter();
    creditWallet(50000);
    AccountWalletDialog* wallet = showWallet();
    ASSERT_NE(wallet, nullptr);
    wallet->showExchange();
    // Asks directly, without the amount field. The confirmation is open from here on and holds the
    // terms of this moment.
    wallet->requestExchange(20000);
    // The operator credits meanwhile: the confirmed exchange carries a stale revision.
    creditWallet(10000);
    // Counted before confirming, so that the wait below can tell the state request that follows
    // the refusal from earlier ones.
    const size_t statesBefore = walletRequests("state").size();
    confirm(wallet);
    ASSERT_TRUE(pump([&] { return walletRequests("state").size() > statesBefore && !wallet->walletBusy(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(toastText(), "Thông tin quy đổi đã thay đổi. Vui lòng kiểm tra và xác nhận lại.");
    // 50000 + 10000: the refused exchange took nothing, and the fresh state shows the new credit.
    EXPECT_EQ(wallet->balanceVnd(), 60000);
    // New terms from the operator switch the token; the exchange off shows its card.
    const std::string oldToken = wallet->configurationToken();
    // The switches are read, changed and written back as a whole, so the settings not named here
    // keep their values.
    auto switches = server().admin().walletSwitches();
    switches.exchangeEnabled = false;
    ++switches.termsRevision;
    server().admin().setWalletSwitches(switches);
    advance(10.1f);
    ASSERT_TRUE(settle());
    // The token identifies the terms. Once it has changed, a request that carries the old one no
    // longer matches them.
    EXPECT_NE(wallet->configurationToken(), oldToken);
    EXPECT_FALSE(wallet->availability().exchange);
    // With the exchange switched off there is no field to type an amount into.
    EXPECT_EQ(find(wallet, "exchange-amount"), nullptr);
}

TEST_F(WalletServer, ARetryAfterATimeOutReusesTheRequestId)
{
    const int64_t diamondsBefore = enterWithCharacter().diamonds;
    creditWallet(50000);
    AccountWalletDialog* wallet = showWallet();
    ASSERT_NE(wallet, nullptr);
    // The server carries out the exchange first and then drops the connection, so the client
    // cannot know whether it went through. One occurrence is enough: the requests that follow are
    // answered normally.
    qarn::server::GatewayFault lost;
    lost.dropConnection = true;
    lost.applyFirst = true;
    lost.times = 1;
    // Set after the wallet has loaded. State requests run under the same operation name, so
    // setting it earlier would spend the fault on the first of them.
    server().admin().setGatewayFault("wallet.execute", lost);
    wallet->requestExchange(20000);
    confirm(wallet);
    ASSERT_TRUE(pump([&] { return !wallet->walletBusy(); }));
    ASSERT_TRUE(settle());
    // The dialog has already moved on to the new revision, so the one that was sent is taken from
    // the recorded request.
    const int64_t sentRevision = walletRequests("exchange")[0]["revision"].GetInt64();
    EXPECT_EQ(wallet->revision(), sentRevision + 1) << "the state after the failure shows the applied exchange";
    // The player repeats the same exchange under the terms the first one was sent with.
    bool done = false;
    // Calls the interface directly, because the dialog now holds newer terms and would send a
    // different request. Amount, revision and token all equal those of the first attempt.
    api().walletExecute("exchange", 20000, sentRevision, walletRequests("exchange")[0]["configurationToken"].GetString(),
                        [&](bool, const std::string&, const auto&) { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    const auto exchanges = walletRequests("exchange");
    ASSERT_EQ(exchanges.size(), 2u);
    // The same id lets the server recognise the repeat. A new id would make it a second exchange.
    EXPECT_STREQ(exchanges[0]["requestId"].GetString(), exchanges[1]["requestId"].GetString());
    // A double application would show as 400 more diamonds instead of 200.
    EXPECT_EQ(refreshProfile().diamonds, diamondsBefore + 200) << "applied once";
}

TEST_F(WalletServer, CloseIsRefusedWhileARequestIsInFlight)
{
    enterWithCharacter();
    AccountWalletDialog* wallet = showWallet();
    ASSERT_NE(wallet, nullptr);
    wallet->retain();
    // A held request gets no answer until it is released, which keeps the dialog busy for as long
    // as the case needs.
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    server().admin().setGatewayFault("wallet.execute", held);
    wallet->refreshWallet();
    // Makes sure that the request has really reached the server before the close button is
    // pressed; otherwise the refusal would be a matter of timing.
    ASSERT_TRUE(server().admin().waitForHeld("wallet.execute", 1, std::chrono::seconds(10)));
    tap(wallet, "wallet-close");
    advance(0.5f);
    EXPECT_EQ(wallet->getParent(), scene);
    server().admin().releaseHeld();
    ASSERT_TRUE(pump([&] { return !wallet->walletBusy(); }));
    // The same press now succeeds, so the refusal above came from the open request and not from
    // the button.
    tap(wallet, "wallet-close");
    advance(0.5f);
    EXPECT_EQ(wallet->getParent(), nullptr);
    wallet->release();
}

TEST_F(WalletServer, RepliesFromBeforeAResetOrForAnotherAccountAreDropped)
{
    struct Case {
        const char* what;
        bool signOut;
    };
    for (const Case c : {Case{"reset", false}, Case{"account switch", true}}) {
        enterWithCharacter();
        creditWallet(40000);
        auto* wallet = AccountWalletDialog::create(api().session().profile, {});
        ASSERT_NE(wallet, nullptr);
        qarn::server::GatewayFault held;
        held.hold = true;
        held.times = 1;
        // The fault has to be in place before show, which sends the first state request.
        server().admin().setGatewayFault("wallet.execute", held);
        wallet->show(scene, 100);
        ASSERT_TRUE(server().admin().waitForHeld("wallet.execute", 1, std::chrono::seconds(10))) << c.what;
        // The generation counts resets, so that a reply can be matched to the visit that asked for
        // it.
        const int64_t generation = wallet->requestGeneration();
        if (c.signOut)
            api().clearSession();
        else
            wallet->resetDefaults();
        // The answer arrives after the reset or sign-out. It is well formed and holds 40000, so
        // nothing but its origin can be the reason to drop it.
        server().admin().releaseHeld();
        ASSERT_TRUE(settle()) << c.what;
        harness.step();
        EXPECT_FALSE(wallet->walletLoaded()) << c.what;
        EXPECT_EQ(wallet->balanceVnd(), 0) << c.what;
        // Even a dropped reply has to end the busy state, or the dialog could no longer be closed.
        EXPECT_FALSE(wallet->walletBusy()) << c.what;
        // A reset raises the generation by one. Signing out leaves it as it was, so there the
        // reply has to be dropped on account of the session instead.
        EXPECT_EQ(wallet->requestGeneration(), generation + (c.signOut ? 0 : 1)) << c.what;
        wallet->removeFromParent();
        harness.step();
        // The loop runs twice in one test, so no fault may remain for the second account.
        server().admin().clearFaults();
    }
}

TEST_F(WalletServer, ShowingAgainStartsAFreshVisitWithTheLastState)
{
    enterWithCharacter();
    creditWallet(30000);
    AccountWalletDialog* wallet = showWallet();
    ASSERT_NE(wallet, nullptr);
    wallet->retain();
    wallet->showExchange();
    typeAmount(wallet, "10000");
    amountField(wallet)->detachWithIME();
    harness.step();
    // Leaves a confirmation open on purpose: closing the dialog has to clean it up along with the
    // tab and the typed text.
    wallet->requestExchange(10000);
    qarn::ui::ItemQuantityDialog* stale = confirmation(wallet);
    ASSERT_NE(stale, nullptr);
    // Kept alive past its removal, so that its callback can still be called below as a late press
    // would do.
    stale->retain();
    wallet->dismiss({});
    advance(0.5f);
    ASSERT_EQ(wallet->getParent(), nullptr);
    EXPECT_EQ(confirmation(wallet), nullptr) << "the reset took the confirmation";
    // The same dialog object is shown again, so anything not reset would carry over from the first
    // visit.
    wallet->show(scene, 100);
    advance(0.4f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(wallet->selectedTab(), 0);
    // Back to the default amount: neither the 10000 typed nor the 10000 asked for survives.
    EXPECT_EQ(wallet->selectedAmount(), 20000);
    EXPECT_TRUE(wallet->fieldTexts().empty());
    EXPECT_EQ(wallet->summaryBalanceText(), "30.000 đ");
    // The old confirmation, accepted after the reset, sends nothing.
    stale->params().onConfirm(1);
    ASSERT_TRUE(settle());
    // The callback belongs to the visit before the reset and has to notice that. Otherwise money
    // would move on a question the player no longer sees.
    EXPECT_TRUE(walletRequests("exchange").empty());
    EXPECT_EQ(wallet->balanceVnd(), 30000);
    stale->release();
    wallet->release();
}

} // namespace
} // namespace shoptest

namespace shoptest {
namespace {

TEST_F(WalletServer, TheVipExchangeButtonOpensTheWalletOnItsExchangeTab)
{
    enterWithCharacter();
    creditWallet(20000);
    auto* vip = qarn::vip::VipPrivilegeDialog::create(api().session().profile, {});
    ASSERT_NE(vip, nullptr);
    vip->show(scene, 300);
    advance(0.4f);
    // The VIP dialog has its own request to finish before its button is looked up.
    ASSERT_TRUE(pump([&] { return !vip->busy(); }));
    auto* button = dynamic_cast<cocos2d::MenuItem*>(find(vip, "vip-exchange-button"));
    ASSERT_NE(button, nullptr);
    button->activate();
    // The wallet is a child of the VIP dialog, not of the scene, and it is there as soon as the
    // button has run, without waiting for a frame.
    auto* wallet = dynamic_cast<AccountWalletDialog*>(vip->getChildByName("account-wallet-dialog"));
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->getLocalZOrder(), 100);
    // An ordinary opening starts on tab 0, so tab 1 shows that the button chose the exchange.
    EXPECT_EQ(wallet->selectedTab(), 1);
    ASSERT_TRUE(pump([&] { return wallet->walletLoaded() && !wallet->walletBusy(); }));
    EXPECT_EQ(wallet->summaryBalanceText(), "20.000 đ");
    EXPECT_NE(find(wallet, "exchange-package-list"), nullptr);
}

} // namespace
} // namespace shoptest

namespace shoptest {
namespace {

// The lobby's per-opening host: the factory under "top_up" makes the dialog, the lobby adds it at
// z 100, presenting it starts its traffic, and its own close ends the opening once.
class WalletFeature : public WalletServer {
protected:
    void SetUp() override
    {
        WalletServer::SetUp();
        auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
        // The registry is shared by the whole process. What it held before is noted, so that
        // TearDown removes just the entries this fixture added.
        for (const char* key : {qarn::lobby::feature::kShop, qarn::lobby::feature::kVip, qarn::lobby::feature::kWallet})
            _had.push_back(registry.hasDialog(key));
        qarn::features::registerShop();
    }
    void TearDown() override
    {
        auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
        const char* keys[] = {qarn::lobby::feature::kShop, qarn::lobby::feature::kVip, qarn::lobby::feature::kWallet};
        // The order of the keys must match the order in SetUp, since the notes are found by index.
        for (size_t i = 0; i < 3; ++i)
            if (!_had[i])
                registry.unregister(keys[i]);
        // The base goes last, the reverse of SetUp, because the clean-up above belongs to the
        // derived part.
        WalletServer::TearDown();
    }

private:
    std::vector<bool> _had;
};

TEST_F(WalletFeature, TheLobbyOpensTheWalletAndItsCloseEndsTheOpening)
{
    enterWithCharacter();
    creditWallet(5000);
    qarn::lobby::FeatureDialogContext context{api().session().profile};
    qarn::lobby::FeatureDialog* hosted =
        qarn::lobby::FeatureDialogRegistry::instance().createDialog(qarn::lobby::feature::kWallet, context);
    ASSERT_NE(hosted, nullptr);
    // The registry returns the opening's interface; the node to put on the scene has to be asked
    // for separately.
    auto* wallet = dynamic_cast<AccountWalletDialog*>(hosted->dialogNode());
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->getName(), "account-wallet-dialog");
    // The case plays the lobby's part: it adds the node itself and then presents it, in that
    // order.
    scene->addChild(wallet, 100);
    int closed = 0;
    qarn::lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const qarn::network::CharacterProfile*) { ++closed; };
    // The closing callback is handed over here and refers to a local counter, so the dialog must
    // be closed before the case ends.
    hosted->present(opening);
    // Presenting must not move the dialog: parent and z order stay as the host set them.
    EXPECT_EQ(wallet->getParent(), scene);
    EXPECT_EQ(wallet->getLocalZOrder(), 100);
    ASSERT_TRUE(pump([&] { return wallet->walletLoaded() && !wallet->walletBusy(); }));
    EXPECT_EQ(wallet->summaryBalanceText(), "5.000 đ");
    wallet->retain();
    tap(wallet, "wallet-close");
    advance(0.5f);
    // The count has to be exactly one. Zero would leave the lobby believing that the dialog is
    // still open, two would end the opening twice.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wallet->getParent(), nullptr);
    wallet->release();
}

} // namespace
} // namespace shoptest

namespace shoptest {
namespace {

// A credit noted while a state request was in flight asks once more at the next frame.
TEST_F(WalletServer, AStateAskedForAgainGoesOutAtTheNextFrame)
{
    enterWithCharacter();
    creditWallet(7000);
    WalletProbe* probe = probeOnScene();
    ASSERT_NE(probe, nullptr);
    // Marks the state about to arrive as already out of date, as a credit during its request
    // would.
    probe->askAgainAfterThisState();
    probe->feed(stateReply(0, 0, "[]"));
    // The repeat is not sent from inside the reply's own handling but waits for the next frame.
    EXPECT_TRUE(walletRequests("state").empty());
    // Frames of zero length: no time passes, so the ten second poll cannot be what sends the
    // request.
    harness.step(0.f);
    harness.step(0.f);
    EXPECT_EQ(walletRequests("state").size(), 1u);
    ASSERT_TRUE(pump([&] { return !probe->walletBusy(); }));
    // The fed reply said 0; the repeated request brings the 7000 that the server holds.
    EXPECT_EQ(probe->balanceVnd(), 7000);
    // Once only.
    harness.step(0.f);
    harness.step(0.f);
    // Two more frames add nothing, so the mark was cleared when the request went out. A mark left
    // standing would send a request again and again.
    EXPECT_EQ(walletRequests("state").size(), 1u);
}

} // namespace
} // namespace shoptest
