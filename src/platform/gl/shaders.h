// The renderer's GLSL ES 3.00 programs. Every mesh-like program reads the same vertex layout
// (position, normal, uv, colour) so that one VAO setup serves meshes, terrain chunks, line
// ribbons and the GUI.
#pragma once
#include <string>

#include <GLES3/gl3.h>

namespace sk::gl {

enum class Program {
    Lit,
    Unlit,        // also transparent things and the GUI (fog switched off there)
    Additive,     // fades to black in fog rather than to the fog colour
    Water,
    Terrain,
    Sky,
    Present,      // the off-screen target stretched over the window
    Rim,          // edge glow that fades out near the camera
    Count
};

// Attribute locations shared by every vertex program.
enum Attrib : GLuint { kAttribPosition = 0, kAttribNormal = 1, kAttribUv = 2, kAttribColor = 3 };

// Uniform slots looked up once per program; -1 when a program does not use one.
enum Uniform {
    U_Model,
    U_ViewProj,
    U_NormalMat,
    U_TexST,
    U_Color,
    U_FogColor,
    U_Fog,  // start, end, on (0 or 1)
    U_CamPos,
    U_LightDir,
    U_LightColor,
    U_Ambient,
    U_Time,
    U_ControlST,
    U_SplatST,  // vec4[4]
    U_InvViewProj,
    U_Horizon,
    U_Rim,  // fade near, fade far, base, power
    U_Zenith,  // the water's reflected sky
    U_Foam,
    U_Count
};

struct ProgramInfo {
    GLuint id = 0;
    GLint loc[U_Count] = {};
};

class ProgramCache;

// Compiles and links program `p`, or links it from the binary `cache` keeps of it (and keeps
// the binary of one it compiled); on failure returns false with the compiler's log in `error`.
bool build_program(Program p, ProgramInfo& out, std::string& error, ProgramCache* cache = nullptr);

}  // namespace sk::gl
