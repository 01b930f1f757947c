/*
 * Runs a KeyValueStore against real files and checks what its getters, its log lines and the disk
 * say after each kind of trouble. The fixture gives each test a private temporary folder and an
 * emptied log; most tests then open a store, change it, break something around it, and look again
 * through inspect() or a second open(). Closing the first store before reopening matters, since
 * only then does the second read prove what reached the file. The log, umask, size limit, user id
 * and environment belong to the whole process, so the tests clear or restore them, mostly with
 * scope guards. Locks are held by a child process, and a test must wait for its "locked" line
 * before relying on the lock.
 */
#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/helpers/child.h"
#include "tests/helpers/file_bytes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;
using engine::StoreValue;
using engine::ValueType;

// The two literals are joined at compile time, so the build must define the macro as a quoted
// string.
const char* const kWriter = DUSKLINE_TEST_BIN_DIR "/store_writer";

// Floats compare by bit pattern: -0 and NaN payloads must survive too.
bool identical(const StoreValue& a, const StoreValue& b) {
    // Values of different types are never identical. The check also guarantees that b holds a
    // float when the next branch takes one from it.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// Picks the setter by the type the value holds. At most one of the three pointers is non-null, so
// a single write is made.
void set(KeyValueStore& store, const std::string& key, const StoreValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.set_int(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store.set_float(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.set_string(key, *s);
}

// Reads a key back through the typed getter that matches the expected value.
StoreValue get_like(const KeyValueStore& store, const std::string& key, const StoreValue& like) {
    // The fallbacks are values no test case uses, so a key that is absent or stored under another
    // type fails the comparison instead of passing by luck.
    if (std::holds_alternative<std::int32_t>(like)) return store.get_int(key, -999);
    if (std::holds_alternative<float>(like)) return store.get_float(key, -999.f);
    return store.get_string(key, "<missing>");
}

// Holds everything warned since the log was last cleared, so a test that counts warnings has to
// clear the log just before the step it means.
std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& line : engine::log().lines())
        if (line.level == LogLevel::warning) out.push_back(line.text);
    return out;
}

// All parts must occur in one and the same line of that level; parts spread over several lines do
// not count.
bool logged(LogLevel level, std::initializer_list<std::string_view> parts) {
    for (const auto& line : engine::log().lines()) {
        if (line.level != level) continue;
        if (std::all_of(parts.begin(), parts.end(),
                        [&](std::string_view p) { return line.text.find(p) != std::string::npos; }))
            return true;
    }
    return false;
}

using test_helpers::read_file;
using test_helpers::write_file;

// Follows links, as stat does. A path that can't be read gives 0, which fails any comparison with
// 0600 or 0700. The mask drops the file type and keeps the permission bits.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Main files only: a set-aside store keeps its -wal beside it.
std::vector<fs::path> set_aside_files(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The side files are skipped so that one store moved aside counts as one, whether or not
        // its log went with it.
        if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm"))
            out.push_back(e.path());
    }
    return out;
}

// Gives each test its own folder and an empty log. The folder comes from mkdtemp, so it is private
// to the user from the start, which the tests of file and folder modes build on.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, not a literal.
        std::string tmpl = (fs::temp_directory_path() / "duskline-kvs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The log is shared by every test in the process; lines from an earlier one would upset
        // the counts.
        engine::log().clear();
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that can't be removed does
        // not turn into a test failure.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Only a name: nothing exists there until a test opens a store or writes a file.
    fs::path db() const { return dir_ / "prefs.db"; }
    // An empty folder for one case of a table, made anew for each.
    fs::path case_dir() const {
        const fs::path dir = dir_ / "case";
        // Clears what the case before left, since the same path is used again for each one.
        fs::remove_all(dir);
        fs::create_directory(dir);
        return dir;
    }

    fs::path dir_;
};

// A store_writer child (tests/helpers).
struct Child : test_helpers::Child {
    explicit Child(std::vector<std::string> args) : test_helpers::Child(kWriter, std::move(args)) {}
};

