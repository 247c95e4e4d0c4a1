#include "renderer/CCTrianglesCommand.h"

#include <functional>

#include "renderer/CCGLProgram.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

uint64_t bitsOf(float f)
{
    uint32_t u;
    static_assert(sizeof u == sizeof f, "float size");
    __builtin_memcpy(&u, &f, sizeof u);
    return u;
}
} // namespace

TrianglesCommand::TrianglesCommand() { _type = RenderCommand::Type::TRIANGLES_COMMAND; }

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgram* program, const BlendFunc& blendType,
                            const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    _triangles = triangles;
    if (_triangles.indexCount % 3 != 0)
        _triangles.indexCount -= _triangles.indexCount % 3;
    initMaterial(globalOrder, texture, program, blendType, mv, flags);
}

void TrianglesCommand::initMaterial(float globalOrder, Texture2D* texture, GLProgram* program,
                                    const BlendFunc& blendType, const Mat4& mv, uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);
    // Made again after it was queued: drawn as made now.
    _world = {};
    // A node re-inits its command every frame, mostly with the same material: hash it only when
    // that changed (0 is the id of a command not hashed yet).
    const bool sameMaterial = _materialID != 0 && !_hasEffect && texture == _texture && program == _program &&
        blendType.src == _blendType.src && blendType.dst == _blendType.dst;
    _texture = texture;
    _program = program;
    _blendType = blendType;
    _hasEffect = false;
    if (!sameMaterial)
        generateMaterialID();
}

void TrianglesCommand::setEffectColor(const Color4F& color)
{
    _effect = color;
    _hasEffect = true;
    generateMaterialID();
}

void TrianglesCommand::generateMaterialID()
{
    uint64_t h = reinterpret_cast<uintptr_t>(_texture);
    h = mix(h, reinterpret_cast<uintptr_t>(_program));
    h = mix(h, _blendType.src);
    h = mix(h, _blendType.dst);
    if (_hasEffect) {
        h = mix(h, bitsOf(_effect.r));
        h = mix(h, bitsOf(_effect.g));
        h = mix(h, bitsOf(_effect.b));
        h = mix(h, bitsOf(_effect.a));
    }
    // Whether it might draw opaque pixels over what lies under it, in the lowest bit; the rest
    // never 0, the id of a command not hashed yet.
    const bool replaces =
        ((_blendType.src == GL_ONE || _blendType.src == GL_SRC_ALPHA) && _blendType.dst == GL_ONE_MINUS_SRC_ALPHA) ||
        (_blendType.src == GL_ONE && _blendType.dst == GL_ZERO);
    const bool mayOcclude = replaces && !_hasEffect && _texture && _texture->mayBeOpaque() && _program &&
        _program->drawsTextureTimesColour();
    _materialID = (h & ~uint64_t(3)) | 2 | (mayOcclude ? 1 : 0);
}

void TrianglesCommand::useMaterial(const float* projection, float alphaThreshold) const
{
    if (_texture)
        GL::bindTexture2D(_texture->getName());
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (!_program)
        return;
    GLProgram* program = _program->forAlphaThreshold(alphaThreshold);
    program->use();
    program->setUniformsForBuiltins(projection, alphaThreshold);
    if (_hasEffect) {
        static const std::string name = "u_effectColor";
        program->setUniformLocationWith4f(program->getUniformLocation(name), _effect.r, _effect.g, _effect.b,
                                          _effect.a);
    }
}

} // namespace cocos2d
