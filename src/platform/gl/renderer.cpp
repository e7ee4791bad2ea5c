#include "platform/gl/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/gui_painter.h"
#include "platform/gl/gpu_cache.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/shaders.h"
#include "platform/text/text_system.h"

namespace sk::gl {

namespace {

// Terrain chunks are this many quads on a side: 64 chunks for a 257-sample field, few enough
// to cull one by one on the CPU, big enough that each is a worthwhile draw.
constexpr int kChunkQuads = 32;

bool is_blended(ShaderKind k) {
    return k == ShaderKind::Transparent || k == ShaderKind::Additive || k == ShaderKind::Water || k == ShaderKind::Rim;
}

Program program_of(ShaderKind k) {
    switch (k) {
        case ShaderKind::Lit: return Program::Lit;
        case ShaderKind::Unlit: return Program::Unlit;
        case ShaderKind::Transparent: return Program::Unlit;
        case ShaderKind::Additive: return Program::Additive;
        case ShaderKind::TerrainSplat: return Program::Terrain;
        case ShaderKind::Water: return Program::Water;
        case ShaderKind::Sky: return Program::Unlit;
        case ShaderKind::Rim: return Program::Rim;
    }
    return Program::Lit;
}

// True when the box (corners in object space) lies wholly outside one clip plane of `mvp`.
bool outside_frustum(const glm::mat4& mvp, const glm::vec3& lo, const glm::vec3& hi) {
    std::array<glm::vec4, 8> c;
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
        c[static_cast<std::size_t>(i)] = mvp * p;
    }
    for (int axis = 0; axis < 3; ++axis) {
        bool all_below = true, all_above = true;
        for (const glm::vec4& p : c) {
            if (p[axis] >= -p.w) all_below = false;
            if (p[axis] <= p.w) all_above = false;
        }
        if (all_below || all_above) return true;
    }
    return false;
}

// Detail levels of a chunk: every sample, every second, every fourth, every eighth.
constexpr int kTerrainLods = 4;

struct TerrainChunk {
    glm::vec3 lo, hi;  // object-space bounds (skirts included)
    GLuint vao = 0;    // the chunk's own vertices, with the shared index lists of its shape
    std::array<GLsizei, kTerrainLods> first{};  // index offsets (in indices) per detail level
    std::array<GLsizei, kTerrainLods> count{};
};

// A terrain vertex, 12 bytes where a mesh vertex takes 48: the ground has no vertex colours
// (white, as a constant attribute), its texture coordinates are its place on the grid, and its
// normals need no float's range. The position is unsigned normalised: u and v across the
// field, y over the field's whole height range (skirts included), scaled back by the matrix the
// ground is drawn with (`GpuTerrain::grid_to_local`); u and v are read a second time as the
// texture coordinates. A grid point two chunks share gets the same bits in both, so their
// edges meet without cracks.
struct TerrainVertex {
    std::array<std::uint16_t, 4> position;  // u, v, y (w pads)
    std::uint32_t normal;                   // signed normalised 2:10:10:10, x in the low bits (w unused)
};
static_assert(sizeof(TerrainVertex) == 12, "terrain vertex layout is tightly packed");

// A unit normal as signed normalised 10-bit x, y, z.
std::uint32_t pack_normal(const glm::vec3& n) {
    auto q = [](float v) {
        const auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
        return static_cast<std::uint32_t>(i) & 0x3FFu;
    };
    return q(n.x) | q(n.y) << 10 | q(n.z) << 20;
}

// Every chunk keeps its own block of vertices (its grid, then a lowered copy of each edge for
// the skirts), so that chunks of one shape share their triangle lists: 16-bit indices into the
// block, drawn through the chunk's VAO. A 513-sample field takes under 4 MB this way, where one
// shared grid with 32-bit indices per chunk took 25 MB.
struct GpuTerrain {
    GLuint vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    const void* data = nullptr;  // the samples it was built from (a new field at an old address differs)
    int resolution = 0;
    float size = 0, height = 0;
    // Maps a vertex's normalised (u, v, y) to the field's own space: (u * size, the height, v * size).
    glm::mat4 grid_to_local{1.0f};
    std::vector<TerrainChunk> chunks;
    std::uint64_t last_used = 0;
};

void release_terrain(GpuTerrain& t) {
    for (TerrainChunk& c : t.chunks) glDeleteVertexArrays(1, &c.vao);
    t.chunks.clear();
    glDeleteBuffers(1, &t.vbo);
    glDeleteBuffers(1, &t.ibo);
    t.vbo = t.ibo = 0;
}

// One thing to draw for one camera.
struct DrawItem {
    enum class Kind : std::uint8_t { Mesh, Terrain, Line, Sprites };
    Kind kind = Kind::Mesh;
    Program program = Program::Lit;
    bool double_sided = false;
    bool additive = false;
    const Material* material = nullptr;
    const glm::mat4* model = nullptr;
    GpuMesh* mesh = nullptr;
    GpuTerrain* terrain = nullptr;
    GLint first = 0;      // lines and sprites: first vertex in the ribbon buffer
    GLsizei count = 0;
    float depth = 0.0f;   // view-space distance, for sorting blended things
};

}  // namespace

struct Renderer::Impl {
    FrameStats* stats = nullptr;
    std::array<ProgramInfo, static_cast<std::size_t>(Program::Count)> programs{};
    GLuint current_program = 0;
    std::uint64_t camera_serial = 0;
    std::array<std::uint64_t, static_cast<std::size_t>(Program::Count)> program_serial{};

    // Off-screen target.
    GLuint fbo = 0, color_tex = 0, depth_rb = 0;
    int target_w = 0, target_h = 0;
    // The depth buffer comes with the first frame that has a camera: the GUI needs none, and at
    // 1920 x 1080 it is 8 MB the start-up and menu screens do without. Once made it stays.
    bool depth_attached = false;
    // Multisampled target drawn into at the high quality levels, resolved into `fbo`.
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    int msaa_w = 0, msaa_h = 0, msaa_samples = 0;
    int max_samples = 0;
    GLuint present_fbo = 0;
    GLuint empty_vao = 0;
    // Frames of the present framebuffer's own size go straight into it (see set_direct_frames);
    // the off-screen target then waits, and goes after a while unused.
    int direct_w = 0, direct_h = 0;
    bool direct_depth = false;
    bool last_direct = false;
    std::uint64_t target_used = 0;

