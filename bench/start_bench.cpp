// The whole process, from outside: the headless game started on a one-frame
// script (start, first frame, exit) against a C++ hello world. The store goes
// to memory (/dev/shm where there is one), so that a disk's flush is not what
// is timed; its durable writes are store_bench's. On a machine shared with
// other work, BM_StartAgainstHelloWorld is the figure to go by: it alternates
// the two processes, so both meet the same load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path scratch_dir() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "duskline-start-bench-XXXXXX").string();
    return ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : base;
}

// Starts the program, waits for it; false when it did not exit 0.
bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void time_runs(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state)
        if (!run(args)) {
            state.SkipWithError(("'" + args[0] + "' failed").c_str());
            break;
        }
}

void BM_HelloWorld(benchmark::State& state) { time_runs(state, {DUSKLINE_HELLO_EXE}); }

// The game's start, first frame and exit, on a fresh store in `dir`. Another
// build of the game can be timed against this one's hello world by naming its
// executable in DUSKLINE_START_EXE.
std::vector<std::string> one_frame_run(const fs::path& dir) {
    std::ofstream(dir / "one_frame.dls") << "frames 1\n";
    const char* other = std::getenv("DUSKLINE_START_EXE");
    return {other && *other ? other : DUSKLINE_EXE, "--headless", "--scene", "Splash", "--script", (dir / "one_frame.dls").string(),
            "--prefs", (dir / "prefs.db").string(), "--fresh-prefs"};
}

void BM_StartFirstFrameExit(benchmark::State& state) {
    const fs::path dir = scratch_dir();
    time_runs(state, one_frame_run(dir));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The game and the hello world in turn, each timed alone; the ratio of their medians.
void BM_StartAgainstHelloWorld(benchmark::State& state) {
    const fs::path dir = scratch_dir();
    const std::vector<std::string> game = one_frame_run(dir), hello = {DUSKLINE_HELLO_EXE};
    std::vector<double> game_ms, hello_ms;
    const auto timed = [&](std::vector<double>& into, const std::vector<std::string>& args) {
        const auto start = std::chrono::steady_clock::now();
        if (!run(args)) state.SkipWithError(("'" + args[0] + "' failed").c_str());
        into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    bool game_first = true;
    for (auto _ : state) {
        timed(game_first ? game_ms : hello_ms, game_first ? game : hello);
        timed(game_first ? hello_ms : game_ms, game_first ? hello : game);
        game_first = !game_first;
    }
    const double hello_median = median(hello_ms);
    state.counters["game_ms"] = median(game_ms);
    state.counters["hello_ms"] = hello_median;
    state.counters["ratio"] = hello_median > 0 ? median(game_ms) / hello_median : 0;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

// Wall-clock time: what is timed runs in the child.
BENCHMARK(BM_HelloWorld)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFirstFrameExit)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAgainstHelloWorld)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
