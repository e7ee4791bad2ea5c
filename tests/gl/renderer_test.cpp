// World drawing through a real GLES 3 context (Mesa llvmpipe, headless), checked pixel by pixel.
#include <cmath>

#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

// Each test fills the fixture's draw list with cameras, environment, meshes, terrain, sprites or
// lines, has the renderer draw it off screen, then checks chosen pixels or the counters in
// renderer.stats(). The list refers to meshes, materials, sky and terrain by raw pointer, so a
// test or its fixture must hold the owning pointers until the last draw. Many tests change the
// list or a resource and draw again with the same renderer, which is how caching, version checks
// and per-frame counters are exercised. Pixel row 0 is the bottom of the picture, and an unturned
// camera looks along +Z. Expected colours are worked out from the scene's own numbers and compared
// within a small tolerance.
constexpr float kAspect = float(kW) / float(kH);
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

class WorldTest : public GlTest {};

// The light travels along +Z and the visible face looks back along -Z, so the diffuse factor is 1.
// With ambient at zero, the middle pixel is the material's red unchanged. The four corners prove
// that the cube does not fill the view and that the clear colour reaches the edges.
TEST_F(WorldTest, LitCubeShowsRedInTheMiddleAndBackgroundAtTheCorners) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    list.environment.light_direction = {0, 0, 1};  // straight at the face the camera sees
    list.environment.light_color = {1, 1, 1, 1};
    list.environment.ambient = {0, 0, 0, 1};
    add_mesh(cube_mesh(), make_material("red", ShaderKind::Lit, {1, 0, 0, 1}), at({0, 0, 0}));
    Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), {255, 0, 0, 255})) << "fully lit front face";
    EXPECT_EQ(pixel(img, kW / 2, kH / 2).a, 255) << "the picture is opaque";
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
        EXPECT_TRUE(near(pixel(img, x, y), rgb255(kBackground))) << x << "," << y;
}

// Light going straight down is at right angles to the front face's normal, so its diffuse share is
// 0 and only ambient is left: 0.5 * 255 = 127.5, expected as 128.
TEST_F(WorldTest, LightingFollowsTheSunAndAmbient) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    list.environment.light_direction = {0, -1, 0};  // grazing the front face: ambient only
    list.environment.light_color = {1, 1, 1, 1};
    list.environment.ambient = {0.5f, 0.5f, 0.5f, 1};
    add_mesh(cube_mesh(), make_material("white", ShaderKind::Lit, {1, 1, 1, 1}), at({0, 0, 0}));
    Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), {128, 128, 128, 255}, 3));
}

TEST_F(WorldTest, SkyRunsFromHorizonToZenithBehindEverything) {
    DrawCamera cam = camera_at({0, 0, 0}, kAspect, kBackground);
    cam.draw_sky = true;
    list.cameras.push_back(cam);
    auto sky = make_material("sky", ShaderKind::Sky, {0, 0, 1, 1});
    sky->set_color("_Horizon", {1, 1, 0, 1});
    // The environment stores a bare pointer, so the local `sky` must outlive both draws below.
    list.environment.sky = sky.get();
    Image img = draw();
    // Row kH - 1 is the top of the picture. The camera is level, so the horizon falls at mid
    // height and kH / 2 - 1 is the row just under it. The wider tolerance of 8 there leaves room
    // for the gradient.
    glm::ivec4 top = pixel(img, kW / 2, kH - 1), level = pixel(img, kW / 2, kH / 2 - 1);
    EXPECT_GT(top.b, top.r) << "zenith colour above";
    EXPECT_TRUE(near(level, {255, 255, 0, 255}, 8)) << "horizon colour straight ahead";
    // With fog on, the horizon takes the fog colour.
    list.environment.fog = true;
    list.environment.fog_color = {1, 0, 1, 1};
    img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2 - 1), {255, 0, 255, 255}, 8));
}

// The four cubes share one material and differ only in place, so a draw count of 1 can only come
// from the culling. Clearing the target must not count as a draw call, or this number changes.
TEST_F(WorldTest, MeshesOutsideTheFrustumAreNotDrawn) {
    list.cameras.push_back(camera_at({0, 0, 0}, kAspect, kBackground));
    auto mat = make_material("red", ShaderKind::Lit, {1, 0, 0, 1});
    add_mesh(cube_mesh(), mat, at({0, 0, 5}));     // ahead
    add_mesh(cube_mesh(), mat, at({0, 0, -5}));    // behind
    add_mesh(cube_mesh(), mat, at({50, 0, 5}));    // far to the right
    add_mesh(cube_mesh(), mat, at({0, 0, 2000}));  // past the far plane
    draw();
    EXPECT_EQ(renderer.stats().draw_calls, 1);
}

// The flipped quad turns its back to the camera. The second draw changes only a flag on the same
// material, with no version to bump, so the renderer has to read double_sided afresh for each
// frame.
TEST_F(WorldTest, BackFacesAreCulledUnlessDoubleSided) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    auto away = quad_mesh(2.0f, /*flip=*/true);
    auto mat = make_material("green", ShaderKind::Unlit, {0, 1, 0, 1});
    add_mesh(away, mat, at({0, 0, 0}));
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), rgb255(kBackground))) << "a quad facing away is not drawn";
    mat->double_sided = true;
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {0, 255, 0, 255})) << "unless it is double sided";
}