    // init() compiles only the unlit program the GUI draws with; every other program is
    // compiled the first time something is drawn with it, so a screen pays only for what it
    // shows (a menu drawn straight into the window never needs the present program, a map
    // without water never the water's). One that cannot be built is reported once, and what
    // would be drawn with it is left out.
    bool initialised = false;
    std::array<bool, static_cast<std::size_t>(Program::Count)> program_failed{};
    ProgramCache program_cache;

    GpuCache cache;
    std::unordered_map<const Heightfield*, GpuTerrain> terrains;
    GuiPainter gui;

    // Per-frame scratch, kept between frames so that steady frames allocate nothing.
    std::vector<int> camera_order;
    std::vector<DrawItem> opaque, blended;
    std::vector<std::pair<float, int>> chunk_order;
    std::vector<std::pair<float, std::uint32_t>> sprite_order;
    std::vector<GpuVertex> ribbon;
    GLuint ribbon_vao = 0, ribbon_vbo = 0;
    std::size_t ribbon_capacity = 0;

    std::uint64_t frame = 0;
    std::uint64_t scene = 0;  // the DrawList::scene of the last frame
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    float clock_seconds = 0.0f;

    std::uint32_t first_error = 0;
    std::string first_error_where;

    // Per-camera state read while drawing.
    const Environment* env = nullptr;
    const DrawCamera* cam = nullptr;
    glm::mat4 view_proj{1.0f};
    glm::vec3 light_dir{0, -1, 0};
    int quality = 2;

    // Redundant-state filters.
    std::array<GLuint, 6> bound_tex{};
    int cull_state = -1;  // 0 off, 1 on
    int blend_state = -1; // 0 off, 1 alpha, 2 additive
    int depth_write = -1;
    const Material* bound_material = nullptr;
    Program bound_material_program = Program::Count;

    void check(const char* where) {
        GLenum e = glGetError();
        if (e != GL_NO_ERROR && first_error == 0) {
            first_error = e;
            first_error_where = where;
        }
        while (e != GL_NO_ERROR) e = glGetError();
    }

    ProgramInfo& prog(Program p) { return programs[static_cast<std::size_t>(p)]; }
    bool ready(Program p);

    void bind_texture(int unit, GLuint id) {
        if (bound_tex[static_cast<std::size_t>(unit)] == id) return;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, id);
        bound_tex[static_cast<std::size_t>(unit)] = id;
    }
    void set_cull(bool on) {
        if (cull_state == int(on)) return;
        cull_state = int(on);
        if (on) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
    }
    void set_blend(int mode) {
        if (blend_state == mode) return;
        blend_state = mode;
        if (mode == 0) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        if (mode == 1) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    }
    void set_depth_write(bool on) {
        if (depth_write == int(on)) return;
        depth_write = int(on);
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    void reset_state_filters() {
        bound_tex.fill(0xFFFFFFFFu);
        cull_state = blend_state = depth_write = -1;
        current_program = 0;
        bound_material = nullptr;
        bound_material_program = Program::Count;
    }

    // Binds a world program and gives it this camera's uniforms once per camera.
    ProgramInfo& use(Program p) {
        ProgramInfo& pi = prog(p);
        if (current_program != pi.id) {
            glUseProgram(pi.id);
            current_program = pi.id;
            bound_material = nullptr;
        }
        std::uint64_t& serial = program_serial[static_cast<std::size_t>(p)];
        if (serial != camera_serial) {
            serial = camera_serial;
            bound_material = nullptr;  // the clock below overwrites a material's own "_Time"
            const GLint* L = pi.loc;
            glUniformMatrix4fv(L[U_ViewProj], 1, GL_FALSE, glm::value_ptr(view_proj));
            glUniform4fv(L[U_FogColor], 1, glm::value_ptr(env->fog_color));
            float fog_on = env->fog && env->fog_end > env->fog_start ? 1.0f : 0.0f;
            glUniform3f(L[U_Fog], env->fog_start, env->fog_end, fog_on);
            glUniform3fv(L[U_CamPos], 1, glm::value_ptr(cam->position));
            glUniform3fv(L[U_LightDir], 1, glm::value_ptr(light_dir));
            glUniform4fv(L[U_LightColor], 1, glm::value_ptr(env->light_color));
            glUniform4fv(L[U_Ambient], 1, glm::value_ptr(env->ambient));
            glUniform1f(L[U_Time], clock_seconds);
        }
        return pi;
    }

    GLuint texture_or_white(const TexturePtr& t) {
        if (!t) return cache.white();
        const auto uploads = cache.uploads();
        const GLuint id = cache.texture(*t, frame);
        // An upload binds and then unbinds texture unit 0: what the filter remembers of the
        // units no longer holds, and a later material's texture would be taken as bound.
        if (cache.uploads() != uploads) bound_tex.fill(0xFFFFFFFFu);
        return id;
    }

    static glm::vec4 st_of(const Material& m, const std::string& prop) {
        auto it = m.textures.find(prop);
        if (it == m.textures.end()) return {1, 1, 0, 0};
        return {it->second.scale, it->second.offset};
    }

    void bind_material(ProgramInfo& pi, Program p, const Material& m) {
        if (bound_material == &m && bound_material_program == p) return;
        bound_material = &m;
        bound_material_program = p;
        const GLint* L = pi.loc;
        glUniform4fv(L[U_Color], 1, glm::value_ptr(m.get_color("_Color")));
        static const std::string kMain = "_MainTex", kControl = "_Control";
        if (p == Program::Terrain) {
            static const std::string kSplat[4] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
            glm::vec4 st[4];
            for (int i = 0; i < 4; ++i) {
                auto it = m.textures.find(kSplat[i]);
                bind_texture(2 + i, it == m.textures.end() ? cache.white() : texture_or_white(it->second.texture));
                st[i] = st_of(m, kSplat[i]);
            }
            auto it = m.textures.find(kControl);
            bind_texture(1, it == m.textures.end() ? cache.white() : texture_or_white(it->second.texture));
            glm::vec4 cst = st_of(m, kControl);
            glUniform4fv(L[U_ControlST], 1, glm::value_ptr(cst));
            glUniform4fv(L[U_SplatST], 4, glm::value_ptr(st[0]));
        } else {
            auto it = m.textures.find(kMain);
            bind_texture(0, it == m.textures.end() ? cache.white() : texture_or_white(it->second.texture));
            glm::vec4 st = st_of(m, kMain);
            glUniform4fv(L[U_TexST], 1, glm::value_ptr(st));
        }
        if (p == Program::Rim) {
            auto f = [&m](const char* k, float d) {
                auto it2 = m.floats.find(k);
                return it2 != m.floats.end() ? it2->second : d;
            };
            glUniform4f(L[U_Rim], f("_FadeNear", 0.0f), f("_FadeFar", 0.0f), f("_RimBase", 0.0f), f("_RimPower", 2.0f));
        }
        if (p == Program::Water) {
            auto ft = m.floats.find("_Time");
            glUniform1f(L[U_Time], ft != m.floats.end() ? ft->second : clock_seconds);
            // The water reflects the sky the scene shows; without one, the fog's colour.
            const glm::vec4 horizon = env->sky ? env->sky->get_color("_Horizon") : env->fog_color;
            const glm::vec4 zenith = env->sky ? env->sky->get_color("_Color") : env->fog_color;
            glUniform4fv(L[U_Horizon], 1, glm::value_ptr(horizon));
            glUniform4fv(L[U_Zenith], 1, glm::value_ptr(zenith));
            auto foam = m.colors.find("_Foam");
            const glm::vec4 f = foam != m.colors.end() ? foam->second : glm::vec4(0.92f, 0.95f, 0.97f, 2.5f);
            glUniform4fv(L[U_Foam], 1, glm::value_ptr(f));
            // Without a depth map the water reads as deep everywhere: no shore drawn.
            static const std::string kDepth = "_Depth";
            auto depth = m.textures.find(kDepth);
            bind_texture(1, depth == m.textures.end() ? cache.white() : texture_or_white(depth->second.texture));
        }
        // "_NoFog" 1 keeps a material out of the fog (a warning tint around the play area must
        // show at any distance); the others get the scene's fog back.
        const float fog_on = env->fog && env->fog_end > env->fog_start && m.get_float("_NoFog") <= 0.0f ? 1.0f : 0.0f;
        glUniform3f(L[U_Fog], env->fog_start, env->fog_end, fog_on);
    }

    void ensure_target(int w, int h, bool depth);
    void release_target();
    GLuint ensure_msaa(int w, int h, int samples);
    GpuTerrain& terrain_of(const Heightfield& f);
    void draw_camera(const DrawList& list, const DrawCamera& c, int rw, int rh);
    void draw_sky(const Material& sky);
    DrawItem ribbon_item(DrawItem::Kind kind, const Material& m) const;
    void build_lines(const DrawList& list, std::uint32_t mask);
    void build_sprites(const DrawList& list, std::uint32_t mask);
    void upload_ribbon();
    void draw_item(const DrawItem& it);
    void sweep(bool new_scene);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

Renderer::~Renderer() {
    Impl& m = *impl_;
    if (!m.initialised) return;  // never initialised: there may be no context at all
    for (auto& p : m.programs)
        if (p.id) glDeleteProgram(p.id);
    for (auto& [f, t] : m.terrains) release_terrain(t);
    m.cache.release();
    m.gui.release();
    glDeleteVertexArrays(1, &m.ribbon_vao);
    glDeleteBuffers(1, &m.ribbon_vbo);
    glDeleteVertexArrays(1, &m.empty_vao);
    m.release_target();
}

void Renderer::Impl::release_target() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(1, &msaa_fbo);
    glDeleteRenderbuffers(1, &msaa_color);
    glDeleteRenderbuffers(1, &msaa_depth);
    glDeleteTextures(1, &color_tex);
    glDeleteRenderbuffers(1, &depth_rb);
    fbo = color_tex = depth_rb = msaa_fbo = msaa_color = msaa_depth = 0;
    target_w = target_h = msaa_w = msaa_h = msaa_samples = 0;
    depth_attached = false;
    bound_tex.fill(0xFFFFFFFFu);
}

