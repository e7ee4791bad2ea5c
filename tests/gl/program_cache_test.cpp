// Linked programs kept in the driver's binary form: a later renderer links them from the files
// and draws the same picture; a file that is damaged, foreign or refused by the driver is
// removed and its program compiled from source, with nothing else lost.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "gl_fixture.h"
#include "platform/core/cache_file.h"

namespace sk::gl::testing {
namespace {

namespace fs = std::filesystem;
constexpr float kAspect = float(kW) / float(kH);

std::vector<char> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file's header: magic, format, length, checksum of the binary, key (as the cache writes it).
constexpr std::size_t kHeader = 8 + 4 + 4 + 8 + 8;

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!shared_context(&why)) GTEST_SKIP() << "no headless OpenGL ES 3 context: " << why;
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        dir = fs::path(::testing::TempDir()) / ("sk_programs_" + std::to_string(::getpid()) + "_" + test);
        fs::remove_all(dir);
        // A lit cube over an unlit floor under a sky: three programs besides the GUI's.
        list.environment.fog = false;
        DrawCamera cam = camera_at({0, 1, -4}, kAspect, {0.1f, 0.2f, 0.3f, 1});
        cam.draw_sky = true;
        list.cameras.push_back(cam);
        sky = make_material("sky", ShaderKind::Sky, {0.2f, 0.4f, 0.9f, 1});
        sky->set_color("_Horizon", {0.8f, 0.8f, 0.9f, 1});
        list.environment.sky = sky.get();
        add(cube_mesh(1.5f), make_material("box", ShaderKind::Lit, {0.9f, 0.5f, 0.2f, 1}), at({0, 0, 0}));
        add(quad_mesh(20), make_material("floor", ShaderKind::Unlit, {0.3f, 0.6f, 0.3f, 1}),
            glm::rotate(at({0, -1, 0}), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void add(const MeshPtr& mesh, const MaterialPtr& mat, glm::mat4 model) {
        meshes.push_back(mesh);
        materials.push_back(mat);
        list.meshes.push_back(DrawMesh{mesh.get(), mat.get(), model, 0});
    }
    // A fresh renderer keeping its programs in `folder`: its picture of the scene and what its
    // cache did.
    Image draw_with(const fs::path& folder, Renderer::ProgramCacheCounts& counts) {
        Renderer r;
        r.set_program_cache_dir(folder.string());
        std::string error;
        EXPECT_TRUE(r.init(error)) << error;
        r.render(list, kW, kH, nullptr);
        Image img;
        EXPECT_TRUE(r.read_pixels(img));
        std::string where;
        EXPECT_EQ(r.take_gl_error(&where), 0u) << "GL error at " << where;
        counts = r.program_cache_counts();
        return img;
    }
    fs::path file_of(const std::string& program) const {
        for (const std::string& f : files_in(dir))
            if (f.size() == program.size() + 1 + 16 + 4 && f.starts_with(program + "-") && f.ends_with(".bin"))
                return dir / f;
        return {};
    }

    fs::path dir;
    DrawList list;
    MaterialPtr sky;
    std::vector<MeshPtr> meshes;
    std::vector<MaterialPtr> materials;
};

TEST_F(ProgramCacheTest, KeptProgramsLinkInALaterRendererAndDrawTheSame) {
    Renderer::ProgramCacheCounts first, second;
    const Image compiled = draw_with(dir, first);
    ASSERT_EQ(first.loaded, 0);
    EXPECT_EQ(first.refused, 0);
    const std::vector<std::string> kept = files_in(dir);
    ASSERT_EQ(int(kept.size()), first.stored) << "one file a program";
    for (const char* program : {"unlit", "lit", "sky"}) EXPECT_FALSE(file_of(program).empty()) << program;

    const Image loaded = draw_with(dir, second);
    EXPECT_EQ(second.loaded, first.stored) << "every program from its file";
    EXPECT_EQ(second.stored, 0) << "nothing compiled, nothing written";
    EXPECT_EQ(second.refused, 0);
    EXPECT_EQ(files_in(dir), kept);
    ASSERT_EQ(loaded.rgba.size(), compiled.rgba.size());
    EXPECT_TRUE(loaded.rgba == compiled.rgba) << "the same picture from the kept binaries";
    EXPECT_TRUE(near(pixel(loaded, kW / 2, kH / 2), pixel(compiled, kW / 2, kH / 2), 0));
}

struct Damage {
    const char* name;
    std::function<void(std::vector<char>&)> apply;
};

class ProgramCacheDamage : public ProgramCacheTest, public ::testing::WithParamInterface<Damage> {};

// Each case spoils the lit program's file; the next renderer must refuse it (removing it),
// compile the program from source, draw the same picture and keep a sound file again.
TEST_P(ProgramCacheDamage, IsRefusedAndTheProgramCompiledAgain) {
    Renderer::ProgramCacheCounts first, damaged, after;
    const Image reference = draw_with(dir, first);
    const fs::path lit = file_of("lit");
    ASSERT_FALSE(lit.empty());
    std::vector<char> bytes = read_all(lit);
    ASSERT_GT(bytes.size(), kHeader + 16);
    GetParam().apply(bytes);
    write_all(lit, bytes);

    const Image img = draw_with(dir, damaged);
    EXPECT_EQ(damaged.refused, 1);
    EXPECT_EQ(damaged.loaded, first.stored - 1) << "the other programs still load";
    EXPECT_EQ(damaged.stored, 1) << "the compiled program is kept again";
    EXPECT_TRUE(img.rgba == reference.rgba);

    draw_with(dir, after);
    EXPECT_EQ(after.loaded, first.stored);
    EXPECT_EQ(after.refused, 0);
}

void put_u32(std::vector<char>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramCacheDamage,
    ::testing::Values(
        Damage{"Truncated", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        Damage{"HeaderOnly", [](std::vector<char>& b) { b.resize(kHeader); }},
        Damage{"ByteFlipped", [](std::vector<char>& b) { b[b.size() - 7] = char(b[b.size() - 7] ^ 0x5a); }},
        Damage{"TrailingJunk", [](std::vector<char>& b) { b.insert(b.end(), 64, 'x'); }},
        Damage{"NotOurMagic", [](std::vector<char>& b) { b[0] = 'X'; }},
        // A format the driver does not list must not reach glProgramBinary (a GL error there).
        Damage{"UnlistedFormat", [](std::vector<char>& b) { put_u32(b, 8, 0xdead); }},
        Damage{"AnotherKey", [](std::vector<char>& b) { b[kHeader - 1] = char(b[kHeader - 1] ^ 1); }},
        // Whole by its checksum, garbage to the driver: the driver's own refusal is the guard.
        Damage{"GarbageTheChecksumVouchesFor",
               [](std::vector<char>& b) {
                   for (std::size_t i = kHeader; i < b.size(); ++i) b[i] = char((i * 131) & 0xff);
                   const std::uint64_t sum = sk::cache_file::checksum(b.data() + kHeader, b.size() - kHeader);
                   std::memcpy(b.data() + 16, &sum, 8);
               }}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

TEST_F(ProgramCacheTest, NoFolderOrAnUnwritableOneKeepsNothingAndStillDraws) {
    Renderer::ProgramCacheCounts none, blocked;
    const Image reference = draw_with({}, none);
    EXPECT_EQ(none.stored + none.loaded + none.refused, 0);

    // A plain file where the folder should be: nothing can be written under it.
    fs::create_directories(dir.parent_path());
    write_all(dir, {'n', 'o'});
    const Image img = draw_with(dir, blocked);
    EXPECT_EQ(blocked.stored, 0);
    EXPECT_EQ(blocked.loaded, 0);
    EXPECT_TRUE(img.rgba == reference.rgba);
    EXPECT_EQ(read_all(dir), (std::vector<char>{'n', 'o'})) << "the file in the way is left alone";
    fs::remove(dir);
}

TEST_F(ProgramCacheTest, AProgramsOlderFilesGoWhenItsNewOneIsKept) {
    fs::create_directories(dir);
    // Another source's or driver's file of the lit program, and files that are not ours.
    for (const char* name : {"lit-0123456789abcdef.bin", "lit-old.bin", "notes.txt", "lighthouse-0123456789abcdef.bin"})
        write_all(dir / name, {'x'});
    Renderer::ProgramCacheCounts counts;
    draw_with(dir, counts);
    const std::vector<std::string> left = files_in(dir);
    auto has = [&](const std::string& n) { return std::find(left.begin(), left.end(), n) != left.end(); };
    EXPECT_FALSE(has("lit-0123456789abcdef.bin"));
    EXPECT_TRUE(has("lit-old.bin"));
    EXPECT_TRUE(has("notes.txt"));
    EXPECT_TRUE(has("lighthouse-0123456789abcdef.bin"));
    EXPECT_FALSE(file_of("lit").empty());
}

}  // namespace
}  // namespace sk::gl::testing