TEST_F(WorldTest, ViewportLimitsACameraAndADepthOnlyInsetDrawsOverTheMain) {
    auto red = make_material("red", ShaderKind::Unlit, {1, 0, 0, 1});
    auto blue = make_material("blue", ShaderKind::Unlit, {0, 0, 1, 1});
    // The main camera sees a red wall; the inset, listed first but deeper, sees a blue one far
    // away. Its depth-only clear must let it draw over the red wall.
    add_mesh(quad_mesh(100.0f), red, at({0, 0, 2}), 0);
    add_mesh(quad_mesh(100.0f), blue, at({0, 0, 60}), 1);
    // Cameras draw in order of rising depth, not list order: the inset has depth 5 and comes after
    // the main one though it stands first in the list. Its green clear colour must never show,
    // because clear_color is off. Without a depth clear the blue wall at z = 60 would lose the
    // depth test to the red one at z = 2.
    DrawCamera inset = camera_at({0, 0, 0}, kAspect, {0, 1, 0, 1});
    inset.viewport = {0.0f, 0.0f, 0.5f, 0.5f};
    inset.depth = 5;
    inset.clear_color = false;
    inset.culling_mask = 1u << 1;
    DrawCamera main_cam = camera_at({0, 0, 0}, kAspect, kBackground);
    main_cam.culling_mask = 1u << 0;
    list.cameras = {inset, main_cam};
    Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 4, kH / 4), {0, 0, 255, 255})) << "inset drew over the main view";
    EXPECT_TRUE(near(pixel(img, 3 * kW / 4, 3 * kH / 4), {255, 0, 0, 255})) << "main view outside the inset";
    // Column kW / 2 + 1 lies just past the inset's right edge at half width, so red here shows
    // that drawing is confined to the viewport rectangle and not merely scaled to it.
    EXPECT_TRUE(near(pixel(img, kW / 2 + 1, kH / 4), {255, 0, 0, 255})) << "inset stops at its rectangle";

    // A camera alone in the top-right quarter leaves the rest of the target untouched (black).
    main_cam.viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    list.cameras = {main_cam};
    // With no meshes left, the clear is the only thing that paints. The black pixels below
    // therefore check that the clear itself stays inside the viewport, including the column
    // directly left of it at kW / 2 - 1.
    list.meshes.clear();
    img = draw();
    EXPECT_TRUE(near(pixel(img, 3 * kW / 4, 3 * kH / 4), rgb255(kBackground)));
    EXPECT_TRUE(near(pixel(img, kW / 4, kH / 4), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, kW / 2 - 1, kH - 1), {0, 0, 0, 255}));
}

// One object on `layer` seen by a camera with `mask`. It is visible when the mask has bit 1 <<
// layer set: layer 8 shows under 1u << 8 and is hidden under ~(1u << 8), which has every other
// bit.
struct MaskCase {
    const char* name;
    std::uint32_t layer;
    std::uint32_t mask;
    bool visible;
};

class CullingMaskTest : public GlTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(CullingMaskTest, LayerShowsOnlyWhenInTheMask) {
    const MaskCase& c = GetParam();
    DrawCamera cam = camera_at({0, 0, -3}, kAspect, kBackground);
    cam.culling_mask = c.mask;
    list.cameras.push_back(cam);
    add_mesh(cube_mesh(), make_material("red", ShaderKind::Unlit, {1, 0, 0, 1}), at({0, 0, 0}), c.layer);
    glm::ivec4 expect = c.visible ? glm::ivec4(255, 0, 0, 255) : rgb255(kBackground);
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), expect));
}

// Layer 31 uses the mask's top bit, which catches signed shifts or a mask narrower than 32 bits.
// Each name becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Layers, CullingMaskTest,
                         ::testing::Values(MaskCase{"everything", 8, 0xFFFFFFFFu, true},
                                           MaskCase{"own_bit", 8, 1u << 8, true},
                                           MaskCase{"other_bits", 8, ~(1u << 8), false},
                                           MaskCase{"layer31", 31, 1u << 31, true},
                                           MaskCase{"nothing", 0, 0u, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// `keep` is (end - distance) / (end - start), clamped to 0..1. With the fog running from 10 to 30,
// a distance of 15 gives 15 / 20 = 0.75, 20 gives 0.5, 5 gives 1.25 and is clamped to 1, and 80
// goes negative and is clamped to 0.
struct FogCase {
    const char* name;
    float distance;
    float keep;  // share of the object's own colour left
};

class FogTest : public GlTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogTest, LinearBetweenStartAndEnd) {
    const FogCase& c = GetParam();
    list.environment.fog = true;
    list.environment.fog_color = {0.2f, 0.6f, 1.0f, 1};
    list.environment.fog_start = 10;
    list.environment.fog_end = 30;
    list.cameras.push_back(camera_at({0, 0, 0}, kAspect, kBackground));
    // The quad grows with its distance, so it covers the same part of the view in every case. The
    // pixel checked lies on the view axis, where depth and straight-line distance agree, so the
    // test does not depend on which of them the fog uses.
    add_mesh(quad_mesh(c.distance * 4), make_material("red", ShaderKind::Unlit, {1, 0, 0, 1}), at({0, 0, c.distance}));
    // For the quarter case this mixes 0.25 of the fog colour with 0.75 of red: (0.2 * 0.25 + 0.75,
    // 0.6 * 0.25, 1.0 * 0.25) = (0.80, 0.15, 0.25).
    const glm::vec4 expect = glm::mix(list.environment.fog_color, glm::vec4(1, 0, 0, 1), c.keep);
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), rgb255(expect), 3));
}

