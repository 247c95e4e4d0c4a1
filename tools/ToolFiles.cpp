/*
 * Reads whole files into memory, writes them through the platform's durable writer, and holds the
 * error and name helpers the tools share. Functions that can fail return false and put the reason
 * in the caller's string, which may be null.
 */
#include "ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/DurableFile.h"

namespace qarn::tools {

// The bytes are collected in a local vector and swapped in at the end, so *out keeps its old
// content when the file can't be opened.
bool readFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "Cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error)
            *error = "Cannot read " + path;
        return false;
    }
    out->swap(bytes);
    return true;
}

bool readTextFile(const std::string& path, std::string* out, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, &bytes, error))
        return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size, std::string* error)
{
    const cocos2d::ext::DurableWriteResult result = cocos2d::ext::writeFileDurably(path, data, size);
    if (result.ok())
        return true;
    // A failure in the Open step concerns the temporary ".part" file, so the message names that
    // one instead of the target.
    if (error) {
        const std::string reason = std::strerror(result.error);
        *error = result.failed == cocos2d::ext::DurableWriteResult::Step::Open
            ? "Cannot create " + path + ".part: " + reason
            : "Cannot write " + path + ": " + reason;
    }
    return false;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error)
{
    return writeFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool safeComponent(const std::string& text)
{
    if (text.empty() || text == "." || text == "..")
        return false;
    // The lambda takes unsigned char because isalnum is undefined for negative values, which a
    // plain char may hold for bytes above 127. Separators fail the test, so "a/b" is refused and
    // "a.b" passes.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
}

} // namespace qarn::tools
