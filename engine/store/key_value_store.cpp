#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/store/frame_merging_vfs.h"
#include "engine/store/private_files.h"

namespace engine {

namespace fs = std::filesystem;
using store_files::errno_text;
using store_files::make_private_dirs;
using store_files::quoted;
using store_files::with_suffix;

namespace {

// How long a write waits for another program's lock: well inside one frame. What
// cannot be written then stays pending and is tried again at the end of frames.
constexpr int kFrameWaitMs = 4;
// Closing may wait longer: nothing is drawn any more, and what is not written now is lost.
constexpr int kCloseWaitMs = 2000;
// Pending writes are tried again at most this often (each try of a file that cannot be
// opened costs an open and a check).
constexpr auto kRetryEvery = std::chrono::milliseconds(50);
// A commit costs a bare fdatasync and a little more for each byte it adds to the -wal,
// one page and its frame header. A new store gets SQLite's smallest page, plenty for short
// rows; an older file keeps the page size it was made with.
constexpr int kNewPageSize = 512;
// The -wal is checkpointed and starts over once it holds this many pages, or this many bytes
// with larger pages. A checkpoint costs three more syncs, so it should be rare; but a commit
// also costs a little more the more blocks the log is spread over (256 small pages beat 1,024).
constexpr std::int64_t kCheckpointPages = 256;
constexpr std::int64_t kCheckpointBytes = 512 * 1024;
// A -wal that grew past this (a reader held back checkpoints) is cut back to it.
constexpr std::int64_t kLogLimitBytes = 1024 * 1024;
// A run that commits only a little (a start, a quick look) never pays for lengthening the -wal.
constexpr int kCommitsBeforeLengthening = 16;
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
// What a write runs: on a table whose key is its primary key (kUpsert prepares only then)
// replacing the whole row is that upsert, in a tenth fewer instructions.
constexpr const char* kReplace = "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)";

void fsync_dir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file is created here rather than by SQLite so it is 0600 from the first
// byte, whatever the umask. SQLite gives -wal/-shm the mode of the main file.
bool create_private_file(const fs::path& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
// Through a descriptor opened without following links, so a link's target is never touched.
void strip_group_other(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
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

// A free name beside the store: <name>.corrupt-<timestamp>[-n].
fs::path aside_name(const fs::path& path) {
    const fs::path base = with_suffix(path, ".corrupt-" + utc_stamp());
    fs::path target = base;
    for (int n = 2; exists_nofollow(target) || exists_nofollow(with_suffix(target, "-wal")); ++n)
        target = with_suffix(base, "-" + std::to_string(n));
    return target;
}

// Moves the store and its side files aside.
std::optional<fs::path> set_aside(const fs::path& path, std::string& error) {
    const fs::path target = aside_name(path);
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

// Byte copy into a new private file; a missing source copies nothing.
bool copy_file_private(const fs::path& from, const fs::path& to, std::string& error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        if (errno == ENOENT) return true;
        error = "cannot read " + quoted(from) + ": " + errno_text(errno);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buf[65536];
    ssize_t n = 0;
    while (ok && (n = ::read(in, buf, sizeof buf)) > 0) ok = ::write(out, buf, static_cast<std::size_t>(n)) == n;
    ok = ok && n == 0 && ::fsync(out) == 0;
    if (!ok) error = "cannot copy " + quoted(from) + " to " + quoted(to) + ": " + errno_text(errno);
    if (out >= 0) ::close(out);
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Copies the store with its -wal (so the copy holds every commit) and leaves the original where it is.
std::optional<fs::path> copy_aside(const fs::path& path, std::string& error) {
    const fs::path target = aside_name(path);
    if (!copy_file_private(with_suffix(path, "-wal"), with_suffix(target, "-wal"), error)) return std::nullopt;
    if (!copy_file_private(path, target, error)) {
        ::unlink(with_suffix(target, "-wal").c_str());
        return std::nullopt;
    }
    fsync_dir(path.parent_path());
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

// The cause a player can act on, when it is one of those: a lock, a full disk, a permission.
std::string cause_of(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program holds the store's lock";
    // The OS error is only this failure's for the codes that come from a system call.
    const bool from_os = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                         primary == SQLITE_READONLY;
    const int err = db && from_os ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT || err == EFBIG) return "the disk is full";
    // A refused write does not always leave its errno behind (a size limit does not).
    if (rc == SQLITE_IOERR_WRITE && err == 0) return "the disk is full or failing";
    if (err == EACCES || err == EPERM || primary == SQLITE_PERM || primary == SQLITE_AUTH) return "permission denied";
    if (err == EROFS) return "the file system is read-only";
    return "";
}

// A failure as the log says it: its cause first when it is known.
std::string failure_text(sqlite3* db, int rc) {
    const std::string cause = cause_of(db, rc);
    return cause.empty() ? sqlite_text(db, rc) : cause + " (" + sqlite_text(db, rc) + ")";
}

}  // namespace

namespace detail {

// corrupt: damaged or not ours, set aside. newer: ours from a later version, never written.
// unusable: a link, a folder, a device: never touched. failed: may work later (permissions, space).
enum class OpenStatus : int { ok, corrupt, newer, unusable, failed };
enum class Access { read_write, read_only };

// A row that holds no valid value, skipped when loading.
struct DroppedRow {
    std::string key;  // as text, for the log
    std::string why;
};

struct OpenResult {
    OpenStatus status = OpenStatus::failed;
    std::string reason;
    std::unique_ptr<detail::StoreConnection> conn;
    detail::StoreMirror values;
    std::vector<DroppedRow> dropped;
    std::optional<fs::path> copy;  // where the original went before dropped rows were deleted
    std::string salvage_error;     // why they could not be deleted
    bool fresh = false;            // the schema was made just now: the file held nothing to read
};

struct StoreConnection {
    sqlite3* db = nullptr;
    // The -wal is written out to this size once the run has made a few commits (see
    // lengthen_log); 0 once done, or when there is no WAL.
    std::int64_t log_bytes_wanted = 0;
    int commits_before_lengthening = 0;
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

using detail::Access;
using detail::DroppedRow;
using detail::OpenResult;
using detail::OpenStatus;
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

// The first row's columns as integers, one query for several values (0 where there is no row).
int query_ints(sqlite3* db, const char* sql, std::span<std::int64_t* const> out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    for (std::size_t i = 0; i < out.size(); ++i)
        *out[i] = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, static_cast<int>(i)) : 0;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc;
}

OpenResult fail(OpenStatus status, std::string reason, OpenResult&& r) {
    r.status = status;
    r.reason = std::move(reason);
    r.conn.reset();
    return std::move(r);
}

// `what` names the step; a known cause (a lock, a full disk, a permission) replaces it,
// so a held lock is never reported as, say, a failed integrity check.
OpenResult fail_sqlite(int rc, OpenResult&& r, std::string_view what) {
    sqlite3* db = r.conn ? r.conn->db : nullptr;
    const std::string cause = is_corruption(rc) ? "" : cause_of(db, rc);
    const std::string reason =
        cause.empty() ? std::string(what) + ": " + sqlite_text(db, rc) : cause + " (" + sqlite_text(db, rc) + ")";
    return fail(is_corruption(rc) ? OpenStatus::corrupt : OpenStatus::failed, reason, std::move(r));
}

int prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
}

// Why a row holds no value we could have written, or nullptr when it is fine.
const char* row_problem(sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return "the key is not text";
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return "the type is not a number";
    const std::int64_t type = sqlite3_column_int64(stmt, 1);
    const int value_type = sqlite3_column_type(stmt, 2);
    const std::int64_t v = sqlite3_column_int64(stmt, 2);
    if (value_type == SQLITE_BLOB) return "the value is a blob";
    switch (type) {
        case static_cast<int>(ValueType::int32):
            if (value_type != SQLITE_INTEGER) return "an int that holds no integer";
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return "an int beyond 32 bits";
            return nullptr;
        case static_cast<int>(ValueType::float32):
            if (value_type != SQLITE_INTEGER || v < 0 || v > std::numeric_limits<std::uint32_t>::max())
                return "a float that holds no 32-bit pattern";
            return nullptr;
        case static_cast<int>(ValueType::string):
            return value_type == SQLITE_TEXT ? nullptr : "a string that holds no text";
        default: return "an unknown type";
    }
}

std::string column_string(sqlite3_stmt* stmt, int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

StoreValue row_value(sqlite3_stmt* stmt) {
    const std::int64_t v = sqlite3_column_int64(stmt, 2);
    switch (static_cast<ValueType>(sqlite3_column_int64(stmt, 1))) {
        case ValueType::int32: return static_cast<std::int32_t>(v);
        case ValueType::float32: return std::bit_cast<float>(static_cast<std::uint32_t>(v));
        case ValueType::string: break;
    }
    return column_string(stmt, 2);
}

using ValuePtr = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

// Loads every valid row; the keys of the others (as stored, to delete them by) go to `bad_keys`.
int load_rows(sqlite3* db, OpenResult& r, std::vector<ValuePtr>& bad_keys) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (const char* why = row_problem(select)) {
            // Copied before reading it as text, which would turn a blob key into text in place.
            bad_keys.emplace_back(sqlite3_value_dup(sqlite3_column_value(select, 0)), &sqlite3_value_free);
            r.dropped.push_back({column_string(select, 0), why});
        } else {
            r.values.insert_or_assign(column_string(select, 0), row_value(select));
        }
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The original is copied aside first; only then are the bad rows deleted, so nothing is lost for good.
void salvage(const fs::path& path, sqlite3* db, const std::vector<ValuePtr>& bad_keys, OpenResult& r) {
    // A read transaction keeps checkpoints from moving pages while the files are copied.
    int rc = exec(db, "BEGIN; SELECT count(*) FROM kv");
    if (rc == SQLITE_OK) r.copy = copy_aside(path, r.salvage_error);
    exec(db, "COMMIT");
    if (rc != SQLITE_OK) r.salvage_error = sqlite_text(db, rc);
    if (!r.copy) return;
    sqlite3_stmt* del = nullptr;
    rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < bad_keys.size(); ++i) {
        rc = sqlite3_bind_value(del, 1, bad_keys[i].get());
        if (rc == SQLITE_OK && (rc = sqlite3_step(del)) == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(del);
    }
    sqlite3_finalize(del);
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        r.salvage_error = sqlite_text(db, rc);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    }
}

// What sits at the store path and beside it. Links are refused, never followed: a link's
// target would be chmodded, written and moved as if it were the store.
struct PathState {
    OpenStatus status = OpenStatus::ok;
    bool exists = false;
    std::string reason;
};

PathState look_at(const fs::path& path) {
    PathState s;
    for (const char* side : {"-wal", "-shm", ""}) {
        const fs::path p = with_suffix(path, side);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            s.status = OpenStatus::failed;
            s.reason = "cannot reach " + quoted(p) + ": " + errno_text(errno);
            return s;
        }
        if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) {
            s.status = OpenStatus::unusable;
            s.reason = quoted(p) + (S_ISLNK(st.st_mode) ? " is a symbolic link (links are not followed)"
                                                          : " is not a regular file");
            return s;
        }
        if (*side == '\0') s.exists = true;
    }
    return s;
}

// file: URI with every byte outside the unreserved set escaped.
std::string file_uri(const fs::path& path, std::string_view query) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + std::string(query);
}

bool has_live_wal(const fs::path& path) {
    struct stat st {};
    return ::lstat(with_suffix(path, "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

// Another program's rollback journal: the main file may be half written until it is replayed.
bool has_journal(const fs::path& path) {
    struct stat st {};
    return ::lstat(with_suffix(path, "-journal").c_str(), &st) == 0;
}

// Opens the file at `path` as SQLite. Read-only opens never create, chmod or write anything:
// without a -wal to replay the file is opened immutable, so not even -shm/-wal appear beside it
// (which also lets a read-only folder be read).
int open_sqlite(const fs::path& given, Access access, sqlite3** db) {
    // SQLite's no-follow refuses a link anywhere on the path, so a player whose home folder
    // is reached through one would have nothing saved. The folders are resolved here; only
    // the store file itself must not be a link.
    std::error_code ec;
    const fs::path folder = fs::canonical(given.parent_path(), ec);
    const fs::path path = ec ? given : folder / given.filename();
    // Before SQLite's first use in the process (later it has no effect): no memory
    // statistics, which cost a global mutex on every allocation, and each commit makes several.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    constexpr int common = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW;
    if (access == Access::read_write)
        // No CREATE flag: the file exists by now, and an absolute path is never taken as a URI or ":memory:".
        return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | common, store_files::frame_merging_vfs());
    // Immutable skips locks and journals: only for a file nobody is in the middle of writing.
    if (has_live_wal(path) || has_journal(path))
        return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY | common, nullptr);
    return sqlite3_open_v2(file_uri(path, "immutable=1").c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | common,
                           nullptr);
}

// `copy`: a private copy made to be read (see below), read as it is.
OpenResult open_connection(const fs::path& path, Access access, bool copy = false);

// Commits only in the -wal and no -shm beside it: SQLite would have to create the -shm to
// read them, which a reader must not do (and cannot, in a read-only folder). So the store
// and its -wal are copied to a private temporary folder and read there.
std::optional<OpenResult> read_wal_without_shm(const fs::path& path) {
    struct stat st {};
    if (!has_live_wal(path) || ::lstat(with_suffix(path, "-shm").c_str(), &st) == 0) return std::nullopt;
    std::string tmpl = (fs::temp_directory_path() / "duskline-read-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::nullopt;
    const fs::path copy = fs::path(tmpl) / path.filename();
    OpenResult r;
    std::string error;
    if (copy_file_private(with_suffix(path, "-wal"), with_suffix(copy, "-wal"), error) &&
        copy_file_private(path, copy, error)) {
        r = open_connection(copy, Access::read_only, true);
        r.conn.reset();
    } else {
        r = fail(OpenStatus::failed, error, std::move(r));
    }
    std::error_code ignored;
    fs::remove_all(tmpl, ignored);
    return r;
}

// A commit that makes the -wal longer costs up to twice a bare fdatasync: the new size
// has to reach the disk too. So once a run has committed a few times, the -wal is written
// out to what a checkpoint's worth of commits needs (and a few frames for the commit that
// crosses it); every commit after that overwrites blocks in place. Done under the write
// lock and only past the end of the file, where no frame is: zeros fail SQLite's frame
// checks, so they read as the end of the log. Not synced here: the next commit's sync
// carries the zeros and the size with it, and zeros that never reach the disk only leave
// the log shorter. Best effort: if it cannot be done now (a lock, a full disk), commits
// grow the file as they go.
void lengthen_log(StoreConnection& c) {
    const std::int64_t want = std::exchange(c.log_bytes_wanted, 0);
    if (want == 0 || exec(c.db, "BEGIN IMMEDIATE") != SQLITE_OK) return;
    sqlite3_file* log_file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log_file) == SQLITE_OK && log_file &&
        log_file->pMethods && log_file->pMethods->xFileSize(log_file, &size) == SQLITE_OK && size < want) {
        static const std::vector<char> zeros(64 * 1024, 0);
        const auto chunk = static_cast<std::int64_t>(zeros.size());
        int rc = SQLITE_OK;
        for (std::int64_t at = size; rc == SQLITE_OK && at < want; at += chunk)
            rc = log_file->pMethods->xWrite(log_file, zeros.data(), static_cast<int>(std::min(chunk, want - at)), at);
    }
    exec(c.db, "COMMIT");
}

// The steps of opening a store, in order; each returns false with `r` holding why.
class StoreOpening {
public:
    StoreOpening(const fs::path& path, Access access, bool copy)
        : path_(path), access_(access), rw_(access == Access::read_write), copy_(copy) {}

