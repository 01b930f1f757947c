#include "engine/key_value_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr std::int64_t kApplicationId = 0x44534b56;  // marks the file as ours
constexpr std::int64_t kSchemaVersion = 1;

// type is the ValueType; floats are kept as their 32-bit pattern in an INTEGER.
const std::string kCreateSchema =
    "CREATE TABLE kv ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
    "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";

constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// Creates each missing folder on the way with 0700; existing folders are left as they are.
bool make_private_dirs(const fs::path& dir, std::string& error) {
    if (dir.empty()) return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = quoted(dir) + " is not a folder";
        return false;
    }
    if (errno != ENOENT) {
        error = "cannot reach folder " + quoted(dir) + ": " + errno_text(errno);
        return false;
    }
    if (dir.has_parent_path() && dir.parent_path() != dir && !make_private_dirs(dir.parent_path(), error))
        return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create folder " + quoted(dir) + ": " + errno_text(errno);
        return false;
    }
    return true;
}

void fsync_dir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file is created here rather than by SQLite so it is 0600 from the first
// byte, whatever the umask. SQLite gives -wal/-shm the mode of the main file.
bool create_private_file(const fs::path& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return true;  // another process won the race; fine
        error = "cannot create " + quoted(path) + ": " + errno_text(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    // Side files left from a deleted store would be replayed into the new one.
    ::unlink(with_suffix(path, "-wal").c_str());
    ::unlink(with_suffix(path, "-shm").c_str());
    // Without this the new directory entry may not survive a power cut.
    fsync_dir(path.parent_path());
    return true;
}

// Older files may have been created with a looser mode; owner bits stay as they are.
void strip_group_other(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
}

std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool exists_nofollow(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Moves the store and its side files to <name>.corrupt-<timestamp>[-n].
std::optional<fs::path> set_aside(const fs::path& path, std::string& error) {
    const fs::path base = with_suffix(path, ".corrupt-" + utc_stamp());
    fs::path target = base;
    for (int n = 2; exists_nofollow(target) || exists_nofollow(with_suffix(target, "-wal")); ++n)
        target = with_suffix(base, "-" + std::to_string(n));
    // Side files first: a -wal left beside a fresh main file would be replayed into it.
    for (const char* side : {"-wal", "-shm"}) {
        if (::rename(with_suffix(path, side).c_str(), with_suffix(target, side).c_str()) != 0 && errno != ENOENT) {
            error = "cannot move " + quoted(with_suffix(path, side)) + ": " + errno_text(errno);
            return std::nullopt;
        }
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot move it: " + errno_text(errno);
        return std::nullopt;
    }
    return target;
}

bool is_corruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string sqlite_text(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg + " (code " + std::to_string(rc) + ")";
}

enum class OpenStatus { ok, corrupt, failed };

struct OpenResult {
    OpenStatus status = OpenStatus::failed;
    std::string reason;
    std::unique_ptr<detail::StoreConnection> conn;
    detail::StoreMirror values;
};

}  // namespace

namespace detail {

struct StoreConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    // Identity of the file we opened, to notice it being deleted or replaced:
    // SQLite keeps writing happily into an unlinked file.
    dev_t dev = 0;
    ino_t ino = 0;

    StoreConnection() = default;
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;
    ~StoreConnection() {
        for (sqlite3_stmt* s : {upsert, erase, begin, commit, rollback}) sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    bool still_at(const fs::path& path) const {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;  // unsure: keep it
        return st.st_dev == dev && st.st_ino == ino;
    }
};

}  // namespace detail

namespace {

using detail::StoreConnection;

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a one-off query and returns its first row's first column as text ("" if none).
int query_first(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(stmt, 0))
            out.assign(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int query_int(sqlite3* db, const char* sql, std::int64_t& out) {
    std::string text;
    int rc = query_first(db, sql, text);
    out = rc == SQLITE_OK ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    return rc;
}

OpenResult fail(OpenStatus status, std::string reason, OpenResult&& r) {
    r.status = status;
    r.reason = std::move(reason);
    r.conn.reset();
    return std::move(r);
}

OpenResult fail_sqlite(int rc, OpenResult&& r, std::string_view what) {
    const std::string reason = std::string(what) + ": " + sqlite_text(r.conn ? r.conn->db : nullptr, rc);
    return fail(is_corruption(rc) ? OpenStatus::corrupt : OpenStatus::failed, reason, std::move(r));
}

int prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
}

// A row that cannot have come from us means the file is not what it claims.
bool load_row(sqlite3_stmt* stmt, detail::StoreMirror& out) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return false;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const std::int64_t type = sqlite3_column_int64(stmt, 1);
    const int value_type = sqlite3_column_type(stmt, 2);
    if (type == static_cast<int>(ValueType::int32) && value_type == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(stmt, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
        out.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
    } else if (type == static_cast<int>(ValueType::float32) && value_type == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(stmt, 2);
        if (v < 0 || v > std::numeric_limits<std::uint32_t>::max()) return false;
        out.insert_or_assign(std::move(key), std::bit_cast<float>(static_cast<std::uint32_t>(v)));
    } else if (type == static_cast<int>(ValueType::string) && value_type == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        out.insert_or_assign(std::move(key),
                             std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2))));
    } else {
        return false;
    }
    return true;
}

