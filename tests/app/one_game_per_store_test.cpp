// Two real game processes on one store: the second is refused, the support tool still reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/store_guard.h"
#include "engine/store/store_lock.h"
#include "support/test_support.h"
#include "tests/helpers/child.h"
#include "tests/helpers/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::string kDuskline = std::string(DUSKLINE_TEST_BIN_DIR) + "/../duskline";

struct Finished {
    int exit_code = -1;
    std::string output;  // stdout and stderr
};

Finished run_to_end(const std::string& args) {
    Finished f;
    FILE* pipe = popen((kDuskline + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return f;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) f.output.append(buf, n);
    const int status = pclose(pipe);
    f.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

// Until `holder` holds the store (or the time is up). Probing by taking the lock would
// race the game for it, so this waits for the holder's pid in the lock file first.
bool wait_until_held(const fs::path& store, pid_t holder) {
    const fs::path lock_file = store.string() + ".lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (test_helpers::read_file(lock_file) == std::to_string(holder) + "\n")
            return engine::StoreLock::take(store).state() == engine::StoreLock::State::in_use;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(OneGamePerStore, SecondGameIsRefusedWhilePrefsListStillReads) {
    test_support::TempDir dir;
    const fs::path store = dir.path() / "prefs.db";
    {
        test_support::write_file(dir.path() / "earn.dls", "set pref int coins 7500\n");
        ASSERT_EQ(run_to_end("--headless --scene Demo --script " + (dir.path() / "earn.dls").string() + " --prefs " +
                             store.string())
                      .exit_code,
                  0);
    }
    // The first game plays in a window (drawn into memory) until it is shot down.
    test_helpers::Child first(kDuskline, {"play", "--scene", "Main_Menu", "--prefs", store.string()},
                              {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(wait_until_held(store, first.pid()));

    test_support::write_file(dir.path() / "spend.dls", "set pref int coins 0\n");
    const Finished second =
        run_to_end("--headless --scene Demo --script " + (dir.path() / "spend.dls").string() + " --prefs " + store.string());
    EXPECT_EQ(second.exit_code, app::store_in_use_exit) << second.output;
    EXPECT_NE(second.output.find("is in use by another game (process "), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("line 1"), std::string::npos) << "the refused run played a line";

    // --fresh-prefs is refused the same way, before it deletes anything.
    const Finished fresh = run_to_end("--headless --scene Demo --script " + (dir.path() / "spend.dls").string() +
                                      " --prefs " + store.string() + " --fresh-prefs");
    EXPECT_EQ(fresh.exit_code, app::store_in_use_exit) << fresh.output;

    const Finished list = run_to_end("prefs list --prefs " + store.string());
    EXPECT_EQ(list.exit_code, 0) << list.output;
    EXPECT_NE(list.output.find("coins int 7500"), std::string::npos) << list.output;

    // All of it happened while the first game was still playing, or it proves nothing.
    EXPECT_EQ(engine::StoreLock::take(store).state(), engine::StoreLock::State::in_use);
    int status = 0;
    first.kill_and_collect(status);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the first game ended by itself";
    // Its lock went with it, however it ended.
    const Finished after = run_to_end("--headless --scene Demo --script " + (dir.path() / "spend.dls").string() +
                                      " --prefs " + store.string());
    EXPECT_EQ(after.exit_code, 0) << after.output;
}

TEST(OneGamePerStore, LockGoesWithItsHolderAndNamesIt) {
    test_support::TempDir dir;
    const fs::path store = dir.path() / "save" / "prefs.db";  // the folder is made on the way
    {
        engine::StoreLock first = engine::StoreLock::take(store);
        ASSERT_EQ(first.state(), engine::StoreLock::State::held);
        engine::StoreLock second = engine::StoreLock::take(store);
        EXPECT_EQ(second.state(), engine::StoreLock::State::in_use);
        EXPECT_NE(second.reason().find("process " + std::to_string(::getpid())), std::string::npos) << second.reason();
        EXPECT_THROW(app::hold_store(store), app::StoreInUse);
    }
    EXPECT_EQ(engine::StoreLock::take(store).state(), engine::StoreLock::State::held);
}

}  // namespace