INSTANTIATE_TEST_SUITE_P(Distances, FogTest,
                         ::testing::Values(FogCase{"before_start", 5, 1.0f}, FogCase{"quarter", 15, 0.75f},
                                           FogCase{"half", 20, 0.5f}, FogCase{"past_end", 80, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Particles: quads built for the camera, turned to face it or lying flat, blended as their
// material says.
TEST_F(WorldTest, SpritesFaceTheCameraOrLieFlatAndAddTheirLight) {
    list.environment.fog = false;
    auto glow = make_material("glow", ShaderKind::Additive, {1, 1, 1, 1});
    auto spray = make_material("spray", ShaderKind::Transparent, {1, 1, 1, 1});
    list.sprites.push_back(DrawSprite{{0, 0, 0}, 1.0f, 0.7f, {0.5f, 0.0f, 0.0f, 1.0f}});
    list.sprites.push_back(DrawSprite{{0, 0, 0}, 1.0f, 0.0f, {0.5f, 0.0f, 0.0f, 1.0f}});
    // A batch names a run of list.sprites by first index and count: the glow takes sprites 0 and
    // 1, and the spray below takes the one at index 2. The sprites must therefore be pushed in the
    // order the batches expect.
    list.sprite_batches.push_back(DrawSprites{glow.get(), 0, 2, false, 0});
    list.sprites.push_back(DrawSprite{{3, 0, 0}, 1.0f, 0.0f, {0.0f, 1.0f, 0.0f, 1.0f}});
    list.sprite_batches.push_back(DrawSprites{spray.get(), 2, 1, true, 0});
    // From the side: the glow's two sprites add up, the flat one is seen edge on.
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, {0, 0, 0, 1}));
    Image side = draw();
    // Each glow sprite adds 0.5 red, and 0.5 + 0.5 = 1.0 gives 255. The background is black so
    // that it adds nothing to the sum. The two sprites have different turns, but both cover the
    // middle.
    EXPECT_TRUE(near(pixel(side, kW / 2, kH / 2), {255, 0, 0, 255}, 3)) << "two halves of red added";
    EXPECT_TRUE(near(pixel(side, 2, 2), {0, 0, 0, 255}));
    // The flat sprite is edge on and leaves no visible mark in this view, yet it is still counted
    // as drawn.
    EXPECT_EQ(renderer.stats().sprites_drawn, 3);
    // From above, looking down on the flat one: it shows as a square of green.
    list.cameras[0].position = {3, 5, 0};
    // The position is stored apart from the view matrix, so a camera moved after camera_at needs
    // both set. The view is the inverse of the camera's placement in the world, and a turn of +90
    // degrees about X swings its forward direction from +Z to -Y, straight down.
    list.cameras[0].view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(3, 5, 0)) *
                                        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    Image top = draw();
    EXPECT_TRUE(near(pixel(top, kW / 2, kH / 2), {0, 255, 0, 255}, 3));
}

// A flat field of 256 x 256 units with 257 samples a side, so one quad is one unit wide. It is lit
// from straight above with no ambient, which makes the ground pure green unless a test changes it.
// The fixture owns the field and the material because the draw list keeps only raw pointers to
// them. Tests edit `field`, `mat` and `list` after SetUp and before drawing.
class TerrainTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // terrain would still be set up for a test that is not going to run.
        if (IsSkipped()) return;
        field = std::make_shared<Heightfield>();
        field->resolution = 257;
        field->size = 256;
        field->height = 10;
        field->samples.assign(257 * 257, 0.0f);
        mat = make_material("ground", ShaderKind::TerrainSplat, {1, 1, 1, 1});
        // Control all red: layer 0 alone, a plain green picture.
        Image control(1, 1), green(1, 1);
        // The control picture's four channels are the weights of layers 0 to 3 in order: red full
        // and the rest zero selects _Splat0 alone.
        control.set_pixel(0, 0, {1, 0, 0, 0});
        green.set_pixel(0, 0, {0, 1, 0, 1});
        mat->set_texture("_Control", make_texture("control", control));
        mat->set_texture("_Splat0", make_texture("green", green));
        mat->set_texture_scale("_Splat0", {40, 40});
        list.terrains.push_back(DrawTerrain{field.get(), mat.get(), glm::mat4(1.0f), 0});
        list.environment.light_direction = {0, -1, 0};
        list.environment.light_color = {1, 1, 1, 1};
        list.environment.ambient = {0, 0, 0, 1};
    }
    HeightfieldPtr field;
    MaterialPtr mat;
};