bool Renderer::Impl::ready(Program p) {
    ProgramInfo& pi = prog(p);
    if (pi.id) return true;
    bool& failed = program_failed[static_cast<std::size_t>(p)];
    if (failed) return false;
    std::string e;
    if (build_program(p, pi, e, &program_cache)) return true;
    failed = true;
    std::fprintf(stderr, "renderer: shader %d cannot be built; what it draws is left out: %s\n", static_cast<int>(p),
                 e.c_str());
    if (first_error == 0) {
        first_error = GL_INVALID_OPERATION;
        first_error_where = "shader build";
    }
    return false;
}

bool Renderer::init(std::string& error) {
    Impl& m = *impl_;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current GL context";
        return false;
    }
    int major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = std::string("OpenGL ES 3.0 needed, context is ") + version;
        return false;
    }
    {
        std::string e;
        if (!build_program(Program::Unlit, m.prog(Program::Unlit), e, &m.program_cache)) {
            error = "shader " + std::to_string(static_cast<int>(Program::Unlit)) + ": " + e;
            return false;
        }
    }
    glGetIntegerv(GL_MAX_SAMPLES, &m.max_samples);
    glGenVertexArrays(1, &m.empty_vao);
    glGenVertexArrays(1, &m.ribbon_vao);
    glGenBuffers(1, &m.ribbon_vbo);
    glBindVertexArray(m.ribbon_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.ribbon_vbo);
    setup_vertex_layout();
    glBindVertexArray(0);
    m.cache.init();
    m.gui.init(m.cache, m.prog(Program::Unlit));
    m.check("init");
    if (m.first_error) {
        error = "GL error during init";
        return false;
    }
    m.initialised = true;
    return true;
}

void Renderer::Impl::ensure_target(int w, int h, bool depth) {
    depth = depth || depth_attached;
    if (fbo && w == target_w && h == target_h && depth == depth_attached) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color_tex);
        glGenRenderbuffers(1, &depth_rb);
    }
    const bool resized = w != target_w || h != target_h;
    target_w = w;
    target_h = h;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (resized) {
        glBindTexture(GL_TEXTURE_2D, color_tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_tex, 0);
    }
    if (depth && (resized || !depth_attached)) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth_rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb);
    }
    depth_attached = depth;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && first_error == 0) {
        first_error = GL_INVALID_FRAMEBUFFER_OPERATION;
        first_error_where = "render target incomplete";
    }
    bound_tex.fill(0xFFFFFFFFu);
}