TEST_F(KeyValueStoreTest, ValuesOfEveryTypeSurviveReopenExactly) {
    // Values at the edges of each type, and text that would break out of a statement built by
    // pasting strings together. The empty key is a key like any other. The string with a NUL in it
    // is given its length, 3, because the constructor would otherwise stop at the NUL.
    const std::vector<std::pair<std::string, StoreValue>> cases = {
        {"int.zero", 0},
        {"int.negative", -42},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"float.tenth", 0.1f},
        {"float.third", 1.f / 3.f},
        {"float.negative_zero", -0.f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.minus_infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan_payload", std::bit_cast<float>(0x7fc01234u)},
        {"str.empty", std::string()},
        {"str.unicode", std::string("h\u00e9llo \u2713 \u65e5\u672c \U0001F3AE")},
        {"str.embedded_nul", std::string("a\0b", 3)},
        {"str.long", std::string(200'000, 'x')},
        {"'; DROP TABLE x; --", std::string("'); DROP TABLE kv; --")},
        {"Volume", 1},
        {"volume", 2},  // keys are case-sensitive
        {"\u043a\u043b\u044e\u0447", 3.5f},
        {"", 7},
    };
    {
        // The inner block closes the store, so the reads further down come from the file and not
        // from this object's memory.
        auto store = KeyValueStore::open(db());
        for (const auto& [key, value] : cases) {
            set(*store, key, value);
            EXPECT_FALSE(store->last_write_failed()) << key;
        }
    }
    auto store = KeyValueStore::open(db());
    for (const auto& [key, value] : cases) EXPECT_TRUE(identical(get_like(*store, key, value), value)) << key;

    // entries() is expected in byte order of the keys, which is how std::string compares: the
    // empty key first, "Volume" before "volume", and the Cyrillic key last.
    auto sorted = cases;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto entries = store->entries();
    ASSERT_EQ(entries.size(), sorted.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, sorted[i].first);
        // The numbering of ValueType has to match the order of the alternatives in StoreValue.
        EXPECT_EQ(static_cast<std::size_t>(entries[i].type), sorted[i].second.index()) << entries[i].key;
        // Plain == would fail for the NaN entry, which is unequal even to itself.
        EXPECT_TRUE(identical(entries[i].value, sorted[i].second)) << entries[i].key;
    }
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherTypesReadAsTheCallersDefault) {
    {
        auto store = KeyValueStore::open(db());
        EXPECT_EQ(store->get_int("nope", -3), -3);
        EXPECT_EQ(store->get_float("nope", 2.5f), 2.5f);
        EXPECT_EQ(store->get_string("nope", "dflt"), "dflt");
        EXPECT_EQ(store->get_int("nope"), 0);
        EXPECT_FALSE(store->has("nope"));

        // A key has one value of one type, so each of these replaces the one before and only the
        // string is left.
        store->set_int("x", 5);
        store->set_float("x", 0.5f);
        store->set_string("x", "five");
        EXPECT_TRUE(store->has("x"));
        // A value of another type is never converted: the getter gives back the caller's default,
        // just as for an absent key.
        EXPECT_EQ(store->get_int("x", 9), 9);
        EXPECT_EQ(store->get_float("x", 1.5f), 1.5f);
        EXPECT_EQ(store->get_string("x"), "five");
        store->set_int("y", 1);
        store->set_string("y", "one");
        store->set_int("y", 11);  // and back again
    }
    auto store = KeyValueStore::open(db());
    EXPECT_EQ(store->get_string("x"), "five");
    EXPECT_EQ(store->get_int("x", 9), 9);
    EXPECT_EQ(store->get_int("y"), 11);
    EXPECT_EQ(store->get_string("y", "-"), "-");
    const auto entries = store->entries();
    // Only x and y exist: asking for "nope" did not create it, and changing a key's type did not
    // add a second row.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, ValueType::string);
    EXPECT_EQ(entries[1].type, ValueType::int32);
}

TEST_F(KeyValueStoreTest, FilesAreReadableByTheOwnerOnlyWhateverTheUmask) {
    // With no umask, a file created with wide permissions would keep them, so 0600 must come from
    // the store itself.
    const mode_t old_umask = ::umask(0);
    {
        auto store = KeyValueStore::open(db());
        store->set_int("a", 1);
        ::umask(old_umask);
        EXPECT_EQ(mode_of(db()), 0600u);
        // += appends to the name without a slash. Both side files are checked while the store is
        // open, because SQLite normally deletes them at the last close.
        EXPECT_EQ(mode_of(fs::path(db()) += "-wal"), 0600u);
        EXPECT_EQ(mode_of(fs::path(db()) += "-shm"), 0600u);
    }
    ::umask(old_umask);
    // A file left group/world-readable by an older build is tightened on open.
    ::chmod(db().c_str(), 0644);
    auto store = KeyValueStore::open(db());
    EXPECT_EQ(mode_of(db()), 0600u);
    EXPECT_EQ(store->get_int("a"), 1);
}

TEST_F(KeyValueStoreTest, UnusableFileIsMovedAsideAndTheStoreStartsFresh) {
    // The generator has a fixed seed, so the same bytes are written in every run.
    const auto garbage = [](const fs::path& p) {
        std::mt19937 rng(7);
        std::string bytes(8192, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        write_file(p, bytes);
    };
    // A sound SQLite file that belongs to something else. It has to be moved whole, not
    // overwritten.
    const auto foreign_database = [](const fs::path& p) {
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const auto damaged_page = [](const fs::path& p) {
        {
            auto store = KeyValueStore::open(p);
            // At least 30,000 bytes of values, well over the three pages that the check after the
            // block asks for.
            for (int i = 0; i < 300; ++i) store->set_string("key" + std::to_string(i), std::string(100, 'v'));
        }
        std::string bytes = read_file(p);
        ASSERT_GT(bytes.size(), 3 * 4096u);
        // Overwrites bytes 8192 to 12287 and leaves the start of the file intact, so it still
        // looks like a database and the damage lies further in.
        std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\x5a');
        write_file(p, bytes);
    };
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"garbage", garbage}, {"foreign_database", foreign_database}, {"damaged_page", damaged_page}};

    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const fs::path dir = dir_ / name;
        fs::create_directory(dir);
        const fs::path path = dir / "prefs.db";
        make(path);
        // Read before the store is opened, since open() moves the file away.
        const std::string original = read_file(path);
        engine::log().clear();

        {
            auto store = KeyValueStore::open(path);
            const auto moved = set_aside_files(dir);
            ASSERT_EQ(moved.size(), 1u);
            // Compared as a bool so that a failure prints the message and not the whole file.
            EXPECT_TRUE(read_file(moved[0]) == original) << "the moved file is not the original";
            EXPECT_TRUE(logged(LogLevel::warning, {path.string(), moved[0].string()}));
            EXPECT_EQ(warnings().size(), 1u);
            EXPECT_TRUE(store->entries().empty());
            store->set_int("fresh", 1);
            EXPECT_FALSE(store->last_write_failed());
        }
        engine::log().clear();
        // The second open must find the fresh store sound: it adds no further file set aside and
        // logs no warning.
        auto store = KeyValueStore::open(path);
        EXPECT_EQ(store->get_int("fresh"), 1);
        EXPECT_EQ(set_aside_files(dir).size(), 1u);
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

// Caps the size of any file this process writes, the way a full disk would.
// Unlike permission tricks this also stops root.
class FileSizeCap {
public:
    // Only the soft limit drops, to 0, so that any write to a regular file fails. The hard limit
    // stays as it was, which is what lets the destructor raise the soft one again without
    // privileges.
    FileSizeCap() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &old_action_);  // get EFBIG instead of dying
        rlimit cap = old_;
        cap.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    // The limit goes back before the signal action, so there is no moment when the cap is on and
    // the old action would apply.
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &old_action_, nullptr);
    }

private:
    // What the process had before, for the destructor to put back.
    rlimit old_{};
    struct sigaction old_action_ {};
};

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedKeptInMemoryAndRetriedWithTheNextWrite) {
    {
        auto store = KeyValueStore::open(db());
        store->set_int("before", 1);
        ASSERT_FALSE(store->last_write_failed());
        {
            // Both writes happen under the cap. It ends with the block, so the checks after it run
            // with a disk that works again while the two values are still unsaved.
            FileSizeCap cap;
            store->set_int("during", 2);
            store->set_string("during.too", "x");
        }
        EXPECT_TRUE(store->last_write_failed());
        EXPECT_EQ(store->get_int("during"), 2);
        EXPECT_EQ(store->get_string("during.too"), "x");
        EXPECT_TRUE(logged(LogLevel::warning, {"\"during\"", db().string()}));
        EXPECT_EQ(warnings().size(), 1u);  // once per streak, not per write

        // The same value again is still a write while it is unsaved.
        store->set_int("during", 2);
        // One successful write saves the whole backlog: "during.too" is not set again, yet it is
        // found after the reopen.
        EXPECT_FALSE(store->last_write_failed());
        EXPECT_TRUE(logged(LogLevel::info, {"works again"}));
    }
    auto store = KeyValueStore::open(db());
    EXPECT_EQ(store->get_int("before"), 1);
    EXPECT_EQ(store->get_int("during"), 2);
    EXPECT_EQ(store->get_string("during.too"), "x");
}

