#include "AccountStore.h"

#include "JsonUtil.h"
#include "ServerCrypto.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::server {
namespace {

constexpr const char* kFileName = "accounts.json";
constexpr size_t kMaxNameCharacters = 14;

int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool validUsername(const std::string& name)
{
    if (name.size() < 3 || name.size() > 32)
        return false;
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '@'))
            return false;
    }
    return true;
}

// Counts code points; -1 for malformed UTF-8 or a control character.
long utf8Characters(const std::string& text)
{
    long count = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            length = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else
            return -1;
        if (i + length > text.size())
            return -1;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const bool overlong =
            (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0x20 || cp == 0x7F ||
            (cp >= 0x80 && cp < 0xA0))
            return -1;
        i += length;
        ++count;
    }
    return count;
}

bool writeDurably(const std::string& dir, const std::string& path, const std::string& content)
{
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

StoreResult fail(int status, const char* code)
{
    StoreResult r;
    r.ok = false;
    r.status = status;
    r.code = code;
    return r;
}

StoreResult success()
{
    StoreResult r;
    r.ok = true;
    return r;
}

} // namespace

std::string AccountStore::lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string AccountStore::trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string AccountStore::validateCharacterName(const std::string& name)
{
    if (name.empty())
        return "CHARACTER_NAME_REQUIRED";
    const long characters = utf8Characters(name);
    if (characters < 0)
        return "CHARACTER_NAME_INVALID_CHARACTERS";
    if (static_cast<size_t>(characters) > kMaxNameCharacters)
        return "CHARACTER_NAME_TOO_LONG";
    return {};
}

std::string AccountStore::filePath() const { return options_.dataDir + "/" + kFileName; }

bool AccountStore::open(const Options& options, std::string* error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = options;
    accounts_.clear();
    byUsername_.clear();
    sessions_.clear();
    nextAccountId_ = 1;
    nextCharacterId_ = 1;
    if (options_.dataDir.empty()) {
        if (error)
            *error = "no data directory given";
        return false;
    }
    ::mkdir(options_.dataDir.c_str(), 0700);
    struct stat st { };
    if (::stat(options_.dataDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = "data directory " + options_.dataDir + " cannot be created";
        return false;
    }
    return loadLocked(error);
}

bool AccountStore::loadLocked(std::string* error)
{
    std::ifstream in(filePath(), std::ios::binary);
    if (!in)
        return true; // a fresh store
    std::stringstream buffer;
    buffer << in.rdbuf();
    rapidjson::Document doc;
    if (!json::parse(buffer.str(), doc) || !doc.IsObject() || !doc.HasMember("accounts") ||
        !doc["accounts"].IsArray()) {
        if (error)
            *error = filePath() + " is damaged; refusing to start over it";
        return false;
    }
    nextAccountId_ = json::getInt64(doc, "nextAccountId").value_or(1);
    nextCharacterId_ = json::getInt64(doc, "nextCharacterId").value_or(1);
    for (const auto& item : doc["accounts"].GetArray()) {
        Account account;
        account.id = json::getInt64(item, "id").value_or(0);
        account.username = json::getString(item, "username").value_or("");
        account.email = json::getString(item, "email").value_or("");
        account.phone = json::getString(item, "phone").value_or("");
        account.salt = json::getString(item, "passwordSalt").value_or("");
        account.passwordHash = json::getString(item, "passwordHash").value_or("");
        account.iterations = static_cast<unsigned>(json::getInt64(item, "passwordIterations").value_or(0));
        if (item.HasMember("character") && item["character"].IsObject())
            account.character = json::write(item["character"]);
        if (account.id <= 0 || account.username.empty() || account.salt.empty() || account.passwordHash.empty() ||
            account.iterations == 0) {
            if (error)
                *error = filePath() + " holds an unreadable account";
            return false;
        }
        nextAccountId_ = std::max(nextAccountId_, account.id + 1);
        if (!account.character.empty()) {
            rapidjson::Document c;
            json::parse(account.character, c);
            nextCharacterId_ = std::max(nextCharacterId_, json::getInt64(c, "id").value_or(0) + 1);
        }
        byUsername_[lowerAscii(account.username)] = account.id;
        accounts_[account.id] = std::move(account);
    }
    const int64_t now = nowSeconds();
    if (doc.HasMember("sessions") && doc["sessions"].IsArray()) {
        for (const auto& item : doc["sessions"].GetArray()) {
            Session s;
            s.accountId = json::getInt64(item, "accountId").value_or(0);
            s.expiresAt = json::getInt64(item, "expiresAt").value_or(0);
            const auto hash = json::getString(item, "tokenSha256");
            if (hash && s.expiresAt > now && accounts_.count(s.accountId))
                sessions_[*hash] = s;
        }
    }
    return true;
}

bool AccountStore::saveLocked()
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("version", 1, a);
    doc.AddMember("nextAccountId", nextAccountId_, a);
    doc.AddMember("nextCharacterId", nextCharacterId_, a);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& [id, account] : accounts_) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("id", id, a);
        item.AddMember("username", rapidjson::Value(account.username.c_str(), a), a);
        item.AddMember("email", rapidjson::Value(account.email.c_str(), a), a);
        item.AddMember("phone", rapidjson::Value(account.phone.c_str(), a), a);
        item.AddMember("passwordSalt", rapidjson::Value(account.salt.c_str(), a), a);
        item.AddMember("passwordHash", rapidjson::Value(account.passwordHash.c_str(), a), a);
        item.AddMember("passwordIterations", account.iterations, a);
        if (!account.character.empty()) {
            rapidjson::Document c(&a);
            c.Parse(account.character.c_str());
            rapidjson::Value copy(c, a);
            item.AddMember("character", copy, a);
        } else {
            item.AddMember("character", rapidjson::Value(), a);
        }
        list.PushBack(item, a);
    }
    doc.AddMember("accounts", list, a);
    rapidjson::Value sessions(rapidjson::kArrayType);
    const int64_t now = nowSeconds();
    for (const auto& [hash, s] : sessions_) {
        if (s.expiresAt <= now)
            continue;
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("tokenSha256", rapidjson::Value(hash.c_str(), a), a);
        item.AddMember("accountId", s.accountId, a);
        item.AddMember("expiresAt", s.expiresAt, a);
        sessions.PushBack(item, a);
    }
    doc.AddMember("sessions", sessions, a);
    return writeDurably(options_.dataDir, filePath(), json::write(doc));
}