TEST_F(TerrainTest, ChunksOutsideTheFrustumAreCulled) {
    // Standing on the south edge looking north, low: the ground ahead is drawn, and chunks
    // far to the sides are not.
    DrawCamera cam = camera_at({128, 5, 1}, kAspect, kBackground);
    list.cameras.push_back(cam);
    Image img = draw();
    const FrameStats& s = renderer.stats();
    // 256 quads a side in chunks of 32 make 8 chunks a side. Drawn and culled must add up to all
    // 64, so no chunk is lost or counted twice.
    EXPECT_EQ(s.terrain_chunks_drawn + s.terrain_chunks_culled, 64) << "8 x 8 chunks of 32 quads";
    EXPECT_GT(s.terrain_chunks_drawn, 0);
    EXPECT_GT(s.terrain_chunks_culled, 0);
    EXPECT_TRUE(near(pixel(img, kW / 2, 2), {0, 255, 0, 255}, 3)) << "lit ground below the horizon";
    EXPECT_TRUE(near(pixel(img, kW / 2, kH - 2), rgb255(kBackground))) << "background above it";

    // Outside the field looking away from it: nothing to draw.
    list.cameras[0] = camera_at({128, 5, -10}, kAspect, kBackground);
    // Half a turn about Y points the camera along -Z. It stands at z = -10 and the field starts at
    // z = 0, so the whole terrain is behind it.
    list.cameras[0].view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(128, 5, -10)) *
                                        glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)));
    draw();
    EXPECT_EQ(renderer.stats().terrain_chunks_drawn, 0);
    EXPECT_EQ(renderer.stats().terrain_chunks_culled, 64);

    // The terrain's own transform places the chunks: moved in front of that camera, it shows.
    list.terrains[0].model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -300));
    // Moved by -300, the field spans z = -300 to -44, ahead of the camera at z = -10 that looks
    // along -Z. Culling must therefore test chunk bounds after the model matrix is applied.
    draw();
    EXPECT_GT(renderer.stats().terrain_chunks_drawn, 0);
}

// Uploading the terrain's textures in the middle of a frame must not leave a later material
// that shares an earlier one's texture drawing with none (black).
TEST_F(TerrainTest, AMaterialDrawnAfterTheTerrainsFirstUploadKeepsItsTexture) {
    list.cameras.push_back(camera_at({128, 5, 1}, kAspect, kBackground));
    // Drawn before the terrain: an untextured opaque quad off to the side.
    add_mesh(quad_mesh(2.0f), make_material("plain", ShaderKind::Lit, {1, 1, 1, 1}), at({124, 5, 20}));
    // Drawn after it: an untextured red glass in the middle of the view.
    auto glass = make_material("glass", ShaderKind::Transparent, {1, 0, 0, 1});
    add_mesh(quad_mesh(4.0f), glass, at({128, 5, 12}));
    // This has to be the first draw: the terrain's textures go up during it, between the opaque
    // quad and the glass. By a second frame they would already be uploaded and the case would not
    // arise. The glass has alpha 1, so nothing behind it tints the red.
    Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), {255, 0, 0, 255}, 3)) << "red, not black, in the first frame";
}

TEST_F(TerrainTest, DistantChunksDrawWithLessDetail) {
    // 64 chunks of 32 x 32 quads with 2 triangles each make 131072. At every fourth sample a chunk
    // has 8 x 8 quads, so all 64 come to 8192 triangles, under the limit of 131072 / 8 = 16384.
    // Every second sample would give 32768 and fail.
    constexpr int kFull = 64 * 32 * 32 * 2;  // every quad of every chunk
    DrawCamera cam = camera_at({128, 600, 128}, kAspect, kBackground);
    cam.view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(128, 600, 128)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    list.cameras.push_back(cam);
    draw();
    EXPECT_EQ(renderer.stats().terrain_chunks_drawn, 64);
    EXPECT_LT(renderer.stats().terrain_triangles, kFull / 8) << "all far: every fourth sample";

    list.cameras[0] = camera_at({128, 5, 1}, kAspect, kBackground);
    draw();
    // The count is copied out because the next draw replaces the statistics.
    const int near_detail = renderer.stats().terrain_triangles;
    list.quality_level = 0;
    draw();
    EXPECT_LT(renderer.stats().terrain_triangles, near_detail) << "low quality drops a level";
}

// Hills seen from low down cross every detail boundary: no background may show through the
// ground between chunks of different detail.
TEST_F(TerrainTest, NoCracksBetweenDetailLevels) {
    for (int z = 0; z < 257; ++z)
        for (int x = 0; x < 257; ++x)
            field->samples[std::size_t(z) * 257 + x] =
                0.5f + 0.5f * std::sin(float(x) * 0.37f) * std::cos(float(z) * 0.29f);
    field->height = 12;
    ++field->version;
    // The ground's texture has only green in it, so it cannot come out magenta under this light.
    // Any magenta pixel is background seen through a gap.
    const glm::vec4 magenta{1, 0, 1, 1};
    for (float yaw : {0.0f, 35.0f, 70.0f}) {
        DrawCamera cam = camera_at({100, 30, 60}, kAspect, magenta);
        // The yaw is applied in the world and the pitch in the camera's own frame, so the view
        // keeps looking 25 degrees down at every yaw without rolling. Swapping the two rotations
        // would tilt the horizon.
        cam.view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(100, 30, 60)) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0)) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(25.0f), glm::vec3(1, 0, 0)));
        list.cameras = {cam};
        Image img = draw(480, 270);  // slivers are thin: look closely
        int holes = 0;
        // Only the lower half is searched. With the camera pitched down, the horizon lies above
        // the middle row, so everything below it should be ground, while the background may
        // rightly show higher up.
        for (int y = 0; y < img.height / 2; ++y)
            for (int x = 0; x < img.width; ++x) holes += near(pixel(img, x, y), {255, 0, 255, 255}, 10);
        EXPECT_EQ(holes, 0) << "yaw " << yaw;
        // More than four chunks in view means chunk borders are really on screen, so finding no
        // holes says something.
        EXPECT_GT(renderer.stats().terrain_chunks_drawn, 4);
    }
}