TEST_F(KeyValueStoreTest, DeletedFolderIsNoticedAndEverythingIsWrittenAgainOnceItCanBe) {
    // SQLite would keep writing into the unlinked file without complaint.
    const fs::path folder = dir_ / "save";
    const fs::path path = folder / "prefs.db";
    {
        auto store = KeyValueStore::open(path);
        store->set_int("a", 1);
        store->set_string("b", "bee");
        fs::remove_all(folder);
        // A plain file where the folder was keeps the store from making the folder again, and
        // unlike permissions it stops root too.
        write_file(folder, "not a folder");

        store->set_float("c", 0.25f);
        EXPECT_TRUE(store->last_write_failed());
        EXPECT_EQ(store->get_float("c"), 0.25f);
        EXPECT_EQ(store->get_int("a"), 1);
        EXPECT_TRUE(logged(LogLevel::warning, {"deleted or replaced", path.string()}));
        EXPECT_TRUE(logged(LogLevel::warning, {"\"c\""}));

        // With the obstacle gone, the next write has to make the folder and the file anew. It must
        // also write a and b, whose saved copies went with the old file, and not only c and d.
        fs::remove(folder);
        store->set_int("d", 4);
        EXPECT_FALSE(store->last_write_failed());
    }
    auto store = KeyValueStore::open(path);
    EXPECT_EQ(store->get_int("a"), 1);
    EXPECT_EQ(store->get_string("b"), "bee");
    EXPECT_EQ(store->get_float("c"), 0.25f);
    EXPECT_EQ(store->get_int("d"), 4);
}

// Whatever moves the file away from its path, the next write goes to the file now there
// (made afresh with every value), never into the one that left.
TEST_F(KeyValueStoreTest, AnyChangeAlongThePathIsNoticedBeforeTheNextWrite) {
    struct Case {
        const char* name;
        // Gets the top folder, so a case can change the file, its folder or a folder further up.
        std::function<void(const fs::path& top)> change;
    };
    const std::vector<Case> cases = {
        {"file deleted", [](const fs::path& top) { fs::remove(top / "a/b/prefs.db"); }},
        {"file renamed away", [](const fs::path& top) { fs::rename(top / "a/b/prefs.db", top / "a/b/moved.db"); }},
        {"another file renamed over it",
         [](const fs::path& top) {
             // The replacement is an empty file, so the path still exists and only the file behind
             // it differs.
             write_file(top / "a/b/other.db", "");
             fs::rename(top / "a/b/other.db", top / "a/b/prefs.db");
         }},
        {"its folder renamed and made again",
         [](const fs::path& top) {
             fs::rename(top / "a/b", top / "a/b.old");
             fs::create_directory(top / "a/b");
         }},
        {"a folder above renamed and made again",
         [](const fs::path& top) {
             fs::rename(top / "a", top / "a.old");
             fs::create_directories(top / "a/b");
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each case has its own tree, because the changes leave renamed files and folders behind.
        const fs::path top = dir_ / ("case" + std::to_string(i));
        fs::create_directories(top / "a/b");
        const fs::path path = top / "a/b/prefs.db";
        engine::log().clear();
        {
            auto store = KeyValueStore::open(path);
            store->set_int("before", 1);
            store->set_int("before", 2);  // a write with nothing changed takes the quick way
            cases[i].change(top);
            store->set_int("after", 3);
            EXPECT_FALSE(store->last_write_failed());
            EXPECT_TRUE(logged(LogLevel::warning, {"deleted or replaced"}));
        }
        const auto report = KeyValueStore::inspect(path);
        EXPECT_TRUE(report.problems.empty());
        std::map<std::string, StoreValue> now;
        for (const auto& e : report.entries) now.emplace(e.key, e.value);
        // "before" went into the file that left, so finding it here with its latest value, 2,
        // shows that the new file got everything and not just the write that noticed.
        EXPECT_EQ(now, (std::map<std::string, StoreValue>{{"after", 3}, {"before", 2}}));
    }
}

TEST_F(KeyValueStoreTest, RunsFromMemoryWhenNoFileCanBeHad) {
    write_file(dir_ / "file", "x");
    fs::create_directory(dir_ / "folder.db");
    // Two ways to have no file: the parent is a plain file, so nothing can be created under it, or
    // the path itself is a folder.
    for (const fs::path& path : {dir_ / "file" / "prefs.db", dir_ / "folder.db"}) {
        SCOPED_TRACE(path.string());
        engine::log().clear();
        auto store = KeyValueStore::open(path);
        EXPECT_TRUE(logged(LogLevel::warning, {path.string(), "memory only"}));
        store->set_string("name", "kit");
        // A value that reached only memory counts as a failed write, though the getter returns it.
        EXPECT_TRUE(store->last_write_failed());
        EXPECT_EQ(store->get_string("name"), "kit");
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));  // left exactly where it was
    EXPECT_TRUE(set_aside_files(dir_).empty());
}

// What another process would read from the file right now.
std::map<std::string, std::int32_t> ints_on_disk(const fs::path& p) {
    // Goes through inspect(), which only reads, so it can be called while a store is open or even
    // inside atomically(). Values of other types are left out.
    std::map<std::string, std::int32_t> out;
    for (const auto& e : KeyValueStore::inspect(p).entries)
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) out[e.key] = *i;
    return out;
}

