// One frame of 2,000 sprites from one atlas and 200 labels, in three pairs:
// - the full frame (visit, render and glFinish, so the rasteriser's work is inside the loop) next to
//   a bare GLES2 program drawing the same world-space quads from filled buffers, with the same
//   textures, blending and number of draw calls;
// - the engine's CPU work alone (visit, sort, batching, vertex fill; no GL context is current, so
//   nothing is drawn) next to a bare fill of the same vertices and indices, for the still scene and
//   for one whose sprites all move, turn and change colour every frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "Smoke.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "PairTiming.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCGL.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesCommand.h"
#include "renderer/ccGLStateCache.h"
#include "OffscreenContext.h"
#include "testing/OffscreenGL.h"
#include "testing/RenderRecorder.h"

using namespace cocos2d;

namespace {
constexpr int kSprites = 2000;
constexpr int kLabels = 200;
const char* kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// One drawing command as the engine issued it: node-space vertices, its indices and model-view.
struct Command {
    std::vector<V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;
    Mat4 mv;
    uint64_t material = 0;
};

// One draw call's worth of world-space geometry, with what the bare program needs to draw it.
struct Batch {
    GLuint texture = 0;
    BlendFunc blend{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool alphaTexture = false; // label glyphs: the texture gives coverage only
    std::vector<V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;
};

struct BenchScene {
    Node* root = nullptr;
    std::vector<Sprite*> sprites;
    Texture2D* atlas = nullptr;
    std::vector<Command> commands;
    std::vector<Batch> batches;
    Mat4 projection;
    size_t vertexCount = 0, indexCount = 0;
};

void frame(BenchScene& s)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->clearDrawStats();
    s.root->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
}

V3F_C4B_T2F toWorld(const V3F_C4B_T2F& in, const float* m)
{
    V3F_C4B_T2F v = in;
    const float x = in.vertices.x, y = in.vertices.y, z = in.vertices.z;
    v.vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    v.vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    v.vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    return v;
}

// Runs one frame with an observer that copies every drawing command, then forms the draw calls
// the way the renderer batches them: consecutive commands of one material.
void capture(BenchScene& s)
{
    GLProgram* labelProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_LABEL_NORMAL);
    testing::setRenderObserver([&](const RenderCommand& c) {
        if (c.getType() != RenderCommand::Type::QUAD_COMMAND && c.getType() != RenderCommand::Type::TRIANGLES_COMMAND)
            return;
        const auto& t = static_cast<const TrianglesCommand&>(c);
        Command command;
        command.verts.assign(t.getVertices(), t.getVertices() + t.getVertexCount());
        command.indices.assign(t.getIndices(), t.getIndices() + t.getIndexCount());
        command.mv = t.getModelView();
        command.material = t.getMaterialID();
        const bool sameRun = !s.commands.empty() && s.commands.back().material == command.material &&
            s.batches.back().verts.size() + command.verts.size() <= 65535;
        if (!sameRun) {
            Batch batch;
            batch.texture = t.getTexture() ? t.getTexture()->getName() : 0;
            batch.blend = t.getBlendType();
            batch.alphaTexture = t.getGLProgram() == labelProgram;
            s.batches.push_back(batch);
        }
        Batch& batch = s.batches.back();
        const auto base = static_cast<unsigned short>(batch.verts.size());
        for (const auto& v : command.verts)
            batch.verts.push_back(toWorld(v, command.mv.m));
        for (unsigned short i : command.indices)
            batch.indices.push_back(static_cast<unsigned short>(base + i));
        s.vertexCount += command.verts.size();
        s.indexCount += command.indices.size();
        s.commands.push_back(std::move(command));
    });
    frame(s);
    testing::setRenderObserver(nullptr);
    glFinish();
    s.projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

BenchScene& scene()
{
    static BenchScene s = [] {
        BenchScene made;
        if (!cocos2d::testing::ensureOffscreenGLContext(1200, 660))
            throw std::runtime_error("no GL ES context");
        AutoreleasePool pool;
        std::vector<unsigned char> px(256 * 256 * 4, 200);
        Image img;
        img.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 256, 256, 8);
        made.atlas = new Texture2D();
        made.atlas->initWithImage(&img);
        made.root = Node::create();
        made.root->retain();
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sp = Sprite::createWithTexture(made.atlas, Rect(static_cast<float>(i % 8) * 32, 0, 32, 32));
            sp->setPosition(Vec2(static_cast<float>(i % 60) * 20, static_cast<float>(i / 60) * 20));
            sp->setRotation(static_cast<float>(i % 360));
            made.root->addChild(sp);
            made.sprites.push_back(sp);
        }
        for (int i = 0; i < kLabels; ++i) {
            Label* l = Label::createWithTTF("Điểm " + std::to_string(i), kFont, 18);
            if (!l)
                break;
            l->setPosition(Vec2(static_cast<float>(i % 10) * 120, static_cast<float>(i / 10) * 33));
            made.root->addChild(l);
        }
        frame(made); // glyphs rasterised, programs built
        glFinish();
        capture(made);
        return made;
    }();
    return s;
}

