// Whole-process launches of the game, timed from just before exec to the first frame drawn and
// handed to the display (or, headless, stepped), with the caches in a known state. Each launch
// runs the real binary with --frames 1 and SK_STARTUP_PROFILE set; the game prints a line per
// phase (see platform/core/startup_profile.h) measured from the SK_EXEC_NS this driver takes
// right before execv. Prints, per case, the median of every phase over the runs, the median
// whole-process time (exec to exit, the shutdown included) and the median peak resident memory.
//
// Usage: bench_startup_launches GAME [--runs N] [--case NAME]... [--against OTHER] [-- game flags]
//   cases: warm_window warm_headless cold_assets cold_assets_shaders cold_headless
//   (all by default; the window cases need $DISPLAY: bench/startup/run.sh starts Xvfb)
//   --against OTHER: launches of another build of the game in turn with GAME's (one of each, then
//   again), so that a busy machine slows both alike; both are reported.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
    std::string name;
    bool window = false;
    bool cold_assets = false;
    bool cold_shaders = false;
};

const std::vector<Case>& all_cases() {
    static const std::vector<Case> c = {
        {"warm_window", true, false, false},
        {"warm_headless", false, false, false},
        {"cold_assets", true, true, false},
        {"cold_assets_shaders", true, true, true},
        {"cold_headless", false, true, false},
    };
    return c;
}

double now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

struct Launch {
    bool ok = false;
    std::vector<std::pair<std::string, double>> phases;  // in the order printed
    double total_ms = 0;
    long peak_kib = 0;
    std::string log;
};

Launch launch(const std::string& game, const std::vector<std::string>& args, const fs::path& cache,
              const fs::path& data) {
    Launch out;
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return out;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(game.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double start = now_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fd[1], 2);
        close(pipe_fd[0]);
        close(pipe_fd[1]);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 1);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("SK_STARTUP_PROFILE", "1", 1);
        setenv("SK_NO_VSYNC", "1", 1);
        char exec_ns[32];
        std::snprintf(exec_ns, sizeof exec_ns, "%.0f", now_ns());
        setenv("SK_EXEC_NS", exec_ns, 1);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_fd[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(pipe_fd[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(pipe_fd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.total_ms = (now_ns() - start) / 1e6;
    out.peak_kib = usage.ru_maxrss;
    out.log = text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("startup: ", 0) != 0) continue;
        std::istringstream f(line.substr(9));
        std::string phase;
        double ms = 0;
        if (f >> phase >> ms) out.phases.emplace_back(phase, ms);
    }
    // A build from before the profile marks prints none: its whole-process time still counts.
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAME [--runs N] [--case NAME]... [-- game flags]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> games = {argv[1]};
    int runs = 7;
    std::vector<std::string> wanted, extra;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--against" && i + 1 < argc) games.emplace_back(argv[++i]);
        else if (a == "--case" && i + 1 < argc) wanted.emplace_back(argv[++i]);
        else if (a == "--") {
            for (++i; i < argc; ++i) extra.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    char tmpl[] = "/tmp/sk-launches-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    for (const std::string& g : games)
        if (access(g.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s is not an executable\n", g.c_str());
            return 2;
        }
    const fs::path cache = dir / "cache", data = dir / "data";
    const bool have_display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    int failures = 0;
    for (const Case& c : all_cases()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), c.name) == wanted.end()) continue;
        if (c.window && !have_display) {
            std::printf("%-20s skipped: no DISPLAY\n", c.name.c_str());
            continue;
        }
        std::vector<std::string> args = {"--frames", "1", "--no-ads", "--store", (dir / "store.db").string()};
        if (c.window) args.insert(args.end(), {"--windowed", "1920x1080"});
        else args.insert(args.end(), {"--headless", "--screen", "1920x1080"});
        args.insert(args.end(), extra.begin(), extra.end());
        struct Tally {
            std::map<std::string, std::vector<double>> phases;
            std::vector<std::string> order;
            std::vector<double> totals, peaks;
        };
        std::vector<Tally> tallies(games.size());
        for (int r = 0; r < runs; ++r) {
            for (std::size_t g = 0; g < games.size(); ++g) {
                // Each game has its own caches; a launch before its timed ones fills them.
                const fs::path game_cache = cache / std::to_string(g);
                if (r == 0) {
                    fs::remove_all(game_cache);
                    launch(games[g], args, game_cache, data);
                }
                // The game's linked programs sit beside its assets but belong to the shaders:
                // "assets cold" keeps them, "shaders cold" takes them with the driver's cache.
                const fs::path programs = game_cache / "skelvarion" / "content" / "programs";
                if (c.cold_assets) {
                    std::vector<fs::path> assets;
                    std::error_code ec;
                    for (fs::directory_iterator it(programs.parent_path(), ec), end; !ec && it != end; it.increment(ec))
                        if (it->path() != programs) assets.push_back(it->path());
                    for (const fs::path& a : assets) fs::remove_all(a);
                }
                if (c.cold_shaders) {
                    fs::remove_all(game_cache / "mesa_shader_cache");
                    fs::remove_all(programs);
                }
                const Launch l = launch(games[g], args, game_cache, data);
                if (!l.ok) {
                    ++failures;
                    std::fprintf(stderr, "%s: a launch failed:\n%s\n", c.name.c_str(), l.log.c_str());
                    continue;
                }
                Tally& t = tallies[g];
                for (const auto& [p, ms] : l.phases) {
                    if (!t.phases.count(p)) t.order.push_back(p);
                    t.phases[p].push_back(ms);
                }
                t.totals.push_back(l.total_ms);
                t.peaks.push_back(double(l.peak_kib) / 1024.0);
            }
        }
        for (std::size_t g = 0; g < games.size(); ++g) {
            Tally& t = tallies[g];
            char first[32] = "-";
            if (t.phases.count("first_frame")) std::snprintf(first, sizeof first, "%.1f", median(t.phases["first_frame"]));
            std::printf("%-20s runs=%zu first_frame_ms=%s process_ms=%.1f peak_rss_mib=%.1f%s%s\n", c.name.c_str(),
                        t.totals.size(), first, median(t.totals), median(t.peaks), games.size() > 1 ? "  " : "",
                        games.size() > 1 ? games[g].c_str() : "");
            double before = 0;
            for (const std::string& p : t.order) {
                const double m = median(t.phases[p]);
                std::printf("    %-16s at %7.1f ms  (+%.1f)\n", p.c_str(), m, m - before);
                before = m;
            }
        }
    }
    fs::remove_all(dir);
    return failures ? 1 : 0;
}