TEST_F(TerrainTest, GroundIsLitAndFogged) {
    list.cameras.push_back(camera_at({128, 5, 1}, kAspect, kBackground));
    list.environment.light_direction = glm::normalize(glm::vec3(1, -1, 0));  // 45 degrees: cos = 0.707
    list.environment.ambient = {0.2f, 0.2f, 0.2f, 1};
    // Ambient and sunlight add up: 0.2 + 0.7071 = 0.9071, and times 255 that is about 231 in
    // green. Red and blue stay 0 because the ground's texture has none.
    EXPECT_TRUE(near(pixel(draw(), kW / 2, 2), {0, int(std::lround((0.2f + 0.7071f) * 255)), 0, 255}, 3));
    list.environment.fog = true;
    list.environment.fog_color = {0.5f, 0.25f, 1, 1};
    list.environment.fog_start = 0.0f;
    // The eye is 5 units above the flat ground, so even the nearest ground is past an end of 1 and
    // shows the fog colour alone: (0.5, 0.25, 1) becomes (128, 64, 255).
    list.environment.fog_end = 1.0f;  // everything in sight is past the end
    EXPECT_TRUE(near(pixel(draw(), kW / 2, 2), {128, 64, 255, 255}, 2));
}

// Under a fogged sky, ground wholly past the fog's end would be drawn in the colour the sky
// shows there anyway: those chunks are left out, and the picture is the fog colour all the same.
TEST_F(TerrainTest, ChunksPastTheFogsEndAreLeftOutUnderAFoggedSky) {
    DrawCamera cam = camera_at({128, 5, 1}, kAspect, kBackground);
    cam.draw_sky = true;
    list.cameras.push_back(cam);
    auto sky = make_material("sky", ShaderKind::Sky, {0, 0, 1, 1});
    sky->set_color("_Horizon", {1, 1, 0, 1});
    list.environment.sky = sky.get();
    list.environment.fog = true;
    list.environment.fog_color = {1, 0, 1, 1};
    list.environment.fog_start = 1.0f;
    list.environment.fog_end = 1000.0f;
    draw();
    // With the fog ending at 1000, no part of the 256-unit field is past it, so this count
    // reflects frustum culling alone and is the reference for the two later draws.
    const int all = renderer.stats().terrain_chunks_drawn;
    list.environment.fog_end = 60.0f;  // only the nearest rows of chunks are in reach
    Image img = draw();
    EXPECT_GT(renderer.stats().terrain_chunks_drawn, 0);
    EXPECT_LT(renderer.stats().terrain_chunks_drawn, all / 2);
    // Just below the horizon, where far chunks were, the fogged sky's colour: as they would be.
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2 - 3), {255, 0, 255, 255}, 8));
    // Without a sky behind, every chunk in view is drawn, fogged.
    list.cameras[0].draw_sky = false;
    // Leaving chunks out is only allowed when the sky paints the fog colour in their place. With
    // no sky the camera's clear colour would show there instead, so the count must return to the
    // full one although the fog still ends at 60.
    draw();
    EXPECT_EQ(renderer.stats().terrain_chunks_drawn, all);
}

// Samples are stored in rows of 257 along x, one row per z, so index 100 * 257 is the first sample
// at z = 100. A sample of 1.0 times the field's height of 10 gives a ridge 10 units high. Writing
// samples alone changes nothing on screen; raising the field's version is what makes the renderer
// rebuild its chunks.
TEST_F(TerrainTest, ChunksAreRebuiltWhenTheFieldsVersionChanges) {
    list.cameras.push_back(camera_at({128, 5, 1}, kAspect, kBackground));
    const int y = kH / 2 + 2;  // just above the horizon
    EXPECT_TRUE(near(pixel(draw(), kW / 2, y), rgb255(kBackground)));
    // A ridge 10 high from z = 100 on, over the eye line (5 high).
    std::fill(field->samples.begin() + 100 * 257, field->samples.end(), 1.0f);
    EXPECT_TRUE(near(pixel(draw(), kW / 2, y), rgb255(kBackground))) << "unchanged until the version moves";
    ++field->version;
    EXPECT_FALSE(near(pixel(draw(), kW / 2, y), rgb255(kBackground))) << "the ridge blocks the view";
}