    OpenResult run() {
        std::optional<OpenResult> copied;
        if (!prepare_file(copied)) return std::move(r_);
        if (copied) return std::move(*copied);
        if (!open_and_check() || !classify()) return std::move(r_);
        if (header_.empty && !rw_) {
            r_.status = OpenStatus::ok;  // a store that was being created: nothing in it yet
            return std::move(r_);
        }
        if (rw_ && !configure_wal()) return std::move(r_);
        if (header_.empty && !create_schema()) return std::move(r_);
        if (!prepare_statements() || !load() || !stamp()) return std::move(r_);
        if (rw_ && wal_) {
            constexpr std::int64_t kHeader = 32, kFrameHeader = 24, kSpareFrames = 8;
            r_.conn->log_bytes_wanted =
                std::min(kLogLimitBytes, kHeader + (checkpoint_pages_ + kSpareFrames) * (page_size_ + kFrameHeader));
            r_.conn->commits_before_lengthening = kCommitsBeforeLengthening;
        }
        r_.status = newer_ ? OpenStatus::newer : OpenStatus::ok;
        if (newer_) r_.reason = newer_text();
        return std::move(r_);
    }

private:
    struct Header {
        std::int64_t app_id = 0, version = 0, tables = 0;
        bool empty = false;
    };

