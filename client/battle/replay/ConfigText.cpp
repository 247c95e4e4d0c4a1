/*
 * Turns a JSON member name into a pet template id in one pass from left to right, bounded by the
 * name's length.
 */
#include "battle/replay/ConfigText.h"

#include <limits>

namespace qarn::battle {

int32_t configTemplateId(const rapidjson::Value& name)
{
    if (!name.IsString())
        return 0;
    const char* text = name.GetString();
    const size_t size = name.GetStringLength();
    size_t i = 0;
    while (
        i < size &&
        (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never exceeds 21474836479 and the int64_t cannot
        // overflow; "2147483648" gives 0, " -12abc" gives -12.
        if (value > std::numeric_limits<int32_t>::max())
            return 0; // no pet has such an id; never wrap into another one
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace qarn::battle
