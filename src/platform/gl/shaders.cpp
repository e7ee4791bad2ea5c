#include "platform/gl/shaders.h"

#include "platform/gl/program_cache.h"

#include <iterator>
#include <string_view>
#include <vector>

namespace sk::gl {

namespace {

// Vertex stage of everything drawn in the world and of the GUI.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_mat;
uniform vec4 u_tex_st;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_uv_raw;
out vec4 v_color;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_mat * a_normal;
    v_uv = a_uv * u_tex_st.xy + u_tex_st.zw;
    v_uv_raw = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * world;
}
)";

// Shared by the world's fragment stages: fog and the sun.
const char* kCommonFs = R"(
precision highp float;
uniform vec4 u_color;
uniform vec4 u_fog_color;
uniform vec3 u_fog;
uniform vec3 u_cam_pos;
uniform vec3 u_light_dir;
uniform vec4 u_light_color;
uniform vec4 u_ambient;
uniform float u_time;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_uv_raw;
in vec4 v_color;
out vec4 o_color;
// 1 = no fog, 0 = all fog; linear between fog start and fog end.
float fog_keep() {
    if (u_fog.z < 0.5) return 1.0;
    float d = length(v_world - u_cam_pos);
    return clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
}
vec3 sun(vec3 n) {
    return u_ambient.rgb + u_light_color.rgb * max(dot(n, -u_light_dir), 0.0);
}
vec3 surface_normal() {
    vec3 n = normalize(v_normal);
    return gl_FrontFacing ? n : -n;
}
)";

const char* kLitFs = R"(
uniform sampler2D u_tex;
void main() {
    vec4 base = v_color * u_color * texture(u_tex, v_uv);
    vec3 rgb = base.rgb * sun(surface_normal());
    o_color = vec4(mix(u_fog_color.rgb, rgb, fog_keep()), base.a);
}
)";

const char* kUnlitFs = R"(
uniform sampler2D u_tex;
void main() {
    vec4 base = v_color * u_color * texture(u_tex, v_uv);
    o_color = vec4(mix(u_fog_color.rgb, base.rgb, fog_keep()), base.a);
}
)";

const char* kAdditiveFs = R"(
uniform sampler2D u_tex;
void main() {
    vec4 base = v_color * u_color * texture(u_tex, v_uv);
    // Added light fades out with distance instead of taking on the fog colour.
    o_color = vec4(base.rgb * base.a * fog_keep(), base.a);
}
)";

// Water: a drifting sample of a tiling slope map and a finer crossing swell bend the normal; the sky is reflected, more
// at grazing angles (Schlick's Fresnel), over the water's own colour; the sun leaves a glint;
// foam lines break along the shore. The water's depth comes from a map of it laid over the
// mesh's own texture coordinates (red: 0.5 at the shore, 0 to 1 spanning -8 to +8 world units,
// positive over the lake bed), so the shore lies where it crosses 0.
const char* kWaterFs = R"(
uniform sampler2D u_tex;  // slopes: x in red, z in green, 0.5 = flat
uniform vec4 u_horizon;   // the sky's horizon and zenith colours
uniform vec4 u_zenith;
uniform vec4 u_foam;      // rgb the foam, a the depth over which it fades out
uniform sampler2D u_depth;
void main() {
    vec2 p = v_world.xz;
    float t = u_time;
    vec3 to_eye = u_cam_pos - v_world;
    float dist = length(to_eye);
    vec3 e = to_eye / dist;
    vec2 s1 = texture(u_tex, p * 0.0103 + vec2(0.011, 0.007) * t).rg * 2.0 - 1.0;
    // A second, finer swell crossing the first: two sines cost less than another fetch.
    vec2 s2 = vec2(sin(dot(p, vec2(0.231, 0.113)) - t * 1.9), cos(dot(p, vec2(-0.097, 0.209)) - t * 1.4));
    // Far off the ripples calm down, or the water would sparkle at the size of a pixel.
    float rough = 0.55 * (0.35 + 0.65 * min(250.0 / (dist + 50.0), 1.0));
    // The fine swell only close by, where it reads as chop; further off it would band.
    vec2 slope = s1 * 0.8 + s2 * (0.22 * max(1.0 - dist * 0.004, 0.0));
    vec3 n = normalize(vec3(slope.x * rough, 1.0, slope.y * rough));
    float f = 1.0 - clamp(dot(n, e), 0.0, 1.0);
    float f2 = f * f;
    float fresnel = 0.06 + 0.94 * f2 * f2 * f;
    vec3 r = reflect(-e, n);
    vec3 sky = mix(u_horizon.rgb, u_zenith.rgb, sqrt(clamp(r.y, 0.0, 1.0)));
    vec3 body = u_color.rgb * (u_ambient.rgb + u_light_color.rgb * max(-u_light_dir.y, 0.0) * 0.5);
    vec3 rgb = mix(body, sky, fresnel);
    // The sun's glint: a power of 128 by squaring.
    float g = max(dot(r, -u_light_dir), 0.0);
    g *= g; g *= g; g *= g; g *= g; g *= g; g *= g; g *= g;
    rgb += u_light_color.rgb * (g * 1.6);
    float depth = texture(u_depth, v_uv_raw).r * 16.0 - 8.0;
    float band = max(u_foam.a, 0.01);
    float alpha = mix(u_color.a, 1.0, fresnel);
    if (depth < 2.0 * band) {
        // The shallows are lighter and show more of the bed; lines of foam run in from the lake and fade toward
        // the beach, broken up by the ripples.
        float shallow = 1.0 - smoothstep(0.0, 2.0 * band, depth);
        rgb = mix(rgb, body * 1.7 + vec3(0.09, 0.10, 0.08), shallow * 0.55);
        alpha = mix(alpha, 0.85, shallow);
        float edge = 1.0 - smoothstep(0.0, band, depth);
        float lines = 0.5 + 0.5 * sin(depth * 9.0 / band - t * 1.6 + s1.x * 2.5);
        float foam = edge * clamp(0.35 + 0.65 * lines + 0.4 * s1.y, 0.0, 1.0) * smoothstep(-band, 0.0, depth);
        rgb = mix(rgb, u_foam.rgb * (u_ambient.rgb + u_light_color.rgb * 0.6), foam);
        alpha = max(alpha, foam);
    }
    o_color = vec4(mix(u_fog_color.rgb, rgb, fog_keep()), alpha);
}
)";

