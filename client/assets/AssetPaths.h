#pragma once
// Logical paths of content files ("/assets/<folder>/<name>.bin"), each made with one allocation:
// a concatenation of three parts would grow its string once more, and lists build thousands.
#include <charconv>
#include <string>
#include <string_view>

namespace qarn::assets {

inline std::string joinPath(std::string_view head, std::string_view name, std::string_view tail)
{
    std::string path;
    path.reserve(head.size() + name.size() + tail.size());
    path.append(head).append(name).append(tail);
    return path;
}

inline std::string joinPath(std::string_view head, long long id, std::string_view tail)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    return joinPath(head, std::string_view(digits, static_cast<std::size_t>(end - digits)), tail);
}

// "/assets/imgs/<name>.bin" and "/assets/icons/<name or id>.bin".
inline std::string imageAssetPath(std::string_view name) { return joinPath("/assets/imgs/", name, ".bin"); }
inline std::string iconAssetPath(std::string_view name) { return joinPath("/assets/icons/", name, ".bin"); }
inline std::string iconAssetPath(long long id) { return joinPath("/assets/icons/", id, ".bin"); }

} // namespace qarn::assets