    bool failed(OpenStatus status, std::string reason) {
        r_ = fail(status, std::move(reason), std::move(r_));
        return false;
    }
    bool failed_sqlite(int rc, std::string_view what) {
        r_ = fail_sqlite(rc, std::move(r_), what);
        return false;
    }
    sqlite3* db() const { return r_.conn->db; }

    // Makes the folder and the file for a writer; a reader of commits only in a -wal gets its
    // answer from a private copy, in `copied`.
    bool prepare_file(std::optional<OpenResult>& copied) {
        std::string error;
        if (rw_ && !make_private_dirs(path_.parent_path(), error)) return failed(OpenStatus::failed, error);
        const PathState at = look_at(path_);
        if (at.status != OpenStatus::ok) return failed(at.status, at.reason);
        if (!at.exists && !rw_) return failed(OpenStatus::failed, "there is no store at " + quoted(path_));
        if (!rw_ && !copy_ && (copied = read_wal_without_shm(path_))) return true;
        if (at.exists && rw_) {
            for (const char* side : {"", "-wal", "-shm"}) strip_group_other(with_suffix(path_, side));
        } else if (!at.exists) {
            if (!create_private_file(path_, error)) return failed(OpenStatus::failed, error);
            created_ = true;
        }
        return true;
    }

    // The first statement that reads the header: garbage shows up here as SQLITE_NOTADB.
    // Checks come before anything that writes, so a file that is not ours is set aside untouched.
    bool open_and_check() {
        r_.conn = std::make_unique<StoreConnection>();
        int rc = open_sqlite(path_, access_, &r_.conn->db);
        if (rc != SQLITE_OK) return failed_sqlite(rc, "cannot open");
        sqlite3_extended_result_codes(db(), 1);
        sqlite3_busy_timeout(db(), kFrameWaitMs);
        // A file made just now holds nothing to check (and checking an empty file
        // was a fifth of a fresh store's opening).
        std::string check = "ok";
        if (!created_ && (rc = query_first(db(), "PRAGMA quick_check", check)) != SQLITE_OK)
            return failed_sqlite(rc, "integrity check failed");
        if (check != "ok") {
            std::replace(check.begin(), check.end(), '\n', ' ');  // keep the log line one line
            return failed(OpenStatus::corrupt, "integrity check failed: " + check);
        }
        // A file that opened read-only although we asked for writing (a read-only file or mount).
        if (rw_ && sqlite3_db_readonly(db(), "main") == 1)
            return failed(OpenStatus::failed, quoted(path_) + " can be read but not written");
        return true;
    }

