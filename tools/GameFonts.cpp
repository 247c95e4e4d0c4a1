/*
 * Reads a JSON list of fonts and installs them one by one into an output folder. readFontRecipe
 * checks the structure and the target paths without opening a font; installGameFont then loads one
 * source whole, lets FreeType judge it in memory and writes those same bytes out, so the file that
 * lands is the one that was checked. The path rule is applied only while the recipe is read, so a
 * GameFont made elsewhere must already hold a relative path.
 */
#include "GameFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>

#include "ToolFiles.h"

namespace qarn::tools {

namespace {

// A relative path below the output folder: no root, no "..", no empty parts.
bool isPackagePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    // Catches "fonts/../x.otf" as well as a leading "..", since each part is compared on its own.
    for (const auto& part : std::filesystem::path(path))
        if (part == ".." || part == "." || part.empty())
            return false;
    // Path iteration treats a run of slashes as one separator, so "a//b" passes the loop and has
    // to be found in the raw text.
    return path.find("//") == std::string::npos;
}

// UTF-8 to code points. On a malformed sequence `ok` becomes false and the characters decoded
// before it are returned.
std::u32string decode(const std::string& text, bool* ok)
{
    std::u32string out;
    *ok = true;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes: 0xC3 >> 5 is 6, so one follows. A
        // stray continuation byte such as 0x80 matches no case and gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
            *ok = false;
            return out;
        }
        // The mask keeps the payload of the lead byte: C3 A9 starts as 0xC3 & 0x1F = 3, then (3 <<
        // 6) | 0x29 gives U+00E9.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                *ok = false;
                return out;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string member(const rapidjson::Value& v, const char* key)
{
    const auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

} // namespace

bool readFontRecipe(const std::string& json, std::vector<GameFont>* out, std::string* error)
{
    rapidjson::Document doc;
    // The iterative parser keeps deep nesting off the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("fonts") || !doc["fonts"].IsArray())
        return fail(error, "Font recipe: expected {\"fonts\": [...]}.");
    std::vector<GameFont> fonts;
    for (const auto& entry : doc["fonts"].GetArray()) {
        if (!entry.IsObject())
            return fail(error, "Font recipe: every font is an object.");
        GameFont font{member(entry, "file"), member(entry, "source"), member(entry, "package"),
                      member(entry, "covers")};
        if (!isPackagePath(font.file))
            return fail(error, "Font recipe: \"" + font.file + "\" is not a relative path inside the package.");
        if (font.source.empty())
            return fail(error, "Font recipe: " + font.file + " has no source.");
        for (const auto& other : fonts)
            if (other.file == font.file)
                return fail(error, "Font recipe: " + font.file + " is listed twice.");
        fonts.push_back(std::move(font));
    }
    // Reached only when every entry passed, so a failed read leaves the caller's list as it was.
    out->swap(fonts);
    return true;
}

bool installGameFont(const GameFont& font, const std::string& outDir, std::string* error)
{
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!readFileBytes(font.source, &bytes, &readError))
        return fail(
            error,
            "Font " + font.file + ": " + readError +
                (font.package.empty() ? std::string() : " (installed by the Debian package " + font.package + ")"));
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return fail(error, "Font " + font.file + ": FreeType cannot start.");
    FT_Face face = nullptr;
    std::string problem;
    // FreeType reads from `bytes` without copying it, so the vector must outlive the face.
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
        problem = "is not a font file";
    else if (!FT_IS_SCALABLE(face))
        problem = "is not a scalable font";
    else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        problem = "has no Unicode character map";
    else {
        bool ok = true;
        const std::u32string wanted = decode(font.covers, &ok);
        if (!ok)
            problem = "has a \"covers\" text that is not UTF-8";
        // Only the first missing character is reported; an empty `covers` asks for none.
        for (char32_t cp : wanted)
            if (problem.empty() && FT_Get_Char_Index(face, cp) == 0) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
                problem = std::string("lacks ") + hex;
            }
    }
    // Every outcome after FreeType has started passes through here, which is why problems are
    // collected as text instead of returned at once.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!problem.empty())
        return fail(error, "Font " + font.file + ": " + font.source + " " + problem + ".");

    const std::filesystem::path target = std::filesystem::path(outDir) / font.file;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
        return fail(error, "Cannot create " + target.parent_path().string() + ": " + ec.message());
    return writeFileAtomically(target.string(), bytes.data(), bytes.size(), error);
}

} // namespace qarn::tools
