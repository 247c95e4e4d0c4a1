/*
 * Parses a rig document in XML into armature, animation and texture records and hands them to the
 * shared ArmatureDataManager. readDocument builds into a private RigDocument and replaces the
 * caller's one after the whole text has passed, so a refused document registers nothing. Armatures
 * and textures are read before animations, because movements are checked against bones, displays
 * and textures; an armature or texture the document lacks is looked up in the manager. The file
 * path is the key both for the list of files already read and for the records in the manager.
 */
#include "cocostudio/CCDataReaderHelper.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "base/CCAutoreleasePool.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/CCTransformHelp.h"
#include "platform/CCFileUtils.h"

using tinyxml2::XMLElement;

namespace cocostudio {
namespace {

// Created by the first getInstance call. purge releases it and nulls the pointer, so a later
// getInstance builds a new helper.
DataReaderHelper* s_helper = nullptr;
// Multiplies frame x and y while they are parsed, so a change affects documents read afterwards
// and not records already built. Texture sizes, pivots and contour vertices are not scaled by it.
float s_positionReadScale = 1.0f;

float radians(float degrees) { return degrees * cocos2d::detail::kDegreesToRadians; }

// Reads one document; every check failure stops with a message naming where it was.
class RigXmlReader {
public:
    RigXmlReader(RigDocument& out, std::string& error)
        : _doc(out)
        , _error(error)
    {
    }

    bool read(const std::string& xml);

private:
    // Returns false so that a check can report and leave in one statement. Callers pass the false
    // straight up, so the first failure ends the read and its message is the one that survives.
    bool fail(const std::string& message)
    {
        _error = message;
        return false;
    }

    // Optional attributes: absent leaves the default, present must parse.
    bool readFloat(const XMLElement* e, const char* name, float& value);
    bool readInt(const XMLElement* e, const char* name, int& value);
    bool readBool(const XMLElement* e, const char* name, bool& value);
    // For version 2.0 documents the cocos2d_* spelling wins, the plain one is the fallback.
    bool readVersioned(const XMLElement* e, const char* modern, const char* legacy, float& value);
    std::string where(const XMLElement* e) const;

    bool readArmature(const XMLElement* armatureXml);
    bool readTextureAtlas(const XMLElement* atlasXml);
    bool readAnimation(const XMLElement* animationXml);
    bool readMovement(const XMLElement* movementXml, const ArmatureData* armature, AnimationData* animation);
    bool readMovementBone(const XMLElement* boneXml, const XMLElement* parentXml, const BoneData* boneData,
                          const std::string& movementName, MovementBoneData* out);
    // The frame transform as written (armature space, y up, radians).
    bool readFrameTransform(const XMLElement* frameXml, BaseData& out);
    bool readFrame(const XMLElement* frameXml, FrameData* out);
    bool checkDisplays(const BoneData* boneData, const std::string& movementName, const FrameData* frame);
    const TextureData* findTexture(const std::string& name) const;

    // Both references must outlive the reader. A failed read leaves this document partly filled,
    // which is why readDocument passes in one it can throw away.
    RigDocument& _doc;
    std::string& _error;
};

bool RigXmlReader::readFloat(const XMLElement* e, const char* name, float& value)
{
    const char* text = e->Attribute(name);
    if (!text)
        return true;
    float parsed = 0.0f;
    // A float parse can accept text such as "inf" or "nan", which would then spread through every
    // pose computed from it, so the value must also be finite. The output is written after both
    // checks, so a refused attribute leaves the default in place.
    if (e->QueryFloatAttribute(name, &parsed) != tinyxml2::XML_SUCCESS || !std::isfinite(parsed))
        return fail(where(e) + ": attribute " + name + " is not a number: \"" + text + "\"");
    value = parsed;
    return true;
}

bool RigXmlReader::readInt(const XMLElement* e, const char* name, int& value)
{
    const char* text = e->Attribute(name);
    if (!text)
        return true;
    int parsed = 0;
    if (e->QueryIntAttribute(name, &parsed) != tinyxml2::XML_SUCCESS)
        return fail(where(e) + ": attribute " + name + " is not an integer: \"" + text + "\"");
    value = parsed;
    return true;
}

bool RigXmlReader::readBool(const XMLElement* e, const char* name, bool& value)
{
    const char* text = e->Attribute(name);
    if (!text)
        return true;
    bool parsed = false;
    if (e->QueryBoolAttribute(name, &parsed) != tinyxml2::XML_SUCCESS)
        return fail(where(e) + ": attribute " + name + " is not a flag: \"" + text + "\"");
    value = parsed;
    return true;
}

bool RigXmlReader::readVersioned(const XMLElement* e, const char* modern, const char* legacy, float& value)
{
    // Below version 2.0 the modern spelling is ignored even when it is present. From 2.0 on, an
    // element that lacks it still falls back to the plain one.
    if (_doc.version >= VERSION_2_0 && e->Attribute(modern))
        return readFloat(e, modern, value);
    return readFloat(e, legacy, value);
}

std::string RigXmlReader::where(const XMLElement* e) const
{
    std::string text = "<" + std::string(e->Name());
    if (const char* name = e->Attribute("name"))
        text += " name=\"" + std::string(name) + "\"";
    text += "> at line " + std::to_string(e->GetLineNum());
    return text;
}

bool RigXmlReader::read(const std::string& xml)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        const char* reason = document.ErrorStr();
        return fail(std::string("malformed XML: ") + (reason ? reason : "unknown error"));
    }
    const XMLElement* root = document.RootElement();
    if (!root || std::string(root->Name()) != "skeleton")
        return fail("the root element is not <skeleton>");
    // Must come before the sections: readVersioned chooses attribute names by this version, and
    // each armature stores it as its dataVersion.
    if (!readFloat(root, "version", _doc.version))
        return false;