    int read_header() {
        std::int64_t* const into[] = {&header_.app_id, &header_.version, &header_.tables};
        const int c = query_ints(db(),
                                 "SELECT a.application_id, v.user_version, (SELECT count(*) FROM sqlite_schema)"
                                 " FROM pragma_application_id AS a, pragma_user_version AS v",
                                 into);
        header_.empty = header_.app_id == 0 && header_.version == 0 && header_.tables == 0;
        return c;
    }

    std::string newer_text() const {
        return "written by a newer version of the game (store version " + std::to_string(header_.version) +
               ", this one knows " + std::to_string(kSchemaVersion) + ")";
    }

    bool classify() {
        if (const int rc = read_header(); rc != SQLITE_OK) return failed_sqlite(rc, "cannot read schema");
        if (!header_.empty && header_.app_id != kApplicationId)
            return failed(OpenStatus::corrupt, "not a prefs store (wrong schema)");
        newer_ = !header_.empty && header_.version > kSchemaVersion;
        if (newer_ && rw_) return failed(OpenStatus::newer, newer_text());
        if (!header_.empty && header_.version < kSchemaVersion)
            return failed(OpenStatus::corrupt, "unknown schema version " + std::to_string(header_.version));
        return true;
    }

    bool configure_wal() {
        // Only takes for a file that holds nothing yet.
        if (header_.empty) exec(db(), ("PRAGMA page_size = " + std::to_string(kNewPageSize)).c_str());
        std::string mode;
        int rc = query_first(db(), "PRAGMA journal_mode = WAL", mode);
        if (rc != SQLITE_OK) return failed_sqlite(rc, "cannot switch to WAL");
        if ((rc = query_int(db(), "PRAGMA page_size", page_size_)) != SQLITE_OK)
            return failed_sqlite(rc, "cannot read the page size");
        checkpoint_pages_ = std::clamp<std::int64_t>(kCheckpointBytes / std::max<std::int64_t>(page_size_, 1), 1, kCheckpointPages);
        // WAL + FULL: every commit fsyncs the log before returning. NORMAL would only
        // sync at checkpoints, so a power cut could undo writes that had returned.
        // fullfsync matters on Apple platforms only, where plain fsync does not reach the platter.
        // The -wal is never truncated below its limit: see lengthen_log().
        const std::string settings = "PRAGMA synchronous = FULL; PRAGMA fullfsync = ON;"
                                     "PRAGMA wal_autocheckpoint = " + std::to_string(checkpoint_pages_) + ";"
                                     "PRAGMA journal_size_limit = " + std::to_string(kLogLimitBytes);
        if ((rc = exec(db(), settings.c_str())) != SQLITE_OK) return failed_sqlite(rc, "cannot configure");
        wal_ = mode == "wal";
        if (!wal_) log().warning("prefs: " + quoted(path_) + " stays in journal mode '" + mode + "' (no WAL here)");
        return true;
    }

