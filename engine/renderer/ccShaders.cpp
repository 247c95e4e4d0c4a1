#include "renderer/ccShaders.h"

namespace cocos2d {

const char* ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_PMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* ccPositionTextureColor_frag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
#ifdef CC_ALPHA_TEST
    if (texColor.a <= CC_alpha_value) discard;
#endif
    gl_FragColor = v_fragmentColor * texColor;
}
)";

// The programs above drop fragments at or below CC_alpha_value only in their alpha-tested
// variant (CC_ALPHA_TEST defined), which draws while a clipping node's stencil has a threshold;
// a discard in every fragment would cost every frame. This program always tests.
const char* ccPositionTextureColorAlphaTest_frag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 CC_PMatrix;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* ccPositionColor_frag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
uniform float CC_alpha_value;
void main()
{
#ifdef CC_ALPHA_TEST
    if (v_fragmentColor.a <= CC_alpha_value) discard;
#endif
    gl_FragColor = v_fragmentColor;
}
)";

// Glyph atlases are luminance-alpha: L is the fill, A the fill with its outline.
// The vertex colour arrives premultiplied.
const char* ccLabelNormal_frag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main()
{
    float a = texture2D(CC_Texture0, v_texCoord).a;
#ifdef CC_ALPHA_TEST
    if (a <= CC_alpha_value) discard;
#endif
    gl_FragColor = v_fragmentColor * a;
}
)";

const char* ccLabelOutline_frag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_effectColor;
uniform float CC_alpha_value;
void main()
{
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float fill = t.r;
    float ring = max(t.a - fill, 0.0);
#ifdef CC_ALPHA_TEST
    if (t.a <= CC_alpha_value) discard;
#endif
    gl_FragColor = v_fragmentColor * fill + u_effectColor * ring;
}
)";

} // namespace cocos2d
