// Arbitrary bytes as the pets' talk file: every template kept is positive, every list is
// non-empty, and no line holds a separator or a line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "features/ball-machine/PetTalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const qarn::ballmachine::PetTalkTable table = qarn::ballmachine::parsePetTalkTable(text);
    for (const auto& [templateId, lines] : table) {
        if (templateId < 1 || lines.empty())
            std::abort();
        for (const std::string& line : lines)
            if (line.empty() || line.find('|') != std::string::npos || line.find('\n') != std::string::npos)
                std::abort();
        qarn::ballmachine::PetRewardItem pet;
        pet.petTemplateId = templateId;
        pet.instanceId = text.substr(0, 16);
        if (qarn::ballmachine::resolvePetTalk(table, pet).empty())
            std::abort(); // a template with lines always gets one
    }
    return 0;
}