TEST_F(KeyValueStoreTest, AtomicallyCommitsEverythingAtOnceOrNothing) {
    using Ints = std::map<std::string, std::int32_t>;
    auto store = KeyValueStore::open(db());
    store->set_int("gold", 100);
    store->set_int("sword", 0);
    store->set_int("old", 1);
    const Ints before = {{"gold", 100}, {"old", 1}, {"sword", 0}};

    // The store is changed inside the callback through the same object. The three changes are
    // committed together when the callback returns.
    store->atomically([&] {
        store->set_int("gold", 50);
        store->set_int("sword", 1);
        store->remove("old");
        EXPECT_EQ(store->get_int("gold"), 50);  // reads see the change at once
        EXPECT_FALSE(store->has("old"));
        EXPECT_EQ(ints_on_disk(db()), before);  // but none of it is on disk yet
    });
    const Ints after = {{"gold", 50}, {"sword", 1}};
    EXPECT_EQ(ints_on_disk(db()), after);
    EXPECT_FALSE(store->last_write_failed());

    // A throw undoes every change of the call, and the next write does not carry them.
    EXPECT_THROW(store->atomically([&] {
        store->set_int("gold", 0);
        store->set_int("armor", 1);
        store->remove("sword");
        throw std::runtime_error("declined");
    }),
                 std::runtime_error);
    // Back to the 50 of the last commit, and not the 100 from the start of the test.
    EXPECT_EQ(store->get_int("gold"), 50);
    EXPECT_EQ(store->get_int("sword"), 1);
    EXPECT_FALSE(store->has("armor"));
    // Writes something unrelated, so changes that had been undone in memory but were still queued
    // would now reach the disk.
    store->set_int("tick", 1);
    EXPECT_EQ(ints_on_disk(db()), (Ints{{"gold", 50}, {"sword", 1}, {"tick", 1}}));

    // Nested calls join the outermost commit; one that throws takes back only its own changes.
    store->atomically([&] {
        store->set_int("gold", 40);
        // The inner exception is caught inside the outer callback. If it escaped, the outer group
        // would be undone as well.
        try {
            store->atomically([&] {
                store->set_int("gold", 0);
                store->set_int("armor", 1);
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        store->atomically([&] { store->set_int("medikit", 2); });
        // The inner group's 0 is taken back to the outer group's 40, not to the committed 50.
        EXPECT_EQ(store->get_int("gold"), 40);
        EXPECT_FALSE(store->has("armor"));
        // The inner call that succeeded has returned, but "medikit" is not on disk: only the
        // outermost return commits.
        EXPECT_EQ(ints_on_disk(db()), (Ints{{"gold", 50}, {"sword", 1}, {"tick", 1}}));
    });
    const Ints nested = {{"gold", 40}, {"medikit", 2}, {"sword", 1}, {"tick", 1}};
    EXPECT_EQ(ints_on_disk(db()), nested);
    // Closing must neither add nor lose anything, so the file is read once more without the open
    // store.
    store.reset();
    EXPECT_EQ(ints_on_disk(db()), nested);
}

TEST_F(KeyValueStoreTest, AtomicCommitThatFailsIsKeptLoggedOnceAndSavedWhole) {
    auto store = KeyValueStore::open(db());
    store->set_int("gold", 100);
    {
        // Covers both groups, so the second fails within the same streak and must not add a second
        // warning.
        FileSizeCap full;
        store->atomically([&] {
            store->set_int("gold", 60);
            store->set_int("sword", 1);
        });
        EXPECT_TRUE(store->last_write_failed());
        store->atomically([&] { store->set_int("armor", 1); });
    }
    EXPECT_EQ(store->get_int("gold"), 60);
    EXPECT_EQ(store->get_int("sword"), 1);
    EXPECT_EQ(warnings().size(), 1u);
    // Neither value of the failed group is on disk: a commit that fails leaves the old state
    // whole, not a part of the new one.
    EXPECT_EQ(ints_on_disk(db()), (std::map<std::string, std::int32_t>{{"gold", 100}}));

    // A throw after a failed commit leaves the earlier unsaved values pending, not undone.
    EXPECT_THROW(store->atomically([&] {
        // This group starts with sword = 1 in memory only. Undoing it must return to that 1 and
        // keep it queued, although the file has no "sword" at all.
        store->set_int("sword", 0);
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    // A plain write carries the whole backlog with it: armor, gold and sword arrive together with
    // tick.
    store->set_int("tick", 1);
    EXPECT_FALSE(store->last_write_failed());
    EXPECT_EQ(ints_on_disk(db()),
              (std::map<std::string, std::int32_t>{{"armor", 1}, {"gold", 60}, {"sword", 1}, {"tick", 1}}));
}

// A kill at any moment leaves each atomic group whole: store_rounds checks it in every
// kill and power-loss round (the writer commits odd keys in groups).

// Kill and power-loss rounds: the store_rounds helper, run by ctest (store.kill_rounds,
// store.powerloss_rounds) and at length by scripts/store-rounds.sh.

// Runs SQL straight on a file, the way another program (or a later version) would.
void sql(const fs::path& p, const std::string& statements) {
    // ASSERT leaves only this function, so the caller goes on even if the open fails. The message
    // from sqlite3_exec belongs to SQLite and goes back through sqlite3_free, which accepts null.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

int count_rows(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Returned when any step fails, so it can't be mistaken for a count, not even for an empty
    // table.
    int n = -1;
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int(stmt, 0);
    // The statement goes before the connection, because sqlite3_close refuses while one is still
    // open. Both calls accept null, so the failure paths need no branches of their own.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// Every name in a folder with what it is: a file's mode and bytes, a link's target.
// A -shm is SQLite's shared index, rebuilt by any reader: only its presence counts.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Two snapshots are equal only if the same names exist with the same content, so a stray new
    // file shows up as well as a changed one. The map makes the order of the directory listing
    // irrelevant.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Looks at the link itself; a plain status() would describe its target.
        const auto status = fs::symlink_status(e.path());
        std::string what;
        if (fs::is_symlink(status)) what = "link to " + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(status))
            what = std::to_string(mode_of(e.path())) + " " +
                   (e.path().string().ends_with("-shm") ? "" : std::to_string(std::hash<std::string>{}(read_file(e.path()))));
        else what = "other " + std::to_string(static_cast<int>(status.type()));
        out[e.path().filename().string()] = what;
    }
    return out;
}

// One value of each type, on which the counts in later tests rest. The store is closed on return,
// so callers may damage, lock or replace the file.
void make_store(const fs::path& p) {
    auto store = KeyValueStore::open(p);
    store->set_int("coins", 500);
    store->set_string("name", "kit");
    store->set_float("volume", 0.5f);
}

// A commit that makes the -wal longer pays for its new size as well as its bytes, so no
// commit may: the log is written out at open, and a later run's fresh log too. Stores
// made before new ones got small pages keep theirs and work the same.
TEST_F(KeyValueStoreTest, OnceARunHasCommittedAFewTimesCommitsOverwriteTheLogInPlace) {
    const fs::path older = dir_ / "older.db";
    // Builds a store by hand with 4 KB pages. The page size has to come first, as SQLite can't
    // change it once the file is in WAL mode. The id and version make the file count as one of the
    // store's own.
    sql(older, "PRAGMA page_size = 4096; PRAGMA journal_mode = WAL;"
               "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
               "INSERT INTO kv VALUES ('coins', 0, 7500);"
               "PRAGMA application_id = " + std::to_string(0x44534b56) + "; PRAGMA user_version = 1;");
    // The new store's path comes twice on purpose: the second round reopens what the first one
    // left, and so starts a fresh log.
    for (const auto& [path, what] : {std::pair{db(), "a new store"}, std::pair{db(), "the same store in a later run"},
                                     std::pair{older, "a store with 4 KB pages"}}) {
        SCOPED_TRACE(what);
        const fs::path wal = fs::path(path) += "-wal";
        auto store = KeyValueStore::open(path);
        for (int k = 0; k < 200; ++k) store->set_int("key." + std::to_string(k), k);  // a tree of several pages
        for (int i = 0; i < 20; ++i) store->set_int("warm", i);  // commits in every run: the log is lengthened
        // Taken after the warm-up commits, which are allowed to lengthen the log. From here on the
        // size may neither grow nor shrink.
        const auto size = fs::file_size(wal);
        // Past several checkpoints, with groups that write more than one page.
        for (int i = 0; i < 1500; ++i) {
            store->set_int("tick", i);
            if (i % 50 == 0)
                store->atomically([&] {
                    // Ten keys, 0 to 180 in steps of 20, are rewritten at i = 0, 50 and so on up
                    // to 1450. That is why key.20 must end at 1450 while key.21 keeps the 21 from
                    // the setup.
                    for (int k = 0; k < 200; k += 20) store->set_int("key." + std::to_string(k), i);
                });
            ASSERT_FALSE(store->last_write_failed()) << i;
            ASSERT_EQ(fs::file_size(wal), size) << "after commit " << i;
        }
        const auto on_disk = ints_on_disk(path);
        EXPECT_EQ(on_disk.at("tick"), 1499);
        EXPECT_EQ(on_disk.at("key.20"), 1450);
        EXPECT_EQ(on_disk.at("key.21"), 21);
    }
    // The row put there by hand has to survive all those commits.
    EXPECT_EQ(ints_on_disk(older).at("coins"), 7500);
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

// Retries at the end of frames, as the frame loop makes them, until nothing is pending.
bool retry_until_saved(KeyValueStore& store) {
    // Gives up after 20 seconds, so a store that never saves fails its test instead of hanging it.
    // The steady clock keeps a change of the system time out of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (store.unsaved() > 0 && std::chrono::steady_clock::now() < deadline) {
        store.retry_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return store.unsaved() == 0;
}

TEST_F(KeyValueStoreTest, HeldLockNeverHoldsTheGameAndPendingWritesGoInOnceItIsFree) {
    auto store = KeyValueStore::open(db());
    store->set_int("mine", 0);

    Child holder({"--hold", db().string(), "1500"});
    ASSERT_TRUE(holder.started());
    // Without this wait the writes below could run before the child has the lock, and would then
    // simply succeed.
    ASSERT_EQ(holder.read_line(std::chrono::seconds(20)), "locked");
    store->set_int("mine", 1);
    store->atomically([&] {
        store->set_int("gold", 50);
        store->set_int("sword", 1);
    });
    store->retry_pending();
    // Every call came back while the other program still held the lock.
    EXPECT_EQ(holder.read_line(std::chrono::milliseconds(0)), std::nullopt);
    EXPECT_TRUE(store->last_write_failed());
    // mine, gold and sword: values are counted, not commits.
    EXPECT_EQ(store->unsaved(), 3u);
    EXPECT_EQ(store->get_int("mine"), 1);
    EXPECT_EQ(warnings().size(), 1u);  // said once for the whole wait
    EXPECT_TRUE(logged(LogLevel::warning, {"another program holds the store's lock", db().string()}));

    ASSERT_EQ(holder.read_line(std::chrono::seconds(20)), "released");
    EXPECT_TRUE(retry_until_saved(*store));
    EXPECT_TRUE(logged(LogLevel::info, {"works again"}));
    // "holder" is not written here; it is the child's own row, and saving the backlog must not
    // wipe it out.
    EXPECT_EQ(ints_on_disk(db()),
              (std::map<std::string, std::int32_t>{{"gold", 50}, {"holder", 1}, {"mine", 1}, {"sword", 1}}));
    EXPECT_EQ(holder.wait_exit(), 0);
}

TEST_F(KeyValueStoreTest, ClosingWaitsAWhileForALockAndSaysWhatIsLostAfterThat) {
    auto store = KeyValueStore::open(db());
    {
        Child brief({"--hold", db().string(), "300"});
        ASSERT_EQ(brief.read_line(std::chrono::seconds(20)), "locked");
        // Setting a value does not wait for the lock, so it is still unsaved on the next line;
        // save_now() is the call that waits.
        store->set_int("coins", 1);
        EXPECT_EQ(store->unsaved(), 1u);
        EXPECT_TRUE(store->save_now());  // waits out a short hold
        EXPECT_EQ(brief.wait_exit(), 0);
    }
    // Far longer than save_now() is willing to wait, so this time it has to give up.
    Child long_hold({"--hold", db().string(), "20000"});
    ASSERT_EQ(long_hold.read_line(std::chrono::seconds(20)), "locked");
    store->set_int("coins", 2);
    EXPECT_FALSE(store->save_now());
    EXPECT_EQ(store->unsaved(), 1u);
    EXPECT_NE(store->last_error().find("another program holds the store's lock"), std::string::npos)
        << store->last_error();
    // Clears the earlier warnings, so the one looked for next must come from closing the store.
    engine::log().clear();
    store.reset();
    EXPECT_TRUE(logged(LogLevel::warning, {"1 value(s) could not be saved", "lock", "are lost"}));
}

TEST_F(KeyValueStoreTest, StoreUnreadableAtStartIsReadBeforeAnythingIsWrittenToIt) {
    make_store(db());  // coins 500, name "kit", volume 0.5
    {
        // Leaves coins, volume and gems in the file and takes name out, so the file has both a key
        // the later run never touches and one it creates anew.
        auto store = KeyValueStore::open(db());
        store->set_int("gems", 3);
        store->remove("name");
    }
    Child holder({"--hold-all", db().string(), "1000"});  // keeps readers out too
    // The store must be opened only after this line, or it would read the file normally and the
    // test would prove nothing.
    ASSERT_EQ(holder.read_line(std::chrono::seconds(20)), "locked");
    engine::log().clear();
    auto store = KeyValueStore::open(db());
    EXPECT_TRUE(logged(LogLevel::warning, {"another program holds the store's lock", "defaults"}));
    // The file says 500, but it could not be read, so the caller's own default comes back.
    EXPECT_EQ(store->get_int("coins", 100), 100);  // the run goes on from defaults meanwhile
    store->set_int("coins", 150);
    store->set_string("name", "new");
    EXPECT_TRUE(store->last_write_failed());

    ASSERT_EQ(holder.read_line(std::chrono::seconds(20)), "released");
    EXPECT_TRUE(retry_until_saved(*store));
    // Four values in the file: coins, volume, gems and the child's holder. The two changes are
    // this run's coins and name.
    EXPECT_TRUE(logged(LogLevel::warning, {"can be read now", "4 value(s)", "2 change(s)"}));
    // What this run changed wins; what it never read or touched is the file's.
    EXPECT_EQ(store->get_int("gems"), 3);
    EXPECT_EQ(store->get_float("volume"), 0.5f);
    EXPECT_EQ(store->get_int("coins"), 150);
    EXPECT_EQ(store->get_string("name"), "new");
    // The old store must be closed first: assigning directly would open the second one while the
    // first was still open.
    store.reset();
    store = KeyValueStore::open(db());
    EXPECT_EQ(store->get_int("gems"), 3);
    EXPECT_EQ(store->get_float("volume"), 0.5f);
    EXPECT_EQ(store->get_int("coins"), 150);
    EXPECT_EQ(store->get_int("holder"), 1);
}

// The file's owner bits stop other users; root is made another user for the while.
class NotOwner {
public:
    explicit NotOwner(const fs::path& dir) : dir_(dir) {
        // An ordinary user is not switched; the test takes away the file's own permissions for
        // that case.
        if (::geteuid() != 0) return;
        ::chmod(dir_.c_str(), 0755);  // the folder stays reachable, the 0600 file does not
        // Comes after the chmod, because the new user could no longer change the folder's mode.
        // Only the effective id changes, so the process can still return to root.
        switched_ = ::seteuid(65534) == 0;
    }
    ~NotOwner() {
        // Nothing was changed unless the switch worked, so there is nothing to put back. Otherwise
        // the user comes back first, and only then may the folder's mode be restored.
        if (!switched_) return;
        if (::seteuid(0) != 0) std::abort();  // the rest of the suite must not run as nobody
        ::chmod(dir_.c_str(), 0700);
    }
    // A copy would switch back a second time.
    NotOwner(const NotOwner&) = delete;
    NotOwner& operator=(const NotOwner&) = delete;

private:
    fs::path dir_;
    bool switched_ = false;
};

TEST_F(KeyValueStoreTest, EachCauseOfAFailureIsNamed) {
    make_store(db());
    {
        auto store = KeyValueStore::open(db());
        // Declared after the store and so destroyed before it: the cap is already lifted when the
        // store closes.
        FileSizeCap full;
        store->set_int("coins", 1);
    }
    EXPECT_TRUE(logged(LogLevel::warning, {"could not save \"coins\"", "the disk is full"}));

    engine::log().clear();
    if (::geteuid() != 0) ::chmod(db().c_str(), 0);
    {
        const NotOwner other_user(dir_);
        // The store is a temporary and closes at once; only the warning from opening it is of
        // interest.
        KeyValueStore::open(db());
    }
    ::chmod(db().c_str(), 0600);
    EXPECT_TRUE(logged(LogLevel::warning, {"cannot write to", "permission denied"}));

    engine::log().clear();
    Child holder({"--hold-all", db().string(), "200"});
    ASSERT_EQ(holder.read_line(std::chrono::seconds(20)), "locked");
    KeyValueStore::open(db());
    EXPECT_TRUE(logged(LogLevel::warning, {"cannot write to", "another program holds the store's lock"}));
    // A locked file must not be taken for a damaged one. The log was cleared before the lock, so
    // this covers the last cause only.
    for (const auto& w : warnings()) EXPECT_EQ(w.find("integrity check"), std::string::npos) << w;
}

TEST_F(KeyValueStoreTest, RowsWithoutAValidValueAreDroppedAloneAfterTheOriginalIsCopiedAside) {
    make_store(db());
    // What another program or a damaged write could leave: one of each kind of bad row.
    sql(db(), "INSERT INTO kv VALUES ('wide', 0, 4294967296), ('typed', 0, 'ten'), ('odd', 9, 1),"
              " ('blob', 2, x'00ff'), ('sign', 1, -1), (x'6b6579', 0, 1)");
    // One name for each bad row. 'wide' holds 2^32, too large for 32 bits; 'typed' has text where
    // type 0 wants an integer; 'odd' has a type that does not exist; 'blob' has raw bytes in place
    // of a string; 'sign' has a number that type 1 does not take. The last has a blob as its key
    // and is reported by its bytes read as text.
    const std::vector<std::string> bad = {"\"wide\"", "\"typed\"", "\"odd\"", "\"blob\"", "\"sign\"", "\"key\""};
    {
        auto store = KeyValueStore::open(db());
        EXPECT_EQ(store->get_int("coins"), 500);
        EXPECT_EQ(store->get_string("name"), "kit");
        EXPECT_EQ(store->get_float("volume"), 0.5f);
        EXPECT_EQ(store->entries().size(), 3u);
        for (const std::string& key : bad) {
            const auto lines = warnings();
            // Exactly once for each row: neither silent nor repeated.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find("dropped " + key) != std::string::npos; }),
                      1)
                << key << "\n" << testing::PrintToString(lines);
        }
        const auto copies = set_aside_files(dir_);
        ASSERT_EQ(copies.size(), 1u);
        // Three sound rows and the six bad ones.
        EXPECT_EQ(count_rows(copies[0]), 9) << "the copy keeps every row of the original";
        EXPECT_EQ(mode_of(copies[0]), 0600u);
        EXPECT_TRUE(logged(LogLevel::warning, {copies[0].string()}));
        store->set_int("coins", 510);
        EXPECT_FALSE(store->last_write_failed());
    }
    // The bad rows are gone from the file too, not just skipped while loading, so the next open
    // has nothing to warn about and makes no second copy.
    EXPECT_EQ(count_rows(db()), 3);
    engine::log().clear();
    auto store = KeyValueStore::open(db());
    EXPECT_EQ(store->get_int("coins"), 510);
    EXPECT_EQ(warnings(), std::vector<std::string>{});
    EXPECT_EQ(set_aside_files(dir_).size(), 1u);
}

TEST_F(KeyValueStoreTest, NewerVersionsStoreIsReadAndNeverWrittenOrSetAside) {
    make_store(db());
    // A version above the store's own, and a row of a type it does not know. Neither may be
    // treated as damage here.
    sql(db(), "PRAGMA user_version = 2; INSERT INTO kv VALUES ('later', 5, 1)");
    const auto before = snapshot(dir_);
    {
        auto store = KeyValueStore::open(db());
        EXPECT_EQ(store->get_int("coins"), 500);
        EXPECT_EQ(store->get_string("name"), "kit");
        EXPECT_TRUE(logged(LogLevel::warning, {db().string(), "newer version", "will not be saved"}));
        store->set_int("coins", 9);
        EXPECT_TRUE(store->last_write_failed());
        EXPECT_EQ(store->get_int("coins"), 9);  // kept for the run
    }
    // Taken after the store has closed, so it also covers what closing might write. Names, modes
    // and contents must all be as before.
    EXPECT_EQ(snapshot(dir_), before);
}

// Caps file sizes only while a store opens: a disk that is full at start.
std::unique_ptr<KeyValueStore> open_on_full_disk(const fs::path& p) {
    // Lifted when the function returns, while the store it opened lives on with the caller.
    FileSizeCap cap;
    return KeyValueStore::open(p);
}

TEST_F(KeyValueStoreTest, StoreThatCannotBeWrittenAtStartIsLoadedAndSavedOnceWritingWorks) {
    make_store(db());
    {
        auto store = open_on_full_disk(db());
        EXPECT_EQ(store->get_int("coins"), 500);
        EXPECT_EQ(store->get_string("name"), "kit");
        EXPECT_TRUE(logged(LogLevel::warning, {"cannot write to", db().string()}));
        {
            FileSizeCap still_full;
            store->set_int("coins", 600);
            EXPECT_TRUE(store->last_write_failed());
        }
        // Failing to open for writing and failing to save "coins" are one streak, so there is one
        // warning.
        EXPECT_EQ(warnings().size(), 1u);  // said once, not per write
        // Only the name is set here, but the 600 still pending must go to disk with it.
        store->set_string("name", "kat");  // the disk has room again
        EXPECT_FALSE(store->last_write_failed());
        EXPECT_TRUE(logged(LogLevel::info, {"works again"}));
    }
    auto store = KeyValueStore::open(db());
    EXPECT_EQ(store->get_int("coins"), 600);
    EXPECT_EQ(store->get_string("name"), "kat");
    EXPECT_EQ(store->get_float("volume"), 0.5f);
    EXPECT_TRUE(set_aside_files(dir_).empty());
}

// Makes a path unwritable for this process until it goes out of scope:
// permission bits for a user, the immutable flag for root (whom bits don't stop).
class Unwritable {
public:
    // A folder keeps its x bit, since without it the files inside could not be reached at all.
    // Check ok() afterwards: the flag for root is not available on every file system.
    explicit Unwritable(const fs::path& path) : path_(path) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(path.c_str(), fs::is_directory(path) ? 0500 : 0400) == 0;
            return;
        }
        ok_ = set_immutable(true);
    }
    // Must run before the fixture cleans up, because nothing inside an immutable folder can be
    // deleted.
    ~Unwritable() {
        if (!ok_) return;
        if (::geteuid() == 0) set_immutable(false);
        else ::chmod(path_.c_str(), fs::is_directory(path_) ? 0700 : 0600);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool ok() const { return ok_; }

private:
    bool set_immutable(bool on) {
        // The flag calls need only a read handle. O_NONBLOCK keeps the open from waiting if the
        // path is a fifo.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        // Reads the current flags first, so that only the immutable bit changes and the others are
        // written back as they were.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    fs::path path_;
    bool ok_ = false;
};

TEST_F(KeyValueStoreTest, CommitsOnlyInTheWalAreReadWithoutCreatingAShm) {
    // Copies taken while the store is open: the last commits are in the -wal, and there is no -shm.
    const fs::path main_only = dir_ / "main", writable = dir_ / "rw", read_only = dir_ / "ro";
    {
        auto store = KeyValueStore::open(db());
        store->set_int("coins", 7500);
        // Copied while the store is still open, because closing it would move the commit into the
        // main file and remove the log.
        for (const fs::path& d : {main_only, writable, read_only}) {
            fs::create_directory(d);
            for (const std::string side : {"", "-wal"})
                if (d != main_only || side.empty()) write_file(d / ("prefs.db" + side), read_file(db().string() + side));
        }
    }
    // Guards the setup: if the main file already had the value, the checks below would pass
    // without the log ever being read.
    ASSERT_EQ(ints_on_disk(main_only / "prefs.db").count("coins"), 0u) << "the commit is not only in the -wal";

    const auto before = snapshot(writable);
    const auto report = KeyValueStore::inspect(writable / "prefs.db");
    EXPECT_EQ(report.problems, std::vector<std::string>{});
    EXPECT_EQ(ints_on_disk(writable / "prefs.db"), (std::map<std::string, std::int32_t>{{"coins", 7500}}));
    EXPECT_EQ(snapshot(writable), before);  // no -shm, nothing changed

    // Declared before the store, so the store closes while the folder is still locked and the lock
    // is lifted last.
    const Unwritable locked(read_only);
    if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a folder immutable for root";
    engine::log().clear();
    auto store = KeyValueStore::open(read_only / "prefs.db");
    EXPECT_EQ(store->get_int("coins"), 7500);
    // The one value comes from the log, although no index file could be made beside it.
    EXPECT_TRUE(logged(LogLevel::warning, {"cannot write to", "1 value(s) loaded read-only"}));
    EXPECT_FALSE(fs::exists(read_only / "prefs.db-shm"));
}

TEST_F(KeyValueStoreTest, ReaderAndGameAgreeOnAStoreWithOurHeaderButAnotherTable) {
    // The id, version and row all look right, but the table lacks the primary key. The header
    // alone must not be enough to accept a file.
    sql(db(), "CREATE TABLE kv (key TEXT NOT NULL, type INTEGER NOT NULL, value NOT NULL);"
              "INSERT INTO kv VALUES ('coins', 0, 5);"
              "PRAGMA application_id = " + std::to_string(0x44534b56) + "; PRAGMA user_version = 1;");
    const auto report = KeyValueStore::inspect(db());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("wrong schema"), std::string::npos) << report.problems[0];
    EXPECT_TRUE(set_aside_files(dir_).empty());  // the reader only says so

    // Opening does act on what inspect() only reported: the file is moved aside.
    KeyValueStore::open(db());
    EXPECT_TRUE(logged(LogLevel::warning, {"wrong schema", "moved it to"}));
    EXPECT_EQ(set_aside_files(dir_).size(), 1u);
}

TEST_F(KeyValueStoreTest, ReadOnlyFileOrFolderIsLoadedAndKeptInMemory) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        const fs::path dir = dir_ / (folder ? "folder" : "file");
        fs::create_directory(dir);
        // Written before the guard below makes the file or the folder read-only.
        make_store(dir / "prefs.db");
        const Unwritable locked(folder ? dir : dir / "prefs.db");
        if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a file immutable for root";
        engine::log().clear();
        auto store = KeyValueStore::open(dir / "prefs.db");
        EXPECT_EQ(store->get_int("coins"), 500);
        EXPECT_TRUE(logged(LogLevel::warning, {"cannot write to"}));
        // The new value counts for this run, even though it can't be saved.
        store->set_int("coins", 1);
        EXPECT_EQ(store->get_int("coins"), 1);
        EXPECT_TRUE(store->last_write_failed());
    }
}

TEST_F(KeyValueStoreTest, LinksAtTheStorePathAreRefusedAndTheirTargetsLeftAlone) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directory(elsewhere);
    make_store(elsewhere / "target.db");
    ::chmod((elsewhere / "target.db").c_str(), 0644);
    write_file(elsewhere / "other", "x");
    // The store itself a link, and a real store whose -wal is a link.
    for (const std::string side : {"", "-wal"}) {
        SCOPED_TRACE("link at prefs.db" + side);
        const fs::path dir = dir_ / ("case" + side);
        fs::create_directory(dir);
        if (side.empty()) {
            fs::create_symlink(elsewhere / "target.db", dir / "prefs.db");
        } else {
            make_store(dir / "prefs.db");
            // make_store has closed its store by now, so the name of the log is free for the link.
            fs::create_symlink(elsewhere / "other", dir / ("prefs.db" + side));
        }
        // The target was given mode 0644 above. Opening a store tightens its file to 0600, so
        // following the link would show in the mode even if no byte changed.
        const auto before = snapshot(elsewhere);
        engine::log().clear();
        {
            auto store = KeyValueStore::open(dir / "prefs.db");
            EXPECT_TRUE(logged(LogLevel::warning, {"symbolic link", "memory only"}));
            // Holds in the second case too, where the main file is real and has coins at 500: a
            // link at the log is enough to leave the whole store unread.
            EXPECT_EQ(store->get_int("coins", -1), -1);
            store->set_int("coins", 7);
            EXPECT_TRUE(store->last_write_failed());
        }
        EXPECT_EQ(snapshot(elsewhere), before);
        EXPECT_TRUE(fs::is_symlink(dir / ("prefs.db" + side)));
        EXPECT_TRUE(set_aside_files(dir).empty());
    }
}

// A home folder reached through a link (a moved /home, say) is where most players' stores are.
TEST_F(KeyValueStoreTest, AStoreInAFolderReachedThroughALinkIsSaved) {
    fs::create_directories(dir_ / "real" / "data");
    // The link is a folder above the store and not the store's own name, which is the case that
    // has to keep working.
    fs::create_symlink(dir_ / "real", dir_ / "home");
    const fs::path path = dir_ / "home" / "data" / "prefs.db";
    engine::log().clear();
    {
        auto store = KeyValueStore::open(path);
        store->set_int("coins", 7);
        EXPECT_FALSE(store->last_write_failed());
        EXPECT_FALSE(logged(LogLevel::warning, {"memory only"}));
    }
    // Seen through the real folder, so the file went where the link leads.
    EXPECT_TRUE(fs::exists(dir_ / "real" / "data" / "prefs.db"));
    EXPECT_EQ(KeyValueStore::open(path)->get_int("coins", -1), 7);
}

TEST_F(KeyValueStoreTest, RemoveFileDeletesOnlyAStoreOfThisGame) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        // True means that nothing is left at the path, so a store that was never there counts as
        // removed.
        bool removed;
    };
    // An empty file counts as a store, since it holds nothing that could belong to anyone else.
    // The fifo would hang a plain open for reading, which waits for a writer. The last case puts
    // its target outside the case folder, so it can be checked after the loop.
    const std::vector<Case> cases = {
        {"our store", [](const fs::path& p) { make_store(p); write_file(fs::path(p) += "-wal", ""); }, true},
        {"missing", [](const fs::path&) {}, true},
        {"empty file", [](const fs::path& p) { write_file(p, ""); }, true},
        {"another database", [](const fs::path& p) { sql(p, "CREATE TABLE t (x)"); }, false},
        {"text file", [](const fs::path& p) { write_file(p, std::string(200, 'x')); }, false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, false},
        {"link to a store", [&](const fs::path& p) { make_store(dir_ / "real.db"); fs::create_symlink(dir_ / "real.db", p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = case_dir();
        c.make(dir / "prefs.db");
        const auto before = snapshot(dir);
        std::string error;
        EXPECT_EQ(KeyValueStore::remove_file(dir / "prefs.db", error), c.removed) << error;
        if (c.removed) {
            // The whole folder must be empty, so the log beside the store has to go as well.
            EXPECT_TRUE(fs::is_empty(dir));
        } else {
            EXPECT_NE(error.find((dir / "prefs.db").string()), std::string::npos) << error;
            // A refusal changes nothing, not even a mode.
            EXPECT_EQ(snapshot(dir), before);
        }
    }
    EXPECT_TRUE(fs::exists(dir_ / "real.db"));
}

TEST_F(KeyValueStoreTest, InspectReportsProblemsAndChangesNothing) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        // A part of the one problem expected; empty means there must be none.
        std::string problem;
        std::size_t entries;
    };
    // A problem does not always cost the entries: a newer version or one bad row still yields the
    // three sound values. In the bad row 1e12 is both a floating-point number and far outside 32
    // bits.
    const std::vector<Case> cases = {
        {"sound", make_store, "", 3},
        {"garbage", [](const fs::path& p) { write_file(p, std::string(8192, '\x5a')); }, "not a database", 0},
        {"foreign", [](const fs::path& p) { sql(p, "CREATE TABLE t (x)"); }, "not a prefs store", 0},
        {"newer", [](const fs::path& p) { make_store(p); sql(p, "PRAGMA user_version = 3"); }, "newer version", 3},
        {"bad row", [](const fs::path& p) { make_store(p); sql(p, "INSERT INTO kv VALUES ('wide', 0, 1e12)"); },
         "\"wide\"", 3},
        {"pending log",  // a writer killed before its log reached the main file
         [](const fs::path& p) {
             make_store(p);
             // Keeps the main file as it is before "late" is written, since closing the store
             // below would fold the log into it.
             fs::copy_file(p, fs::path(p) += ".keep");
             {
                 auto store = KeyValueStore::open(p);
                 store->set_int("late", 1);
                 // Copied while the store is open, as both side files normally vanish when it
                 // closes.
                 for (const char* side : {"-wal", "-shm"}) fs::copy_file(fs::path(p) += side, fs::path(p) += side + std::string(".keep"));
             }
             // Puts the older main file back in place of the closed one. With the saved log beside
             // it, "late" exists only in the log and makes the fourth entry.
             fs::rename(fs::path(p) += ".keep", p);
             for (const char* side : {"-wal", "-shm"}) fs::rename(fs::path(p) += side + std::string(".keep"), fs::path(p) += side);
         },
         "", 4},
        {"missing", [](const fs::path&) {}, "no store", 0},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file", 0},
        {"link", [&](const fs::path& p) { make_store(dir_ / "real.db"); fs::create_symlink(dir_ / "real.db", p); },
         "symbolic link", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = case_dir();
        c.make(dir / "prefs.db");
        const auto before = snapshot(dir);
        const auto report = KeyValueStore::inspect(dir / "prefs.db");
        EXPECT_EQ(report.entries.size(), c.entries);
        if (c.problem.empty()) {
            EXPECT_EQ(report.problems, std::vector<std::string>{});
        } else {
            ASSERT_EQ(report.problems.size(), 1u);
            EXPECT_NE(report.problems[0].find(c.problem), std::string::npos) << report.problems[0];
        }
        // Reading a pending log must not fold it into the main file or delete it.
        EXPECT_EQ(snapshot(dir), before);
    }
}

// Sets or unsets one environment variable for a scope and then puts back what was there. Guards on
// different variables can stand side by side, as nothing is shared between them.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the change, because the pointer from getenv may no longer be valid after
        // setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Empty optional means the variable was not set, which is different from being set to an empty
    // string.
    std::optional<std::string> old_;
};

