#pragma once
// The arena rules text of the text table: a numbered body, an empty line, then one line per honour
// title ("title<TAB>rank band"). The rules dialog shows it and the rank titles are read from it.
#include <string>
#include <utility>
#include <vector>

namespace qarn::arena {

struct ArenaRulesText {
    std::string body;
    std::vector<std::pair<std::string, std::string>> rows; // title, rank band
};

// Split at the first empty line; after it, only lines holding a tab give rows.
ArenaRulesText splitArenaRules(const std::string& text);
// The honour title of a rank from the rules text of the text table; empty for rank 0 or below.
std::string arenaTitleForRank(int rank);
// The same from a given rules text.
std::string arenaTitleForRank(int rank, const std::string& rulesText);

} // namespace qarn::arena
