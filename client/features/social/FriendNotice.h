#pragma once
// The one-line toast of a friends action of the player's own (an empty name) or of a realtime
// friends event about another player ("%s" takes that player's name).
#include <string>

namespace qarn::social {

// Empty for a key with no notice ("state", "search", "duel", an unknown code).
std::string friendNotice(const std::string& key, const std::string& name);

} // namespace qarn::social