    // A brand new file. Re-checked under the write lock: another process may be doing the same.
    bool create_schema() {
        int rc = exec(db(), "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return failed_sqlite(rc, "cannot initialise");
        rc = read_header();
        r_.fresh = rc == SQLITE_OK && header_.empty;
        if (r_.fresh) rc = exec(db(), kCreateSchema.c_str());
        if (rc == SQLITE_OK) rc = exec(db(), "COMMIT");
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db())) exec(db(), "ROLLBACK");
            return failed_sqlite(rc, "cannot initialise");
        }
        if ((rc = read_header()) != SQLITE_OK) return failed_sqlite(rc, "cannot read schema");
        if (header_.app_id != kApplicationId || header_.version != kSchemaVersion)
            return failed(OpenStatus::corrupt, "not a prefs store (wrong schema)");
        return true;
    }

    // A table that is not ours fails to prepare with SQLITE_ERROR: the file is not what it claims.
    bool schema_failure(int code) {
        const bool schema = (code & 0xff) == SQLITE_ERROR;
        failed_sqlite(code, "wrong schema");
        if (schema) r_.status = OpenStatus::corrupt;
        if (newer_) {  // whatever its layout, never set it aside
            r_.status = OpenStatus::newer;
            r_.reason = newer_text() + ", laid out in a way this one cannot read (" + r_.reason + ")";
        }
        return false;
    }