    // Finding the three sections up front makes their order in the file irrelevant; the reading
    // order is fixed by the loops below. Each section may also be repeated, and the loops walk all
    // siblings of the same name.
    const XMLElement* armatures = root->FirstChildElement("armatures");
    const XMLElement* animations = root->FirstChildElement("animations");
    const XMLElement* atlas = root->FirstChildElement("TextureAtlas");
    if (!armatures)
        return fail("the document has no <armatures> section");
    if (!animations)
        return fail("the document has no <animations> section");
    if (!atlas)
        return fail("the document has no <TextureAtlas> section");

    for (const XMLElement* section = armatures; section; section = section->NextSiblingElement("armatures"))
        for (const XMLElement* e = section->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature"))
            if (!readArmature(e))
                return false;
    // Armatures are the one kind that must not be empty. The atlas and animations sections have to
    // exist but may hold nothing.
    if (_doc.armatures.empty())
        return fail("the document has no armature");

    for (const XMLElement* section = atlas; section; section = section->NextSiblingElement("TextureAtlas"))
        if (!readTextureAtlas(section))
            return false;

    // Animations come last because readMovement looks up bones in the armatures and checkDisplays
    // looks up sprites in the textures read above.
    for (const XMLElement* section = animations; section; section = section->NextSiblingElement("animations"))
        for (const XMLElement* e = section->FirstChildElement("animation"); e; e = e->NextSiblingElement("animation"))
            if (!readAnimation(e))
                return false;
    return true;
}

bool RigXmlReader::readArmature(const XMLElement* armatureXml)
{
    const char* name = armatureXml->Attribute("name");
    if (!name || !*name)
        return fail(where(armatureXml) + ": armature without a name");
    if (_doc.armatures.at(name))
        return fail(where(armatureXml) + ": armature \"" + name + "\" appears twice");

    ArmatureData* armature = ArmatureData::create();
    armature->name = name;
    armature->dataVersion = _doc.version;
    for (const XMLElement* boneXml = armatureXml->FirstChildElement("b"); boneXml;
         boneXml = boneXml->NextSiblingElement("b")) {
        const char* boneName = boneXml->Attribute("name");
        if (!boneName || !*boneName)
            return fail(where(boneXml) + ": bone without a name");
        if (armature->getBoneData(boneName))
            return fail(where(boneXml) + ": bone \"" + boneName + "\" appears twice in armature \"" + name + "\"");
        BoneData* bone = BoneData::create();
        bone->name = boneName;
        if (const char* parent = boneXml->Attribute("parent"))
            bone->parentName = parent;
        if (!readInt(boneXml, "z", bone->zOrder))
            return false;
        for (const XMLElement* displayXml = boneXml->FirstChildElement("d"); displayXml;
             displayXml = displayXml->NextSiblingElement("d")) {
            const char* displayName = displayXml->Attribute("name");
            if (!displayName || !*displayName)
                return fail(where(displayXml) + ": display of bone \"" + std::string(boneName) + "\" without a name");
            // An absent attribute leaves 0 and gives a sprite display; any other number than 0
            // gives a nested armature.
            int isArmature = 0;
            if (!readInt(displayXml, "isArmature", isArmature))
                return false;
            DisplayData* display = nullptr;
            if (isArmature != 0)
                display = ArmatureDisplayData::create();
            else
                display = SpriteDisplayData::create();
            display->displayName = displayName;
            bone->addDisplayData(display);
        }
        armature->addBoneData(bone);
    }

    // Every parent must exist, and following parents must end at a root.
    for (const auto& boneName : armature->boneDataDic.keys()) {
        const BoneData* bone = armature->getBoneData(boneName);
        // Runs once all bones are read, so a child may be listed before its parent. In an armature
        // of n bones a chain without a loop takes at most n - 1 steps, so more than n proves a
        // loop. If a and b name each other, the third step exceeds 2 and the document is refused;
        // without this limit the walk would never end.
        size_t steps = 0;
        while (!bone->parentName.empty()) {
            const BoneData* parent = armature->getBoneData(bone->parentName);
            if (!parent)
                return fail("armature \"" + std::string(name) + "\": bone \"" + bone->name +
                            "\" names a missing parent \"" + bone->parentName + "\"");
            if (++steps > armature->boneDataDic.size())
                return fail("armature \"" + std::string(name) + "\": bone \"" + boneName + "\" is its own ancestor");
            bone = parent;
        }
    }
    // Inserted after the parent checks, so readAnimation can rely on every parent chain of this
    // armature ending at a root.
    _doc.armatures.insert(name, armature);
    return true;
}

bool RigXmlReader::readTextureAtlas(const XMLElement* atlasXml)
{
    for (const XMLElement* e = atlasXml->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
        const char* name = e->Attribute("name");
        if (!name || !*name)
            return fail(where(e) + ": texture without a name");
        TextureData* texture = TextureData::create();
        texture->name = name;
        float px = 0.0f;
        float py = 0.0f;
        if (!readFloat(e, "width", texture->width) || !readFloat(e, "height", texture->height) ||
            !readVersioned(e, "cocos2d_pX", "pX", px) || !readVersioned(e, "cocos2d_pY", "pY", py))
            return false;
        // The size divides the pivots below, so zero must be refused here. A texture that omits
        // width or height is judged by the defaults of TextureData.
        if (texture->width <= 0.0f || texture->height <= 0.0f)
            return fail(where(e) + ": texture \"" + std::string(name) + "\" has no size");
        // Pivots are stored as fractions of the size, and the y pivot is turned from measured from
        // the top to measured from the bottom. For a 40 by 100 texture with a pivot of 10, 25 this
        // gives 0.25 and 0.75.
        texture->pivotX = px / texture->width;
        texture->pivotY = (texture->height - py) / texture->height;
        for (const XMLElement* contourXml = e->FirstChildElement("con"); contourXml;
             contourXml = contourXml->NextSiblingElement("con")) {
            ContourData* contour = ContourData::create();
            for (const XMLElement* v = contourXml->FirstChildElement("con_vt"); v;
                 v = v->NextSiblingElement("con_vt")) {
                float x = 0.0f;
                float y = 0.0f;
                if (!readFloat(v, "x", x) || !readFloat(v, "y", y))
                    return false;
                // Contour points are offsets in document units, so turning the y axis is a plain
                // sign change: 3, 8 is stored as 3, -8.
                contour->addVertex(x, -y);
            }
            texture->addContourData(contour);
        }
        _doc.textures.insert(name, texture);
    }
    return true;
}

bool RigXmlReader::readAnimation(const XMLElement* animationXml)
{
    const char* name = animationXml->Attribute("name");
    if (!name || !*name)
        return fail(where(animationXml) + ": animation without a name");
    if (_doc.animations.at(name))
        return fail(where(animationXml) + ": animation \"" + name + "\" appears twice");
    // An animation is tied to its armature by sharing its name. When this document does not define
    // that armature, one registered earlier is used, so animations can be split from their
    // armature across files. The movements' bones are checked against whichever was found.
    const ArmatureData* armature = _doc.armatures.at(name);
    if (!armature)
        armature = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!armature)
        return fail(where(animationXml) + ": animation \"" + name + "\" has no armature of that name");

