/*
 * Turns a character profile, an image path or a pet id into a portrait sprite. The two public
 * `create` overloads settle the path and pass it to `createResolved`, which sends pet icon paths
 * on to `createPet`; that calls `createResolved` again for the frame and puts the pet's icon
 * behind it. Each route leaves in `_portraitRect` the part of the image that holds the portrait,
 * in unscaled units, and `fitToFrame` uses it to line the portrait up with a target.
 */
#include "ui/AvatarView.h"

#include <algorithm>

#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "records/CharacterProfile.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogTextures.h"

namespace qarn::ui {

namespace {

constexpr const char* kIconFolder = "/assets/icons/";

cocos2d::Texture2D* storeTexture(const std::string& path) { return loadDialogTexture(path, nullptr); }

// A given loader replaces the store completely: when it returns null, the store is not tried.
cocos2d::Sprite* iconSprite(const std::string& path, const AvatarView::SpriteLoader& loader)
{
    if (loader)
        return loader(path);
    cocos2d::Texture2D* texture = storeTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

} // namespace

std::string AvatarView::petIconPath(int64_t petId)
{
    return std::string(kIconFolder) + "1" + std::to_string(petId) + ".bin";
}

std::string AvatarView::defaultPath(bool female, AvatarStyle style)
{
    if (style == AvatarStyle::Hud)
        return female ? "/assets/imgs/img7834.bin" : "/assets/imgs/img7833.bin";
    return female ? "/assets/imgs/img10916.bin" : "/assets/imgs/img10915.bin";
}

// Brings the other spellings of the two default portraits, the Hud ones included, to a single path
// each; other paths pass unchanged.
std::string AvatarView::canonicalPath(const std::string& path)
{
    if (path == "/assets/icons/img7803.bin" || path == "/assets/imgs/img7833.bin")
        return "/assets/imgs/img10915.bin";
    if (path == "/assets/icons/img7827.bin" || path == "/assets/imgs/img7834.bin")
        return "/assets/imgs/img10916.bin";
    return path;
}

// `armatureId` 1 or 2 wins over the profile's own icon, and `female()` decides only when there is
// no icon. The style affects default portraits alone.
std::string AvatarView::pathFor(const network::CharacterProfile& profile, AvatarStyle style)
{
    if (profile.armatureId == 1)
        return defaultPath(false, style);
    if (profile.armatureId == 2)
        return defaultPath(true, style);
    if (profile.iconUrl.empty())
        return defaultPath(profile.female(), style);
    return canonicalPath(profile.iconUrl);
}

// Reverses `petIconPath` for five-digit ids: "/assets/icons/110023.bin" gives 10023. Zero means
// that the path is not a pet icon. The path of the pet frame must give zero here, or `createPet`
// and `createResolved` would call each other without end.
int64_t AvatarView::petFromIconPath(const std::string& path)
{
    const std::string prefix = kIconFolder;
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() != prefix.size() + 10)
        return 0;
    const std::string rest = path.substr(prefix.size());
    if (rest.compare(6, 4, ".bin") != 0 || rest[0] != '1' || rest.compare(0, 6, "111101") == 0)
        return 0;
    // With digits alone left, `stoll` below cannot throw.
    for (size_t i = 0; i < 6; ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return 0;
    return std::stoll(rest.substr(1, 5));
}

AvatarView* AvatarView::create(const std::string& path, float width, const SpriteLoader& loader)
{
    return createResolved(canonicalPath(path), width, loader);
}

AvatarView* AvatarView::create(const network::CharacterProfile& profile, AvatarStyle style, float width)
{
    const std::string path = pathFor(profile, style);
    // Goes straight to `createResolved`, because `canonicalPath` would swap a Hud default for the
    // standard image.
    AvatarView* avatar = createResolved(path, width, nullptr);
    // Only the Hud defaults get this inner rectangle; a profile's own icon keeps the whole image
    // as its portrait.
    if (avatar && style == AvatarStyle::Hud &&
        (path == defaultPath(false, AvatarStyle::Hud) || path == defaultPath(true, AvatarStyle::Hud)))
        avatar->_portraitRect = cocos2d::Rect(7, 3, 91, 90);
    return avatar;
}

AvatarView* AvatarView::createResolved(const std::string& path, float width, const SpriteLoader& loader)
{
    if (const int64_t petId = petFromIconPath(path); petId > 0)
        return createPet(petId, width, loader);
    if (path.empty())
        return nullptr;
    cocos2d::Sprite* source = nullptr;
    cocos2d::Texture2D* texture = nullptr;
    if (loader) {
        source = loader(path);
        texture = source ? source->getTexture() : nullptr;
    } else {
        texture = storeTexture(path);
    }
    if (!texture)
        return nullptr;
    auto* avatar = new (std::nothrow) AvatarView();
    // The loader's sprite serves only as a source. Taking its frame keeps a region of a shared
    // texture, where the texture alone would show all of it.
    const bool made = avatar &&
        (source && source->getSpriteFrame() ? avatar->initWithSpriteFrame(source->getSpriteFrame())
                                            : avatar->initWithTexture(texture));
    avatar = cocos2d::detail::finishCreate(avatar, made);
    if (!avatar)
        return nullptr;
    avatar->setName("character-avatar");
    avatar->setCascadeOpacityEnabled(true);
    const cocos2d::Size size = avatar->getContentSize();
    avatar->_portraitRect = cocos2d::Rect(0, 0, size.width, size.height);
    // A width of zero or less keeps the image's own size.
    if (width > 0.f && size.width > 0.f)
        avatar->setScale(width / size.width);
    return avatar;
}

AvatarView* AvatarView::createPet(int64_t petId, float width, const SpriteLoader& loader)
{
    if (petId <= 0)
        return nullptr;
    AvatarView* frame = createResolved(petFramePath(), width, loader);
    if (!frame)
        return nullptr;
    bool fallback = false;
    cocos2d::Sprite* icon = iconSprite(petIconPath(petId), loader);
    // Second try without the leading 1: for pet 10023, "110023.bin" and then "10023.bin". If both
    // fail, the frame is returned empty.
    if (!icon) {
        fallback = true;
        icon = iconSprite(std::string(kIconFolder) + std::to_string(petId) + ".bin", loader);
    }
    frame->_portraitRect = cocos2d::Rect(3, 4, 99, 99);
    if (icon) {
        const cocos2d::Size size = icon->getContentSize();
        // The shorter side becomes 90, the diameter of the round stencil, so the circle is always
        // filled. A 120 x 180 icon is scaled by 0.75 to 90 x 135 and the excess is clipped.
        const float shorter = std::min(size.width, size.height);
        if (shorter > 0.f)
            icon->setScale(90.f / shorter);
        icon->setPosition(cocos2d::Vec2::ZERO);
        icon->setName(fallback ? "pet-avatar-fallback" : "pet-avatar-icon");
        auto* stencil = cocos2d::DrawNode::create();
        stencil->drawSolidCircle(cocos2d::Vec2::ZERO, 45.f, 0.f, 64, cocos2d::Color4F::WHITE);
        auto* clip = cocos2d::ClippingNode::create(stencil);
        clip->setName("pet-avatar-portrait");
        clip->setCascadeOpacityEnabled(true);
        clip->addChild(icon);
        clip->setPosition(cocos2d::Vec2(frame->_portraitRect.getMidX(), frame->_portraitRect.getMidY()));
        // A negative order draws the icon before the frame's own image, which then covers its
        // edge.
        frame->addChild(clip, -1);
    }
    frame->setName("pet-avatar");
    return frame;
}

// Moves the anchor to the portrait's centre, so scaling and placing act on the portrait and not on
// the whole image. A 91 x 90 portrait in a 182 x 180 target gets a scale of 2. The two axes scale
// apart, and the scale set from `width` at creation is replaced.
void AvatarView::fitToFrame(const cocos2d::Rect& target)
{
    const cocos2d::Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || _portraitRect.size.width <= 0 || _portraitRect.size.height <= 0)
        return;
    setAnchorPoint(cocos2d::Vec2(_portraitRect.getMidX() / size.width, _portraitRect.getMidY() / size.height));
    setScaleX(target.size.width / _portraitRect.size.width);
    setScaleY(target.size.height / _portraitRect.size.height);
    setPosition(cocos2d::Vec2(target.getMidX(), target.getMidY()));
}

} // namespace qarn::ui