    // ON CONFLICT (key) only prepares if key really is the primary key, so preparing kUpsert
    // checks the table, the same way for the game and for a reader.
    // A newer version's file may be laid out otherwise and is still read as far as it can be.
    bool prepare_statements() {
        StoreConnection& c = *r_.conn;
        int rc = SQLITE_OK;
        if (rw_ || !newer_) {
            sqlite3_stmt* check = nullptr;
            rc = prepare(db(), kUpsert, &check);
            sqlite3_finalize(check);
            if (rc != SQLITE_OK) return schema_failure(rc);
        }
        if (rw_ && ((rc = prepare(db(), kReplace, &c.upsert)) != SQLITE_OK ||
                    (rc = prepare(db(), "DELETE FROM kv WHERE key = ?1", &c.erase)) != SQLITE_OK ||
                    (rc = prepare(db(), "BEGIN IMMEDIATE", &c.begin)) != SQLITE_OK ||
                    (rc = prepare(db(), "COMMIT", &c.commit)) != SQLITE_OK ||
                    (rc = prepare(db(), "ROLLBACK", &c.rollback)) != SQLITE_OK))
            return failed_sqlite(rc, "cannot prepare");
        return true;
    }

    bool load() {
        std::vector<ValuePtr> bad_keys;
        if (const int rc = load_rows(db(), r_, bad_keys); rc != SQLITE_OK) {
            if ((rc & 0xff) == SQLITE_ERROR) return schema_failure(rc);
            return failed_sqlite(rc, "cannot load");
        }
        if (rw_ && !bad_keys.empty()) salvage(path_, db(), bad_keys, r_);
        return true;
    }

    // The file's identity, to notice it being replaced or deleted while in use.
    bool stamp() {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) return failed(OpenStatus::failed, quoted(path_) + " vanished while opening");
        r_.conn->dev = st.st_dev;
        r_.conn->ino = st.st_ino;
        return true;
    }

    const fs::path& path_;
    const Access access_;
    const bool rw_, copy_;
    OpenResult r_;
    Header header_;
    bool created_ = false;  // the file did not exist: made by this opening
    bool newer_ = false;
    bool wal_ = false;  // the file is in WAL mode
    std::int64_t page_size_ = 0;
    std::int64_t checkpoint_pages_ = 0;
};

// Opens, checks and loads the store at `path`; read-write opens create it when missing,
// prepare the write statements and salvage bad rows.
OpenResult open_connection(const fs::path& path, Access access, bool copy) {
    return StoreOpening(path, access, copy).run();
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

fs::path absolute_path(const fs::path& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    return (ec ? path : abs).lexically_normal();
}

std::vector<Entry> sorted_entries(const detail::StoreMirror& values) {
    std::vector<Entry> out;
    out.reserve(values.size());
    for (const auto& [key, value] : values) out.push_back({key, static_cast<ValueType>(value.index()), value});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

void log_dropped(const fs::path& path, const OpenResult& r) {
    if (r.dropped.empty()) return;
    std::string kept = r.copy                     ? "a copy of the original is at " + quoted(*r.copy)
                       : r.salvage_error.empty() ? "the file is left as it is"
                                                 : "the rows stay in the file (" + r.salvage_error + ")";
    log().warning("prefs: " + quoted(path) + " has " + std::to_string(r.dropped.size()) +
                  " row(s) without a valid value; keeping every other value, " + kept);
    for (const DroppedRow& d : r.dropped) log().warning("prefs: dropped \"" + d.key + "\" (" + d.why + ")");
}

// An empty file (a store being created) or SQLite's header with our application id.
bool is_our_store_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char header[100];
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n == 0) return true;
    if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    const std::uint32_t id = std::uint32_t{header[68]} << 24 | std::uint32_t{header[69]} << 16 |
                             std::uint32_t{header[70]} << 8 | header[71];
    return id == kApplicationId;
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
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(absolute_path(path)));
    store->open_file();
    return store;
}

void KeyValueStore::open_file() {
    std::string reason;
    const OpenStatus status = attach(true, reason);
    if (status == OpenStatus::ok) return;
    if (status == OpenStatus::unusable) {
        memory_only_ = true;
        log().warning("prefs: cannot use " + quoted(path_) + " (" + reason +
                      "); running from memory only, changes will not be saved");
        return;
    }
    // The player's values are right there even if they cannot be written: use them.
    OpenResult ro = open_connection(path_, Access::read_only);
    const bool loaded = ro.status == OpenStatus::ok || ro.status == OpenStatus::newer;
    if (loaded) {
        log_dropped(path_, ro);
        mirror_ = std::move(ro.values);
        loaded_ = true;
    }
    const std::string what = loaded ? std::to_string(mirror_.size()) + " value(s) loaded read-only" : "defaults";
    if (status == OpenStatus::newer) {
        // Rewriting it would break the version that made it; it is never touched.
        memory_only_ = true;
        log().warning("prefs: " + quoted(path_) + " was " + reason + "; running on " + what +
                      ", changes will not be saved");
        return;
    }
    failing_ = true;  // the first write that works says so
    log().warning("prefs: cannot write to " + quoted(path_) + " (" + reason + "); running from memory only on " +
                  what + ", changes are kept and saved once writing works again");
}

