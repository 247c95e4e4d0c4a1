#pragma once
// The checks the registration dialog makes before it sends anything: fixed patterns for the
// account name, password and phone number, and an e-mail check that ends with a look-up of the
// address's top-level domain in the list of registered ones.
#include <cstddef>
#include <string>
#include <unordered_set>

namespace qarn::auth {

// The registration values as the dialog reads them (account, e-mail and phone trimmed).
struct RegistrationValues {
    std::string account;
    std::string password;
    std::string confirmation;
    std::string email;
    std::string phone;
};

// The checks in the order they are made; None when every one passed.
enum class RegistrationCheck { None = 0, Account = 1, Password = 2, Confirmation = 3, Email = 4, Phone = 5 };

inline constexpr std::size_t kMaxEmailBytes = 191;

bool isValidRegistrationAccount(const std::string& account);
bool isValidRegistrationPassword(const std::string& password);
bool isValidRegistrationEmail(const std::string& address);
bool isValidRegistrationPhone(const std::string& phone);

// The first check that fails.
RegistrationCheck firstFailedRegistrationCheck(const RegistrationValues& values);
// The message line's text for a failed check; empty for None.
std::string registrationCheckMessage(RegistrationCheck check);

// Whether the text after the address's last "." (lower-cased byte by byte) is a registered
// top-level domain; false without a ".".
bool hasRegisteredEmailSuffix(const std::string& address);

// The registered top-level domains as lower-case labels ("xn--" form for internationalised
// ones); built once, on first use, and kept for the life of the process.
const std::unordered_set<std::string>& registeredTopLevelDomains();

} // namespace qarn::auth
