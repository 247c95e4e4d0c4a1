// Built with the platform layer, whose view it reaches; the header stays in base/ as in cocos2d-x.
#include "base/CCUserDefault.h"

#include <openssl/evp.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {

const char* const kFileName = "UserDefault.xml";
const char* const kRootElement = "userDefaultRoot";
const char* const kEntryElement = "entry";

// Guards only the instance pointer; the stored values have their own _mutex. getInstance() takes
// this one first and _mutex second, inside load(), so code holding _mutex must not call
// getInstance().
std::mutex s_userDefaultMutex;
UserDefault* s_userDefault = nullptr;
std::string s_filePath;

// Base64 turns every 3 bytes, or part of 3, into 4 characters: 4 bytes need 4 * ((4 + 2) / 3) = 8.
// EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
std::string toBase64(const Data& data)
{
    const size_t n = static_cast<size_t>(data.getSize());
    if (n == 0)
        return {};
    std::string out(4 * ((n + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.getBytes(), static_cast<int>(n));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

// Returns false for empty text as well as for a length that is not a multiple of 4 or for
// characters outside the alphabet.
bool fromBase64(const std::string& text, Data* out)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0)
        return false;
    // "TQ==" decodes to a count of 3, and its two '=' signs bring that down to the single real
    // byte.
    size_t size = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.size() >= 1 && text[text.size() - 1] == '=')
        --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=')
        --size;
    out->copy(bytes.data(), static_cast<ssize_t>(size));
    return true;
}

// Text that XML would not give back byte for byte (control characters, CR, edge spaces).
bool needsEncoding(const std::string& value)
{
    if (value.empty())
        return false;
    // Only whitespace at either end is tested here; a newline or tab in the middle of the text
    // passes.
    const auto edge = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (edge(value.front()) || edge(value.back()))
        return true;
    // The unsigned type matters: as a signed char, UTF-8 bytes from 0x80 up would be negative,
    // fall below 0x20 and force encoding of ordinary non-English text.
    for (unsigned char c : value)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
            return true;
    return false;
}

Data dataOf(const std::string& text)
{
    Data d;
    d.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<ssize_t>(text.size()));
    return d;
}

std::string formatNumber(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

} // namespace

// Creates the object on first use and loads the file while the lock is held, so no other thread
// can get an instance that is not yet filled.
UserDefault* UserDefault::getInstance()
{
    std::lock_guard<std::mutex> lock(s_userDefaultMutex);
    if (!s_userDefault) {
        s_userDefault = new UserDefault();
        s_userDefault->load();
    }
    return s_userDefault;
}

// Does not write anything. Pointers handed out earlier become invalid, and the next getInstance()
// reads the file again.
void UserDefault::destroyInstance()
{
    std::lock_guard<std::mutex> lock(s_userDefaultMutex);
    delete s_userDefault;
    s_userDefault = nullptr;
}

// Recomputed on each call into one shared string, so a reference kept from before changes with it.
// The instance itself keeps using the _path fixed in load().
const std::string& UserDefault::getXMLFilePath()
{
    // Follows the writable path, which tests change between runs.
    s_filePath = FileUtils::getInstance()->getWritablePath() + kFileName;
    return s_filePath;
}

bool UserDefault::isXMLFileExist() { return FileUtils::getInstance()->isFileExist(getXMLFilePath()); }

UserDefault::UserDefault() = default;

// Replaces the values in memory with those of the file. Empty text leaves the store empty and the
// file untouched, and a key that occurs twice keeps its last value.
void UserDefault::load()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _path = FileUtils::getInstance()->getWritablePath() + kFileName;
    _values.clear();
    const std::string text = FileUtils::getInstance()->getStringFromFile(_path);
    if (text.empty())
        return;
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS)
        root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), kRootElement) != 0) {
        // Keep the unreadable file for inspection instead of overwriting it on the next change.
        const std::string aside = _path + ".corrupt";
        log("UserDefault: %s is unreadable; moved to %s", _path.c_str(), aside.c_str());
        FileUtils::getInstance()->renameFile(_path, aside);
        return;
    }
    for (auto* e = root->FirstChildElement(kEntryElement); e; e = e->NextSiblingElement(kEntryElement)) {
        const char* key = e->Attribute("key");
        if (!key)
            continue;
        const char* value = e->GetText();
        std::string text = value ? value : "";
        // The attribute marks text that saveLocked() encoded to get it through XML. Values from
        // setDataForKey are base64 in their own right, need no such mark and stay encoded in
        // _values.
        if (e->BoolAttribute("base64")) {
            Data decoded;
            if (!fromBase64(text, &decoded)) {
                log("UserDefault: bad value of %s in %s", key, _path.c_str());
                // Skips just this entry. Since saving rebuilds the file from _values, the entry is
                // gone from disk after the next save.
                continue;
            }
            text.assign(reinterpret_cast<const char*>(decoded.getBytes()), static_cast<size_t>(decoded.getSize()));
        }
        _values[key] = std::move(text);
    }
}