    AnimationData* animation = AnimationData::create();
    animation->name = name;
    for (const XMLElement* e = animationXml->FirstChildElement("mov"); e; e = e->NextSiblingElement("mov"))
        if (!readMovement(e, armature, animation))
            return false;
    _doc.animations.insert(name, animation);
    return true;
}

// Movement and frame easing: "NaN" is linear, 2 means sine in-out, other numbers name the curve; a
// number that names none eases linearly (a TweenType outside its values is not one).
bool readEasing(const XMLElement* e, TweenType& easing)
{
    // Every path returns true, which is why the callers ignore the result: an odd easing never
    // refuses a document. A missing attribute or text that does not parse leaves the easing as the
    // record had it.
    const char* text = e->Attribute("twE");
    if (!text)
        return true;
    if (std::string(text) == "NaN") {
        easing = Linear;
        return true;
    }
    int value = 0;
    if (e->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS) {
        // The range test comes before the cast so that no value outside the enum is stored. The
        // special case for 2 is tested first and therefore wins over the curve that number might
        // name.
        const bool named = (value >= CUSTOM_EASING && value <= Bounce_EaseInOut) || value == TWEEN_EASING_MAX;
        easing = value == 2 ? Sine_EaseInOut : named ? static_cast<TweenType>(value) : Linear;
    }
    // Fractional Flash ease amounts have no curve of their own here: keep linear.
    return true;
}

