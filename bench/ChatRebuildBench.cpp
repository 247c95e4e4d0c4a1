// A new chat line while the chat window is shown: the history holds 100 lines, so the window copies
// them and rebuilds its 100 rows; next to it the same 100 name labels, text labels (measured, and
// wrapped where the window wraps them), nine-slice bubbles and other players' tap areas built bare
// into one plain node. Both sides take the new line into the history and copy its snapshot; the
// benchmark fails when the two hold a different count of nodes.
#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "PairTiming.h"
#include "ListBench.h"
#include "ShippedStore.h"
#include "Smoke.h"

#include "2d/CCLabel.h"
#include "2d/CCNode.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/social/ChatDialog.h"
#include "network/ChatHistory.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace {

constexpr int64_t kAccount = 9;
constexpr int64_t kCharacter = 90;

std::string chatLine(int n)
{
    std::string text = "dong " + std::to_string(n) + " ";
    for (int i = 0; i < n % 7; ++i)
        text += "ai di pho ban khong ";
    return R"({"type":"chatMessage","characterId":)" + std::to_string(n % 3 ? 500 : kCharacter) +
        R"(,"sender":"Gio Bac","text":")" + text + "\"}";
}

// "ratio": refreshHistory of a shown window after one new line over the same rows built bare.
void BM_ChatRebuild100(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-chat-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    qarn::chat::ChatHistory& history = qarn::chat::ChatHistory::instance();
    history.beginCharacter(kAccount, kCharacter);
    int next = 0;
    for (; next < 100; ++next)
        history.appendRealtimeMessage(chatLine(next));
    qarn::network::CharacterProfile profile;
    profile.accountId = kAccount;
    profile.id = kCharacter;
    auto* dialog = qarn::chat::ChatDialog::create(profile, nullptr);
    const cocos2d::Rect insets(20, 20, 8, 10);
    if (!dialog || !dialog->createScale9(qarn::chat::ChatDialog::kBubblePath, insets, cocos2d::Size(54, 54))) {
        history.clear();
        state.SkipWithError("the chat window or its bubble cannot be made");
        return;
    }
    engine.scene->addChild(dialog, 120);
    dialog->present(nullptr);

    // The rows of the history as it stands, built bare.
    const auto bareRows = [&] {
        cocos2d::Node* holder = cocos2d::Node::create();
        for (const qarn::chat::ChatMessage& message : history.snapshot(kAccount, kCharacter)) {
            cocos2d::Label* body = qarn::ui::createGameLabel(message.text, 22);
            body->setLineBreakWithoutSpace(false);
            const float width = body->getContentSize().width;
            if (qarn::chat::ChatDialog::wrapsAt616(width))
                body->setMaxLineWidth(616);
            const cocos2d::Size bubble(qarn::chat::ChatDialog::bubbleWidthFor(width),
                                       std::max(54.0f, body->getContentSize().height + 20));
            auto* row = cocos2d::Node::create();
            row->addChild(qarn::ui::createGameLabel("[" + message.sender + "]", 23));
            row->addChild(dialog->createScale9(qarn::chat::ChatDialog::kBubblePath, insets, bubble));
            row->addChild(body);
            // Another player's row takes taps on its sender, as the window's rows do.
            if (!message.system && !message.own && message.characterId > 0 && message.characterId != kCharacter) {
                auto* area = cocos2d::ui::Layout::create();
                area->setContentSize(cocos2d::Size(640, bubble.height + 40));
                area->setTouchEnabled(true);
                row->addChild(area);
            }
            holder->addChild(row);
        }
        return holder;
    };
    const auto bare = [&] {
        history.appendRealtimeMessage(chatLine(next++));
        benchmark::DoNotOptimize(bareRows()->getChildrenCount());
    };
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run(
            [&] {
                history.appendRealtimeMessage(chatLine(next++));
                dialog->refreshHistory();
                benchmark::DoNotOptimize(dialog->messages().size());
            },
            bare);
        pool.clear();
    }
    // Both sides hold the same rows: over the same history, as many nodes under the list as
    // under the bare holder.
    dialog->refreshHistory();
    const int productNodes =
        dialog->scrollView() ? qarn::bench::NodeMirror::count(dialog->scrollView()->getInnerContainer()) : -1;
    const int bareNodes = qarn::bench::NodeMirror::count(bareRows());
    if (productNodes != bareNodes) {
        dialog->removeFromParent();
        history.clear();
        state.SkipWithError(("the floor built " + std::to_string(bareNodes) + " nodes, the window " +
                             std::to_string(productNodes))
                                .c_str());
        return;
    }
    pair.report(state);
    state.counters["nodes"] = productNodes;
    state.counters["rows"] = static_cast<double>(dialog->messages().size());
    dialog->removeFromParent();
    history.clear();
}
BENCHMARK(BM_ChatRebuild100)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