// The framebuffer to draw the frame into: the multisampled one when `samples` > 1 (made or
// resized as needed), else the plain target.
GLuint Renderer::Impl::ensure_msaa(int w, int h, int samples) {
    samples = std::min(samples, max_samples);
    if (samples <= 1) return fbo;
    if (msaa_fbo && msaa_w == w && msaa_h == h && msaa_samples == samples) return msaa_fbo;
    if (!msaa_fbo) {
        glGenFramebuffers(1, &msaa_fbo);
        glGenRenderbuffers(1, &msaa_color);
        glGenRenderbuffers(1, &msaa_depth);
    }
    msaa_w = w;
    msaa_h = h;
    msaa_samples = samples;
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        max_samples = 0;  // this context cannot: draw without from now on
        return fbo;
    }
    return msaa_fbo;
}

GpuTerrain& Renderer::Impl::terrain_of(const Heightfield& f) {
    GpuTerrain& t = terrains[&f];
    t.last_used = frame;
    if (t.vbo && t.version == f.version && t.data == f.samples.data() && t.resolution == f.resolution &&
        t.size == f.size && t.height == f.height)
        return t;
    release_terrain(t);
    t.version = f.version;
    t.data = f.samples.data();
    t.resolution = f.resolution;
    t.size = f.size;
    t.height = f.height;
    const int n = f.resolution;
    if (n < 2 || f.samples.size() < static_cast<std::size_t>(n) * n) return t;
    glGenBuffers(1, &t.vbo);
    glGenBuffers(1, &t.ibo);
    const float sp = f.spacing();
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1);
        z = std::clamp(z, 0, n - 1);
        return f.samples[static_cast<std::size_t>(z) * n + x] * f.height;
    };
    const int quads = n - 1;
    const int per_side = (quads + kChunkQuads - 1) / kChunkQuads;
    // A chunk of w x h quads: its grid, then the lowered copies of its four edges.
    auto block_size = [](int w, int hq) { return (w + 1) * (hq + 1) + 2 * (w + 1) + 2 * (hq + 1); };
    std::size_t total = 0;
    for (int cz = 0; cz < quads; cz += kChunkQuads)
        for (int cx = 0; cx < quads; cx += kChunkQuads)
            total += static_cast<std::size_t>(block_size(std::min(kChunkQuads, quads - cx), std::min(kChunkQuads, quads - cz)));
    glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(TerrainVertex)), nullptr, GL_STATIC_DRAW);

    // Neighbours drawn at another detail leave slivers along the shared edge; a skirt hanging
    // from each inner edge of a chunk hides them, as deep as half the chunk's relief. A first
    // pass finds each chunk's heights and skirt, and so the range the vertices' heights are
    // normalised over (a flat field's is empty: its heights all go to the low end).
    struct Relief {
        float lo, hi, skirt;
    };
    std::vector<Relief> relief;
    relief.reserve(static_cast<std::size_t>(per_side) * static_cast<std::size_t>(per_side));
    float field_lo = 1e30f, field_hi = -1e30f;
    for (int cz = 0; cz < quads; cz += kChunkQuads) {
        for (int cx = 0; cx < quads; cx += kChunkQuads) {
            const int x1 = std::min(cx + kChunkQuads, quads), z1 = std::min(cz + kChunkQuads, quads);
            Relief r{1e30f, -1e30f, 0.0f};
            for (int z = cz; z <= z1; ++z)
                for (int x = cx; x <= x1; ++x) {
                    const float y = h(x, z);
                    r.lo = std::min(r.lo, y);
                    r.hi = std::max(r.hi, y);
                }
            r.skirt = (r.hi - r.lo) * 0.5f + sp * 0.05f;
            field_lo = std::min(field_lo, r.lo - r.skirt);
            field_hi = std::max(field_hi, r.hi);
            relief.push_back(r);
        }
    }
    const float range = field_hi - field_lo;
    const float to_unit = range > 0.0f ? 65535.0f / range : 0.0f;
    auto height_bits = [&](float y) {
        return static_cast<std::uint16_t>(std::clamp(std::lround((y - field_lo) * to_unit), 0L, 65535L));
    };
    // One formula for a grid line wherever it comes up, so neighbours agree to the bit.
    auto grid_bits = [&](int g) {
        return static_cast<std::uint16_t>((static_cast<std::uint64_t>(g) * 65535u + static_cast<std::uint64_t>(quads / 2)) /
                                          static_cast<std::uint64_t>(quads));
    };
    t.grid_to_local = glm::mat4(glm::vec4(f.size, 0, 0, 0), glm::vec4(0, 0, f.size, 0), glm::vec4(0, range, 0, 0),
                                glm::vec4(0, field_lo, 0, 1));

    // The triangle lists of one chunk shape (its size and the sides that touch another chunk),
    // every detail level, made the first time a chunk of that shape comes up.
    struct Shape {
        std::array<GLsizei, kTerrainLods> first{}, count{};
    };
    std::unordered_map<int, Shape> shapes;
    std::vector<std::uint16_t> idx;
    auto shape_of = [&](int w, int hq, int sides) -> const Shape& {
        const int key = (w * 1024 + hq) * 16 + sides;
        auto [it, fresh] = shapes.try_emplace(key);
        if (!fresh) return it->second;
        const int row = w + 1, grid = row * (hq + 1);
        // Where the lowered copies of each edge start: x = 0, x = w (both along z), z = 0,
        // z = h (both along x).
        const int skirt_at[4] = {grid, grid + (hq + 1), grid + 2 * (hq + 1), grid + 2 * (hq + 1) + row};
        auto at = [&](int x, int z) { return static_cast<std::uint16_t>(z * row + x); };
        for (int lod = 0; lod < kTerrainLods; ++lod) {
            const int step = 1 << lod;
            const auto l = static_cast<std::size_t>(lod);
            it->second.first[l] = static_cast<GLsizei>(idx.size());
            for (int z = 0; z < hq; z += step) {
                for (int x = 0; x < w; x += step) {
                    const int xb = std::min(x + step, w), zb = std::min(z + step, hq);
                    // Clockwise seen from above in a left-handed frame: front faces up.
                    idx.insert(idx.end(), {at(x, z), at(x, zb), at(xb, z), at(xb, z), at(x, zb), at(xb, zb)});
                }
            }
            // Skirts on the sides that touch another chunk, seen from either side.
            auto side = [&](int s, int ax, int az, int dx, int dz, int length) {
                for (int i = 0; i < length; i += step) {
                    const int j = std::min(i + step, length);
                    const std::uint16_t g0 = at(ax + dx * i, az + dz * i), g1 = at(ax + dx * j, az + dz * j);
                    const auto l0 = static_cast<std::uint16_t>(skirt_at[s] + i);
                    const auto l1 = static_cast<std::uint16_t>(skirt_at[s] + j);
                    idx.insert(idx.end(), {g0, g1, l1, g0, l1, l0, g0, l1, g1, g0, l0, l1});
                }
            };
            if (sides & 1) side(0, 0, 0, 0, 1, hq);
            if (sides & 2) side(1, w, 0, 0, 1, hq);
            if (sides & 4) side(2, 0, 0, 1, 0, w);
            if (sides & 8) side(3, 0, hq, 1, 0, w);
            it->second.count[l] = static_cast<GLsizei>(idx.size()) - it->second.first[l];
        }
        return it->second;
    };

    std::vector<TerrainVertex> block;  // one chunk's vertices at a time: the GL holds the rest
    t.chunks.reserve(static_cast<std::size_t>(per_side) * static_cast<std::size_t>(per_side));
    std::size_t base = 0;
    for (int cz = 0; cz < quads; cz += kChunkQuads) {
        for (int cx = 0; cx < quads; cx += kChunkQuads) {
            TerrainChunk c;
            const int x1 = std::min(cx + kChunkQuads, quads), z1 = std::min(cz + kChunkQuads, quads);
            const int w = x1 - cx, hq = z1 - cz;
            const Relief& r = relief[t.chunks.size()];
            block.clear();
            for (int z = cz; z <= z1; ++z) {
                for (int x = cx; x <= x1; ++x) {
                    const float y = h(x, z);
                    const glm::vec3 nrm = glm::normalize(glm::vec3(h(x - 1, z) - h(x + 1, z), 2.0f * sp, h(x, z - 1) - h(x, z + 1)));
                    block.push_back({{grid_bits(x), grid_bits(z), height_bits(y), 0}, pack_normal(nrm)});
                }
            }
            // The skirt vertices are lowered copies of the edge vertices, with their normals,
            // so that lighting matches.
            const int row = w + 1;
            auto lowered = [&](int lx, int lz) {
                TerrainVertex v = block[static_cast<std::size_t>(lz * row + lx)];
                v.position[2] = height_bits(h(cx + lx, cz + lz) - r.skirt);
                block.push_back(v);
            };
            for (int z = 0; z <= hq; ++z) lowered(0, z);
            for (int z = 0; z <= hq; ++z) lowered(w, z);
            for (int x = 0; x <= w; ++x) lowered(x, 0);
            for (int x = 0; x <= w; ++x) lowered(x, hq);
            const float lo = r.lo - r.skirt, hi = r.hi;
            c.lo = {float(cx) * sp, lo, float(cz) * sp};
            c.hi = {float(x1) * sp, hi, float(z1) * sp};
            const int sides = (cx > 0 ? 1 : 0) | (x1 < quads ? 2 : 0) | (cz > 0 ? 4 : 0) | (z1 < quads ? 8 : 0);
            const Shape& shape = shape_of(w, hq, sides);
            c.first = shape.first;
            c.count = shape.count;
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(base * sizeof(TerrainVertex)),
                            static_cast<GLsizeiptr>(block.size() * sizeof(TerrainVertex)), block.data());
            glGenVertexArrays(1, &c.vao);
            glBindVertexArray(c.vao);
            const auto stride = static_cast<GLsizei>(sizeof(TerrainVertex));
            auto offset = [&](std::size_t field) { return reinterpret_cast<const void*>(base * sizeof(TerrainVertex) + field); };
            glEnableVertexAttribArray(kAttribPosition);
            glVertexAttribPointer(kAttribPosition, 3, GL_UNSIGNED_SHORT, GL_TRUE, stride, offset(offsetof(TerrainVertex, position)));
            glEnableVertexAttribArray(kAttribNormal);
            glVertexAttribPointer(kAttribNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, offset(offsetof(TerrainVertex, normal)));
            glEnableVertexAttribArray(kAttribUv);
            glVertexAttribPointer(kAttribUv, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, offset(offsetof(TerrainVertex, position)));
            glDisableVertexAttribArray(kAttribColor);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
            glBindVertexArray(0);
            base += block.size();
            t.chunks.push_back(c);
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)), idx.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return t;
}