bool RigXmlReader::readMovement(const XMLElement* movementXml, const ArmatureData* armature, AnimationData* animation)
{
    const char* name = movementXml->Attribute("name");
    if (!name || !*name)
        return fail(where(movementXml) + ": movement of animation \"" + animation->name + "\" without a name");
    if (animation->getMovement(name))
        return fail(where(movementXml) + ": movement \"" + name + "\" appears twice in animation \"" + animation->name +
                    "\"");

    MovementData* movement = MovementData::create();
    movement->name = name;
    if (!readInt(movementXml, "dr", movement->duration) || !readInt(movementXml, "to", movement->durationTo) ||
        !readInt(movementXml, "drTW", movement->durationTween) || !readBool(movementXml, "lp", movement->loop) ||
        !readFloat(movementXml, "sc", movement->scale))
        return false;
    readEasing(movementXml, movement->tweenEasing);
    if (movement->duration < 0 || movement->durationTo < 0 || movement->durationTween < 0)
        return fail(where(movementXml) + ": negative duration");
    if (movement->scale <= 0.0f)
        return fail(where(movementXml) + ": speed scale must be above 0");

    // A first pass indexes the bone elements by name, because a child may be listed before its
    // parent and needs the parent's frames in the second pass. It also refuses duplicate bones
    // before any frame is read.
    std::unordered_map<std::string, const XMLElement*> boneXmls;
    for (const XMLElement* e = movementXml->FirstChildElement("b"); e; e = e->NextSiblingElement("b")) {
        const char* boneName = e->Attribute("name");
        if (!boneName || !*boneName)
            return fail(where(e) + ": movement bone without a name");
        if (!boneXmls.emplace(boneName, e).second)
            return fail(where(e) + ": bone \"" + std::string(boneName) + "\" appears twice in movement \"" + name +
                        "\"");
    }
    for (const XMLElement* e = movementXml->FirstChildElement("b"); e; e = e->NextSiblingElement("b")) {
        // The first pass has already refused a missing name, so the attribute cannot be null when
        // the string is built from it.
        const std::string boneName = e->Attribute("name");
        const BoneData* boneData = armature->getBoneData(boneName);
        if (!boneData)
            return fail("movement \"" + std::string(name) + "\" of animation \"" + animation->name +
                        "\" names bone \"" + boneName + "\" that the armature lacks");
        // Stays null for a root bone and for a bone whose parent has no element in this movement.
        // The frames are then kept as written instead of being made relative to a parent.
        const XMLElement* parentXml = nullptr;
        if (!boneData->parentName.empty()) {
            auto parent = boneXmls.find(boneData->parentName);
            if (parent != boneXmls.end())
                parentXml = parent->second;
        }
        MovementBoneData* movementBone = MovementBoneData::create();
        movementBone->name = boneName;
        if (!readMovementBone(e, parentXml, boneData, name, movementBone))
            return false;
        movement->addMovementBoneData(movementBone);
    }
    animation->addMovement(movement);
    return true;
}

