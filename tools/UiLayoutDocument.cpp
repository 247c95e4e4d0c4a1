/*
 * Validates a UI layout recipe and stores it in the content directory. Parsing comes first, then
 * the checks of keys and values, and only then are the directory and file created, so a refused
 * recipe leaves the disk as it was. The first problem found ends the run with a message that names
 * the element where there is one.
 */
#include "UiLayoutDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>

#include "ToolFiles.h"

namespace qarn::tools {

namespace {

// The client's shape rule for a replacement image path.
bool acceptablePath(const std::string& path)
{
    // The length test must come first: with fewer than 4 characters, path.size() - 4 would wrap
    // round and compare would throw. The minimum of 12 is the 8 characters of "/assets/" plus the
    // 4 of ".bin".
    if (path.size() < 12 || path.size() > 128 || path.compare(0, 8, "/assets/") != 0 ||
        path.compare(path.size() - 4, 4, ".bin") != 0 || path.find("..") != std::string::npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
            c == '_' || c == '-';
    });
}

bool checkRange(const std::string& element, const char* key, const rapidjson::Value& value, double low, double high,
                std::string* error)
{
    if (!value.IsNumber())
        return fail(error, "UI layout: " + element + "." + key + " must be a number.");
    const double v = value.GetDouble();
    // Both bounds are allowed, so a scale of 1.5 passes and 1.51 is refused. Whole numbers are
    // accepted as well, since GetDouble converts them.
    if (v < low || v > high)
        return fail(error,
                    "UI layout: " + element + "." + key + " is " + std::to_string(v) + ", outside [" +
                        std::to_string(low) + ", " + std::to_string(high) + "].");
    return true;
}

} // namespace

bool writeUiLayoutDocument(const std::string& recipeJson, const std::string& contentDir, std::string* error)
{
    rapidjson::Document doc;
    // The iterative parser keeps its own stack, so deeply nested input can't exhaust the call
    // stack. Encoding validation turns malformed UTF-8 into a parse error.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(recipeJson.data(),
                                                                                      recipeJson.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail(error, "UI layout: the recipe is not a JSON object.");
    const auto elements = doc.FindMember("elements");
    if (elements == doc.MemberEnd() || !elements->value.IsObject())
        return fail(error, "UI layout: the recipe needs an \"elements\" object.");
    for (const auto& member : doc.GetObject())
        if (std::string(member.name.GetString()) != "elements")
            return fail(error, std::string("UI layout: unknown key \"") + member.name.GetString() + "\".");
    for (const auto& element : elements->value.GetObject()) {
        const std::string name = element.name.GetString();
        if (name.empty())
            return fail(error, "UI layout: an element has an empty name.");
        if (!element.value.IsObject())
            return fail(error, "UI layout: " + name + " must be an object.");
        for (const auto& field : element.value.GetObject()) {
            const std::string key = field.name.GetString();
            if (key == "offsetX" || key == "offsetY") {
                if (!checkRange(name, key.c_str(), field.value, -200, 200, error))
                    return false;
            } else if (key == "scale") {
                if (!checkRange(name, "scale", field.value, 0.5, 1.5, error))
                    return false;
            } else if (key == "assetPath") {
                // GetString may only be called on a string value, so the type test has to stand
                // before it.
                if (!field.value.IsString() || !acceptablePath(field.value.GetString()))
                    return fail(error, "UI layout: " + name + ".assetPath is not a path the client accepts.");
                // "/assets/<folder>/<id>.bin" is the content directory <folder>/<id>/.
                std::string path = field.value.GetString();
                // Drops the 8 leading and 4 trailing characters, 12 together. "/assets/a/b.bin"
                // has 15, so 3 remain from position 8: "a/b".
                path = path.substr(8, path.size() - 12);
                std::string description;
                std::string ignored;
                rapidjson::Document asset;
                // The reader's own reason is discarded, because one message below covers a
                // missing, unreadable or wrong description.
                const bool read = readTextFile((std::filesystem::path(contentDir) / path / "asset.json").string(),
                                               &description, &ignored);
                if (read)
                    asset.Parse(description.data(), description.size());
                // The order matters: RapidJSON asserts when operator[] meets a missing key or
                // GetString a value that is no string, so each test guards the next.
                if (!read || asset.HasParseError() || !asset.IsObject() || !asset.HasMember("type") ||
                    !asset["type"].IsString() || std::string(asset["type"].GetString()) != "image")
                    return fail(error, "UI layout: " + name + ".assetPath names no image asset of " + contentDir + ".");
            } else {
                return fail(error, "UI layout: " + name + " has an unknown key \"" + key + "\".");
            }
        }
    }

    const std::filesystem::path dir = std::filesystem::path(contentDir) / "config" / "ui-layout";
    std::error_code ec;
    // With an error_code the call reports failure instead of throwing, and directories that
    // already exist are no error.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return fail(error, "Cannot create " + dir.string() + ": " + ec.message());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return writeFileAtomically((dir / "main.json").string(), std::string(buffer.GetString(), buffer.GetSize()) + "\n",
                               error);
}

} // namespace qarn::tools
