/*
 * Cuts the rules text at its first empty line and reads what follows as a table, either as rows
 * for display or to look up the title of one rank.
 */
#include "features/arena/ArenaRulesText.h"

#include <cstdint>
#include <limits>
#include <sstream>

#include "localization/LocalizedText.h"

namespace qarn::arena {

namespace {
// The upper rank of each title line, in the order of the lines.
constexpr int32_t kTitleBounds[10] = {1, 3, 10, 50, 100, 500, 1000, 2000, 5000,
                                      std::numeric_limits<int32_t>::max()};
} // namespace

ArenaRulesText splitArenaRules(const std::string& text)
{
    ArenaRulesText out;
    const size_t gap = text.find("\n\n");
    if (gap == std::string::npos) {
        out.body = text;
        return out;
    }
    out.body = text.substr(0, gap);
    std::istringstream lines(text.substr(gap + 2));
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first tab divides a line; further tabs stay in the second part.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            out.rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
}

// Pairs line i with bound i and returns the first line whose bound reaches the rank: rank 7 passes
// 1 and 3 and stops at 10, the third line. A line without a tab also uses up a bound here, so the
// lines must keep the order of kTitleBounds.
std::string arenaTitleForRank(int rank, const std::string& rulesText)
{
    if (rank <= 0)
        return {};
    const size_t gap = rulesText.find("\n\n");
    if (gap == std::string::npos)
        return {};
    std::istringstream lines(rulesText.substr(gap + 2));
    std::string line;
    for (int32_t bound : kTitleBounds) {
        if (!std::getline(lines, line))
            return {};
        if (bound >= rank)
            return line.substr(0, line.find('\t'));
    }
    return {};
}

std::string arenaTitleForRank(int rank)
{
    return arenaTitleForRank(rank, localization::localVi[localization::vi::kArenaRules]);
}

} // namespace qarn::arena