bool AccountStore::nameTakenLocked(const std::string& name, int64_t exceptAccount) const
{
    const std::string key = lowerAscii(name);
    for (const auto& [id, account] : accounts_) {
        if (id == exceptAccount || account.character.empty())
            continue;
        rapidjson::Document c;
        json::parse(account.character, c);
        if (lowerAscii(json::getString(c, "name").value_or("")) == key)
            return true;
    }
    return false;
}

StoreResult AccountStore::registerAccount(const std::string& username, const std::string& password,
                                          const std::string& email, const std::string& phone, int64_t* accountId)
{
    if (!validUsername(username) || password.size() < 6 || password.size() > 128 || email.size() > 254 ||
        phone.size() > 32)
        return fail(400, "REGISTER_INVALID");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (byUsername_.count(lowerAscii(username)))
            return fail(409, "USERNAME_TAKEN");
    }
    // The slow hash runs outside the lock so one registration does not stall every request.
    const std::string salt = crypto::randomHex(16);
    const unsigned iterations = options_.passwordIterations;
    const std::string hash = crypto::pbkdf2Sha256Hex(password, salt, iterations);

    std::lock_guard<std::mutex> lock(mutex_);
    const std::string key = lowerAscii(username);
    if (byUsername_.count(key))
        return fail(409, "USERNAME_TAKEN");
    Account account;
    account.id = nextAccountId_++;
    account.username = username;
    account.email = email;
    account.phone = phone;
    account.salt = salt;
    account.passwordHash = hash;
    account.iterations = iterations;
    const int64_t id = account.id;
    accounts_[id] = account;
    byUsername_[key] = id;
    if (!saveLocked()) {
        accounts_.erase(id);
        byUsername_.erase(key);
        --nextAccountId_;
        return fail(500, "SERVER_ERROR");
    }
    if (accountId)
        *accountId = id;
    return success();
}

