#include "ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qarn::tools {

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
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        if (error)
            *error = "Cannot create " + part + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(part.c_str());
        if (error)
            *error = "Cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error)
{
    return writeFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

} // namespace qarn::tools