// Opens (creating if needed), checks and loads the store at `path`.
OpenResult open_connection(const fs::path& path) {
    OpenResult r;
    std::string error;
    if (!make_private_dirs(path.parent_path(), error)) return fail(OpenStatus::failed, error, std::move(r));

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Never rename or chmod something like a device node.
        if (!S_ISREG(st.st_mode)) return fail(OpenStatus::failed, quoted(path) + " is not a regular file", std::move(r));
        for (const char* side : {"", "-wal", "-shm"}) strip_group_other(with_suffix(path, side));
    } else if (errno != ENOENT) {
        return fail(OpenStatus::failed, "cannot reach " + quoted(path) + ": " + errno_text(errno), std::move(r));
    } else if (!create_private_file(path, error)) {
        return fail(OpenStatus::failed, error, std::move(r));
    }

    r.conn = std::make_unique<StoreConnection>();
    sqlite3*& db = r.conn->db;
    // No CREATE flag: the file exists by now, and an absolute path is never taken as a URI or ":memory:".
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK) return fail_sqlite(rc, std::move(r), "cannot open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first statement that reads the header: garbage shows up here as SQLITE_NOTADB.
    // Checks come before anything that writes, so a file that is not ours is set aside untouched.
    std::string check;
    if ((rc = query_first(db, "PRAGMA quick_check", check)) != SQLITE_OK)
        return fail_sqlite(rc, std::move(r), "integrity check failed");
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');  // keep the log line one line
        return fail(OpenStatus::corrupt, "integrity check failed: " + check, std::move(r));
    }

    std::int64_t app_id = 0, version = 0, tables = 0;
    auto read_header = [&] {
        int c = query_int(db, "PRAGMA application_id", app_id);
        if (c == SQLITE_OK) c = query_int(db, "PRAGMA user_version", version);
        if (c == SQLITE_OK) c = query_int(db, "SELECT count(*) FROM sqlite_schema", tables);
        return c;
    };
    if ((rc = read_header()) != SQLITE_OK) return fail_sqlite(rc, std::move(r), "cannot read schema");
    const bool empty = app_id == 0 && version == 0 && tables == 0;
    if (!empty && app_id != kApplicationId)
        return fail(OpenStatus::corrupt, "not a prefs store (wrong schema)", std::move(r));
    if (!empty && version != kSchemaVersion)
        return fail(OpenStatus::corrupt, "unknown schema version " + std::to_string(version), std::move(r));

    std::string mode;
    if ((rc = query_first(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK)
        return fail_sqlite(rc, std::move(r), "cannot switch to WAL");
    // WAL + FULL: every commit fsyncs the log before returning. NORMAL would only
    // sync at checkpoints, so a power cut could undo writes that had returned.
    // fullfsync matters on Apple platforms only, where plain fsync does not reach the platter.
    // A short WAL (checkpoint every 100 pages, ~400 KB) that is never truncated: commits then
    // overwrite blocks in place, and fdatasync need not also flush a changed file size.
    // The size limit only trims a WAL that grew while a reader blocked checkpoints.
    if ((rc = exec(db,
                   "PRAGMA synchronous = FULL; PRAGMA fullfsync = ON;"
                   "PRAGMA wal_autocheckpoint = 100; PRAGMA journal_size_limit = 1048576")) != SQLITE_OK)
        return fail_sqlite(rc, std::move(r), "cannot configure");
    if (mode != "wal") log().warning("prefs: " + quoted(path) + " stays in journal mode '" + mode + "' (no WAL here)");

    if (empty) {
        // Brand new file. Re-check under the write lock: another process may be doing the same.
        if ((rc = exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail_sqlite(rc, std::move(r), "cannot initialise");
        rc = read_header();
        if (rc == SQLITE_OK && app_id == 0 && version == 0 && tables == 0) rc = exec(db, kCreateSchema.c_str());
        if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
            return fail_sqlite(rc, std::move(r), "cannot initialise");
        }
        if ((rc = read_header()) != SQLITE_OK) return fail_sqlite(rc, std::move(r), "cannot read schema");
        if (app_id != kApplicationId || version != kSchemaVersion)
            return fail(OpenStatus::corrupt, "not a prefs store (wrong schema)", std::move(r));
    }

    StoreConnection& c = *r.conn;
    // ON CONFLICT (key) only prepares if key really is the primary key, so this also checks the table.
    if ((rc = prepare(db, kUpsert, &c.upsert)) != SQLITE_OK) {
        const bool schema = (rc & 0xff) == SQLITE_ERROR;
        OpenResult failed = fail_sqlite(rc, std::move(r), "wrong schema");
        if (schema) failed.status = OpenStatus::corrupt;
        return failed;
    }
    if ((rc = prepare(db, "DELETE FROM kv WHERE key = ?1", &c.erase)) != SQLITE_OK ||
        (rc = prepare(db, "BEGIN IMMEDIATE", &c.begin)) != SQLITE_OK ||
        (rc = prepare(db, "COMMIT", &c.commit)) != SQLITE_OK ||
        (rc = prepare(db, "ROLLBACK", &c.rollback)) != SQLITE_OK)
        return fail_sqlite(rc, std::move(r), "cannot prepare");

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &select, nullptr)) != SQLITE_OK) {
        const bool schema = (rc & 0xff) == SQLITE_ERROR;
        OpenResult failed = fail_sqlite(rc, std::move(r), "wrong schema");
        if (schema) failed.status = OpenStatus::corrupt;
        return failed;
    }
    bool rows_ok = true;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW)
        if (!(rows_ok = load_row(select, r.values))) break;
    sqlite3_finalize(select);
    if (!rows_ok) return fail(OpenStatus::corrupt, "a row does not hold a valid value", std::move(r));
    if (rc != SQLITE_DONE) return fail_sqlite(rc, std::move(r), "cannot load");

    if (::stat(path.c_str(), &st) != 0)
        return fail(OpenStatus::failed, quoted(path) + " vanished while opening", std::move(r));
    c.dev = st.st_dev;
    c.ino = st.st_ino;
    r.status = OpenStatus::ok;
    return r;
}

