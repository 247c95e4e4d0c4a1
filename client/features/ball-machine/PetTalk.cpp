/*
 * Turns the talk config into a table from template id to lines, picks one line for a pet and draws
 * it as a quote card in the reward dialog. The text is cut into rows, and a row that does not
 * parse is skipped without stopping the rest. buildQuoteCard() asks resolvePetTalk(), which reads
 * the process-wide table and falls back to the reward's own quote. The choice depends on the pet's
 * ids and not on chance, so the same pet keeps its line for as long as the table is the same.
 */
#include "features/ball-machine/PetTalk.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapResources.h"
#include "base/CCConsole.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/ball-machine/RewardAssets.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"

namespace qarn::ballmachine {
namespace {

// Leading spaces and a sign, then only digits; false for anything else or outside 32 bits.
bool parseTemplateId(const std::string& field, int32_t* out)
{
    size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i])))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    if (i == field.size())
        return false;
    int64_t value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return false;
        value = value * 10 + (field[i] - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the field
        // is.
        if (value > INT32_MAX)
            return false;
    }
    *out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// Adds one row to the table: "x|7|Hi||Bye" gives template 7 the lines "Hi" and "Bye". A row with
// fewer than two separators, an id below 1 or no text is dropped. A later row with the same id
// replaces the earlier one.
void parseLine(const std::string& line, PetTalkTable* table)
{
    const size_t first = line.find('|');
    if (first == std::string::npos)
        return;
    const size_t second = line.find('|', first + 1);
    if (second == std::string::npos)
        return;
    int32_t templateId = 0;
    if (!parseTemplateId(line.substr(first + 1, second - first - 1), &templateId) || templateId < 1)
        return;
    std::vector<std::string> lines;
    size_t start = second + 1;
    // The last field ends at the end of the row, which moves start to size + 1 and ends the loop.
    // A trailing separator leaves start equal to size and adds nothing.
    while (start <= line.size()) {
        size_t end = line.find('|', start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start)
            lines.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    if (!lines.empty())
        (*table)[templateId] = std::move(lines);
}

} // namespace

PetTalkTable parsePetTalkTable(const std::string& text)
{
    PetTalkTable table;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Rows may end in CR LF; the CR would otherwise stay on the last talk line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        parseLine(line, &table);
        start = end + 1;
    }
    return table;
}

const PetTalkTable& petTalkTable()
{
    // The initialiser runs once, so a failed read also lasts: the empty table stays for the rest
    // of the process.
    static const PetTalkTable table = [] {
        std::string text;
        std::string error;
        if (!assets::BootstrapResources::instance().readString(kPetTalkEntry, &text, &error)) {
            cocos2d::log("Pet talk config unavailable: %s", error.c_str());
            return PetTalkTable();
        }
        return parsePetTalkTable(text);
    }();
    return table;
}

uint64_t petTalkHash(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned, since sign extension would change the hash of non-ASCII
    // text.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string resolvePetTalk(const PetTalkTable& table, const PetRewardItem& reward)
{
    const auto found = table.find(reward.petTemplateId);
    if (found == table.end() || found->second.empty())
        return reward.quote;
    // A negative template id counts as 0 here. Without an instance id, template 7 with three lines
    // gives 7 % 3 = 1, the second line.
    const uint64_t h = reward.instanceId.empty() ? static_cast<uint64_t>(std::max(0, reward.petTemplateId))
                                                 : petTalkHash(reward.instanceId);
    return found->second[h % found->second.size()];
}

std::string resolvePetTalk(const PetRewardItem& reward) { return resolvePetTalk(petTalkTable(), reward); }

void BallMachineRewardDialog::buildQuoteCard(cocos2d::Node* holder, const PetRewardItem& reward)
{
    if (!holder)
        return;
    const std::string line = resolvePetTalk(reward);
    if (line.empty())
        return;
    auto* card = cocos2d::Node::create();
    card->setName("reward-quote-card");
    card->setCascadeOpacityEnabled(true);
    // The offsets are taken from the middle of the design area: 290 in from its right edge and 410
    // up from its bottom.
    card->setPosition(designSize.width / 2 - 290, 410 - designSize.height / 2);
    holder->addChild(card, 3);
    if (cocos2d::Sprite* bubble = createSprite(imagePath("img6917"))) {
        ui::stretch(bubble, 340, 150);
        card->addChild(bubble, 0);
    }
    if (cocos2d::Label* label = ui::createGameLabel(line, 22)) {
        label->setDimensions(300, 120);
        label->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        label->setTextColor(cocos2d::Color4B(243, 251, 255, 255));
        label->enableOutline(cocos2d::Color4B(7, 33, 59, 180), 1);
        card->addChild(label, 1);
    }
}

} // namespace qarn::ballmachine
