#pragma once
// The pets' talk lines of "config/pets_talk.txt" (a first field, the template id, then one field
// per line, separated by "|"), read once per process from the shipped archive, and the choice of
// one line per pet instance.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "features/ball-machine/RewardDialogOptions.h"

namespace qarn::ballmachine {

using PetTalkTable = std::map<int32_t, std::vector<std::string>>;

inline constexpr const char* kPetTalkEntry = "config/pets_talk.txt";

PetTalkTable parsePetTalkTable(const std::string& text);
// The process-wide table, built on first use; empty (logged once) when the file cannot be read.
const PetTalkTable& petTalkTable();

// 64-bit FNV-1a of the text: the same value in every process.
uint64_t petTalkHash(const std::string& text);
// A line of the template's list chosen by the instance id (the template id when it is empty);
// the reward's own quote when the table has no line for the template.
std::string resolvePetTalk(const PetTalkTable& table, const PetRewardItem& reward);
std::string resolvePetTalk(const PetRewardItem& reward);

} // namespace qarn::ballmachine