KeyValueStore::~KeyValueStore() {
    assert(on_owner_thread());
    if (memory_only_ || (!waited_in_vain_ && save_now())) return;
    log().warning("prefs: " + std::to_string(dirty_.size()) + " value(s) could not be saved to " + quoted(path_) +
                  " (" + last_error_ + ") and are lost");
}

bool KeyValueStore::save_now() {
    assert(on_owner_thread());
    if (!memory_only_ && !dirty_.empty() && atomic_depth_ == 0) flush(std::nullopt, kCloseWaitMs);
    waited_in_vain_ = !dirty_.empty();
    return dirty_.empty();
}

void KeyValueStore::retry_pending() {
    assert(on_owner_thread());
    if (dirty_.empty() || memory_only_ || atomic_depth_ > 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_retry_) return;
    next_retry_ = now + kRetryEvery;
    flush(std::nullopt, 0);
}

OpenStatus KeyValueStore::attach(bool at_open, std::string& reason) {
    OpenResult r = open_connection(path_, Access::read_write);
    if (r.status == OpenStatus::corrupt) {
        std::string error;
        const auto moved = set_aside(path_, error);
        if (!moved) {
            reason = quoted(path_) + " is unusable (" + r.reason + ") and " + error;
            return OpenStatus::failed;
        }
        log().warning("prefs: " + quoted(path_) + " is unusable (" + r.reason + "); moved it to " + quoted(*moved) +
                      " and starting from defaults");
        r = open_connection(path_, Access::read_write);
        if (r.status == OpenStatus::corrupt) r.status = OpenStatus::failed;  // a file we just made; give up on it
    }
    if (r.status != OpenStatus::ok) {
        reason = r.reason;
        return r.status;
    }
    log_dropped(path_, r);
    conn_ = std::move(r.conn);
    if (at_open) {
        mirror_ = std::move(r.values);
        loaded_ = true;
    } else {
        adopt(std::move(r.values), r.fresh);
    }
    return OpenStatus::ok;
}

void KeyValueStore::adopt(detail::StoreMirror on_disk, bool fresh) {
    if (fresh) {
        // Nothing there to read (the old file deleted or set aside): everything this run knows goes in.
        for (const auto& kv : mirror_) dirty_.insert(kv.first);
        return;
    }
    // The file is the truth for every key this run has not changed since it last read it
    // (or since the start, when it could not be read then).
    const std::size_t read = on_disk.size();
    for (const std::string& k : dirty_) {
        auto it = mirror_.find(k);
        if (it == mirror_.end())
            on_disk.erase(k);
        else
            on_disk.insert_or_assign(k, it->second);
    }
    mirror_ = std::move(on_disk);
    if (!loaded_)
        log().warning("prefs: " + quoted(path_) + " can be read now: loaded its " + std::to_string(read) +
                      " value(s), which replace the defaults this run had used; this run's own " +
                      std::to_string(dirty_.size()) + " change(s) since the start are kept over them");
    loaded_ = true;
}

KeyValueStore::Report KeyValueStore::inspect(const fs::path& path) {
    Report report;
    OpenResult r = open_connection(absolute_path(path), Access::read_only);
    if (r.status != OpenStatus::ok) report.problems.push_back(r.reason);
    for (const DroppedRow& d : r.dropped) report.problems.push_back("\"" + d.key + "\" holds no valid value (" + d.why + ")");
    report.entries = sorted_entries(r.values);
    return report;
}

bool KeyValueStore::remove_file(const fs::path& path, std::string& error) {
    const PathState at = look_at(path);
    if (at.status != OpenStatus::ok) {
        error = at.reason;
        return false;
    }
    if (!at.exists) return true;
    if (!is_our_store_file(path)) {
        error = quoted(path) + " is not a store of this game";
        return false;
    }
    for (const char* side : {"-wal", "-shm", ""}) {
        if (::unlink(with_suffix(path, side).c_str()) != 0 && errno != ENOENT) {
            error = "cannot delete " + quoted(with_suffix(path, side)) + ": " + errno_text(errno);
            return false;
        }
    }
    return true;
}

void KeyValueStore::set_int(std::string_view key, std::int32_t value) { set_value(key, value); }
void KeyValueStore::set_float(std::string_view key, float value) { set_value(key, value); }
void KeyValueStore::set_string(std::string_view key, std::string_view value) { set_value(key, std::string(value)); }

void KeyValueStore::set_value(std::string_view key, StoreValue value) {
    assert(on_owner_thread());
    auto it = mirror_.find(key);
    // Setting what is already on disk costs an fsync for nothing (think sliders set every frame).
    if (it != mirror_.end() && dirty_.empty() && same_value(it->second, value)) return;
    remember(key, it);
    if (it != mirror_.end())
        it->second = std::move(value);
    else
        mirror_.emplace(std::string(key), std::move(value));
    changed(key);
}