void Renderer::render(const DrawList& list, int render_w, int render_h, text::TextSystem* text) {
    Impl& m = *impl_;
    stats_ = FrameStats{};
    if (!m.initialised) return;  // init() failed or never ran
    ++m.frame;
    const bool new_scene = list.scene != 0 && list.scene != m.scene;
    m.clock_seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - m.start).count();
    m.quality = list.quality_level;
    render_w = std::max(render_w, 1);
    render_h = std::max(render_h, 1);
    m.reset_state_filters();
    const std::uint64_t uploads_before = m.cache.uploads();
    m.cache.set_trilinear(m.quality >= 3);
    // Quality 4 smooths edges with 2 samples a pixel, 5 and up with 4.
    const int samples = m.quality >= 5 ? 4 : m.quality == 4 ? 2 : 0;
    // Straight into the window when it is of the frame's size and, for a frame with a camera,
    // has a depth buffer of its own; edges smoothed by several samples a pixel need the target.
    m.last_direct = std::min(samples, m.max_samples) <= 1 && render_w == m.direct_w && render_h == m.direct_h &&
                    (list.cameras.empty() || m.direct_depth);
    GLuint draw_fbo = m.present_fbo;
    if (!m.last_direct) {
        m.ensure_target(render_w, render_h, !list.cameras.empty());
        draw_fbo = m.ensure_msaa(render_w, render_h, samples);
        m.target_used = m.frame;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo);
    glFrontFace(GL_CW);  // left-handed content: clockwise triangles face the viewer
    glCullFace(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glViewport(0, 0, render_w, render_h);
    m.set_depth_write(true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The target stays opaque: materials' alpha only blends, it never lands in the picture.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    m.check("clear");

    m.camera_order.clear();
    for (int i = 0; i < static_cast<int>(list.cameras.size()); ++i) m.camera_order.push_back(i);
    std::stable_sort(m.camera_order.begin(), m.camera_order.end(), [&](int a, int b) {
        return list.cameras[static_cast<std::size_t>(a)].depth < list.cameras[static_cast<std::size_t>(b)].depth;
    });
    for (int i : m.camera_order) {
        m.draw_camera(list, list.cameras[static_cast<std::size_t>(i)], render_w, render_h);
        m.check("camera");
    }

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, render_w, render_h);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // A new screen draws its own texts: those of the screens before it (a round of menus at many
    // sizes) need not fill pages of glyphs for the rest of the session.
    if (new_scene && text && text->atlas().page_count() > 1) text->atlas().reset();
    m.gui.paint(list.gui, render_w, render_h, text, m.frame, stats_);
    m.reset_state_filters();
    m.check("gui");
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!m.last_direct && draw_fbo != m.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.fbo);
        glBlitFramebuffer(0, 0, render_w, render_h, 0, 0, render_w, render_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        m.check("resolve");
    }
    stats_.texture_uploads = static_cast<int>(m.cache.uploads() - uploads_before);
    m.scene = list.scene;
    m.sweep(new_scene);
    stats_.cached_textures = static_cast<int>(m.cache.texture_count());
    stats_.cached_meshes = static_cast<int>(m.cache.mesh_count());
}

