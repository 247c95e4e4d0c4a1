// Arbitrary bytes as the UI layout document: every element it names, and those the interface asks
// for, read back as an object or nothing, and an image replacement is either the caller's
// fallback or a path that passes every shape check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/MaterializedAsset.h"
#include "ui/UiLayoutDocument.h"

namespace ui = qarn::ui;

namespace {

void probe(const std::string& name)
{
    const rapidjson::Value* entry = ui::uiLayoutEntry(name);
    if (entry && !entry->IsObject())
        std::abort();
    const std::string path = ui::resolveUiAssetPath(name, "/fallback");
    if (path != "/fallback" && !ui::isAcceptableUiAssetPathShape(path))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint64_t sequence = 0;
    const std::vector<uint8_t> bytes(data, data + size);
    ui::UiLayoutAssets source;
    source.manifestSequence = [] { return sequence; };
    source.materialize = [&bytes](const std::string& logicalPath, qarn::assets::MaterializedAsset* out) {
        if (logicalPath != ui::kUiLayoutAssetPath)
            return false;
        out->files["ui-layout.json"].bytes = bytes;
        out->roles["main"] = "ui-layout.json";
        return true;
    };
    source.assetType = [](const std::string&) { return std::string("image"); };
    ui::setUiLayoutAssets(std::move(source));
    ++sequence; // a new manifest: the document is read again

    const rapidjson::Document& document = ui::uiLayoutDocument();
    if (!document.IsObject())
        std::abort();
    for (const char* name : {"home.logo", "dialog.action", "", "elements"})
        probe(name);
    const auto elements = document.FindMember("elements");
    if (elements != document.MemberEnd() && elements->value.IsObject()) {
        for (const auto& member : elements->value.GetObject())
            probe(std::string(member.name.GetString(), member.name.GetStringLength()));
    }
    ui::setUiLayoutAssets({});
    return 0;
}