int step_reset(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

int bind_value(sqlite3_stmt* stmt, const std::string& key, const StoreValue& value) {
    int rc = sqlite3_bind_text64(stmt, 1, key.c_str(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
    if (rc != SQLITE_OK) return rc;
    if (const auto* i = std::get_if<std::int32_t>(&value)) return sqlite3_bind_int(stmt, 3, *i);
    // Stored as its bit pattern so every float (NaN payloads, -0) comes back identical.
    if (const auto* f = std::get_if<float>(&value)) return sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*f));
    const auto& s = std::get<std::string>(value);
    return sqlite3_bind_text64(stmt, 3, s.c_str(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool same_value(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

fs::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd pw {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    return fs::current_path(ec);
}

}  // namespace

fs::path default_store_path() {
    fs::path path;
    if (const char* prefs = std::getenv("DUSKLINE_PREFS"); prefs && *prefs) {
        path = prefs;
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        path = fs::path(data) / "duskline" / "prefs.db";  // relative values are invalid per XDG and ignored
    } else {
        path = home_dir() / ".local" / "share" / "duskline" / "prefs.db";
    }
    std::string error;
    // A failure here is reported by open(), which tries again.
    make_private_dirs(path.parent_path(), error);
    return path;
}

KeyValueStore::KeyValueStore(fs::path path) : path_(std::move(path)) {}

std::unique_ptr<KeyValueStore> KeyValueStore::open(fs::path path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) abs = path;
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(abs.lexically_normal()));
    std::lock_guard lock(store->write_mutex_);
    std::string reason;
    if (!store->attach_locked(true, reason)) {
        store->memory_only_ = true;
        log().warning("prefs: cannot use " + quoted(store->path_) + " (" + reason +
                      "); running from memory only, changes will not be saved");
    }
    return store;
}

KeyValueStore::~KeyValueStore() {
    std::lock_guard lock(write_mutex_);
    if (memory_only_ || dirty_.empty()) return;
    flush_locked(std::nullopt);
    if (!dirty_.empty())
        log().warning("prefs: " + std::to_string(dirty_.size()) + " value(s) could not be saved to " + quoted(path_) +
                      " and are lost");
}

bool KeyValueStore::attach_locked(bool at_open, std::string& reason) {
    OpenResult r = open_connection(path_);
    if (r.status == OpenStatus::corrupt) {
        std::string error;
        const auto moved = set_aside(path_, error);
        if (!moved) {
            reason = quoted(path_) + " is unusable (" + r.reason + ") and " + error;
            return false;
        }
        log().warning("prefs: " + quoted(path_) + " is unusable (" + r.reason + "); moved it to " + quoted(*moved) +
                      " and starting from defaults");
        r = open_connection(path_);
        if (r.status == OpenStatus::corrupt) r.status = OpenStatus::failed;  // a file we just made; give up on it
    }
    if (r.status != OpenStatus::ok) {
        reason = r.reason;
        return false;
    }
    conn_ = std::move(r.conn);
    if (at_open) {
        std::unique_lock mirror_lock(mirror_mutex_);
        mirror_ = std::move(r.values);
    } else {
        // A replacement file: everything this run knows has to go into it.
        for (const auto& kv : mirror_) dirty_.insert(kv.first);
    }
    return true;
}

void KeyValueStore::set_int(std::string_view key, std::int32_t value) { set_value(key, value); }
void KeyValueStore::set_float(std::string_view key, float value) { set_value(key, value); }
void KeyValueStore::set_string(std::string_view key, std::string_view value) { set_value(key, std::string(value)); }

void KeyValueStore::set_value(std::string_view key, StoreValue value) {
    std::lock_guard lock(write_mutex_);
    // Only writers change the mirror and we are the writer, so it can be read without its lock.
    auto it = mirror_.find(key);
    // Setting what is already on disk costs an fsync for nothing (think sliders set every frame).
    if (it != mirror_.end() && dirty_.empty() && same_value(it->second, value)) return;
    {
        std::unique_lock mirror_lock(mirror_mutex_);
        if (it != mirror_.end())
            it->second = std::move(value);
        else
            mirror_.emplace(std::string(key), std::move(value));
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    flush_locked(key);
}

void KeyValueStore::remove(std::string_view key) {
    std::lock_guard lock(write_mutex_);
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return;
    {
        std::unique_lock mirror_lock(mirror_mutex_);
        mirror_.erase(it);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    flush_locked(key);
}

void KeyValueStore::flush_locked(std::optional<std::string_view> key) {
    if (memory_only_) {
        last_write_failed_ = true;
        return;
    }
    if (conn_ && !conn_->still_at(path_)) {
        log().warning("prefs: " + quoted(path_) +
                      " was deleted or replaced while in use; saving all values to a new file");
        conn_.reset();
        for (const auto& kv : mirror_) dirty_.insert(kv.first);
    }
    std::string reason;
    if (!conn_ && !attach_locked(false, reason)) {
        write_failed_locked(key, reason);
        return;
    }

    StoreConnection& c = *conn_;
    int rc = step_reset(c.begin);
    if (rc != SQLITE_DONE) {
        write_failed_locked(key, sqlite_text(c.db, rc));
        return;
    }
    for (const std::string& k : dirty_) {
        // A dirty key that is not in the mirror was removed.
        auto it = mirror_.find(k);
        sqlite3_stmt* stmt = it == mirror_.end() ? c.erase : c.upsert;
        rc = it == mirror_.end() ? sqlite3_bind_text64(stmt, 1, k.c_str(), k.size(), SQLITE_STATIC, SQLITE_UTF8)
                                 : bind_value(stmt, k, it->second);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            reason = sqlite_text(c.db, rc);
            break;
        }
    }
    if (rc == SQLITE_DONE) {
        rc = sqlite3_step(c.commit);
        if (rc != SQLITE_DONE) reason = sqlite_text(c.db, rc);
        sqlite3_reset(c.commit);
    }
    // Drop the borrowed pointers into our strings.
    sqlite3_clear_bindings(c.upsert);
    sqlite3_clear_bindings(c.erase);
    if (rc != SQLITE_DONE) {
        // Some errors end the transaction by themselves; otherwise undo it so the next write starts clean.
        if (!sqlite3_get_autocommit(c.db)) step_reset(c.rollback);
        write_failed_locked(key, reason);
        return;
    }
    dirty_.clear();
    last_write_failed_ = false;
    if (failing_) {
        failing_ = false;
        log().info("prefs: saving to " + quoted(path_) + " works again; all pending values are written");
    }
}

void KeyValueStore::write_failed_locked(std::optional<std::string_view> key, const std::string& reason) {
    last_write_failed_ = true;
    if (failing_) return;  // one line per streak, not one per frame
    failing_ = true;
    const std::string what = key ? "\"" + std::string(*key) + "\"" : std::string("pending values");
    log().warning("prefs: could not save " + what + " to " + quoted(path_) + " (" + reason +
                  "); keeping it in memory and retrying with the next write");
}

std::int32_t KeyValueStore::get_int(std::string_view key, std::int32_t fallback) const {
    std::shared_lock lock(mirror_mutex_);
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::get_float(std::string_view key, float fallback) const {
    std::shared_lock lock(mirror_mutex_);
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view fallback) const {
    std::shared_lock lock(mirror_mutex_);
    auto it = mirror_.find(key);
    if (it != mirror_.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

bool KeyValueStore::has(std::string_view key) const {
    std::shared_lock lock(mirror_mutex_);
    return mirror_.find(key) != mirror_.end();
}

std::vector<Entry> KeyValueStore::entries() const {
    std::vector<Entry> out;
    {
        std::shared_lock lock(mirror_mutex_);
        out.reserve(mirror_.size());
        for (const auto& [key, value] : mirror_) out.push_back({key, static_cast<ValueType>(value.index()), value});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
