// Child process for the store tests.
//
//   store_writer <store> [first]   sets k<i> = i for i = first, first+1, ... and
//                                  prints i on stdout once the write has returned;
//                                  odd i go in one atomic commit with group.a = i
//                                  and group.b = i
//   store_writer --hold <store> <ms>
//                                  holds a write transaction (BEGIN EXCLUSIVE, as the
//                                  sqlite3 shell would) on the file for <ms>, printing
//                                  "locked" once it has it, then commits holder = 1
//                                  and prints "released"
//   store_writer --hold-all <store> <ms>
//                                  the same after switching the file to a rollback
//                                  journal, whose exclusive lock keeps even readers
//                                  out: the file cannot be read meanwhile
//
// stdout is the report channel to the parent test, so it is written with raw
// write(2): nothing sits in a buffer when the parent sends SIGKILL.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/store/key_value_store.h"
#include "engine/core/log.h"

namespace {

bool report(std::string_view line) {
    std::string out(line);
    out += '\n';
    return ::write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size());
}

int write_forever(const char* path, long first) {
    auto store = engine::KeyValueStore::open(path);
    // Bounded so a child whose parent vanished without killing it still ends.
    for (long i = first; i < first + 1'000'000; ++i) {
        const auto value = static_cast<std::int32_t>(i);
        if (i % 2 == 0) {
            store->set_int("k" + std::to_string(i), value);
        } else {
            store->atomically([&] {
                store->set_int("group.a", value);
                store->set_int("k" + std::to_string(i), value);
                store->set_int("group.b", value);
            });
        }
        if (store->last_write_failed()) return 2;
        if (!report(std::to_string(i))) return 3;
    }
    return 0;
}

int hold_lock(const char* path, int ms, bool readers_too) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, 5000);
    if (rc == SQLITE_OK && readers_too)
        rc = sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES ('holder', 0, 1)", nullptr, nullptr,
                          nullptr);
    if (rc != SQLITE_OK) {
        engine::log().warning(std::string("store_writer: cannot take the write lock: ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return 2;
    }
    report("locked");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return 4;
    return report("released") ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log().set_echo(&std::cerr);
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if ((mode == "--hold" || mode == "--hold-all") && argc == 4)
        return hold_lock(argv[2], std::atoi(argv[3]), mode == "--hold-all");
    if (argc == 2 || argc == 3) return write_forever(argv[1], argc == 3 ? std::atol(argv[2]) : 0);
    engine::log().warning("usage: store_writer <store> [first] | store_writer --hold|--hold-all <store> <ms>");
    return 64;
}