TEST_F(TerrainTest, ControlWeightsPickTheLayers) {
    Image control(2, 1), red(1, 1), blue(1, 1);
    control.set_pixel(0, 0, {0, 1, 0, 0});  // west half: layer 1
    control.set_pixel(1, 0, {0, 0, 0, 1});  // east half: layer 3
    red.set_pixel(0, 0, {1, 0, 0, 1});
    blue.set_pixel(0, 0, {0, 0, 1, 1});
    auto ctrl = make_texture("control2", control);
    // Nearest filtering keeps the two weights from blending across the middle, and clamping keeps
    // the outer edges from picking up the opposite half. Each side then shows exactly one layer.
    ctrl->filter = TextureFilter::Nearest;
    ctrl->wrap = TextureWrap::Clamp;
    mat->set_texture("_Control", ctrl);
    mat->set_texture("_Splat1", make_texture("red", red));
    mat->set_texture("_Splat3", make_texture("blue", blue));
    // High above the middle looking straight down (+Z is screen up, +X screen right).
    DrawCamera cam = camera_at({128, 200, 128}, kAspect, kBackground);
    cam.view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(128, 200, 128)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    list.cameras.push_back(cam);
    Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2 - 20, kH / 2), {255, 0, 0, 255}, 3)) << "west shows layer 1";
    EXPECT_TRUE(near(pixel(img, kW / 2 + 20, kH / 2), {0, 0, 255, 255}, 3)) << "east shows layer 3";
}

// Two blended quads, the near one at z = 3 and the far one at z = 5, in front of an opaque wall at
// z = 10. `list_near_first` sets only the order in the draw list, which must not affect the
// result.
struct BlendCase {
    const char* name;
    ShaderKind near_kind, far_kind;
    glm::vec4 near_color, far_color;
    glm::vec4 behind;  // opaque wall behind both
    glm::vec4 expect;
    bool list_near_first;
};

class BlendTest : public GlTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, BlendsOverWhatIsBehindFarToNear) {
    const BlendCase& c = GetParam();
    list.cameras.push_back(camera_at({0, 0, 0}, kAspect, kBackground));
    auto wall = make_material("wall", ShaderKind::Unlit, c.behind);
    auto nearm = make_material("near", c.near_kind, c.near_color);
    auto farm = make_material("far", c.far_kind, c.far_color);
    if (c.list_near_first) add_mesh(quad_mesh(10), nearm, at({0, 0, 3}));
    add_mesh(quad_mesh(10), farm, at({0, 0, 5}));
    if (!c.list_near_first) add_mesh(quad_mesh(10), nearm, at({0, 0, 3}));
    add_mesh(quad_mesh(40), wall, at({0, 0, 10}));  // opaque, listed last, must still be behind
    Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), rgb255(c.expect), 3));
    // A half-transparent quad must not leave its own alpha in the target, since the finished
    // picture is expected to be opaque.
    EXPECT_EQ(pixel(img, kW / 2, kH / 2).a, 255) << "blending leaves the picture opaque";
}

// For the sorted cases, half blue over black gives (0, 0, 0.5), then half green over that gives
// (0, 0.5, 0.25). Drawn in the wrong order the result would be (0, 0.25, 0.5), well outside the
// tolerance. In the first case the far quad has alpha 0 and leaves the wall as it is, and in the
// additive one the three colours simply sum.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlendTest,
    ::testing::Values(
        BlendCase{"alpha_over_opaque", ShaderKind::Transparent, ShaderKind::Transparent, {0, 0, 1, 0.5f},
                  {0, 0, 0, 0}, {1, 0, 0, 1}, {0.5f, 0, 0.5f, 1}, true},
        BlendCase{"sorted_back_to_front", ShaderKind::Transparent, ShaderKind::Transparent, {0, 1, 0, 0.5f},
                  {0, 0, 1, 0.5f}, {0, 0, 0, 1}, {0, 0.5f, 0.25f, 1}, true},
        BlendCase{"sorted_either_list_order", ShaderKind::Transparent, ShaderKind::Transparent, {0, 1, 0, 0.5f},
                  {0, 0, 1, 0.5f}, {0, 0, 0, 1}, {0, 0.5f, 0.25f, 1}, false},
        BlendCase{"additive_adds", ShaderKind::Additive, ShaderKind::Additive, {0, 0.5f, 0, 1},
                  {0, 0, 0.25f, 1}, {0.5f, 0, 0, 1}, {0.5f, 0.5f, 0.25f, 1}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(WorldTest, LinesAreCameraFacingRibbonsWithPointColours) {
    list.cameras.push_back(camera_at({0, 0, -10}, kAspect, kBackground));
    auto mat = make_material("trail", ShaderKind::Transparent, {1, 1, 1, 1});
    // The line holds a bare pointer to its material, so the fixture's list is given a share to
    // keep it alive.
    materials.push_back(mat);
    DrawLine line;
    line.points = {{-4, 0, 0}, {4, 0, 0}};
    line.widths = {1.0f, 1.0f};
    line.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    line.material = mat.get();
    list.lines.push_back(line);
    Image img = draw();
    // Colour runs from red at x = -4 to blue at x = 4. The samples are taken to either side of the
    // middle, where one colour clearly leads, so the checks use bounds and not exact values.
    glm::ivec4 left = pixel(img, kW / 2 - 25, kH / 2), right = pixel(img, kW / 2 + 25, kH / 2);
    EXPECT_GT(left.r, 150);
    EXPECT_LT(left.b, 100);
    EXPECT_GT(right.b, 150);
    EXPECT_LT(right.r, 100);
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2 + 20), rgb255(kBackground))) << "a thin ribbon, not a wall";

    // From straight above the ribbon still faces the camera and keeps its width.
    DrawCamera above = camera_at({0, 10, 0}, kAspect, kBackground);
    above.position = {0, 10, 0};
    // Seen from the front the ribbon's width runs along Y; from above it has to run along Z. A
    // ribbon still built for the first view would be edge on here and cover almost no rows, which
    // the lower bound of 6 catches.
    above.view = glm::inverse(glm::translate(glm::mat4(1.0f), above.position) *
                              glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    list.cameras = {above};
    img = draw();
    int rows = 0;
    for (int y = 0; y < kH; ++y) rows += !near(pixel(img, kW / 2, y), rgb255(kBackground), 10);
    EXPECT_GE(rows, 6) << "about 1 unit wide at 10 units";
    EXPECT_LE(rows, 10);
}

