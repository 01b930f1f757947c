// The whole process, from outside: the headless game started on a one-frame
// script (start, first frame, exit) against a C++ hello world. The store goes
// to memory (/dev/shm where there is one), so that a disk's flush is not what
// is timed; its durable writes are store_bench's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

void BM_StartFirstFrameExit(benchmark::State& state) {
    const fs::path dir = scratch_dir();
    std::ofstream(dir / "one_frame.dls") << "frames 1\n";
    time_runs(state, {DUSKLINE_EXE, "--headless", "--scene", "Splash", "--script", (dir / "one_frame.dls").string(),
                      "--prefs", (dir / "prefs.db").string(), "--fresh-prefs"});
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

// Wall-clock time: what is timed runs in the child.
BENCHMARK(BM_HelloWorld)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFirstFrameExit)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
