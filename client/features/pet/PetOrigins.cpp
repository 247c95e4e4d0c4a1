/*
 * Turns the bundled pipe-separated text into a map from template id to cleaned place text and
 * answers lookups from it. The first lookup loads and parses the resource under a once flag, and
 * later ones read the same static map, which is not changed afterwards. Cleaning happens while
 * parsing, so a caller's fallback is returned as it came.
 */
#include "features/pet/PetOrigins.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "assets/BootstrapResources.h"
#include "base/CCConsole.h"
#include "features/pet/PetDialog.h"

namespace qarn::pet {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool originStartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string normalizePetOrigin(const std::string& text)
{
    std::string cleaned;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '*') {
            size_t end = i;
            while (end < text.size() && text[end] == '*')
                ++end;
            size_t digits = end;
            while (digits < text.size() && isDigit(text[digits]))
                ++digits;
            // "**12Rừng" loses stars and digits together and gives "Rừng", while "*5" keeps both.
            // When the digits are too few, one star is copied and the rest of the run is scanned
            // again.
            if (digits - end >= 2) {
                i = digits;
                continue;
            }
            cleaned += '*';
            ++i;
            continue;
        }
        cleaned += text[i] == '_' ? ' ' : text[i];
        ++i;
    }
    std::string folded;
    for (char c : cleaned) {
        if (isSpace(c)) {
            if (!folded.empty() && folded.back() != ' ')
                folded += ' ';
        } else {
            folded += c;
        }
    }
    if (!folded.empty() && folded.back() == ' ')
        folded.pop_back();
    // Labels are matched after folding, so one written with underscores or repeated spaces is
    // still found.
    for (const char* label : {"Nơi sinh ra:", "Nơi sinh:"}) {
        if (originStartsWith(folded, label)) {
            size_t from = std::string(label).size();
            while (from < folded.size() && isSpace(folded[from]))
                ++from;
            folded.erase(0, from);
            break;
        }
    }
    return folded;
}

std::map<int, std::string> parsePetOrigins(const std::string& text)
{
    std::map<int, std::string> table;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        const size_t third = second == std::string::npos ? second : line.find('|', second + 1);
        if (third == std::string::npos)
            continue;
        const std::string idField = line.substr(first + 1, second - first - 1);
        char* stop = nullptr;
        errno = 0;
        const long id = std::strtol(idField.c_str(), &stop, 10);
        // Leading digits are enough, so "12x" reads as 12. Where long has 32 bits, an overflow
        // returns 2147483647, which passes the range test, so errno has to catch it.
        if (stop == idField.c_str() || errno == ERANGE || id < 1 || id > 2147483647L)
            continue;
        std::string origin = normalizePetOrigin(line.substr(second + 1, third - second - 1));
        // A later row with the same id replaces the earlier one, but a row whose text cleans to
        // nothing leaves it in place.
        if (!origin.empty())
            table[static_cast<int>(id)] = std::move(origin);
    }
    return table;
}

const std::map<int, std::string>& bundledPetOrigins()
{
    static std::once_flag once;
    static std::map<int, std::string> table;
    std::call_once(once, [] {
        std::string text, error;
        // A failed read still uses up the once flag: the table stays empty for the rest of the
        // process and lookups give their fallback.
        if (!assets::BootstrapResources::instance().readString(kPetOriginResource, &text, &error)) {
            cocos2d::log("Pet origin config unavailable (%s): %s", kPetOriginResource, error.c_str());
            return;
        }
        table = parsePetOrigins(text);
    });
    return table;
}

std::string petOrigin(int templateId, const std::string& fallback)
{
    const auto& table = bundledPetOrigins();
    const auto found = table.find(templateId);
    return found == table.end() ? fallback : found->second;
}

std::string PetDialog::petOrigin(int templateId, const std::string& fallback)
{
    // The pet:: qualifier is needed, because the bare name would find this member and recurse.
    return pet::petOrigin(templateId, fallback);
}

} // namespace qarn::pet
