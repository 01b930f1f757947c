// The store against what it is built on, all on the file system of the build
// folder: a read from the mirror, a durable set, a bare SQLite upsert with the
// same durability settings, and bare write()+fsync() and write()+fdatasync() of
// 16 bytes, the floor of any durable write. Compare them with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder beside the benchmark binary, removed when the benchmark ends.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        fs::path base = fs::read_symlink("/proc/self/exe", ec).parent_path();
        if (ec || base.empty()) base = fs::current_path();
        std::string tmpl = (base / "store-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_GetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::KeyValueStore::open(dir.path() / "prefs.db");
    for (int i = 0; i < 200; ++i) store->set_int("pref.key." + std::to_string(i), i);
    const std::string_view key = "pref.key.123";
    for (auto _ : state) benchmark::DoNotOptimize(store->get_int(key));
}
BENCHMARK(BM_GetInt);

void BM_SetIntDurable(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::KeyValueStore::open(dir.path() / "prefs.db");
    std::int32_t value = 0;
    for (auto _ : state) store->set_int("pref.volume", value ^= 1);  // alternate so each call really writes
    if (store->last_write_failed()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SetIntDurable)->UseRealTime();

// The same once the log has wrapped: every commit then overwrites blocks in place.
void BM_SetIntDurableWarm(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::KeyValueStore::open(dir.path() / "prefs.db");
    std::int32_t value = 0;
    for (int i = 0; i < 300; ++i) store->set_int("pref.volume", value ^= 1);
    for (auto _ : state) store->set_int("pref.volume", value ^= 1);
    if (store->last_write_failed()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SetIntDurableWarm)->UseRealTime();

void BM_RawSqliteUpsert(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kv (key, type, value) VALUES (?1, 0, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, "pref.volume", -1, SQLITE_STATIC);
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 2, value ^= 1);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("upsert failed");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert)->UseRealTime();

void BM_WriteFsync(benchmark::State& state) {
    ScratchDir dir;
    const int fd = ::open((dir.path() / "plain.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    char bytes[16] = "volume=1";
    for (auto _ : state) {
        bytes[7] ^= 1;
        if (::pwrite(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes) || ::fsync(fd) != 0)
            state.SkipWithError("write or fsync failed");
    }
    ::close(fd);
}
BENCHMARK(BM_WriteFsync)->UseRealTime();

void BM_WriteFdatasync(benchmark::State& state) {
    ScratchDir dir;
    const int fd = ::open((dir.path() / "plain.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    char bytes[16] = "volume=1";
    for (auto _ : state) {
        bytes[7] ^= 1;
        if (::pwrite(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes) || ::fdatasync(fd) != 0)
            state.SkipWithError("write or fdatasync failed");
    }
    ::close(fd);
}
BENCHMARK(BM_WriteFdatasync)->UseRealTime();

void BM_AtomicallyThreeKeys(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::KeyValueStore::open(dir.path() / "prefs.db");
    std::int32_t value = 0;
    for (auto _ : state) {
        value ^= 1;
        store->atomically([&] {
            store->set_int("Gold", value);
            store->set_int("Weapon_Sub_Item3", value);
            store->set_int("billing.last_order", value);
        });
    }
    if (store->last_write_failed()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_AtomicallyThreeKeys)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
