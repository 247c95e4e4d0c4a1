#include "localization/LocalizedText.h"

#include <cstring>

namespace qarn::localization {

const char* errorTextForCode(const char* code)
{
    if (code == nullptr || *code == '\0')
        return nullptr;
    for (std::size_t i = 0; i < errorTextTableSize; ++i) {
        if (std::strcmp(errorTextTable[i].code, code) == 0)
            return errorTextTable[i].text;
    }
    return nullptr;
}

const char* errorTextForCode(const std::string& code)
{
    // A code holding a zero byte is not a listed code, even when its prefix is.
    if (code.find('\0') != std::string::npos)
        return nullptr;
    return errorTextForCode(code.c_str());
}

const char* paymentText(PaymentTextKey key)
{
    const auto index = static_cast<int64_t>(key);
    if (index < 0 || index >= static_cast<int64_t>(kPaymentTextCount))
        return "";
    return paymentTexts[index];
}

} // namespace qarn::localization
