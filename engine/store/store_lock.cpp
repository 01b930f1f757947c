#include "engine/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "engine/store/private_files.h"

namespace engine {

namespace fs = std::filesystem;
using store_files::errno_text;
using store_files::quoted;

namespace {

// The holder writes its pid into the file so the refusal can name it.
std::string holder_of(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    const long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
    return pid > 0 ? "process " + std::to_string(pid) : "another process";
}

}  // namespace

StoreLock StoreLock::take(const fs::path& store) {
    const fs::path path = store_files::with_suffix(store, ".lock");
    std::string error;
    if (!store_files::make_private_dirs(path.parent_path(), error)) return {State::unlocked, -1, error};
    // flock, not fcntl: SQLite's own fcntl locks on the store would be dropped by any close of ours.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // An existing lock file in a folder we cannot write still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {State::unlocked, -1, "cannot open " + quoted(path) + ": " + errno_text(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {State::unlocked, -1, quoted(path) + " is not a regular file"};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        std::string reason = err == EWOULDBLOCK ? quoted(store) + " is in use by another game (" + holder_of(fd) + ")"
                                                : "cannot lock " + quoted(path) + ": " + errno_text(err);
        ::close(fd);
        return {err == EWOULDBLOCK ? State::in_use : State::unlocked, -1, std::move(reason)};
    }
    // The pid only names the holder in a refusal; the lock holds without it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return {State::held, fd, ""};
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), reason_(std::move(other.reason_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        StoreLock released(std::move(*this));
        state_ = other.state_;
        fd_ = std::exchange(other.fd_, -1);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (fd_ < 0) return;
    (void)!::ftruncate(fd_, 0);  // no stale pid; a killed holder's is overwritten by the next
    ::close(fd_);
}

}  // namespace engine
