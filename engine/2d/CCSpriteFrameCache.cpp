/*
 * Loads sprite sheets from property lists and keeps their frames by name for the whole program.
 * The loaders find the dictionary and texture, then pass both to addSpriteFramesWithDictionary,
 * which parses four sheet formats and stores frames through addSpriteFrame. While a sheet is read
 * from a file, _loadingFile tells addSpriteFrame which file to note the name under, so that the
 * sheet can later be removed as a whole. The cache holds one reference to each stored frame, and
 * single removals go through erase, which keeps the three maps in step.
 */
#include "2d/CCSpriteFrameCache.h"

#include <cstdio>
#include <cstdlib>

#include "2d/CCSpriteFrame.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {
// Made on the first getInstance and released by destroyInstance; a later getInstance then starts
// with an empty cache.
SpriteFrameCache* g_instance = nullptr;

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}"; false unless exactly `count` were found.
bool readNumbers(const std::string& text, float* out, int count)
{
    int found = 0;
    const char* p = text.c_str();
    // Going on while found equals count lets one surplus number be seen: "{1,2,3}" read for two
    // numbers ends with found at 3 and is refused.
    while (*p && found <= count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot starts like a number but converts to nothing; without this return
            // the loop would never advance.
            if (end == p)
                return false;
            if (found < count)
                out[found] = v;
            ++found;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

// Leaves r untouched on failure, as pairFrom does with its outputs.
bool rectFrom(const Value& v, Rect& r)
{
    float n[4];
    if (v.getType() != Value::Type::STRING || !readNumbers(v.asString(), n, 4))
        return false;
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool pairFrom(const Value& v, float& a, float& b)
{
    float n[2];
    if (v.getType() != Value::Type::STRING || !readNumbers(v.asString(), n, 2))
        return false;
    a = n[0];
    b = n[1];
    return true;
}

// A missing key yields a shared empty value, so callers test for type NONE instead of handling
// iterators. A found value is a reference into the map and lasts no longer than the map does.
const Value& field(const ValueMap& m, const char* key)
{
    static const Value none;
    auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

// Strings count by type alone; their text is not examined here.
bool isNumber(const Value& v)
{
    auto t = v.getType();
    return t == Value::Type::INTEGER || t == Value::Type::FLOAT || t == Value::Type::DOUBLE ||
        t == Value::Type::UNSIGNED || t == Value::Type::STRING;
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!g_instance)
        g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance() { CC_SAFE_RELEASE_NULL(g_instance); }

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    auto* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    ValueMap dict = fu->getValueMapFromFile(full);
    if (dict.empty()) {
        log("SpriteFrameCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    std::string textureName;
    const Value& meta = field(dict, "metadata");
    if (meta.getType() == Value::Type::MAP)
        textureName = field(meta.asValueMap(), "textureFileName").asString();
    // Without a name in the metadata the texture is looked for beside the sheet: "ui/menu.plist"
    // gives "ui/menu.png". A bare name from the metadata, such as "menu.png", gets the sheet's
    // folder in front, while one that already has a slash is used as it stands.
    if (textureName.empty()) {
        textureName = plist;
        size_t dot = textureName.rfind('.');
        if (dot != std::string::npos)
            textureName.erase(dot);
        textureName += ".png";
    } else {
        size_t slash = plist.rfind('/');
        if (slash != std::string::npos && textureName.find('/') == std::string::npos)
            textureName = plist.substr(0, slash + 1) + textureName;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureName);
    if (!texture) {
        log("SpriteFrameCache: texture \"%s\" for \"%s\" not found", textureName.c_str(), plist.c_str());
        return;
    }
    // The full path is the key, because the lookups by file resolve their argument the same way.
    // It is cleared afterwards, or frames added by hand later would be counted as part of this
    // sheet.
    _loadingFile = full;
    addSpriteFramesWithDictionary(dict, texture);
    _loadingFile.clear();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFileName);
    if (!texture) {
        log("SpriteFrameCache: texture \"%s\" not found", textureFileName.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    auto* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    ValueMap dict = fu->getValueMapFromFile(full);
    if (dict.empty()) {
        log("SpriteFrameCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    _loadingFile = full;
    addSpriteFramesWithDictionary(dict, texture);
    _loadingFile.clear();
}

// _loadingFile stays empty here, so these frames belong to no file and removeSpriteFramesFromFile
// cannot reach them.
void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture)
{
    ValueMap dict =
        FileUtils::getInstance()->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    if (dict.empty()) {
        log("SpriteFrameCache: sprite sheet text is not a property list");
        return;
    }
    addSpriteFramesWithDictionary(dict, texture);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    if (!texture)
        return;
    const Value& framesValue = field(dictionary, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: no frames dictionary");
        return;
    }
    // A sheet without a numeric format entry is read as format 0.
    int format = 0;
    const Value& meta = field(dictionary, "metadata");
    if (meta.getType() == Value::Type::MAP) {
        const Value& f = field(meta.asValueMap(), "format");
        if (isNumber(f))
            format = f.asInt();
    }
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unsupported sprite sheet format %d", format);
        return;
    }
    for (const auto& entry : framesValue.asValueMap()) {
        const std::string& name = entry.first;
        if (entry.second.getType() != Value::Type::MAP)
            continue;
        if (_frames.count(name))
            continue; // the cached frame stays
        const ValueMap& f = entry.second.asValueMap();
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        bool ok = true;
        if (format == 0) {
            const char* keys[] = {"x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"};
            float v[8] = {};
            for (int i = 0; i < 8; ++i) {
                const Value& x = field(f, keys[i]);
                if (!isNumber(x)) {
                    // The first four keys are required and end the frame when absent; the offsets
                    // and original sizes that follow fall back to 0.
                    ok = i >= 4;
                    v[i] = 0;
                    if (!ok)
                        break;
                    continue;
                }
                v[i] = x.asFloat();
            }
            rect = Rect(v[0], v[1], v[2], v[3]);
            offset = Vec2(v[4], v[5]);
            original = Size(std::abs(v[6]), std::abs(v[7]));
            // With no original size given, the frame counts as untrimmed.
            if (original.width == 0 && original.height == 0)
                original = rect.size;
        } else if (format == 1 || format == 2) {
            ok = rectFrom(field(f, "frame"), rect);
            if (format == 2)
                rotated = field(f, "rotated").getType() != Value::Type::NONE && field(f, "rotated").asBool();
            // These defaults hold when the keys are absent. A key that is present but does not
            // parse rejects the frame.
            float ox = 0, oy = 0, sw = rect.size.width, sh = rect.size.height;
            if (field(f, "offset").getType() != Value::Type::NONE)
                ok = ok && pairFrom(field(f, "offset"), ox, oy);
            if (field(f, "sourceSize").getType() != Value::Type::NONE)
                ok = ok && pairFrom(field(f, "sourceSize"), sw, sh);
            offset = Vec2(ox, oy);
            original = Size(sw, sh);
        } else {
            Rect textureRect;
            float w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
            ok = rectFrom(field(f, "textureRect"), textureRect) && pairFrom(field(f, "spriteSize"), w, h) &&
                pairFrom(field(f, "spriteSourceSize"), sw, sh);
            if (field(f, "spriteOffset").getType() != Value::Type::NONE)
                ok = ok && pairFrom(field(f, "spriteOffset"), ox, oy);
            rotated = field(f, "textureRotated").getType() != Value::Type::NONE && field(f, "textureRotated").asBool();
            // The position comes from textureRect but the size from spriteSize, which is in
            // display orientation: textureRect {{10,20},{40,60}} with spriteSize {60,40} gives the
            // rect (10, 20, 60, 40).
            rect = Rect(textureRect.origin.x, textureRect.origin.y, w, h);
            offset = Vec2(ox, oy);
            original = Size(sw, sh);
            const Value& aliases = field(f, "aliases");
            if (ok && aliases.getType() == Value::Type::VECTOR) {
                for (const auto& a : aliases.asValueVector()) {
                    std::string alias = a.asString();
                    // The first frame to claim an alias keeps it.
                    if (!alias.empty() && !_aliases.count(alias))
                        _aliases[alias] = name;
                }
            }
        }
        if (!ok || rect.size.width < 0 || rect.size.height < 0) {
            log("SpriteFrameCache: frame \"%s\" is malformed, skipped", name.c_str());
            continue;
        }
        // Not autoreleased: from here on the cache's is the only reference.
        auto* frame = new (std::nothrow) SpriteFrame();
        if (!frame)
            continue;
        frame->initWithTexture(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        frame->release();
    }
}

// Stores the frame with a reference of its own, releasing a different frame held under that name.
// Adding the same frame again returns early, so it is not retained twice.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    if (!frame)
        return;
    auto it = _frames.find(frameName);
    if (it != _frames.end()) {
        if (it->second == frame)
            return;
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(frameName, frame);
    }
    frame->retain();
    if (!_loadingFile.empty())
        _framesByFile[_loadingFile].insert(frameName);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return _framesByFile.count(full) != 0;
}

// A real frame name wins over an alias, and an alias is followed one step only. The pointer comes
// back without an extra reference, so a caller that keeps it must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        auto alias = _aliases.find(name);
        if (alias != _aliases.end())
            it = _frames.find(alias->second);
    }
    return it == _frames.end() ? nullptr : it->second;
}

// Removes the frame with every alias and file entry that names it, and releases it last. As name
// is read until the file sets are done, it must not refer into the maps changed here; the callers
// that take names from those maps pass copies.
void SpriteFrameCache::erase(const std::string& name)
{
    auto it = _frames.find(name);
    if (it == _frames.end())
        return;
    SpriteFrame* frame = it->second;
    _frames.erase(it);
    for (auto a = _aliases.begin(); a != _aliases.end();) {
        a = a->second == name ? _aliases.erase(a) : std::next(a);
    }
    for (auto& file : _framesByFile)
        file.second.erase(name);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrames()
{
    // The maps are emptied before the first release, so a frame being destroyed finds the cache
    // already cleared.
    auto frames = std::move(_frames);
    _frames.clear();
    _aliases.clear();
    _framesByFile.clear();
    for (auto& entry : frames)
        entry.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    std::vector<std::string> unused;
    for (const auto& entry : _frames) {
        // A count of 1 means that the cache's own reference is the last. Names are collected first
        // because erase changes the map being walked.
        if (entry.second->getReferenceCount() == 1)
            unused.push_back(entry.first);
    }
    for (const auto& name : unused)
        erase(name);
    // Drops files with no frames left, so isSpriteFramesWithFileLoaded stops reporting them.
    for (auto it = _framesByFile.begin(); it != _framesByFile.end();) {
        it = it->second.empty() ? _framesByFile.erase(it) : std::next(it);
    }
}

// Given an alias, this removes the frame behind it, and so its other aliases too. The target is
// copied because erasing the alias destroys the string it came from.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto alias = _aliases.find(name);
    if (alias != _aliases.end() && !_frames.count(name)) {
        std::string target = alias->second;
        _aliases.erase(alias);
        erase(target);
        return;
    }
    erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    auto it = _framesByFile.find(full);
    if (it == _framesByFile.end())
        return;
    // Copied, since the set goes away with its entry on the next line.
    auto names = it->second;
    _framesByFile.erase(it);
    for (const auto& name : names)
        erase(name);
}

// Matches by texture pointer, whichever file or call the frames came from.
void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    std::vector<std::string> names;
    for (const auto& entry : _frames) {
        if (entry.second->getTexture() == texture)
            names.push_back(entry.first);
    }
    for (const auto& name : names)
        erase(name);
}

} // namespace cocos2d
