#pragma once
#include <cstdint>

#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderCommand.h"

namespace cocos2d {

class GLProgram;
class Texture2D;

// Indexed triangles in node space. Consecutive commands with the same material (texture, program,
// blend function and effect colour) are drawn by the renderer in one call.
class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    TrianglesCommand();
    // `texture` may be null for untextured (position-colour) geometry.
    void init(float globalOrder, Texture2D* texture, GLProgram* program, const BlendFunc& blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);

    // Second colour for programs that mix two (the label outline), premultiplied.
    void setEffectColor(const Color4F& color);

    uint64_t getMaterialID() const { return _materialID; }
    Texture2D* getTexture() const { return _texture; }
    GLProgram* getGLProgram() const { return _program; }
    const BlendFunc& getBlendType() const { return _blendType; }
    const Triangles& getTriangles() const { return _triangles; }
    int getVertexCount() const { return _triangles.vertCount; }
    int getIndexCount() const { return _triangles.indexCount; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    bool hasEffectColor() const { return _hasEffect; }
    // Whether its material can draw opaque pixels that replace what is under them (a texture with
    // opaque texels, a program and blend function that keep them so): worth the renderer's look.
    // The material id's lowest bit, so that a run of one material has it or not as a whole.
    bool mayOcclude() const { return (_materialID & 1) != 0; }
    static bool mayOcclude(uint64_t materialID) { return (materialID & 1) != 0; }
    const Color4F& getEffectColor() const { return _effect; }

    // Binds texture, program, blend function and the program's own uniforms.
    void useMaterial(const float* projection, float alphaThreshold) const;

    // Where the renderer put this command's world-space vertices and their indices when it was
    // queued, for frame `frame` of its batching (0: not queued). The indices count from `segment`,
    // the first vertex of a stretch 16-bit indices can reach.
    struct WorldGeometry {
        uint32_t frame = 0;
        uint32_t segment = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        uint32_t vertCount = 0;
    };
    const WorldGeometry& getWorldGeometry() const { return _world; }
    void setWorldGeometry(const WorldGeometry& world) { _world = world; }

protected:
    // init() but for the triangles, which the caller has set (a subclass writes them in place).
    void initMaterial(float globalOrder, Texture2D* texture, GLProgram* program, const BlendFunc& blendType,
                      const Mat4& mv, uint32_t flags);
    void generateMaterialID();

    // What the renderer reads of every command while drawing comes first.
    uint64_t _materialID = 0;
    WorldGeometry _world;
    Triangles _triangles;
    Texture2D* _texture = nullptr;
    GLProgram* _program = nullptr;
    BlendFunc _blendType{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    Color4F _effect;
    bool _hasEffect = false;
};

} // namespace cocos2d
