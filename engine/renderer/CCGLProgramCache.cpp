/*
 * Keeps one shared GLProgram per name and builds the engine's own programs when they are first
 * asked for. getGLProgram looks in the map, then falls back to buildDefault, which stores its
 * result through addGLProgram. The map holds one reference to each program, dropped on
 * replacement, reload or destruction.
 */
#include "renderer/CCGLProgramCache.h"

#include "renderer/CCGLProgram.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccShaders.h"

namespace cocos2d {

namespace {
GLProgramCache* g_cache = nullptr;
}

GLProgramCache* GLProgramCache::getInstance()
{
    if (!g_cache)
        g_cache = new GLProgramCache();
    return g_cache;
}

// A later getInstance starts again with a new, empty cache.
void GLProgramCache::destroyInstance() { CC_SAFE_RELEASE_NULL(g_cache); }

GLProgramCache::~GLProgramCache()
{
    for (auto& p : _programs)
        p.second->release();
}

GLProgram* GLProgramCache::buildDefault(const std::string& key)
{
    const char* vert = nullptr;
    const char* frag = nullptr;
    if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
        vert = ccPositionTextureColor_vert;
        frag = ccPositionTextureColor_frag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV) {
        vert = ccPositionTextureColor_vert;
        frag = ccPositionTextureColorAlphaTest_frag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP) {
        vert = ccPositionColor_vert;
        frag = ccPositionColor_frag;
    } else if (key == GLProgram::SHADER_NAME_LABEL_NORMAL) {
        vert = ccPositionTextureColor_vert;
        frag = ccLabelNormal_frag;
    } else if (key == GLProgram::SHADER_NAME_LABEL_OUTLINE) {
        vert = ccPositionTextureColor_vert;
        frag = ccLabelOutline_frag;
    } else {
        return nullptr;
    }
    GLProgram* program = GLProgram::createWithByteArrays(vert, frag);
    if (program) {
        // Set for the plain sprite program alone; the others may draw something other than texel
        // times colour.
        program->setDrawsTextureTimesColour(key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        addGLProgram(program, key);
    }
    return program;
}

// A stored program is returned even without a GL context; only building needs one. A null result
// is not stored, so the next call tries again.
GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto it = _programs.find(key);
    if (it != _programs.end())
        return it->second;
    if (!Texture2D::isGLContextAvailable())
        return nullptr;
    return buildDefault(key);
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    if (!program)
        return;
    // Retained before the old entry is released, so adding the same program under its own key
    // cannot free it in between.
    program->retain();
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        _programs.emplace(key, program);
    }
}

void GLProgramCache::loadDefaultGLPrograms()
{
    for (const char* key :
         {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
          GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP,
          GLProgram::SHADER_NAME_LABEL_NORMAL, GLProgram::SHADER_NAME_LABEL_OUTLINE})
        getGLProgram(key);
}

// Drops programs added by callers too, and builds back only the defaults. Without a context the
// map stays empty, and later getGLProgram calls fill it.
void GLProgramCache::reloadDefaultGLPrograms()
{
    for (auto& p : _programs)
        p.second->release();
    _programs.clear();
    loadDefaultGLPrograms();
}

} // namespace cocos2d
