// The store against what it is built on, all on the file system of the build
// folder: a read from the mirror, a durable set, a bare SQLite upsert with the
// same durability settings, and bare write()+fsync() and write()+fdatasync() of
// 16 bytes, the floor of any durable write. Compare them with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
// On a disk shared with other work, BM_SetIntAgainstFdatasync is the steadier
// comparison: it alternates the two writes, so both meet the same queue.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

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

// SQLite alone: the store's table and its upsert, prepared once, under `settings`.
class RawSqlite {
public:
    RawSqlite(const fs::path& file, const std::string& settings) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_,
                     (settings + "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
                                 "WITHOUT ROWID")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO kv (key, type, value) VALUES (?1, 0, ?2) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &stmt_, nullptr);
        sqlite3_bind_text(stmt_, 1, "pref.volume", -1, SQLITE_STATIC);
    }
    ~RawSqlite() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // Alternates the value, so each call really writes; false when the step failed.
    bool upsert() {
        sqlite3_bind_int(stmt_, 2, value_ ^= 1);
        const bool done = sqlite3_step(stmt_) == SQLITE_DONE;
        sqlite3_reset(stmt_);
        return done;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    int value_ = 0;
};

void BM_RawSqliteUpsert(benchmark::State& state) {
    ScratchDir dir;
    RawSqlite raw(dir.path() / "raw.db", "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
    for (auto _ : state)
        if (!raw.upsert()) state.SkipWithError("upsert failed");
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

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// `durable` and a bare write()+fdatasync() of 16 bytes, one after the other (which goes
// first alternates), each timed alone. Reports their means (µs, checkpoints included),
// the ratio of the means, and the ratio of the medians, which a burst of other work on
// the disk moves least; the benchmark's own time is the pair's.
template <typename Write>
void against_fdatasync(benchmark::State& state, const fs::path& dir, Write&& durable) {
    const int fd = ::open((dir / "plain.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    char bytes[16] = "volume=1";
    std::vector<double> store_us, floor_us;
    const auto timed = [](std::vector<double>& into, auto&& write) {
        const auto start = std::chrono::steady_clock::now();
        write();
        into.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    };
    const auto bare = [&] {
        bytes[7] ^= 1;
        if (::pwrite(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes) || ::fdatasync(fd) != 0)
            state.SkipWithError("write or fdatasync failed");
    };
    bool store_first = true;
    for (auto _ : state) {
        if (store_first) {
            timed(store_us, durable);
            timed(floor_us, bare);
        } else {
            timed(floor_us, bare);
            timed(store_us, durable);
        }
        store_first = !store_first;
    }
    ::close(fd);
    const auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["store_us"] = mean(store_us);
    state.counters["fdatasync_us"] = mean(floor_us);
    state.counters["ratio"] = ratio(mean(store_us), mean(floor_us));
    state.counters["median_ratio"] = ratio(median(store_us), median(floor_us));
}

// A fresh store's durable set_int against the floor.
void BM_SetIntAgainstFdatasync(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::KeyValueStore::open(dir.path() / "prefs.db");
    std::int32_t value = 0;
    against_fdatasync(state, dir.path(), [&] { store->set_int("pref.volume", value ^= 1); });
    if (store->last_write_failed()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SetIntAgainstFdatasync)->UseRealTime();

// SQLite alone with the store's settings (512-byte pages, WAL, FULL, a checkpoint every
// 256 pages), its log already at full size, against the same floor: what is SQLite's.
void BM_RawSqliteAgainstFdatasync(benchmark::State& state) {
    ScratchDir dir;
    RawSqlite raw(dir.path() / "raw.db",
                  "PRAGMA page_size = 512; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                  "PRAGMA wal_autocheckpoint = 256;");
    const auto upsert = [&] {
        if (!raw.upsert()) state.SkipWithError("upsert failed");
    };
    for (int i = 0; i < 300; ++i) upsert();  // past the first checkpoint: the log is as long as it gets
    against_fdatasync(state, dir.path(), upsert);
}
BENCHMARK(BM_RawSqliteAgainstFdatasync)->UseRealTime();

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