// The caller must already hold _mutex, which is not recursive. Rebuilds the whole document from
// _values each time and writes it to _path.
bool UserDefault::saveLocked()
{
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    auto* root = doc.NewElement(kRootElement);
    doc.InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        auto* e = doc.NewElement(kEntryElement);
        e->SetAttribute("key", key.c_str());
        if (needsEncoding(value)) {
            e->SetAttribute("base64", true);
            e->SetText(toBase64(dataOf(value)).c_str());
        } else {
            e->SetText(value.c_str());
        }
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize() counts the terminating NUL, so one is taken off to keep it out of the file.
    const std::string text(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
    // A failed write leaves _dirty set and the values in memory, which is what lets flush() try
    // again.
    _dirty = !FileUtils::getInstance()->writeStringToFile(text, _path);
    if (_dirty)
        log("UserDefault: cannot save %s", _path.c_str());
    return !_dirty;
}

// Copies the value out under the lock, so the getters can parse it after the lock is released.
// Leaves *value untouched when the key is null or absent.
bool UserDefault::lookup(const char* key, std::string* value)
{
    if (!key)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end())
        return false;
    *value = it->second;
    return true;
}

// All setters end here, so each call rewrites the file before it returns. A null or empty key is
// ignored, and a failed save is not reported to the caller.
void UserDefault::store(const char* key, std::string value)
{
    if (!key || !*key)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = std::move(value);
    saveLocked();
}

// Only the exact words "true" and "false" count; a stored "1" gives the default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    std::string v;
    if (!lookup(key, &v))
        return defaultValue;
    if (v == "true")
        return true;
    if (v == "false")
        return false;
    return defaultValue;
}

// The whole text must be a number that fits 32 bits. "42" gives 42, while "1.5" stops at the dot
// and "3000000000" is out of range, so both give the default.
int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    std::string v;
    if (!lookup(key, &v) || v.empty())
        return defaultValue;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return defaultValue;
    return static_cast<int>(n);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    std::string v;
    if (!lookup(key, &v) || v.empty())
        return defaultValue;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return *end == '\0' ? d : defaultValue;
}

// A key stored with an empty string returns that empty string; the default is only for absent
// keys.
std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    std::string v;
    return lookup(key, &v) ? v : defaultValue;
}

// Text that does not decode gives the default, and so does empty text, which is what setDataForKey
// stores for empty Data.
Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    std::string v;
    Data data;
    if (!lookup(key, &v) || !fromBase64(v, &data))
        return defaultValue;
    return data;
}

void UserDefault::setBoolForKey(const char* key, bool value) { store(key, value ? "true" : "false"); }

void UserDefault::setIntegerForKey(const char* key, int value) { store(key, std::to_string(value)); }

// Nine significant digits are enough to recover any float exactly, as seventeen are for a double
// below. 0.1f is stored as "0.100000001" and reads back as the same float.
void UserDefault::setFloatForKey(const char* key, float value) { store(key, formatNumber("%.9g", value)); }

void UserDefault::setDoubleForKey(const char* key, double value) { store(key, formatNumber("%.17g", value)); }

void UserDefault::setStringForKey(const char* key, const std::string& value) { store(key, value); }

void UserDefault::setDataForKey(const char* key, const Data& value) { store(key, toBase64(value)); }

// Writes the file only if the key was present.
void UserDefault::deleteValueForKey(const char* key)
{
    if (!key)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_values.erase(key) > 0)
        saveLocked();
}

// Touches the disk only while _dirty is set; otherwise it reports success at once.
bool UserDefault::flush()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _dirty ? saveLocked() : true;
}

} // namespace cocos2d