LoginOutcome AccountStore::login(const std::string& username, const std::string& password)
{
    LoginOutcome out;
    Account copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = byUsername_.find(lowerAscii(username));
        if (it != byUsername_.end())
            copy = accounts_.at(it->second);
    }
    if (copy.id == 0) {
        // Same work for an unknown name, so timing does not tell which names exist.
        crypto::pbkdf2Sha256Hex(password, "00000000000000000000000000000000", options_.passwordIterations);
        static_cast<StoreResult&>(out) = fail(401, "INVALID_CREDENTIALS");
        return out;
    }
    if (!crypto::constantTimeEqual(crypto::pbkdf2Sha256Hex(password, copy.salt, copy.iterations), copy.passwordHash)) {
        static_cast<StoreResult&>(out) = fail(401, "INVALID_CREDENTIALS");
        return out;
    }
    const std::string token = crypto::randomHex(32);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(copy.id);
    if (it == accounts_.end()) {
        static_cast<StoreResult&>(out) = fail(401, "INVALID_CREDENTIALS");
        return out;
    }
    const std::string hash = crypto::sha256Hex(token);
    sessions_[hash] = Session{copy.id, nowSeconds() + options_.tokenLifetimeSeconds};
    if (!saveLocked()) {
        sessions_.erase(hash);
        static_cast<StoreResult&>(out) = fail(500, "SERVER_ERROR");
        return out;
    }
    out.ok = true;
    out.accountId = copy.id;
    out.accessToken = token;
    out.displayName = it->second.username;
    if (!it->second.character.empty())
        out.characterJson = it->second.character;
    return out;
}

std::optional<int64_t> AccountStore::accountForToken(const std::string& token) const
{
    if (token.empty())
        return std::nullopt;
    const std::string hash = crypto::sha256Hex(token);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(hash);
    if (it == sessions_.end() || it->second.expiresAt <= nowSeconds())
        return std::nullopt;
    return it->second.accountId;
}

StoreResult AccountStore::logout(const std::string& token)
{
    const std::string hash = crypto::sha256Hex(token);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(hash);
    if (it == sessions_.end())
        return fail(401, "INVALID_SESSION");
    const Session kept = it->second;
    sessions_.erase(it);
    if (!saveLocked()) {
        sessions_[hash] = kept;
        return fail(500, "SERVER_ERROR");
    }
    return success();
}

void AccountStore::expireTokens(int64_t accountId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [hash, s] : sessions_) {
        if (s.accountId == accountId)
            s.expiresAt = 0;
    }
    saveLocked();
}