void Renderer::Impl::draw_sky(const Material& sky) {
    if (!ready(Program::Sky)) return;
    ProgramInfo& pi = prog(Program::Sky);
    glUseProgram(pi.id);
    current_program = pi.id;
    glm::mat4 inv = glm::inverse(view_proj);
    glUniformMatrix4fv(pi.loc[U_InvViewProj], 1, GL_FALSE, glm::value_ptr(inv));
    glUniform4fv(pi.loc[U_Color], 1, glm::value_ptr(sky.get_color("_Color")));
    glUniform4fv(pi.loc[U_Horizon], 1, glm::value_ptr(sky.get_color("_Horizon")));
    glUniform4fv(pi.loc[U_FogColor], 1, glm::value_ptr(env->fog_color));
    glUniform3f(pi.loc[U_Fog], env->fog_start, env->fog_end, env->fog ? 1.0f : 0.0f);
    set_depth_write(false);
    set_blend(0);
    set_cull(false);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->draw_calls;
}

// Lines and sprites are camera-built strips in the shared ribbon buffer, drawn unlit from both
// sides: a lit shader has no normals worth lighting there.
DrawItem Renderer::Impl::ribbon_item(DrawItem::Kind kind, const Material& m) const {
    DrawItem it;
    it.kind = kind;
    it.material = &m;
    it.program = program_of(m.shader);
    if (it.program == Program::Lit || it.program == Program::Terrain) it.program = Program::Unlit;
    it.additive = m.shader == ShaderKind::Additive;
    it.double_sided = true;
    it.first = static_cast<GLint>(ribbon.size());
    return it;
}

void Renderer::Impl::build_lines(const DrawList& list, std::uint32_t mask) {
    for (const DrawLine& l : list.lines) {
        if (!l.material || !(mask & (1u << (l.layer & 31u))) || l.points.size() < 2) continue;
        DrawItem it = ribbon_item(DrawItem::Kind::Line, *l.material);
        glm::vec3 centre(0.0f);
        const std::size_t n = l.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3& p = l.points[i];
            centre += p;
            glm::vec3 t = l.points[std::min(i + 1, n - 1)] - l.points[i > 0 ? i - 1 : 0];
            glm::vec3 to_eye = cam->position - p;
            glm::vec3 side = glm::cross(t, to_eye);
            float len = glm::length(side);
            side = len > 1e-8f ? side / len : glm::vec3(0, 1, 0);
            float w = (i < l.widths.size() ? l.widths[i] : (l.widths.empty() ? 0.1f : l.widths.back())) * 0.5f;
            glm::vec4 col = i < l.colors.size() ? l.colors[i] : (l.colors.empty() ? glm::vec4(1.0f) : l.colors.back());
            float u = float(i) / float(n - 1);
            ribbon.push_back({p - side * w, glm::vec3(0, 1, 0), {u, 0.0f}, col});
            ribbon.push_back({p + side * w, glm::vec3(0, 1, 0), {u, 1.0f}, col});
        }
        it.count = static_cast<GLsizei>(ribbon.size()) - it.first;
        centre /= float(n);
        glm::vec4 vc = cam->view * glm::vec4(centre, 1.0f);
        it.depth = vc.z;
        if (is_blended(l.material->shader)) blended.push_back(it);
        else opaque.push_back(it);
    }
}

