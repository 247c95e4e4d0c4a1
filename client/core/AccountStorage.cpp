/*
 * Keeps the saved logins in one encrypted, checksummed file under the data root. Every change goes
 * through the whole list: save and remove load it, build a new one and hand it to persist, which
 * rewrites the file. load accepts three forms, the usual encrypted one, one keyed by an install
 * secret and a plain one, and stores the last two again in the usual form. Parsing fills local
 * lists that are swapped out on success, so a damaged file never yields half a list.
 */
#include "core/AccountStorage.h"

#include <cstring>

#include "assets/LocalPrivateFile.h"
#include "base/CCConsole.h"
#include "core/LocalStateFile.h"
#include "platform/ByteOrder.h"

namespace qarn::account {

using core::kChecksumSize;
using core::LocalStateFile;

namespace {

// The accounts layout: "QRNC", the version and three zero bytes; version 1 holds one record, version 2
// a count (u32) and four reserved bytes before its records; a checksum ends the file. A record: the
// login's and the password's lengths (u32 each), then their bytes.
constexpr size_t kVersionOffset = 4;
constexpr size_t kV1RecordOffset = 8;
constexpr size_t kV2CountOffset = 8; // u32
constexpr size_t kV2RecordsOffset = 16;
constexpr size_t kRecordPasswordLengthOffset = 4; // u32, after the login's length
constexpr size_t kRecordHeaderSize = 8;
// Checked before anything else is read, so the version byte and the version 2 count are inside the
// buffer.
constexpr size_t kMinimumFileSize = 20;

// A login is required, while the password may be empty. persist applies the same limits readRecord
// enforces, so what is written can be read back.
bool validAccount(const SavedAccount& account)
{
    return !account.username.empty() && account.username.size() <= AccountStorage::kMaxFieldBytes &&
        account.password.size() <= AccountStorage::kMaxFieldBytes;
}

// The purpose text an earlier release derived the container's key from: the file name, "#" and
// the install secret in hex.
std::string legacyPurposeForSecret(const std::vector<uint8_t>& secret)
{
    static const char digits[] = "0123456789abcdef";
    std::string purpose = std::string(AccountStorage::kFileName) + "#";
    for (const uint8_t byte : secret) {
        // High half first, so the byte 0x3F becomes "3f". The digits must stay lower case, or the
        // derived text and with it the key would differ.
        purpose.push_back(digits[byte >> 4]);
        purpose.push_back(digits[byte & 0x0F]);
    }
    return purpose;
}

bool readRecord(const std::vector<uint8_t>& content, size_t end, size_t* position, SavedAccount* out)
{
    // Compares the remaining length by subtraction after the order check, which cannot wrap
    // around. On success position moves to the next record; on failure it stays.
    if (*position > end || end - *position < kRecordHeaderSize)
        return false;
    const uint32_t l = cocos2d::ext::readLe32(content.data() + *position);
    const uint32_t p = cocos2d::ext::readLe32(content.data() + *position + kRecordPasswordLengthOffset);
    if (l < 1 || l > AccountStorage::kMaxFieldBytes || p > AccountStorage::kMaxFieldBytes) {
        return false;
    }
    const size_t start = *position + kRecordHeaderSize;
    // The widening to size_t keeps the sum of the two lengths from wrapping in 32 bits.
    if (end - start < static_cast<size_t>(l) + p)
        return false;
    const char* bytes = reinterpret_cast<const char*>(content.data() + start);
    out->username.assign(bytes, l);
    out->password.assign(bytes + l, p);
    *position = start + l + p;
    return true;
}

bool readContent(const std::vector<uint8_t>& content, std::vector<SavedAccount>* out)
{
    if (content.size() < kMinimumFileSize || std::memcmp(content.data(), "QRNC", 4) != 0) {
        return false;
    }
    const uint8_t version = content[kVersionOffset];
    if ((version != 1 && version != 2) || !core::checksumMatches(content))
        return false;
    // Records must end before the checksum, so it is never parsed as account data.
    const size_t end = content.size() - kChecksumSize;
    std::vector<SavedAccount> accounts;
    size_t position = 0;
    if (version == 1) {
        position = kV1RecordOffset;
        SavedAccount account;
        // Version 1 holds exactly one record; leftover bytes make the file invalid.
        if (!readRecord(content, end, &position, &account) || position != end)
            return false;
        accounts.push_back(std::move(account));
    } else {
        const uint32_t n = cocos2d::ext::readLe32(content.data() + kV2CountOffset);
        // The count comes from the file, so it is bounded before it drives the loop.
        if (n > AccountStorage::kMaxAccounts)
            return false;
        position = kV2RecordsOffset;
        for (uint32_t i = 0; i < n; ++i) {
            SavedAccount account;
            if (!readRecord(content, end, &position, &account))
                return false;
            accounts.push_back(std::move(account));
        }
        if (position != end)
            return false;
    }
    out->swap(accounts);
    return true;
}

} // namespace

AccountStorage& AccountStorage::instance()
{
    static AccountStorage storage;
    return storage;
}

// Resolved anew on each call. load and persist treat an empty path as failure.
std::string AccountStorage::path() const
{
    return LocalStateFile::pathUnder(core::resolveDataRoot(_rootSource), kFileName);
}

std::string AccountStorage::legacySecretPath() const
{
    return LocalStateFile::pathUnder(core::resolveDataRoot(_rootSource), kLegacySecretFileName);
}

// Folds only ASCII letters, independent of the locale: "Player1" equals "PLAYER1", while other
// bytes, such as those of UTF-8 letters, must match exactly.
bool AccountStorage::sameLogin(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool AccountStorage::readLegacySecret(std::string* purpose) const
{
    std::vector<uint8_t> secret;
    const std::string file = legacySecretPath();
    // A secret of any other length is refused, since the purpose text must come from all of its
    // bytes.
    if (file.empty() || !LocalStateFile::exists(file) || !LocalStateFile::readAll(file, &secret) ||
        secret.size() != kSecretSize)
        return false;
    *purpose = legacyPurposeForSecret(secret);
    return true;
}

bool AccountStorage::load(std::vector<SavedAccount>* out)
{
    if (out == nullptr)
        return false;
    // Cleared first, so a failed load leaves the caller with an empty list.
    out->clear();
    const std::string file = path();
    std::vector<uint8_t> bytes;
    if (file.empty() || !LocalStateFile::exists(file) || !LocalStateFile::readAll(file, &bytes)) {
        return false;
    }
    std::vector<uint8_t> content;
    bool rewrite = false;
    bool installKeyed = false;
    if (assets::LocalPrivateFile::isEncrypted(bytes.data(), bytes.size())) {
        // The usual key is tried first; the install secret is read only when that fails.
        if (!assets::LocalPrivateFile::decrypt(bytes.data(), bytes.size(), kFileName, &content)) {
            // A file of the release that keyed it by a per-install secret.
            std::string purpose;
            if (!readLegacySecret(&purpose) ||
                !assets::LocalPrivateFile::decrypt(bytes.data(), bytes.size(), purpose, &content))
                return false;
            // The secret may go only after persist succeeds, because until then the file on disk
            // can be decrypted with nothing else.
            rewrite = installKeyed = true;
        }
    } else {
        content.swap(bytes);
        rewrite = true;
    }
    std::vector<SavedAccount> accounts;
    if (!readContent(content, &accounts))
        return false;
    // Plain and install-keyed files are stored again in the usual form; a failure of that write
    // does not change what was read. The secret goes once nothing needs it any more.
    if (rewrite && persist(accounts) && installKeyed)
        LocalStateFile::removeFile(legacySecretPath());
    out->swap(accounts);
    return true;
}

// Returns false when the rename fails, which makes save give up instead of overwriting the file.
bool AccountStorage::moveAside(const std::string& file) const
{
    const std::string aside = file + kSetAsideSuffix;
    if (LocalStateFile::renameFile(file, aside) != 0) {
        cocos2d::log("AccountStorage could not move unreadable account file aside: %s", file.c_str());
        return false;
    }
    cocos2d::log("AccountStorage moved unreadable account file aside: %s", aside.c_str());
    return true;
}

// Puts the account at the front and drops any entry with the same login, so saving again updates
// the password and moves the login to the top. A new login beyond kMaxAccounts is refused by
// persist.
bool AccountStorage::save(const SavedAccount& account)
{
    if (!validAccount(account))
        return false;
    std::vector<SavedAccount> accounts;
    const std::string file = path();
    // An unreadable file would block every later save; keep it aside and start afresh.
    if (LocalStateFile::exists(file) && !load(&accounts) && !moveAside(file))
        return false;
    std::vector<SavedAccount> next;
    next.reserve(accounts.size() + 1);
    next.push_back(account);
    for (auto& saved : accounts) {
        if (!sameLogin(saved.username, account.username))
            next.push_back(std::move(saved));
    }
    return persist(next);
}

bool AccountStorage::remove(const std::string& username)
{
    if (username.empty())
        return false;
    std::vector<SavedAccount> accounts;
    if (!load(&accounts))
        return false;
    std::vector<SavedAccount> kept;
    kept.reserve(accounts.size());
    for (auto& saved : accounts) {
        if (!sameLogin(saved.username, username))
            kept.push_back(std::move(saved));
    }
    // Equal sizes mean no login matched; the file is then left untouched. Removing the last
    // account stores an empty list and does not delete the file.
    if (kept.size() == accounts.size())
        return false;
    return persist(kept);
}

bool AccountStorage::persist(const std::vector<SavedAccount>& accounts)
{
    // All accounts are checked before anything is written, so one invalid entry leaves the stored
    // file as it is.
    if (accounts.size() > kMaxAccounts)
        return false;
    for (const auto& account : accounts) {
        if (!validAccount(account))
            return false;
    }
    const std::string file = path();
    if (file.empty())
        return false;
    if (!LocalStateFile::createParentDirectories(file)) {
        cocos2d::log("AccountStorage could not create data directory: %s", file.c_str());
        return false;
    }

    // The layout readContent expects for version 2: eight header bytes, the count at 8, four zero
    // bytes at 12 and the records from 16.
    std::vector<uint8_t> content{'Q', 'R', 'N', 'C', AccountFileVersion, 0, 0, 0};
    cocos2d::ext::appendLe32(content, static_cast<uint32_t>(accounts.size()));
    cocos2d::ext::appendLe32(content, 0);
    for (const auto& account : accounts) {
        cocos2d::ext::appendLe32(content, static_cast<uint32_t>(account.username.size()));
        cocos2d::ext::appendLe32(content, static_cast<uint32_t>(account.password.size()));
        content.insert(content.end(), account.username.begin(), account.username.end());
        content.insert(content.end(), account.password.begin(), account.password.end());
    }
    // Added before encryption, because readContent verifies it on the decrypted bytes.
    core::appendChecksum(content);

    std::vector<uint8_t> wrapped;
    if (!assets::LocalPrivateFile::encrypt(content.data(), content.size(), kFileName, &wrapped))
        return false;

    // Mode 0600 limits the file to its owner on POSIX systems.
    switch (LocalStateFile::replace(file, wrapped.data(), wrapped.size(), 0600)) {
    case LocalStateFile::ReplaceResult::Ok: return true;
    case LocalStateFile::ReplaceResult::WriteFailed:
        cocos2d::log("AccountStorage could not write account file: %s", (file + ".part").c_str());
        return false;
    case LocalStateFile::ReplaceResult::RenameFailed:
        cocos2d::log("AccountStorage could not finalize account file: %s", file.c_str());
        return false;
    }
    return false;
}

} // namespace qarn::account