// set_pixel changes only the copy in memory, and apply is what makes the next draw upload it. The
// upload counts 1, 0, 1 also show that the counter starts again for each frame and that an
// unchanged texture is not sent twice.
TEST_F(WorldTest, BumpedTextureVersionUploadsAgain) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    Image red(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) red.set_pixel(x, y, {1, 0, 0, 1});
    auto tex = make_texture("paint", red);
    add_mesh(quad_mesh(4), make_material("painted", ShaderKind::Unlit, {1, 1, 1, 1}, tex), at({0, 0, 0}));
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {255, 0, 0, 255}));
    EXPECT_EQ(renderer.stats().texture_uploads, 1);

    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->set_pixel(x, y, {0, 1, 0, 1});
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {255, 0, 0, 255})) << "not applied: the old upload stays";
    EXPECT_EQ(renderer.stats().texture_uploads, 0);
    tex->apply();
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {0, 255, 0, 255}));
    EXPECT_EQ(renderer.stats().texture_uploads, 1);
}

// Vertices are edited in place, so the version has to be raised by hand for the renderer to see
// the change. The material is white, so the pixel shows the vertex colour itself, first white and
// then blue.
TEST_F(WorldTest, EditedMeshVersionUploadsAgain) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    auto mesh = quad_mesh(4);
    add_mesh(mesh, make_material("white", ShaderKind::Unlit, {1, 1, 1, 1}), at({0, 0, 0}));
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {255, 255, 255, 255}));
    for (Vertex& v : mesh->vertices) v.color = {0, 0, 1, 1};
    ++mesh->version;
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {0, 0, 255, 255}));
}

TEST_F(WorldTest, GpuCopiesOfThingsNoLongerDrawnAreDropped) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    Image px(1, 1);
    px.set_pixel(0, 0, {1, 0, 0, 1});
    add_mesh(quad_mesh(1), make_material("a", ShaderKind::Unlit, {1, 1, 1, 1}, make_texture("a", px)), at({0, 0, 0}));
    renderer.render(list, kW, kH, nullptr);
    EXPECT_EQ(renderer.stats().cached_textures, 1);
    EXPECT_EQ(renderer.stats().cached_meshes, 1);
    // Swap to other things each frame for a while, as scenes come and go.
    for (int frame = 0; frame < 1000; ++frame) {
        // The draw list is emptied before the vectors that own the meshes and materials, so it
        // never holds pointers to freed objects. The renderer is not told that anything went away;
        // it has to drop unused copies by itself.
        list.meshes.clear();
        meshes.clear();
        materials.clear();
        add_mesh(quad_mesh(1), make_material("b", ShaderKind::Unlit, {1, 1, 1, 1}, make_texture("b", px)), at({0, 0, 0}));
        renderer.render(list, 8, 8, nullptr);
        // Checked on every frame, so a peak in the middle of the run is caught too. If nothing
        // were dropped, the count would climb by one a frame to about 1000.
        ASSERT_LE(renderer.stats().cached_textures, 500) << "frame " << frame;
    }
    EXPECT_LE(renderer.stats().cached_textures, 420) << "idle copies are dropped";
    EXPECT_LE(renderer.stats().cached_meshes, 420);
    EXPECT_GE(renderer.stats().cached_meshes, 1) << "the one in use stays";
}

TEST_F(WorldTest, OrthographicCameraUsesItsProjection) {
    DrawCamera cam = camera_at({0, 0, -5}, kAspect, kBackground);
    cam.orthographic = true;
    // The flag and size are set to agree with the projection matrix, whose top and bottom are at
    // +1 and -1. Two units span kH rows, so the unit cube covers kH / 2 of them. Across, 2 *
    // kAspect units span kW columns, which is the same number of pixels per unit, hence the same
    // count for `cols`.
    cam.ortho_size = 1.0f;  // half height: a unit cube fills half the screen height
    cam.projection = glm::orthoLH_NO(-kAspect, kAspect, -1.0f, 1.0f, 0.3f, 100.0f);
    list.cameras.push_back(cam);
    add_mesh(cube_mesh(), make_material("red", ShaderKind::Unlit, {1, 0, 0, 1}), at({0, 0, 0}));
    Image img = draw();
    int rows = 0, cols = 0;
    for (int y = 0; y < kH; ++y) rows += near(pixel(img, kW / 2, y), {255, 0, 0, 255});
    for (int x = 0; x < kW; ++x) cols += near(pixel(img, x, kH / 2), {255, 0, 0, 255});
    EXPECT_EQ(rows, kH / 2);
    EXPECT_EQ(cols, kH / 2) << "square pixels";
}