std::string AccountStore::buildCharacter(int64_t characterId, int64_t accountId, const std::string& name,
                                         const std::string& gender) const
{
    const bool male = gender == "male";
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    auto addInt = [&](const char* key, int64_t value) { doc.AddMember(rapidjson::StringRef(key), value, a); };
    auto addText = [&](const char* key, const std::string& value) {
        doc.AddMember(rapidjson::StringRef(key), rapidjson::Value(value.c_str(), a), a);
    };
    addInt("id", characterId);
    addInt("accountId", accountId);
    addInt("armatureId", male ? 1 : 2);
    addInt("originalArmatureId", male ? 1 : 2);
    addText("armatureName", male ? "player_male" : "player_female");
    addText("armatureAssetUrl",
            male ? "/assets/creatures/player_male.creature.bin" : "/assets/creatures/player_female.creature.bin");
    doc.AddMember("armatureAnimationSpeed", 1.25, a);
    addText("iconUrl", male ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin");
    addText("name", name);
    addText("gender", gender);
    addInt("level", 1);
    addInt("battleSlotCount", 1);
    addInt("exp", 0);
    addInt("expMax", 100);
    addInt("vipLevel", 0);
    addInt("tongKimCuongDaNap", 0);
    addInt("adventureSweepLimit", 1);
    addInt("power", 0);
    addInt("arenaRank", 0);
    addInt("starAdventure", 0);
    addInt("sumStarAdventure", 0);
    addInt("staminaCurrent", 100);
    addInt("staminaMax", 100);
    addInt("staminaRecoverSeconds", 0);
    addInt("staminaFullRecoverSeconds", 0);
    addInt("staminaRecoverySecondsPerTick", 60);
    addInt("staminaRecoveryPointsPerTick", 1);
    addInt("willCurrent", 30);
    addInt("willMax", 30);
    addInt("willRecoverSeconds", 0);
    addInt("willFullRecoverSeconds", 0);
    addInt("willRecoverySecondsPerTick", 180);
    addInt("willRecoveryPointsPerTick", 1);
    addInt("diamonds", 0);
    addInt("coins", 1000);
    addInt("clanCoin", 0);
    addInt("arenaCoin", 0);
    addInt("warlordCoin", 0);
    addInt("clanId", 0);
    addInt("clanRole", 0);
    addText("lastSeenAt", "");
    addInt("totalPetCount", 0);
    addInt("maxPet", 50);
    addInt("maxMail", 100);
    doc.AddMember("petCollections", rapidjson::Value(rapidjson::kArrayType), a);
    rapidjson::Value formation(rapidjson::kObjectType);
    formation.AddMember("DanhSachPetBattle", rapidjson::Value(rapidjson::kArrayType), a);
    formation.AddMember("DanhSachPetSupport", rapidjson::Value(rapidjson::kArrayType), a);
    doc.AddMember("activePetId", formation, a);
    doc.AddMember("mapTemplates", rapidjson::Value(rapidjson::kArrayType), a);
    doc.AddMember("pets", rapidjson::Value(rapidjson::kArrayType), a);
    rapidjson::Value bags(rapidjson::kArrayType);
    for (const char* type : {"equipment", "item"}) {
        rapidjson::Value bag(rapidjson::kObjectType);
        bag.AddMember("type", rapidjson::StringRef(type), a);
        bag.AddMember("maxSlots", 100, a);
        bag.AddMember("items", rapidjson::Value(rapidjson::kArrayType), a);
        bags.PushBack(bag, a);
    }
    doc.AddMember("inventories", bags, a);
    doc.AddMember("selectedTitleIds", rapidjson::Value(rapidjson::kArrayType), a);
    doc.AddMember("selectedTitles", rapidjson::Value(rapidjson::kArrayType), a);
    return json::write(doc);
}

CharacterOutcome AccountStore::createCharacter(int64_t accountId, const std::string& rawName, const std::string& gender)
{
    CharacterOutcome out;
    const std::string name = trim(rawName);
    if (gender != "male" && gender != "female") {
        static_cast<StoreResult&>(out) = fail(400, "INVALID_PAYLOAD");
        return out;
    }
    const std::string nameError = validateCharacterName(name);
    if (!nameError.empty()) {
        static_cast<StoreResult&>(out) = fail(400, nameError.c_str());
        return out;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(accountId);
    if (it == accounts_.end()) {
        static_cast<StoreResult&>(out) = fail(404, "NOT_FOUND");
        return out;
    }
    if (!it->second.character.empty()) {
        static_cast<StoreResult&>(out) = fail(409, "CHARACTER_CREATE_FAILED");
        return out;
    }
    if (nameTakenLocked(name, accountId)) {
        static_cast<StoreResult&>(out) = fail(409, "CHARACTER_NAME_RESERVED");
        return out;
    }
    const int64_t characterId = nextCharacterId_++;
    it->second.character = buildCharacter(characterId, accountId, name, gender);
    if (!saveLocked()) {
        it->second.character.clear();
        --nextCharacterId_;
        static_cast<StoreResult&>(out) = fail(500, "SERVER_ERROR");
        return out;
    }
    out.ok = true;
    out.characterJson = it->second.character;
    return out;
}

CharacterOutcome AccountStore::updateCharacter(int64_t accountId,
                                               const std::function<StoreResult(rapidjson::Document&)>& change)
{
    CharacterOutcome out;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(accountId);
    if (it == accounts_.end() || it->second.character.empty()) {
        static_cast<StoreResult&>(out) = fail(404, "CHARACTER_NOT_FOUND");
        return out;
    }
    rapidjson::Document doc;
    json::parse(it->second.character, doc);
    const StoreResult result = change(doc);
    if (!result.ok) {
        static_cast<StoreResult&>(out) = result;
        return out;
    }
    const std::string before = it->second.character;
    it->second.character = json::write(doc);
    if (!saveLocked()) {
        it->second.character = before;
        static_cast<StoreResult&>(out) = fail(500, "SERVER_ERROR");
        return out;
    }
    out.ok = true;
    out.characterJson = it->second.character;
    return out;
}

CharacterOutcome AccountStore::renameCharacter(int64_t accountId, const std::string& rawName)
{
    const std::string name = trim(rawName);
    const std::string nameError = validateCharacterName(name);
    if (!nameError.empty()) {
        CharacterOutcome out;
        static_cast<StoreResult&>(out) = fail(400, nameError.c_str());
        return out;
    }
    return updateCharacter(accountId, [&](rapidjson::Document& doc) {
        if (json::getString(doc, "name").value_or("") == name)
            return fail(409, "CHARACTER_NAME_UNCHANGED");
        if (nameTakenLocked(name, accountId))
            return fail(409, "CHARACTER_NAME_RESERVED");
        doc["name"].SetString(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), doc.GetAllocator());
        return success();
    });
}

std::optional<std::string> AccountStore::characterJson(int64_t accountId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(accountId);
    if (it == accounts_.end() || it->second.character.empty())
        return std::nullopt;
    return it->second.character;
}

std::optional<std::string> AccountStore::displayName(int64_t accountId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(accountId);
    if (it == accounts_.end())
        return std::nullopt;
    return it->second.username;
}

} // namespace qarn::server
