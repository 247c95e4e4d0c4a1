#pragma once
#include <string>
#include <unordered_map>

#include "base/CCRef.h"
#include "renderer/CCGL.h"

namespace cocos2d {

// A linked vertex+fragment shader pair with the engine's fixed attribute slots.
class GLProgram : public Ref {
public:
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* SHADER_NAME_LABEL_NORMAL;
    static const char* SHADER_NAME_LABEL_OUTLINE;

    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_TEX_COORD;
    static const char* UNIFORM_NAME_P_MATRIX;
    static const char* UNIFORM_NAME_SAMPLER0;
    static const char* UNIFORM_NAME_ALPHA_TEST_VALUE;

    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);

    void use();
    GLuint getProgram() const { return _program; }
    // The program to draw with under a renderer alpha-test threshold (negative: none). A fragment
    // shader with "#ifdef CC_ALPHA_TEST" sections gets a second, alpha-tested variant linked with
    // it defined; other programs are their own variant.
    GLProgram* forAlphaThreshold(float alphaThreshold)
    {
        return alphaThreshold >= 0.f && _alphaTested ? _alphaTested : this;
    }
    GLint getUniformLocation(const std::string& name) const;
    // Uploads only when the value changed since the last upload to this program.
    void setUniformLocationWith1f(GLint location, GLfloat v);
    void setUniformLocationWith1i(GLint location, GLint v);
    void setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix);
    // Projection, sampler 0 and the alpha threshold, from the renderer's current state.
    void setUniformsForBuiltins(const float* projection, float alphaThreshold);
    const std::string& getLastError() const { return _lastError; }
    // Whether its fragments are the texture's texel times the vertex colour and nothing else (the
    // sprite program): where both are opaque, so is what it draws.
    bool drawsTextureTimesColour() const { return _textureTimesColour; }
    void setDrawsTextureTimesColour(bool value) { _textureTimesColour = value; }

    ~GLProgram() override;

private:
    GLProgram() = default;
    GLuint compile(GLenum type, const char* source);
    bool link(const char* vShaderByteArray, const char* fShaderByteArray);

    GLuint _program = 0;
    GLint _pMatrix = -1;
    GLint _sampler0 = -1;
    GLint _alphaValue = -1;
    GLProgram* _alphaTested = nullptr; // owned
    bool _textureTimesColour = false;
    std::string _lastError;
    std::unordered_map<GLint, std::string> _uploaded;
};

} // namespace cocos2d