// The bare programs: the same attributes, projection, texture sampling and colour arithmetic as the
// engine's sprite and label programs, with nothing else.
class BareProgram {
public:
    explicit BareProgram(bool alphaTexture)
    {
        static const char* vertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() { gl_Position = u_projection * a_position; v_color = a_color; v_texCoord = a_texCoord; }
)";
        static const char* textured = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }
)";
        static const char* coverage = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a; }
)";
        _program = glCreateProgram();
        glAttachShader(_program, compile(GL_VERTEX_SHADER, vertex));
        glAttachShader(_program, compile(GL_FRAGMENT_SHADER, alphaTexture ? coverage : textured));
        glBindAttribLocation(_program, 0, "a_position");
        glBindAttribLocation(_program, 1, "a_color");
        glBindAttribLocation(_program, 2, "a_texCoord");
        glLinkProgram(_program);
        GLint linked = 0;
        glGetProgramiv(_program, GL_LINK_STATUS, &linked);
        if (!linked)
            throw std::runtime_error("bare program does not link");
        _projection = glGetUniformLocation(_program, "u_projection");
        _texture = glGetUniformLocation(_program, "u_texture");
    }

    void use(const Mat4& projection) const
    {
        glUseProgram(_program);
        glUniformMatrix4fv(_projection, 1, GL_FALSE, projection.m);
        glUniform1i(_texture, 0);
    }

private:
    static GLuint compile(GLenum type, const char* source)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
            throw std::runtime_error("bare shader does not compile");
        return shader;
    }

    GLuint _program = 0;
    GLint _projection = -1, _texture = -1;
};

// The captured draw calls from their filled buffers, then glFinish.
void bareFrame(const BenchScene& s, const BareProgram& textured, const BareProgram& coverage)
{
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnable(GL_BLEND);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    for (const Batch& b : s.batches) {
        (b.alphaTexture ? coverage : textured).use(s.projection);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glBlendFunc(b.blend.src, b.blend.dst);
        const auto* base = reinterpret_cast<const unsigned char*>(b.verts.data());
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, vertices));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(V3F_C4B_T2F, colors));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, texCoords));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_SHORT, b.indices.data());
    }
    glFinish();
    // The engine caches what it bound last; it must bind everything again after this.
    GL::invalidateStateCache();
}

// "ratio": the engine's full frame over the bare GLES2 frame (aim: at most 1.05).
void BM_RenderFrameVersusBareGL(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.usable(state))
        return;
    BenchScene& s = scene();
    const BareProgram textured(false), coverage(true);
    Renderer* renderer = Director::getInstance()->getRenderer();
    ssize_t drawCalls = 0;
    qarn::bench::PairTiming pair;
    for (auto _ : state) {
        pair.run(
            [&] {
                frame(s);
                glFinish();
                drawCalls = renderer->getDrawnBatches();
            },
            [&] { bareFrame(s, textured, coverage); });
    }
    if (static_cast<size_t>(drawCalls) != s.batches.size())
        state.SkipWithError("the bare frame does not make the engine's draw calls");
    pair.report(state);
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
    state.counters["vertices_per_frame"] = static_cast<double>(s.vertexCount);
}
BENCHMARK(BM_RenderFrameVersusBareGL)->Unit(benchmark::kMicrosecond)->MinTime(qarn::bench::minTime(2.0));

// The same vertices and indices written to world space, batch by batch, as plainly as possible;
// `place` writes command c's vertices and returns where the next ones go.
template <typename Place>
void fillBatches(const BenchScene& s, std::vector<V3F_C4B_T2F>& verts, std::vector<unsigned short>& indices,
                 Place place)
{
    V3F_C4B_T2F* out = verts.data();
    unsigned short* outIndex = indices.data();
    size_t batchStart = 0;
    uint64_t material = 0;
    for (size_t c = 0; c < s.commands.size(); ++c) {
        const Command& command = s.commands[c];
        const size_t written = static_cast<size_t>(out - verts.data());
        if (c == 0 || command.material != material || written - batchStart + command.verts.size() > 65535)
            batchStart = written;
        material = command.material;
        const auto base = static_cast<unsigned short>(written - batchStart);
        out = place(c, command, out);
        for (unsigned short i : command.indices)
            *outIndex++ = static_cast<unsigned short>(base + i);
    }
    benchmark::DoNotOptimize(verts.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
}

V3F_C4B_T2F* placeCaptured(const Command& command, V3F_C4B_T2F* out)
{
    const float* m = command.mv.m;
    for (const auto& v : command.verts)
        *out++ = toWorld(v, m);
    return out;
}

void bareFill(const BenchScene& s, std::vector<V3F_C4B_T2F>& verts, std::vector<unsigned short>& indices)
{
    fillBatches(s, verts, indices, [](size_t, const Command& command, V3F_C4B_T2F* out) {
        return placeCaptured(command, out);
    });
}

// Both sides of a CPU pair with no GL context current (nothing is drawn), and the figures per node.
template <typename Product, typename Bare>
void cpuPair(benchmark::State& state, Product product, Bare bare)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(window, nullptr);
    qarn::bench::PairTiming pair(true);
    for (auto _ : state)
        pair.run(product, bare);
    SDL_GL_MakeCurrent(window, context);
    GL::invalidateStateCache();
    pair.report(state);
    const double perSprite = 1e9 / double(pair.rounds()) / double(kSprites + kLabels);
    state.counters["engine_ns_per_node"] = pair.productSeconds() * perSprite;
    state.counters["bare_ns_per_node"] = pair.bareSeconds() * perSprite;
}

