/*
 * Compiles and links a shader pair, then sets its uniforms through a cache that skips uploads of
 * unchanged values. initWithByteArrays links the plain program and, where the fragment source
 * mentions CC_ALPHA_TEST, a second variant that this object owns. glUniform calls write to the
 * program in use, so use() must come before any setter.
 */
#include "renderer/CCGLProgram.h"

#include <cstring>
#include <vector>

#include "base/CCConsole.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
// These names must match the shader sources. A uniform that a program lacks gets location -1, and
// the setters skip it.
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray)
{
    auto* p = new (std::nothrow) GLProgram();
    return cocos2d::detail::finishCreate(p, p && p->initWithByteArrays(vShaderByteArray, fShaderByteArray));
}

// Returns 0 on failure, with the driver's message in _lastError and the shader object already
// deleted.
GLuint GLProgram::compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    if (!shader)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // At least two zeroed bytes, so the text ends in a null even if the driver reports a log
        // length of 0 and writes nothing.
        std::vector<char> text(static_cast<size_t>(len > 0 ? len : 1) + 1, '\0');
        glGetShaderInfoLog(shader, len, nullptr, text.data());
        _lastError = text.data();
        log("GLProgram: shader compile failed: %s", _lastError.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray)
{
    if (!link(vShaderByteArray, fShaderByteArray))
        return false;
    // A plain text search, so the name counts even inside a comment. The define goes in front of
    // the source, which therefore cannot open with #version, as GLSL ES wants that directive
    // first.
    if (fShaderByteArray && std::strstr(fShaderByteArray, "CC_ALPHA_TEST")) {
        const std::string tested = std::string("#define CC_ALPHA_TEST 1\n") + fShaderByteArray;
        auto* variant = new (std::nothrow) GLProgram();
        // Calls link, not initWithByteArrays: the changed source still contains CC_ALPHA_TEST, so
        // the latter would build variants of variants without end.
        if (!variant || !variant->link(vShaderByteArray, tested.c_str())) {
            // The variant's message is saved before the variant is deleted. Its failure fails the
            // whole program, so a program that initialised has every variant its source asks for.
            _lastError = variant ? variant->_lastError : "out of memory";
            delete variant;
            GL::deleteProgram(_program);
            _program = 0;
            return false;
        }
        _alphaTested = variant;
    }
    return true;
}

bool GLProgram::link(const char* vShaderByteArray, const char* fShaderByteArray)
{
    GLuint vs = compile(GL_VERTEX_SHADER, vShaderByteArray);
    // Skipped after a vertex failure, so _lastError keeps the vertex shader's message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fShaderByteArray) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Attribute slots take effect at link time, so they are bound before glLinkProgram.
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(_program);
    // The shaders are still attached, so GL only marks them and frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {0};
        glGetProgramInfoLog(_program, sizeof text - 1, nullptr, text);
        _lastError = text;
        log("GLProgram: link failed: %s", text);
        glDeleteProgram(_program);
        _program = 0;
        return false;
    }
    // Locations belong to this linked program; the alpha-tested variant looks up its own.
    _pMatrix = glGetUniformLocation(_program, UNIFORM_NAME_P_MATRIX);
    _sampler0 = glGetUniformLocation(_program, UNIFORM_NAME_SAMPLER0);
    _alphaValue = glGetUniformLocation(_program, UNIFORM_NAME_ALPHA_TEST_VALUE);
    return true;
}

GLProgram::~GLProgram()
{
    // The variant is deleted directly, not released, so callers of forAlphaThreshold must not use
    // it after its owner is gone.
    delete _alphaTested;
    if (_program) {
        GL::deleteProgram(_program);
    }
}

void GLProgram::use() { GL::useProgram(_program); }

GLint GLProgram::getUniformLocation(const std::string& name) const
{
    return _program ? glGetUniformLocation(_program, name.c_str()) : -1;
}

namespace {
// Compares raw bytes and records the new value at once, so a caller that gets true must upload it.
// The first call for a location finds an empty slot and returns true. A glUniform call made past
// these setters leaves the record stale, and a later upload could then be wrongly skipped.
template <typename T>
bool changed(std::unordered_map<GLint, std::string>& cache, GLint loc, const T* values, size_t count)
{
    std::string bytes(reinterpret_cast<const char*>(values), sizeof(T) * count);
    auto& slot = cache[loc];
    if (slot == bytes)
        return false;
    slot = std::move(bytes);
    return true;
}
} // namespace

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat v)
{
    if (location >= 0 && changed(_uploaded, location, &v, 1))
        glUniform1f(location, v);
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint v)
{
    if (location >= 0 && changed(_uploaded, location, &v, 1))
        glUniform1i(location, v);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    GLfloat v[4] = {a, b, c, d};
    if (location >= 0 && changed(_uploaded, location, v, 4))
        glUniform4fv(location, 1, v);
}

// Reads 16 floats in column order; ES 2.0 accepts only GL_FALSE for the transpose argument.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix)
{
    if (location >= 0 && changed(_uploaded, location, matrix, 16))
        glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

// The sampler value 0 stands for texture unit 0. The threshold reaches only programs that use the
// alpha uniform.
void GLProgram::setUniformsForBuiltins(const float* projection, float alphaThreshold)
{
    setUniformLocationWithMatrix4fv(_pMatrix, projection);
    setUniformLocationWith1i(_sampler0, 0);
    setUniformLocationWith1f(_alphaValue, alphaThreshold);
}

} // namespace cocos2d
