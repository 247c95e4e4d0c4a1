/*
 * Defines the plain data types that rendering code passes around: colours in bytes and in floats,
 * vertices with their combined layouts, blend factors and text alignment. The colour types convert
 * into one another only explicitly, bytes running from 0 to 255 and floats from 0 to 1. The vertex
 * structs are simple aggregates of these types, so their member order is also their memory order.
 */
#pragma once
#include <cstdint>
#include <string>

#include "math/CCGeometry.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

// The GL scalar names that engine signatures use; identical to the Khronos typedefs, so the GL
// headers may be included before or after this one.
typedef unsigned char GLubyte;
typedef unsigned char GLboolean;
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef float GLfloat;
typedef short GLshort;
typedef unsigned short GLushort;

namespace cocos2d {

// Color3B refers to both types before they are defined; references need no more than these
// declarations.
struct Color4B;
struct Color4F;

// Colour without alpha. When compared with the four-component types it counts as fully opaque.
struct Color3B {
    Color3B() = default;
    Color3B(GLubyte r, GLubyte g, GLubyte b)
        : r(r)
        , g(g)
        , b(b)
    {
    }
    // Explicit because the alpha is lost, which should be visible at the call.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b; }
    bool operator==(const Color4B& right) const;
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool equals(const Color3B& other) const { return *this == other; }

    GLubyte r = 0;
    GLubyte g = 0;
    GLubyte b = 0;

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// Byte colour with alpha, four bytes in all. A default-constructed one has alpha 0, so it is
// transparent black and differs from the constant BLACK, whose alpha is 255.
struct Color4B {
    Color4B() = default;
    Color4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
        : r(r)
        , g(g)
        , b(b)
        , a(a)
    {
    }
    // Opaque unless an alpha is given.
    explicit Color4B(const Color3B& color, GLubyte a = 255)
        : r(color.r)
        , g(color.g)
        , b(color.b)
        , a(a)
    {
    }
    explicit Color4B(const Color4F& color);

    void set(GLubyte r_, GLubyte g_, GLubyte b_, GLubyte a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }
    bool operator==(const Color4B& right) const { return r == right.r && g == right.g && b == right.b && a == right.a; }
    // Equal only at alpha 255: Color4B(255, 0, 0, 128) does not equal Color3B::RED.
    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b && a == 255; }
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    GLubyte r = 0;
    GLubyte g = 0;
    GLubyte b = 0;
    GLubyte a = 0;

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// Float colour with alpha, sixteen bytes in all. The constructors store components as given,
// without clamping. As with Color4B, the default is transparent black.
struct Color4F {
    Color4F() = default;
    Color4F(float r, float g, float b, float a)
        : r(r)
        , g(g)
        , b(b)
        , a(a)
    {
    }
    // Divides by 255.0f so that 255 maps to exactly 1 and 51 to about 0.2. An integer divisor
    // would yield 0 for every byte below 255. The alpha argument is already a float and is not
    // divided.
    explicit Color4F(const Color3B& color, float a = 1.0f)
        : r(color.r / 255.0f)
        , g(color.g / 255.0f)
        , b(color.b / 255.0f)
        , a(a)
    {
    }
    explicit Color4F(const Color4B& color)
        : r(color.r / 255.0f)
        , g(color.g / 255.0f)
        , b(color.b / 255.0f)
        , a(color.a / 255.0f)
    {
    }

    // Exact float comparison, so results of arithmetic that differ in the last bit are unequal.
    bool operator==(const Color4F& right) const { return r == right.r && g == right.g && b == right.b && a == right.a; }
    bool operator==(const Color3B& right) const;
    bool operator==(const Color4B& right) const;
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool equals(const Color4F& other) const { return *this == other; }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// Starts at zero by default, as do Vertex3F and Tex2F.
struct Vertex2F {
    Vertex2F(float x_, float y_)
        : x(x_)
        , y(y_)
    {
    }
    Vertex2F() = default;
    GLfloat x = 0.0f;
    GLfloat y = 0.0f;
};

struct Vertex3F {
    Vertex3F(float x_, float y_, float z_)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }
    Vertex3F() = default;
    GLfloat x = 0.0f;
    GLfloat y = 0.0f;
    GLfloat z = 0.0f;
};

struct Tex2F {
    Tex2F(float u_, float v_)
        : u(u_)
        , v(v_)
    {
    }
    Tex2F() = default;
    GLfloat u = 0.0f;
    GLfloat v = 0.0f;
};

// One interleaved vertex: position, colour and texture coordinate side by side. Code that
// describes this layout to GL by offset and stride depends on the member order, so changing it
// means changing that code too.
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Same order as above, but the float colour takes 16 bytes instead of 4, which shifts texCoords
// and the stride.
struct V2F_C4F_T2F {
    Vec2 vertices;
    Color4F colors;
    Tex2F texCoords;
};

// Differs from V2F_C4B_T2F in its position, a Vec3 in place of a Vec2.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V2F_C4B_T2F_Triangle {
    V2F_C4B_T2F a;
    V2F_C4B_T2F b;
    V2F_C4B_T2F c;
};

// The corners are stored in the order bl, br, tl, tr.
struct V2F_C4B_T2F_Quad {
    V2F_C4B_T2F bl;
    V2F_C4B_T2F br;
    V2F_C4B_T2F tl;
    V2F_C4B_T2F tr;
};

// The corner order here is tl, bl, tr, br, unlike in V2F_C4B_T2F_Quad, so index lists and copies
// by position cannot be shared between the two.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// GL blend factors by value, so no GL header is needed here.
struct BlendFunc {
    // Neither factor has a default, so a local BlendFunc declared without an initializer holds
    // indeterminate values.
    GLenum src;
    GLenum dst;

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& a) const { return src == a.src && dst == a.dst; }
    bool operator!=(const BlendFunc& a) const { return !(*this == a); }
    // Orders by src and then by dst, a strict ordering that lets BlendFunc serve as a key in
    // std::map or be sorted. ALPHA_PREMULTIPLIED {1, 0x0303} comes before ADDITIVE {0x0302, 1}
    // because 1 is less than 0x0302.
    bool operator<(const BlendFunc& a) const { return src < a.src || (src == a.src && dst < a.dst); }
};

// The enumerators of these three types count up from 0 in the order written, so reordering them
// changes any value kept as an integer.
enum class TextVAlignment { TOP, CENTER, BOTTOM };
enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

} // namespace cocos2d