// Used for a bone's own frames and for its parent's keys alike, so both are in the same axes and
// units when one is expressed relative to the other. Absent scale attributes keep the defaults of
// the record passed in.
bool RigXmlReader::readFrameTransform(const XMLElement* frameXml, BaseData& out)
{
    float x = 0.0f;
    float y = 0.0f;
    float kX = 0.0f;
    float kY = 0.0f;
    if (!readVersioned(frameXml, "cocos2d_x", "x", x) || !readVersioned(frameXml, "cocos2d_y", "y", y) ||
        !readFloat(frameXml, "kX", kX) || !readFloat(frameXml, "kY", kY) || !readFloat(frameXml, "cX", out.scaleX) ||
        !readFloat(frameXml, "cY", out.scaleY))
        return false;
    // Documents are authored y-down; the engine is y-up.
    out.x = x * s_positionReadScale;
    // Turning the y axis also reverses skewY, while skewX keeps its sign. With a read scale of
    // 0.5, a y of 40 becomes -20, and a kY of 90 becomes about -1.57 radians.
    out.y = -y * s_positionReadScale;
    out.skewX = radians(kX);
    out.skewY = radians(-kY);
    return true;
}

bool RigXmlReader::readFrame(const XMLElement* frameXml, FrameData* out)
{
    if (!readFrameTransform(frameXml, *out))
        return false;
    int blend = BLEND_NORMAL;
    if (!readInt(frameXml, "dr", out->duration) || !readInt(frameXml, "dI", out->displayIndex) ||
        !readInt(frameXml, "z", out->zOrder) || !readFloat(frameXml, "twR", out->tweenRotate) ||
        !readInt(frameXml, "bd", blend) || !readBool(frameXml, "tweenFrame", out->isTween))
        return false;
    if (out->duration < 0)
        return fail(where(frameXml) + ": negative frame duration");
    // The blend is read as an int and cast only when it lies inside the enum. An unknown number
    // falls back to normal blending, whereas text that is not an integer has already refused the
    // document.
    out->blendType = blend >= BLEND_NORMAL && blend <= BLEND_ERASE ? static_cast<BlendType>(blend) : BLEND_NORMAL;
    readEasing(frameXml, out->tweenEasing);
    if (const char* text = frameXml->Attribute("evt"))
        out->strEvent = text;
    if (const char* text = frameXml->Attribute("mov"))
        out->strMovement = text;
    if (const char* text = frameXml->Attribute("sd"))
        out->strSound = text;
    if (const char* text = frameXml->Attribute("sdE"))
        out->strSoundEffect = text;

    if (const XMLElement* color = frameXml->FirstChildElement("colorTransform")) {
        // The three arrays share the order alpha, red, green, blue, so one index reaches the
        // offset, percentage and target of a channel. Missing attributes mean 100 percent and no
        // offset, which yields 255.
        int offsets[4] = {0, 0, 0, 0};
        int percents[4] = {100, 100, 100, 100};
        if (!readInt(color, "a", offsets[0]) || !readInt(color, "r", offsets[1]) || !readInt(color, "g", offsets[2]) ||
            !readInt(color, "b", offsets[3]) || !readInt(color, "aM", percents[0]) ||
            !readInt(color, "rM", percents[1]) || !readInt(color, "gM", percents[2]) ||
            !readInt(color, "bM", percents[3]))
            return false;
        int* channels[4] = {&out->a, &out->r, &out->g, &out->b};
        for (int i = 0; i < 4; ++i)
            *channels[i] = std::clamp((255 * std::clamp(percents[i], 0, 100) + 50) / 100 + offsets[i], 0, 255);
        // Set only when the element exists. Bone::applyPose shows a frame without this flag in
        // plain white at full opacity.
        out->isUseColorInfo = true;
    }
    return true;
}

const TextureData* RigXmlReader::findTexture(const std::string& name) const
{
    // The document's own texture wins over one of the same name in the manager, so a rig may also
    // show textures that an earlier file registered.
    if (const TextureData* texture = _doc.textures.at(name))
        return texture;
    return ArmatureDataManager::getInstance()->getTextureData(name);
}

