/*
 * Checks registration input field by field and turns the first failure into a localized message.
 * Account names go to the shared name validation, while password, phone and e-mail are matched
 * here against whole-string patterns. The e-mail check then looks its last label up in a set built
 * from an external table.
 */
#include "scenes/RegistrationValidation.h"

#include <regex>

#include "localization/LocalizedText.h"
#include "names/CharacterNameValidation.h"

namespace qarn::auth {

extern const char* const kRegisteredTopLevelDomainLabels[];
extern const std::size_t kRegisteredTopLevelDomainCount;

namespace {

bool matchesWhole(const std::string& value, const std::regex& pattern) { return std::regex_match(value, pattern); }

} // namespace

bool isValidRegistrationAccount(const std::string& account) { return validation::isValidAccountName(account); }

bool isValidRegistrationPassword(const std::string& password)
{
    // Printable ASCII without the space.
    static const std::regex kPattern("[!-~]{8,64}", std::regex::ECMAScript);
    return matchesWhole(password, kPattern);
}

bool isValidRegistrationPhone(const std::string& phone)
{
    // Ten digits with no separators or country prefix: 0912345678 passes, 0212345678 fails on its
    // second digit.
    static const std::regex kPattern("0[35789][0-9]{8}", std::regex::ECMAScript);
    return matchesWhole(phone, kPattern);
}

bool isValidRegistrationEmail(const std::string& address)
{
    // Each domain label has 1 to 63 characters and neither starts nor ends with a hyphen; at least
    // two labels are required.
    static const std::regex kPattern(
        "[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]{1,64}@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?",
        std::regex::ECMAScript);
    // The length is bounded before the regex runs, so the matcher gets at most 191 bytes.
    if (address.empty() || address.size() > kMaxEmailBytes || address.front() == '.')
        return false;
    // The pattern's local part accepts dots anywhere, so doubled and trailing ones are refused
    // here, as a leading one is above.
    if (address.find("..") != std::string::npos || address.find(".@") != std::string::npos)
        return false;
    if (!matchesWhole(address, kPattern))
        return false;
    return hasRegisteredEmailSuffix(address);
}

RegistrationCheck firstFailedRegistrationCheck(const RegistrationValues& values)
{
    if (!isValidRegistrationAccount(values.account))
        return RegistrationCheck::Account;
    if (!isValidRegistrationPassword(values.password))
        return RegistrationCheck::Password;
    // Compared only after the password itself has passed, so a bad password is reported before a
    // mismatch.
    if (values.confirmation != values.password)
        return RegistrationCheck::Confirmation;
    if (!isValidRegistrationEmail(values.email))
        return RegistrationCheck::Email;
    if (!isValidRegistrationPhone(values.phone))
        return RegistrationCheck::Phone;
    return RegistrationCheck::None;
}

std::string registrationCheckMessage(RegistrationCheck check)
{
    using localization::localVi;
    namespace vi = localization::vi;
    switch (check) {
    case RegistrationCheck::Account: return localVi[vi::kAccountInvalid];
    case RegistrationCheck::Password: return localVi[vi::kPasswordInvalid];
    case RegistrationCheck::Confirmation: return localVi[vi::kPasswordMismatch];
    case RegistrationCheck::Email: return localVi[vi::kEmailInvalid];
    case RegistrationCheck::Phone: return localVi[vi::kPhoneInvalid];
    case RegistrationCheck::None: break;
    }
    return {};
}

const std::unordered_set<std::string>& registeredTopLevelDomains()
{
    static const std::unordered_set<std::string> s_domains(
        kRegisteredTopLevelDomainLabels, kRegisteredTopLevelDomainLabels + kRegisteredTopLevelDomainCount);
    return s_domains;
}

bool hasRegisteredEmailSuffix(const std::string& address)
{
    const std::size_t dot = address.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string label = address.substr(dot + 1);
    for (char& c : label)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return registeredTopLevelDomains().count(label) != 0;
}

} // namespace qarn::auth