// Particles: two triangles a sprite, built on the CPU for this camera (a few hundred at most
// in a match), turned to face it or laid flat. Alpha-blended batches go far to near inside the
// batch; added light needs no order.
void Renderer::Impl::build_sprites(const DrawList& list, std::uint32_t mask) {
    const glm::vec3 cam_right(cam->view[0][0], cam->view[1][0], cam->view[2][0]);
    const glm::vec3 cam_up(cam->view[0][1], cam->view[1][1], cam->view[2][1]);
    for (const DrawSprites& b : list.sprite_batches) {
        if (!b.material || b.count == 0 || !(mask & (1u << (b.layer & 31u)))) continue;
        if (std::size_t(b.first) + b.count > list.sprites.size()) continue;
        DrawItem it = ribbon_item(DrawItem::Kind::Sprites, *b.material);
        sprite_order.clear();
        glm::vec3 centre(0.0f);
        for (std::uint32_t i = 0; i < b.count; ++i) {
            const DrawSprite& s = list.sprites[b.first + i];
            centre += s.position;
            sprite_order.push_back({(cam->view * glm::vec4(s.position, 1.0f)).z, b.first + i});
        }
        if (!it.additive)
            std::sort(sprite_order.begin(), sprite_order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        const glm::vec3 right = b.flat ? glm::vec3(1, 0, 0) : cam_right;
        const glm::vec3 up = b.flat ? glm::vec3(0, 0, 1) : cam_up;
        const glm::vec3 normal = b.flat ? glm::vec3(0, 1, 0) : glm::normalize(cam->position - centre / float(b.count));
        for (const auto& [depth, index] : sprite_order) {
            const DrawSprite& s = list.sprites[index];
            const float h = 0.5f * s.size, c = std::cos(s.rotation) * h, sn = std::sin(s.rotation) * h;
            const glm::vec3 ax = right * c + up * sn, ay = up * c - right * sn;
            const GpuVertex v00{s.position - ax - ay, normal, {0, 0}, s.color};
            const GpuVertex v10{s.position + ax - ay, normal, {1, 0}, s.color};
            const GpuVertex v11{s.position + ax + ay, normal, {1, 1}, s.color};
            const GpuVertex v01{s.position - ax + ay, normal, {0, 1}, s.color};
            for (const GpuVertex& v : {v00, v01, v11, v00, v11, v10}) ribbon.push_back(v);
        }
        it.count = static_cast<GLsizei>(ribbon.size()) - it.first;
        it.depth = (cam->view * glm::vec4(centre / float(b.count), 1.0f)).z;
        if (is_blended(b.material->shader)) blended.push_back(it);
        else opaque.push_back(it);
    }
}

void Renderer::Impl::upload_ribbon() {
    if (ribbon.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, ribbon_vbo);
    const std::size_t bytes = ribbon.size() * sizeof(GpuVertex);
    if (bytes > ribbon_capacity) {
        ribbon_capacity = std::max(bytes, ribbon_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbon_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ribbon.data());
}

void Renderer::Impl::draw_item(const DrawItem& it) {
    if (!ready(it.program)) return;
    ProgramInfo& pi = use(it.program);
    bind_material(pi, it.program, *it.material);
    if (it.kind == DrawItem::Kind::Line || it.kind == DrawItem::Kind::Sprites) {
        // Both live in the ribbon buffer in world coordinates already.
        static const glm::mat4 identity(1.0f);
        static const glm::mat3 identity3(1.0f);
        glUniformMatrix4fv(pi.loc[U_Model], 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(pi.loc[U_NormalMat], 1, GL_FALSE, glm::value_ptr(identity3));
        glBindVertexArray(ribbon_vao);
        const bool line = it.kind == DrawItem::Kind::Line;
        glDrawArrays(line ? GL_TRIANGLE_STRIP : GL_TRIANGLES, it.first, it.count);
        ++stats->draw_calls;
        if (!line) stats->sprites_drawn += it.count / 6;
        return;
    }
    const glm::mat4& model = *it.model;
    glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));
    // The ground's vertices are normalised grid positions; its normals are in the field's own
    // frame already, so the normal matrix is the model's own.
    const glm::mat4 drawn = it.kind == DrawItem::Kind::Terrain ? model * it.terrain->grid_to_local : model;
    glUniformMatrix4fv(pi.loc[U_Model], 1, GL_FALSE, glm::value_ptr(drawn));
    glUniformMatrix3fv(pi.loc[U_NormalMat], 1, GL_FALSE, glm::value_ptr(nm));
    if (it.kind == DrawItem::Kind::Mesh) {
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->index_count, GL_UNSIGNED_INT, nullptr);
        ++stats->draw_calls;
        return;
    }
    // Terrain: one draw per chunk inside the frustum, near chunks first (so that the depth
    // test spares the far ones' pixels), coarser with distance.
    const GpuTerrain& t = *it.terrain;
    const glm::mat4 mvp = view_proj * model;
    const glm::vec3 eye = glm::vec3(glm::inverse(model) * glm::vec4(cam->position, 1.0f));
    const float chunk_size = float(kChunkQuads) * (t.resolution > 1 ? t.size / float(t.resolution - 1) : t.size);
    // Quality 0-1 drops one level everywhere; 3 and up keeps full detail twice as far.
    const float reach = quality >= 3 ? 2.0f : 1.0f;
    const int coarser = quality <= 1 ? 1 : 0;
    // Ground wholly beyond the fog's end is drawn in the fog's colour, which is the fogged sky's
    // at and below the horizon: under such a sky, leaving it out changes nothing on screen and
    // spares its draws.
    const bool fogged = env->fog && env->fog_end > env->fog_start && !cam->orthographic && cam->clear_color &&
                        cam->draw_sky && env->sky &&
                        !(it.material && it.material->get_float("_NoFog") > 0.0f);
    const float to_world = glm::length(glm::vec3(model[0]));
    chunk_order.clear();
    for (std::size_t i = 0; i < t.chunks.size(); ++i) {
        const TerrainChunk& c = t.chunks[i];
        if (outside_frustum(mvp, c.lo, c.hi)) {
            ++stats->terrain_chunks_culled;
            continue;
        }
        const glm::vec3 d = glm::max(glm::max(c.lo - eye, eye - c.hi), glm::vec3(0.0f));
        const float dist = glm::length(d);
        if (fogged && dist * to_world > env->fog_end) {
            ++stats->terrain_chunks_culled;
            continue;
        }
        chunk_order.push_back({dist, static_cast<int>(i)});
    }
    std::sort(chunk_order.begin(), chunk_order.end());
    // Terrain vertices carry no colour: white, as the attribute's constant value.
    glVertexAttrib4f(kAttribColor, 1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& [dist, index] : chunk_order) {
        const TerrainChunk& c = t.chunks[static_cast<std::size_t>(index)];
        // The coarsest level only far out, where the fog has thinned the ground to its outline.
        int lod = dist < 1.0f * chunk_size * reach ? 0 : dist < 2.5f * chunk_size * reach ? 1 : dist < 5.0f * chunk_size * reach ? 2 : 3;
        // A top-down map view (the radar) shows the ground's colours, not its relief: the
        // coarsest level is enough, and the terrain's geometry costs the most on a CPU renderer.
        if (cam->orthographic) lod = kTerrainLods - 1;
        const auto l = static_cast<std::size_t>(std::min(lod + coarser, kTerrainLods - 1));
        ++stats->terrain_chunks_drawn;
        stats->terrain_triangles += c.count[l] / 3;
        glBindVertexArray(c.vao);
        glDrawElements(GL_TRIANGLES, c.count[l], GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.first[l]) * sizeof(std::uint16_t)));
        ++stats->draw_calls;
    }
}