TEST_F(KeyValueStoreTest, DefaultPathFollowsTheEnvironmentAndMakesPrivateFolders) {
    const std::string custom = (dir_ / "custom" / "my.db").string();
    const std::string xdg = (dir_ / "xdg").string();
    const std::string home = (dir_ / "home").string();
    struct Case {
        // Null unsets the variable for the case. The pointers lead into the strings declared
        // above, which outlive the loop.
        const char* prefs;
        const char* xdg;
        fs::path expected;
    };
    // In order of precedence: an explicit path wins, then the XDG folder, then the home folder.
    // The last row shows that an empty DUSKLINE_PREFS counts as unset and that a relative
    // XDG_DATA_HOME is passed over.
    const std::vector<Case> cases = {
        {custom.c_str(), xdg.c_str(), custom},
        {nullptr, xdg.c_str(), dir_ / "xdg" / "duskline" / "prefs.db"},
        {"", "relative/ignored", dir_ / "home" / ".local" / "share" / "duskline" / "prefs.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        ScopedEnv p("DUSKLINE_PREFS", c.prefs);
        ScopedEnv x("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", home.c_str());
        // The call makes the folders as well as naming the path, so the modes can only be checked
        // after it. No store file is opened here.
        EXPECT_EQ(engine::default_store_path(), c.expected);
        // Every folder it had to make, up to our temp dir, exists and is private.
        for (fs::path d = c.expected.parent_path(); d != dir_; d = d.parent_path())
            EXPECT_EQ(mode_of(d), 0700u) << d;
    }
}

}  // namespace