bool RigXmlReader::checkDisplays(const BoneData* boneData, const std::string& movementName, const FrameData* frame)
{
    // A negative index means the bone is hidden in this frame, so there is no display to check.
    if (frame->displayIndex < 0)
        return true;
    const DisplayData* display = boneData->getDisplayData(frame->displayIndex);
    if (!display)
        return fail("movement \"" + movementName + "\": bone \"" + boneData->name + "\" shows display " +
                    std::to_string(frame->displayIndex) + " at frame " + std::to_string(frame->frameID) + " but has " +
                    std::to_string(boneData->displayDataList.size()) + " displays");
    // Only sprites need a texture. A nested armature is not looked up here, so the document is
    // accepted even if that armature is not registered yet.
    if (display->displayType == CS_DISPLAY_SPRITE &&
        !findTexture(DisplayData::changeDisplayToTexture(display->displayName)))
        return fail("movement \"" + movementName + "\": bone \"" + boneData->name + "\" shows display \"" +
                    display->displayName + "\" that the texture atlas lacks");
    return true;
}

bool RigXmlReader::readMovementBone(const XMLElement* boneXml, const XMLElement* parentXml, const BoneData* boneData,
                                    const std::string& movementName, MovementBoneData* out)
{
    if (!readFloat(boneXml, "sc", out->scale) || !readFloat(boneXml, "dl", out->delay))
        return false;
    if (out->scale <= 0.0f)
        return fail(where(boneXml) + ": time scale must be above 0");
    // Keeps only the fractional part of the delay: 1.25 becomes 0.25 and -0.25 becomes 0.75, since
    // floor rounds towards minus infinity.
    out->delay -= std::floor(out->delay);

    // The parent's key frames as written, with their start times, for re-expressing this
    // bone's frames relative to the parent frame active at the same time.
    struct ParentKey {
        int start;
        int duration;
        BaseData transform;
    };
    // Read again from the XML instead of taken from the parent's finished frames, because those
    // may already have been made relative to the grandparent. Stays empty without a parent
    // element, which switches the conversion below off.
    std::vector<ParentKey> parentKeys;
    if (parentXml) {
        int start = 0;
        for (const XMLElement* f = parentXml->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
            // The duration of 1 applies when the parent frame has no dr attribute.
            ParentKey key{start, 1, BaseData()};
            if (!readInt(f, "dr", key.duration) || !readFrameTransform(f, key.transform))
                return false;
            // A negative duration must not move later starts backwards in this lookup. The
            // document is refused for it anyway when the parent's own frames pass through
            // readFrame.
            start += std::max(0, key.duration);
            parentKeys.push_back(key);
        }
    }

    int total = 0;
    for (const XMLElement* frameXml = boneXml->FirstChildElement("f"); frameXml;
         frameXml = frameXml->NextSiblingElement("f")) {
        FrameData* frame = FrameData::create();
        if (!readFrame(frameXml, frame))
            return false;
        // The start time is the sum of the durations before this frame. It must be set before
        // checkDisplays, which names it in its message, and before the search for the active
        // parent key.
        frame->frameID = total;
        total += frame->duration;
        if (!checkDisplays(boneData, movementName, frame))
            return false;
        if (!parentKeys.empty()) {
            // Starts from the last key for frames beyond the parent's end. Parent keys of 5 and 10
            // frames cover 0 to 4 and 5 to 14: a child frame at 7 takes the second, and one at 20
            // takes it too, as the fallback. A key of duration 0 covers no time and can only be
            // chosen as that fallback.
            const ParentKey* active = &parentKeys.back();
            for (const auto& key : parentKeys) {
                if (frame->frameID >= key.start && frame->frameID < key.start + key.duration) {
                    active = &key;
                    break;
                }
            }
            // Rewrites the frame in place against the parent key's written pose; no pose is
            // interpolated between two parent keys.
            TransformHelp::transformFromParent(*frame, active->transform);
        }
        out->addFrameData(frame);
    }
    // Must precede the closing frame, which copies the last element of this list.
    if (out->frameList.empty())
        return fail("movement \"" + movementName + "\": bone \"" + boneData->name + "\" has no frames");
    out->duration = static_cast<float>(total);

    // Repeat the last key frame at the end so every key frame has one to tween to.
    FrameData* closing = FrameData::create();
    // The start and duration are set after the copy so that they replace the copied ones. Frames
    // of 5, 10 and 1 start at 0, 5 and 15; the closing one sits at 16 with duration 0 and does not
    // lengthen the movement.
    closing->copy(out->frameList.back());
    closing->frameID = total;
    closing->duration = 0;
    out->addFrameData(closing);
    return true;
}

} // namespace

DataReaderHelper* DataReaderHelper::getInstance()
{
    if (!s_helper)
        s_helper = new (std::nothrow) DataReaderHelper();
    return s_helper;
}