void KeyValueStore::remove(std::string_view key) {
    assert(on_owner_thread());
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return;
    remember(key, it);
    mirror_.erase(it);
    changed(key);
}

void KeyValueStore::changed(std::string_view key) {
    waited_in_vain_ = false;
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    if (atomic_depth_ == 0) flush(key, kFrameWaitMs);
}

void KeyValueStore::remember(std::string_view key, detail::StoreMirror::const_iterator at) {
    if (atomic_depth_ == 0) return;
    std::optional<StoreValue> before;
    if (at != mirror_.end()) before = at->second;
    undo_.push_back({std::string(key), std::move(before), dirty_.find(key) != dirty_.end()});
}

void KeyValueStore::roll_back(std::size_t mark) {
    for (std::size_t i = undo_.size(); i-- > mark;) {
        Undo& u = undo_[i];
        if (u.before)
            mirror_.insert_or_assign(u.key, std::move(*u.before));
        else
            mirror_.erase(u.key);
        if (!u.was_dirty) dirty_.erase(u.key);
    }
    undo_.resize(mark);
}

void KeyValueStore::atomically(const std::function<void()>& changes) {
    assert(on_owner_thread());
    // Each level keeps its own mark, so a nested call that throws undoes only its own changes.
    const std::size_t mark = undo_.size();
    ++atomic_depth_;
    try {
        changes();
    } catch (...) {
        --atomic_depth_;
        roll_back(mark);
        throw;
    }
    if (--atomic_depth_ > 0) return;
    const bool any = !undo_.empty();
    undo_.clear();
    // flush() writes every dirty key in one transaction, now and on every retry.
    if (any) flush(std::nullopt, kFrameWaitMs);
}

void KeyValueStore::flush(std::optional<std::string_view> key, int wait_ms) {
    if (memory_only_) {
        last_write_failed_ = true;
        return;
    }
    if (conn_ && !conn_->still_at(path_)) {
        log().warning("prefs: " + quoted(path_) +
                      " was deleted or replaced while in use; saving this run's values to the file now there");
        conn_.reset();
    }
    std::string reason;
    if (!conn_ && attach(false, reason) != OpenStatus::ok) {
        write_failed(key, reason);
        return;
    }

    StoreConnection& c = *conn_;
    sqlite3_busy_timeout(c.db, wait_ms);
    // One statement is a commit of its own; more need a transaction to land together.
    const bool grouped = dirty_.size() > 1;
    int rc = grouped ? step_reset(c.begin) : SQLITE_DONE;
    if (rc != SQLITE_DONE) {
        write_failed(key, failure_text(c.db, rc));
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
            reason = failure_text(c.db, rc);
            break;
        }
    }
    if (rc == SQLITE_DONE && grouped) {
        rc = sqlite3_step(c.commit);
        if (rc != SQLITE_DONE) reason = failure_text(c.db, rc);
        sqlite3_reset(c.commit);
    }
    // Drop the borrowed pointers into our strings.
    sqlite3_clear_bindings(c.upsert);
    sqlite3_clear_bindings(c.erase);
    if (rc != SQLITE_DONE) {
        // Some errors end the transaction by themselves; otherwise undo it so the next write starts clean.
        if (!sqlite3_get_autocommit(c.db)) step_reset(c.rollback);
        write_failed(key, reason);
        return;
    }
    dirty_.clear();
    last_write_failed_ = false;
    if (c.commits_before_lengthening > 0 && --c.commits_before_lengthening == 0) lengthen_log(c);
    if (failing_) {
        failing_ = false;
        log().info("prefs: saving to " + quoted(path_) + " works again; all pending values are written");
    }
}

void KeyValueStore::write_failed(std::optional<std::string_view> key, const std::string& reason) {
    last_write_failed_ = true;
    last_error_ = reason;
    if (failing_) return;  // one line per streak, not one per frame
    failing_ = true;
    const std::string what = key ? "\"" + std::string(*key) + "\"" : std::string("pending values");
    log().warning("prefs: could not save " + what + " to " + quoted(path_) + " (" + reason +
                  "); keeping it in memory and retrying with the next write");
}

std::int32_t KeyValueStore::get_int(std::string_view key, std::int32_t fallback) const {
    assert(on_owner_thread());
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::get_float(std::string_view key, float fallback) const {
    assert(on_owner_thread());
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view fallback) const {
    assert(on_owner_thread());
    auto it = mirror_.find(key);
    if (it != mirror_.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

bool KeyValueStore::has(std::string_view key) const {
    assert(on_owner_thread());
    return mirror_.find(key) != mirror_.end();
}

std::vector<Entry> KeyValueStore::entries() const {
    assert(on_owner_thread());
    return sorted_entries(mirror_);
}

}  // namespace engine
