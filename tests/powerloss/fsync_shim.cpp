// Preloaded into a store writer to approximate power loss: every change the
// process makes to a file under $DUSKLINE_POWERLOSS_DIR is appended to the
// file's journal (<file>.pljournal) before it is made, and every fsync or
// fdatasync that returns is marked in it. After the writer is shot, the
// parent rebuilds each file as of its last completed sync and then applies a
// random part of the later writes (whole, torn or not at all): what a disk
// may hold after the power went out.
//
// Journal records: 'W' offset length bytes (a write), 'T' size (a truncate),
// 'S' (a sync returned), 'U' (unlinked). Integers are 8 bytes, host order.
// SQLite's -shm is not tracked: it is shared memory, rebuilt after a crash.
// The writer must be single-threaded.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using open_fn = int (*)(const char*, int, ...);
using openat_fn = int (*)(int, const char*, int, ...);
using close_fn = int (*)(int);
using write_fn = ssize_t (*)(int, const void*, size_t);
using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);
using ftruncate_fn = int (*)(int, off_t);
using sync_fn = int (*)(int);
using unlink_fn = int (*)(const char*);

write_fn real_write() {
    static write_fn f = next<write_fn>("write");
    return f;
}

constexpr int kMaxFd = 4096;
int journal_of[kMaxFd];  // journal fd + 1 for a tracked fd, else 0

const std::string& watched_dir() {
    static const std::string dir = [] {
        const char* d = std::getenv("DUSKLINE_POWERLOSS_DIR");
        return d && *d ? std::string(d) + "/" : std::string();
    }();
    return dir;
}

bool ends_with(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool tracked_path(const char* path) {
    const std::string& dir = watched_dir();
    if (dir.empty() || !path) return false;
    const std::string p(path);
    return p.compare(0, dir.size(), dir) == 0 && !ends_with(p, "-shm") && !ends_with(p, ".pljournal");
}

int open_journal(const char* path) {
    static open_fn real_open = next<open_fn>("open");
    const std::string j = std::string(path) + ".pljournal";
    return real_open(j.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// One write(2) per record, so a record is either in the journal or cut at its end.
void record(int journal, char type, const void* data, std::size_t size, std::uint64_t a, std::uint64_t b) {
    std::string rec(1, type);
    if (type == 'W' || type == 'T') rec.append(reinterpret_cast<const char*>(&a), 8);
    if (type == 'W') rec.append(reinterpret_cast<const char*>(&b), 8);
    if (data) rec.append(static_cast<const char*>(data), size);
    const int saved = errno;
    real_write()(journal, rec.data(), rec.size());
    errno = saved;
}

int journal_for(int fd) { return fd >= 0 && fd < kMaxFd ? journal_of[fd] - 1 : -1; }

void track(int fd, const char* path, int flags) {
    if (fd < 0 || fd >= kMaxFd || (flags & O_DIRECTORY) || !tracked_path(path)) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int j = open_journal(path);
    if (j >= 0) journal_of[fd] = j + 1;
}

void untrack(int fd) {
    static close_fn real_close = next<close_fn>("close");
    if (const int j = journal_for(fd); j >= 0) {
        journal_of[fd] = 0;
        real_close(j);
    }
}

mode_t mode_arg(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0; }

// The fd an open returned, now tracked when it is one of the watched files.
int opened(int fd, int dirfd, const char* path, int flags) {
    if (dirfd == AT_FDCWD || path[0] == '/') track(fd, path, flags);
    return fd;
}

}  // namespace

// Each pair (open and open64, pwrite and pwrite64...) shares one body.
#define DUSKLINE_OPEN(name)                                          \
    int name(const char* path, int flags, ...) {                     \
        va_list ap;                                                  \
        va_start(ap, flags);                                         \
        const mode_t mode = mode_arg(flags, ap);                     \
        va_end(ap);                                                  \
        static open_fn real = next<open_fn>(#name);                  \
        return opened(real(path, flags, mode), AT_FDCWD, path, flags); \
    }
#define DUSKLINE_OPENAT(name)                                          \
    int name(int dirfd, const char* path, int flags, ...) {            \
        va_list ap;                                                    \
        va_start(ap, flags);                                           \
        const mode_t mode = mode_arg(flags, ap);                       \
        va_end(ap);                                                    \
        static openat_fn real = next<openat_fn>(#name);                \
        return opened(real(dirfd, path, flags, mode), dirfd, path, flags); \
    }
#define DUSKLINE_PWRITE(name)                                                                          \
    ssize_t name(int fd, const void* buf, size_t n, off_t at) {                                        \
        static pwrite_fn real = next<pwrite_fn>(#name);                                                \
        if (const int j = journal_for(fd); j >= 0) record(j, 'W', buf, n, static_cast<std::uint64_t>(at), n); \
        return real(fd, buf, n, at);                                                                   \
    }
#define DUSKLINE_FTRUNCATE(name)                                                                          \
    int name(int fd, off_t size) {                                                                        \
        static ftruncate_fn real = next<ftruncate_fn>(#name);                                             \
        if (const int j = journal_for(fd); j >= 0) record(j, 'T', nullptr, 0, static_cast<std::uint64_t>(size), 0); \
        return real(fd, size);                                                                            \
    }
// The mark goes in only once the sync has returned: what came before is on the disk.
#define DUSKLINE_SYNC(name)                                                        \
    int name(int fd) {                                                             \
        static sync_fn real = next<sync_fn>(#name);                                \
        const int rc = real(fd);                                                   \
        if (const int j = journal_for(fd); j >= 0 && rc == 0) record(j, 'S', nullptr, 0, 0, 0); \
        return rc;                                                                 \
    }

extern "C" {

DUSKLINE_OPEN(open)
DUSKLINE_OPEN(open64)
DUSKLINE_OPENAT(openat)
DUSKLINE_OPENAT(openat64)
DUSKLINE_PWRITE(pwrite)
DUSKLINE_PWRITE(pwrite64)
DUSKLINE_FTRUNCATE(ftruncate)
DUSKLINE_FTRUNCATE(ftruncate64)
DUSKLINE_SYNC(fsync)
DUSKLINE_SYNC(fdatasync)

int close(int fd) {
    static close_fn real = next<close_fn>("close");
    untrack(fd);
    return real(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
    if (const int j = journal_for(fd); j >= 0) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        record(j, 'W', buf, n, static_cast<std::uint64_t>(at), n);
    }
    return real_write()(fd, buf, n);
}

int unlink(const char* path) {
    static unlink_fn real = next<unlink_fn>("unlink");
    const int rc = real(path);
    if (rc == 0 && tracked_path(path)) {
        const int j = open_journal(path);
        if (j >= 0) {
            record(j, 'U', nullptr, 0, 0, 0);
            static close_fn real_close = next<close_fn>("close");
            real_close(j);
        }
    }
    return rc;
}

}  // extern "C"
