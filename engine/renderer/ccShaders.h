#pragma once
// Built-in shader sources; positions arrive already in world space, CC_PMatrix projects them.
namespace cocos2d {
extern const char* ccPositionTextureColor_vert;
extern const char* ccPositionTextureColor_frag;
extern const char* ccPositionTextureColorAlphaTest_frag;
extern const char* ccPositionColor_vert;
extern const char* ccPositionColor_frag;
extern const char* ccLabelNormal_frag;
extern const char* ccLabelOutline_frag;
} // namespace cocos2d