// "ratio": the engine's CPU frame over the bare fill (aim: at most 2); "cpu_ratio" from thread CPU
// time, steadier on a busy machine.
void BM_RenderCpuVersusBareFill(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.usable(state))
        return;
    BenchScene& s = scene();
    std::vector<V3F_C4B_T2F> verts(s.vertexCount);
    std::vector<unsigned short> indices(s.indexCount);
    cpuPair(
        state, [&] { frame(s); }, [&] { bareFill(s, verts, indices); });
}
BENCHMARK(BM_RenderCpuVersusBareFill)->Unit(benchmark::kMicrosecond)->MinTime(qarn::bench::minTime(2.0));

// Where sprite i stands in frame f of the moving case: moved, turned and tinted anew every frame.
struct Pose {
    Vec2 position;
    float rotation;
    Color3B colour;
};
Pose poseOf(int i, int f)
{
    return {Vec2(static_cast<float>(i % 60) * 20 + static_cast<float>(f % 16), static_cast<float>(i / 60) * 20),
            static_cast<float>((i + 3 * f) % 360),
            Color3B(static_cast<GLubyte>(i + f), static_cast<GLubyte>(255 - f % 256), 200)};
}

// The bare fill of a moving frame: each sprite's transform made from its pose (position, rotation
// about its centre), its four corners written to world space with its colour, then the labels'
// vertices as in the static fill.
void bareMovingFill(const BenchScene& s, int f, std::vector<V3F_C4B_T2F>& verts, std::vector<unsigned short>& indices)
{
    fillBatches(s, verts, indices, [&s, f](size_t c, const Command& command, V3F_C4B_T2F* out) {
        if (c >= s.sprites.size())
            return placeCaptured(command, out);
        const Pose pose = poseOf(static_cast<int>(c), f);
        const float radians = -CC_DEGREES_TO_RADIANS(pose.rotation);
        const float cs = std::cos(radians), sn = std::sin(radians);
        const Color4B colour(pose.colour.r, pose.colour.g, pose.colour.b, 255);
        for (const auto& v : command.verts) {
            V3F_C4B_T2F w = v;
            const float x = v.vertices.x - 16.0f, y = v.vertices.y - 16.0f; // about the 32x32 centre
            w.vertices.x = pose.position.x + cs * x - sn * y;
            w.vertices.y = pose.position.y + sn * x + cs * y;
            w.colors = colour;
            *out++ = w;
        }
        return out;
    });
}

// "ratio": the engine's CPU frame with every sprite moved, turned and tinted before it, over the
// bare fill that places the same sprites from the same poses.
void BM_RenderCpuMovingVersusBareFill(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.usable(state))
        return;
    BenchScene& s = scene();
    std::vector<V3F_C4B_T2F> verts(s.vertexCount);
    std::vector<unsigned short> indices(s.indexCount);
    std::vector<Pose> still;
    for (Sprite* sp : s.sprites)
        still.push_back({sp->getPosition(), sp->getRotation(), sp->getColor()});
    int f = 0;
    // Generic, so both sides compute their poses inline: no call through a std::function.
    const auto pose = [&s](auto of) {
        for (size_t i = 0; i < s.sprites.size(); ++i) {
            const Pose p = of(i);
            s.sprites[i]->setPosition(p.position);
            s.sprites[i]->setRotation(p.rotation);
            s.sprites[i]->setColor(p.colour);
        }
    };
    cpuPair(
        state,
        [&] {
            ++f;
            pose([f](size_t i) { return poseOf(static_cast<int>(i), f); });
            frame(s);
        },
        [&] { bareMovingFill(s, f, verts, indices); });
    // The still cases draw the scene as it was.
    pose([&still](size_t i) { return still[i]; });
}
BENCHMARK(BM_RenderCpuMovingVersusBareFill)->Unit(benchmark::kMicrosecond)->MinTime(qarn::bench::minTime(2.0));

} // namespace