void Renderer::Impl::draw_camera(const DrawList& list, const DrawCamera& c, int rw, int rh) {
    env = &list.environment;
    cam = &c;
    ++camera_serial;
    view_proj = c.projection * c.view;
    float ll = glm::length(env->light_direction);
    light_dir = ll > 1e-6f ? env->light_direction / ll : glm::vec3(0, -1, 0);

    // Pixel rectangle of the viewport, clamped to the target.
    auto px = [](float f, int size) { return std::clamp(static_cast<int>(std::lround(f * float(size))), 0, size); };
    const int x0 = px(c.viewport.x, rw), y0 = px(c.viewport.y, rh);
    const int x1 = px(c.viewport.x + c.viewport.w, rw), y1 = px(c.viewport.y + c.viewport.h, rh);
    if (x1 <= x0 || y1 <= y0) return;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    set_depth_write(true);
    if (c.clear_color) {
        glClearColor(c.background.r, c.background.g, c.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    opaque.clear();
    blended.clear();
    const std::uint32_t mask = c.culling_mask;
    for (const DrawMesh& d : list.meshes) {
        if (!d.mesh || !d.material || !(mask & (1u << (d.layer & 31u)))) continue;
        if (d.mesh->index_count() == 0 || d.mesh->vertex_count() == 0) continue;
        const Mesh& mesh = *d.mesh;
        const glm::mat4 mvp = view_proj * d.model;
        if (mesh.bounds_min != mesh.bounds_max && outside_frustum(mvp, mesh.bounds_min, mesh.bounds_max)) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Mesh;
        it.material = d.material;
        it.program = program_of(d.material->shader);
        if (it.program == Program::Terrain) it.program = Program::Lit;
        it.double_sided = d.material->double_sided;
        it.additive = d.material->shader == ShaderKind::Additive;
        it.model = &d.model;
        it.mesh = &cache.mesh(mesh, frame);
        const glm::vec3 centre = (mesh.bounds_min + mesh.bounds_max) * 0.5f;
        it.depth = (c.view * (d.model * glm::vec4(centre, 1.0f))).z;
        if (is_blended(d.material->shader)) {
            blended.push_back(it);
        } else {
            opaque.push_back(it);
        }
    }
    for (const DrawTerrain& d : list.terrains) {
        if (!d.field || !d.material || !(mask & (1u << (d.layer & 31u)))) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Terrain;
        it.material = d.material;
        it.program = d.material->shader == ShaderKind::TerrainSplat ? Program::Terrain : program_of(d.material->shader);
        it.double_sided = d.material->double_sided;
        it.model = &d.model;
        it.terrain = &terrain_of(*d.field);
        if (it.terrain->chunks.empty()) continue;
        if (is_blended(d.material->shader)) blended.push_back(it);
        else opaque.push_back(it);
    }
    ribbon.clear();
    build_lines(list, mask);
    build_sprites(list, mask);
    upload_ribbon();

    // Opaque: grouped by program and material to save state changes.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.program != b.program) return a.program < b.program;
        if (a.material != b.material) return a.material < b.material;
        return a.depth < b.depth;
    });
    set_blend(0);
    set_depth_write(true);
    for (const DrawItem& it : opaque) {
        set_cull(!it.double_sided);
        draw_item(it);
    }
    // The sky goes in after the opaque things, at the far plane, so that it only shades the
    // pixels they left open.
    if (c.clear_color && c.draw_sky && env->sky) draw_sky(*env->sky);
    // Blended: far to near, without writing depth. Water goes first: it lies under everything
    // else that is see-through (splashes, smoke, fire, patches on it), and drawn after one of
    // them it would wash over it, having no depth of its own to stop at.
    std::sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool wa = a.program == Program::Water, wb = b.program == Program::Water;
        if (wa != wb) return wa;
        return a.depth > b.depth;
    });
    set_depth_write(false);
    for (const DrawItem& it : blended) {
        set_cull(!it.double_sided);
        set_blend(it.additive ? 2 : 1);
        // "_Overlay" 1: over everything, whatever is nearer (a tint of the whole view).
        const bool overlay = it.material && it.material->get_float("_Overlay") > 0.0f;
        if (overlay) glDisable(GL_DEPTH_TEST);
        draw_item(it);
        if (overlay) glEnable(GL_DEPTH_TEST);
    }
    set_depth_write(true);
    set_blend(0);
}

void Renderer::Impl::sweep(bool new_scene) {
    // Every couple of seconds, drop GPU copies nobody has drawn for a while. The first frame of
    // another scene drops at once what it did not draw: the last scene's things, which would
    // otherwise stay for seconds on top of the new scene's.
    constexpr std::uint64_t kIdleFrames = 300;
    if (frame % 120 != 0 && !new_scene) return;
    const std::uint64_t idle = new_scene ? 0 : kIdleFrames;
    cache.sweep(frame, idle);
    // Frames that go straight to the window leave the target unused: it goes (16 MB at
    // 1920 x 1080) once unused for as long as anything else.
    if (fbo && frame - target_used > kIdleFrames) release_target();
    for (auto it = terrains.begin(); it != terrains.end();) {
        if (frame - it->second.last_used > idle) {
            release_terrain(it->second);
            it = terrains.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::present(int window_w, int window_h) {
    Impl& m = *impl_;
    if (m.last_direct || !m.fbo) return;  // a direct frame is in the present framebuffer already
    if (!m.ready(Program::Present)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.present_fbo);
    glViewport(0, 0, std::max(window_w, 1), std::max(window_h, 1));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ProgramInfo& pi = m.prog(Program::Present);
    glUseProgram(pi.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.color_tex);
    const GLint filter = (window_w == m.target_w && window_h == m.target_h) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(m.empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    m.reset_state_filters();
    m.check("present");
}

void Renderer::set_present_framebuffer(std::uint32_t framebuffer) { impl_->present_fbo = framebuffer; }

void Renderer::set_direct_frames(int window_w, int window_h, bool with_depth) {
    impl_->direct_w = std::max(window_w, 0);
    impl_->direct_h = std::max(window_h, 0);
    impl_->direct_depth = with_depth;
}

bool Renderer::last_frame_direct() const { return impl_->last_direct; }

bool Renderer::has_target() const { return impl_->fbo != 0; }

void Renderer::set_program_cache_dir(std::string dir) { impl_->program_cache.set_dir(std::move(dir)); }

Renderer::ProgramCacheCounts Renderer::program_cache_counts() const {
    const ProgramCache::Counts& c = impl_->program_cache.counts();
    return {c.loaded, c.refused, c.stored};
}

bool Renderer::read_pixels(Image& out) const {
    const Impl& m = *impl_;
    if (m.last_direct) {  // of the direct size, which is the frame's
        out = Image(m.direct_w, m.direct_h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.present_fbo);
    } else {
        if (!m.fbo) return false;
        out = Image(m.target_w, m.target_h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

std::uint32_t Renderer::take_gl_error(std::string* where) {
    Impl& m = *impl_;
    m.check("between frames");
    std::uint32_t e = m.first_error;
    if (where) *where = m.first_error_where;
    m.first_error = 0;
    m.first_error_where.clear();
    return e;
}

}  // namespace sk::gl
