// The leaderboard opened on a power board of 100 players (the panel, the tabs, the list's 100 rows
// of rank badges, portraits, names, levels and digit values, and the footer) next to the same nodes
// built bare under one plain node.
#include <string>

#include <benchmark/benchmark.h>

#include "ListBench.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "base/CCAutoreleasePool.h"
#include "features/clan/LeaderboardDialog.h"
#include "ui/AvatarView.h"
#include "ui/UIScrollView.h"

namespace {

using namespace qarn::leaderboard;

constexpr int kRows = 100;

// The board as the server would send it: places 1 to 100 by falling power.
LeaderboardViewData hundredPlayers()
{
    const char* names[] = {"BăngTâm", "HoaAnhĐào", "LongVũ", "ThiênPhong", "NguyệtLan", "HắcPhong", "Gió Bắc"};
    LeaderboardViewData view;
    for (int i = 0; i < kRows; ++i) {
        LeaderboardPlayerRowData row;
        row.characterId = 5000 + i;
        row.rank = i + 1;
        row.name = std::string(names[i % 7]) + std::to_string(i * 37 % 1000);
        row.level = 99 - i % 40;
        row.female = i % 3 == 0;
        row.portraitAsset = qarn::ui::AvatarView::defaultPath(row.female, qarn::ui::AvatarStyle::Standard);
        row.value = 2500000 - 17311LL * i;
        view.playerPowerRows.push_back(row);
    }
    view.ownPlayerPowerRank = 42;
    view.ownPlayerPowerValue = 1773062;
    return view;
}

// The dialog on a board of the caller's; no account, so it asks the server for nothing.
class BoardDialog : public LeaderboardDialog {
public:
    static BoardDialog* open(const LeaderboardViewData& view, const qarn::network::CharacterProfile& profile)
    {
        auto* dialog = new BoardDialog();
        if (!dialog->initialize(view, profile, nullptr)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
};

// "ratio": the opening over the bare nodes; "rows" the list's rows, "nodes" the tree's nodes.
void BM_LeaderboardOpen100(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-leaderboard-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    const LeaderboardViewData view = hundredPlayers();
    qarn::network::CharacterProfile profile;
    profile.id = 70;
    BoardDialog* first = BoardDialog::open(view, profile);
    if (!first || !first->list() || first->list()->getChildrenCount() != kRows) {
        state.SkipWithError("the leaderboard did not list its 100 rows");
        return;
    }
    const qarn::bench::NodeMirror mirror(first);
    if (!qarn::bench::checkMirror(state, mirror, qarn::bench::NodeMirror::count(first)))
        return;
    state.counters["rows"] = static_cast<double>(first->list()->getChildrenCount());
    pool.clear();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run([&] { benchmark::DoNotOptimize(BoardDialog::open(view, profile)); },
                 [&] { benchmark::DoNotOptimize(mirror.build()); });
        pool.clear();
    }
    pair.report(state);
}
BENCHMARK(BM_LeaderboardOpen100)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
