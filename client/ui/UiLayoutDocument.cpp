/*
 * Keeps one parsed layout document in a process-wide cache and answers lookups by element name
 * from it. Each lookup goes through uiLayoutDocument, which compares the manifest sequence with
 * the loaded one and reloads on a difference. Overrides and image paths are then read from the
 * element's entry, with numbers clamped and paths checked before use. Manifest and asset access
 * pass through small wrappers that prefer the injected source over the asset service.
 */
#include "ui/UiLayoutDocument.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/RemoteAssetManager.h"

namespace qarn::ui {

namespace {

// loadedSequence means something only while loaded is true.
struct LayoutCache {
    rapidjson::Document layout;
    bool loaded = false;
    uint64_t loadedSequence = 0;
    UiLayoutAssets source;
};

LayoutCache& cache()
{
    static LayoutCache instance;
    return instance;
}

// Swapping also hands over the allocator, so the old document's memory is freed on return and
// pointers into it become invalid.
void makeEmpty(rapidjson::Document& document)
{
    rapidjson::Document empty;
    empty.SetObject();
    document.Swap(empty);
}

// Outside bytes, through the client's one parse of outside JSON text.
bool parseLayout(const std::vector<uint8_t>& bytes, rapidjson::Document& document)
{
    return json::parseText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &document) && document.IsObject();
}

uint64_t manifestSequence()
{
    const auto& source = cache().source.manifestSequence;
    return source ? source() : assets::RemoteAssetManager::instance().manifest().sequence;
}

bool materialize(const std::string& path, assets::MaterializedAsset* out)
{
    const auto& source = cache().source.materialize;
    return source ? source(path, out)
                  : assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, nullptr);
}

std::string assetType(const std::string& path)
{
    const auto& source = cache().source.assetType;
    if (source)
        return source(path);
    const assets::AssetManifestItem* item = assets::RemoteAssetManager::instance().manifest().findByLogicalPath(path);
    return item ? item->type : std::string();
}

// The state is marked loaded before anything can fail, so a missing or broken document is not
// tried again on each lookup but only after the sequence changes or a new source is set.
void load(LayoutCache& state, uint64_t sequence)
{
    state.loaded = true;
    state.loadedSequence = sequence;
    makeEmpty(state.layout);
    assets::MaterializedAsset asset;
    if (!materialize(kUiLayoutAssetPath, &asset))
        return;
    const assets::AssetBinFile* file = asset.fileForRole("main");
    if (!file || file->bytes.empty())
        return;
    // A rejected parse can leave something other than an object behind, for example an array, so
    // the root is made an empty object again.
    if (!parseLayout(file->bytes, state.layout))
        makeEmpty(state.layout);
}

// The fallback is returned for a missing or non-numeric member; a number is forced into the range,
// so a scale of 3 becomes 1.5.
float clamped(const rapidjson::Value& entry, const char* key, float fallback, float low, float high)
{
    const rapidjson::Value* member = json::findMember(entry, key);
    if (member == nullptr || !member->IsNumber())
        return fallback;
    const double value = member->GetDouble();
    return static_cast<float>(std::max<double>(low, std::min<double>(high, value)));
}

bool isPathByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
        c == '_' || c == '-';
}

} // namespace

const rapidjson::Document& uiLayoutDocument()
{
    LayoutCache& state = cache();
    const uint64_t sequence = manifestSequence();
    if (!state.loaded || sequence != state.loadedSequence)
        load(state, sequence);
    return state.layout;
}

// The returned pointer leads into the cached document. Use it at once and do not store it: a later
// lookup may reload the document and free it.
const rapidjson::Value* uiLayoutEntry(const char* elementName)
{
    if (!elementName || !*elementName)
        return nullptr;
    const rapidjson::Value* elements = json::findObject(uiLayoutDocument(), "elements");
    return elements != nullptr ? json::findObject(*elements, elementName) : nullptr;
}

const rapidjson::Value* uiLayoutEntry(const std::string& elementName) { return uiLayoutEntry(elementName.c_str()); }

void applyUiLayoutOverride(cocos2d::Node* node, const char* elementName)
{
    if (!node)
        return;
    const rapidjson::Value* entry = uiLayoutEntry(elementName);
    if (!entry)
        return;
    // Missing members give offset 0 and scale 1, which change nothing. An offsetX of 250 is cut to
    // 200, so a node at x 100 moves to 300.
    const float dx = clamped(*entry, "offsetX", 0.f, -kUiLayoutMaxOffset, kUiLayoutMaxOffset);
    const float dy = clamped(*entry, "offsetY", 0.f, -kUiLayoutMaxOffset, kUiLayoutMaxOffset);
    const float s = clamped(*entry, "scale", 1.f, kUiLayoutMinScale, kUiLayoutMaxScale);
    node->setPosition(node->getPosition() + cocos2d::Vec2(dx, dy));
    node->setScale(node->getScaleX() * s);
}

void applyUiLayoutOverride(cocos2d::Node* node, const std::string& elementName)
{
    applyUiLayoutOverride(node, elementName.c_str());
}

void setUiLayoutAssets(UiLayoutAssets source)
{
    LayoutCache& state = cache();
    state.source = std::move(source);
    // Forces a load on the next lookup even if the new source reports the same sequence as the old
    // one.
    state.loaded = false;
    makeEmpty(state.layout);
}

bool isAcceptableUiAssetPathShape(const std::string& path)
{
    // The minimum of 12 is the 8-byte prefix plus the 4-byte suffix. It has to be checked first,
    // because size() - 4 would wrap on a shorter path and compare would throw.
    if (path.size() < 12 || path.size() > 128)
        return false;
    if (path.compare(0, 8, "/assets/") != 0 || path.compare(path.size() - 4, 4, ".bin") != 0)
        return false;
    // A dot is an allowed byte, so parent steps need a check of their own.
    if (path.find("..") != std::string::npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](char c) { return isPathByte(static_cast<unsigned char>(c)); });
}

std::string resolveUiAssetPath(const char* elementName, const char* fallbackPath)
{
    const std::string fallback = fallbackPath ? fallbackPath : "";
    const rapidjson::Value* entry = uiLayoutEntry(elementName);
    if (!entry)
        return fallback;
    const rapidjson::Value* member = json::findString(*entry, "assetPath");
    if (member == nullptr)
        return fallback;
    const std::string path = json::textOf(*member);
    if (!isAcceptableUiAssetPathShape(path))
        return fallback;
    // The shape is checked before the manifest is asked. An unlisted path has an empty type and
    // takes the fallback as well.
    if (assetType(path) != "image")
        return fallback;
    return path;
}

std::string resolveUiAssetPath(const std::string& elementName, const std::string& fallbackPath)
{
    return resolveUiAssetPath(elementName.c_str(), fallbackPath.c_str());
}

} // namespace qarn::ui