void DataReaderHelper::purge() { CC_SAFE_RELEASE_NULL(s_helper); }

void DataReaderHelper::setPositionReadScale(float scale) { s_positionReadScale = scale; }
float DataReaderHelper::getPositionReadScale() { return s_positionReadScale; }

bool DataReaderHelper::readDocument(const std::string& xml, RigDocument& out, std::string* error)
{
    // The records are autoreleased while being built; a local pool drops those references
    // here so the document (and later the data manager) holds the only ones.
    cocos2d::AutoreleasePool pool;
    // Filled in place of the caller's document, so a failed read leaves out untouched. The error
    // pointer is optional.
    RigDocument fresh;
    std::string reason;
    RigXmlReader reader(fresh, reason);
    if (!reader.read(xml)) {
        if (error)
            *error = reason;
        return false;
    }
    out.version = fresh.version;
    // The caller's earlier content is replaced, not merged. The inserts must happen before this
    // function returns, because fresh and the pool then let go of their references to the records.
    out.armatures.clear();
    out.animations.clear();
    out.textures.clear();
    for (const auto& name : fresh.armatures.keys())
        out.armatures.insert(name, fresh.armatures.at(name));
    for (const auto& name : fresh.animations.keys())
        out.animations.insert(name, fresh.animations.at(name));
    for (const auto& name : fresh.textures.keys())
        out.textures.insert(name, fresh.textures.at(name));
    return true;
}

void DataReaderHelper::addDataFromCache(const std::string& pFileContent, DataInfo* dataInfo)
{
    // Without a DataInfo the records go in under an empty file key. This path neither consults nor
    // updates the list of read files, so each call parses and registers the content again.
    const std::string fileKey = dataInfo ? dataInfo->filename : std::string();
    RigDocument document;
    std::string error;
    if (!readDocument(pFileContent, document, &error)) {
        cocos2d::log("Armature data refused (%s): %s", fileKey.c_str(), error.c_str());
        return;
    }
    if (dataInfo)
        dataInfo->flashToolVersion = document.version;
    registerDocument(document, fileKey);
}

void DataReaderHelper::registerDocument(const RigDocument& document, const std::string& fileKey)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Sets up the key's entry before any name is filed under it. Passing the same key with every
    // record is what lets removeArmatureFileInfo drop them as a group later.
    manager->addRelativeData(fileKey);
    for (const auto& name : document.armatures.keys())
        manager->addArmatureData(name, document.armatures.at(name), fileKey);
    for (const auto& name : document.animations.keys())
        manager->addAnimationData(name, document.animations.at(name), fileKey);
    for (const auto& name : document.textures.keys())
        manager->addTextureData(name, document.textures.at(name), fileKey);
}

void DataReaderHelper::addDataFromFile(const std::string& filePath)
{
    // The path is compared as the caller spelled it, not as resolved below, so two spellings of
    // one file count as two files.
    if (isConfigFileRead(filePath))
        return;
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(filePath);
    // An unresolved path yields empty content, so a missing file and an empty one end in the same
    // check.
    const std::string content = fullPath.empty() ? std::string() : files->getStringFromFile(fullPath);
    if (content.empty()) {
        cocos2d::log("Armature data refused (%s): the file is missing or empty", filePath.c_str());
        return;
    }
    RigDocument document;
    std::string error;
    if (!readDocument(content, document, &error)) {
        cocos2d::log("Armature data refused (%s): %s", filePath.c_str(), error.c_str());
        return;
    }
    // Marked only once the document has parsed, so a file that was missing or refused can be tried
    // again by a later call.
    markConfigFileRead(filePath);
    registerDocument(document, filePath);
}

void DataReaderHelper::removeConfigFile(const std::string& configFile)
{
    // Forgets the path and nothing else: records in the manager stay, and the next addDataFromFile
    // for this path reads the file again. An unknown path changes nothing.
    _configFileList.erase(std::remove(_configFileList.begin(), _configFileList.end(), configFile),
                          _configFileList.end());
}

bool DataReaderHelper::isConfigFileRead(const std::string& configFile) const
{
    return std::find(_configFileList.begin(), _configFileList.end(), configFile) != _configFileList.end();
}

void DataReaderHelper::markConfigFileRead(const std::string& configFile)
{
    // The check keeps each path in the list once, however often it is marked.
    if (!isConfigFileRead(configFile))
        _configFileList.push_back(configFile);
}

} // namespace cocostudio