// A glow that shows a round or tubular thing by its outline: the surface is faint where it faces
// the eye and bright where it turns away, and everything of it within a few units of the camera
// fades out, so that flying through it never fills the view.
const char* kRimFs = R"(
uniform sampler2D u_tex;
uniform vec4 u_rim;
void main() {
    vec4 base = v_color * u_color * texture(u_tex, v_uv);
    vec3 to_eye = u_cam_pos - v_world;
    float d = length(to_eye);
    float facing = abs(dot(normalize(v_normal), to_eye / max(d, 1e-4)));
    float edge = mix(u_rim.z, 1.0, pow(1.0 - facing, max(u_rim.w, 0.1)));
    float near = smoothstep(u_rim.x, max(u_rim.y, u_rim.x + 1e-3), d);
    o_color = vec4(mix(u_fog_color.rgb, base.rgb, fog_keep()), base.a * edge * near);
}
)";

// Terrain: the sun and the fog per vertex (the ground's normals are smooth and its triangles
// small next to the fog distances), so that the pixels only fetch and mix the five textures.
const char* kTerrainVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_mat;
uniform vec4 u_control_st;
uniform vec4 u_splat_st[4];
uniform vec3 u_fog;
uniform vec3 u_cam_pos;
uniform vec3 u_light_dir;
uniform vec4 u_light_color;
uniform vec4 u_ambient;
out vec2 v_control_uv;
out vec4 v_uv01;
out vec4 v_uv23;
out vec4 v_light_fog;  // rgb the light, a the share of the ground's colour left by the fog
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 n = normalize(u_normal_mat * a_normal);
    v_control_uv = a_uv * u_control_st.xy + u_control_st.zw;
    v_uv01 = vec4(a_uv * u_splat_st[0].xy + u_splat_st[0].zw, a_uv * u_splat_st[1].xy + u_splat_st[1].zw);
    v_uv23 = vec4(a_uv * u_splat_st[2].xy + u_splat_st[2].zw, a_uv * u_splat_st[3].xy + u_splat_st[3].zw);
    float keep = 1.0;
    if (u_fog.z > 0.5) {
        float d = length(world.xyz - u_cam_pos);
        keep = clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    }
    v_light_fog = vec4(u_ambient.rgb + u_light_color.rgb * max(dot(n, -u_light_dir), 0.0), keep);
    gl_Position = u_view_proj * world;
}
)";

const char* kTerrainFs = R"(
precision highp float;
uniform sampler2D u_control;
uniform sampler2D u_splat0;
uniform sampler2D u_splat1;
uniform sampler2D u_splat2;
uniform sampler2D u_splat3;
uniform vec4 u_color;
uniform vec4 u_fog_color;
in vec2 v_control_uv;
in vec4 v_uv01;
in vec4 v_uv23;
in vec4 v_light_fog;
out vec4 o_color;
void main() {
    vec4 w = texture(u_control, v_control_uv);
    vec3 c = w.r * texture(u_splat0, v_uv01.xy).rgb + w.g * texture(u_splat1, v_uv01.zw).rgb
           + w.b * texture(u_splat2, v_uv23.xy).rgb + w.a * texture(u_splat3, v_uv23.zw).rgb;
    c /= max(w.r + w.g + w.b + w.a, 1e-3);
    vec3 rgb = c * u_color.rgb * v_light_fog.rgb;
    o_color = vec4(mix(u_fog_color.rgb, rgb, v_light_fog.a), 1.0);
}
)";