TEST_F(WorldTest, WaterRipplesFollowItsTimeAndRepeat) {
    DrawCamera cam = camera_at({0, 6, -10}, kAspect, kBackground);
    cam.view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(0, 6, -10)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(1, 0, 0)));
    list.cameras.push_back(cam);
    list.environment.light_direction = glm::normalize(glm::vec3(0, -0.5f, -1));  // sun glint towards the camera
    // Red varies along x and blue along y, so a shift of the lookup in either direction changes
    // the colours it finds.
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.set_pixel(x, y, {0.2f + 0.05f * float(x % 4), 0.5f, 0.7f + 0.02f * float(y % 5), 1});
    auto water = make_material("water", ShaderKind::Water, {0.4f, 0.6f, 0.6f, 0.8f}, make_texture("ripple", img));
    auto flat = quad_mesh(200);
    // The upright quad is laid flat by moving y into z. The normals must follow, or the water
    // would be lit as a wall, and the bounds have to be recomputed because they still describe the
    // upright shape.
    for (Vertex& v : flat->vertices) {
        v.position = {v.position.x, 0.0f, v.position.y};
        v.normal = {0, 1, 0};
    }
    flat->recompute_bounds();  // x, y laid onto x, z: still clockwise, now seen from above
    add_mesh(flat, water, at({0, 0, 20}));
    water->set_float("_Time", 1.0f);
    Image a = draw();
    water->set_float("_Time", 2.5f);
    Image b = draw();
    // Going back to the first time after drawing another one shows that the picture depends on
    // _Time alone, not on a clock or on earlier frames. The comparison is exact, byte for byte.
    water->set_float("_Time", 1.0f);
    Image c = draw();
    EXPECT_EQ(a.rgba, c.rgba) << "the same time draws the same water";
    EXPECT_NE(a.rgba, b.rgba) << "another time moves the ripples";
    EXPECT_FALSE(near(pixel(a, kW / 2, kH / 4), rgb255(kBackground), 10)) << "the water is drawn";
}

// Colours along a slanted edge: only the two sides without smoothing, blends in between with.
int edge_blends(const Image& img) {
    int mixed = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const glm::ivec4 p = pixel(img, x, y);
            // A pixel counts as mixed when it is neither the quad's red nor the background. The
            // tolerance of 4 absorbs rounding, so only real blends are counted.
            mixed += !near(p, {255, 0, 0, 255}, 4) && !near(p, rgb255(kBackground), 4);
        }
    return mixed;
}

TEST_F(WorldTest, HighQualitySmoothsEdges) {
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    add_mesh(quad_mesh(1.5f), make_material("red", ShaderKind::Unlit, {1, 0, 0, 1}),
             at({0, 0, 0}) * glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), glm::vec3(0, 0, 1)));
    // The quad is turned by 20 degrees so that its edges cut through pixels. Level 3 must give
    // hard edges with no blended pixel at all, while level 5 must blend along all that slanted
    // edge length.
    list.quality_level = 3;
    EXPECT_EQ(edge_blends(draw()), 0);
    list.quality_level = 5;
    EXPECT_GT(edge_blends(draw()), 40) << "multisampled edges";
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {255, 0, 0, 255})) << "and the middle as before";
}

TEST_F(WorldTest, LowResolutionTargetPresentsStretchedToTheWindow) {
    DrawCamera left = camera_at({0, 0, 0}, kAspect, {1, 0, 0, 1});
    left.viewport = {0, 0, 0.5f, 1};
    DrawCamera right = camera_at({0, 0, 0}, kAspect, {0, 1, 0, 1});
    right.viewport = {0.5f, 0, 0.5f, 1};
    // The scene has no meshes: each camera clears its own half, which paints the target red on the
    // left and green on the right with the seam at column 320.
    list.cameras = {left, right};
    renderer.render(list, 640, 360, nullptr);
    Image low;
    ASSERT_TRUE(renderer.read_pixels(low));
    EXPECT_EQ(low.width, 640);
    EXPECT_EQ(low.height, 360);

    // A window-sized framebuffer of our own stands in for the window.
    GLuint fbo = 0, rb = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    // Without a complete framebuffer the present and the read below would raise GL errors, so the
    // test stops here.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    renderer.set_present_framebuffer(fbo);
    renderer.present(1280, 720);
    Image window(1280, 720);
    // Presenting may leave another framebuffer bound, and glReadPixels reads from whichever one is
    // bound, so it is bound again first. The image must already have its full size, because GL
    // writes 1280 * 720 * 4 bytes straight into it.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, window.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rb);
    // Linear filtering blurs the seam between the halves over a couple of window pixels.
    for (auto [x, y] : {std::pair{0, 0}, {300, 360}, {634, 719}})
        EXPECT_TRUE(near(pixel(window, x, y), {255, 0, 0, 255})) << x << "," << y;
    // Stretched to twice its size, the seam moves from column 320 to 640. Columns 634 and 646 are
    // 6 pixels to either side, clear of the filtered zone, and the corner points show that the
    // picture fills the whole window.
    for (auto [x, y] : {std::pair{646, 0}, {1000, 500}, {1279, 719}})
        EXPECT_TRUE(near(pixel(window, x, y), {0, 255, 0, 255})) << x << "," << y;
}

}  // namespace
}  // namespace sk::gl::testing