// One triangle over the whole viewport at the far plane; the sky is worked out per pixel from
// the view ray.
const char* kFullscreenVs = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's view rays: the near and far points under each corner, unprojected once per vertex.
// They are linear in the screen position and w is 1 everywhere, so interpolating them is exact.
const char* kSkyVs = R"(
uniform mat4 u_inv_view_proj;
out vec4 v_near;
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_near = u_inv_view_proj * vec4(p, -1.0, 1.0);
    v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
precision highp float;
uniform vec4 u_color;    // zenith
uniform vec4 u_horizon;
uniform vec4 u_fog_color;
uniform vec3 u_fog;
in vec4 v_near;
in vec4 v_far;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_far.xyz / v_far.w - v_near.xyz / v_near.w);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(u_horizon.rgb, u_color.rgb, pow(up, 0.55));
    // The horizon takes the fog colour so that fogged ground meets the sky without a seam.
    if (u_fog.z > 0.5) c = mix(u_fog_color.rgb, c, smoothstep(0.0, 0.18, dir.y));
    o_color = vec4(c, 1.0);
}
)";

const char* kPresentFs = R"(
precision mediump float;
uniform sampler2D u_tex;
in vec2 v_ndc;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_ndc * 0.5 + 0.5); }
)";

GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool link_from_source(GLuint prog, const std::string& vs, const std::string& fs, ProgramCache* cache, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    if (cache) cache->prepare(prog);
    glLinkProgram(prog);
    // The program keeps what it linked; the shader objects go now.
    glDetachShader(prog, v);
    glDetachShader(prog, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        return false;
    }
    return true;
}

}  // namespace

bool build_program(Program p, ProgramInfo& out, std::string& error, ProgramCache* cache) {
    const std::string head = "#version 300 es\n";
    std::string vs = head, fs = head;
    switch (p) {
        case Program::Lit: vs += kMeshVs; fs += std::string(kCommonFs) + kLitFs; break;
        case Program::Unlit: vs += kMeshVs; fs += std::string(kCommonFs) + kUnlitFs; break;
        case Program::Additive: vs += kMeshVs; fs += std::string(kCommonFs) + kAdditiveFs; break;
        case Program::Water: vs += kMeshVs; fs += std::string(kCommonFs) + kWaterFs; break;
        case Program::Terrain: vs += kTerrainVs; fs += kTerrainFs; break;
        case Program::Sky: vs += kSkyVs; fs += kSkyFs; break;
        case Program::Present: vs += kFullscreenVs; fs += kPresentFs; break;
        case Program::Rim: vs += kMeshVs; fs += std::string(kCommonFs) + kRimFs; break;
        case Program::Count: error = "no such program"; return false;
    }
    static const char* file_names[] = {"lit", "unlit", "additive", "water", "terrain", "sky", "present", "rim"};
    static_assert(std::size(file_names) == static_cast<std::size_t>(Program::Count));
    const std::string_view name = file_names[static_cast<std::size_t>(p)];
    const std::string source = vs + '\0' + fs;
    GLuint prog = glCreateProgram();
    if (!cache || !cache->load(name, source, prog)) {
        // Refused binaries leave the program object failed: a fresh one links from source.
        if (cache && cache->enabled()) {
            glDeleteProgram(prog);
            prog = glCreateProgram();
        }
        if (!link_from_source(prog, vs, fs, cache, error)) {
            glDeleteProgram(prog);
            return false;
        }
        if (cache) cache->store(name, source, prog);
    }
    out.id = prog;
    static const char* names[U_Count] = {
        "u_model", "u_view_proj", "u_normal_mat", "u_tex_st", "u_color", "u_fog_color", "u_fog",
        "u_cam_pos", "u_light_dir", "u_light_color", "u_ambient", "u_time", "u_control_st",
        "u_splat_st", "u_inv_view_proj", "u_horizon", "u_rim", "u_zenith", "u_foam"};
    for (int i = 0; i < U_Count; ++i) out.loc[i] = glGetUniformLocation(prog, names[i]);
    // Fixed texture units: 0 the main texture, 1 the splat control, 2..5 the splat layers.
    glUseProgram(prog);
    static const char* samplers[] = {"u_tex", "u_control", "u_splat0", "u_splat1", "u_splat2", "u_splat3"};
    for (int unit = 0; unit < 6; ++unit) {
        GLint loc = glGetUniformLocation(prog, samplers[unit]);
        if (loc >= 0) glUniform1i(loc, unit);
    }
    // The water's depth map shares the control texture's unit (no program reads both).
    if (GLint loc = glGetUniformLocation(prog, "u_depth"); loc >= 0) glUniform1i(loc, 1);
    glUseProgram(0);
    return true;
}

}  // namespace sk::gl
