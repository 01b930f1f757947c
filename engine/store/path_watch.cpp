#include "engine/store/path_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// A name in a folder appearing, going or being renamed, and the folder itself going.
constexpr std::uint32_t kNameEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Folders whose changes all pass through this machine's kernel, so every one is reported.
// A network or user-space file system can be changed from elsewhere unseen.
bool changes_are_all_seen(const fs::path& dir) {
    struct statfs fs_info {};
    if (::statfs(dir.c_str(), &fs_info) != 0) return false;
    switch (static_cast<unsigned long>(fs_info.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC: return true;
        default: return false;
    }
}

}  // namespace

PathWatch::PathWatch(const fs::path& path) {
    notify_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Its poll reports any mount or unmount: a folder on the path could be mounted over.
    mounts_fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    working_ = notify_fd_ >= 0 && mounts_fd_ >= 0 && path.is_absolute();
    if (!working_) return;
    // Only a path without links: what a link leads through could change unwatched.
    std::error_code ec;
    working_ = fs::canonical(path.parent_path(), ec) == path.parent_path() && !ec;
    fs::path child = path;
    for (fs::path dir = path.parent_path(); working_; child = dir, dir = dir.parent_path()) {
        const int wd = changes_are_all_seen(dir) ? ::inotify_add_watch(notify_fd_, dir.c_str(), kNameEvents) : -1;
        working_ = wd >= 0;
        if (working_) names_[wd] = child.filename().string();
        if (dir == dir.root_path()) break;
    }
}

PathWatch::~PathWatch() {
    if (notify_fd_ >= 0) ::close(notify_fd_);
    if (mounts_fd_ >= 0) ::close(mounts_fd_);
}

bool PathWatch::read_reports() {
    alignas(inotify_event) char buf[4096];
    bool concerns = false;
    for (;;) {
        const ssize_t n = ::read(notify_fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return concerns || (n < 0 && errno != EAGAIN);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const auto names = names_.find(e->wd);
            // Lost reports, a watched folder gone or moved, or a name on the path changed.
            concerns = concerns || (e->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) ||
                       (names != names_.end() && e->len > 0 && names->second == e->name);
        }
    }
}

bool PathWatch::maybe_changed() {
    if (!working_) return true;
    pollfd fds[2] = {{notify_fd_, POLLIN, 0}, {mounts_fd_, POLLPRI, 0}};
    const int ready = ::poll(fds, 2, 0);
    if (ready == 0) return false;
    if (ready < 0) return true;
    // A mount leaves the watches as they were; once a name on the path has changed, they
    // may be watching folders that are no longer on it, so from then on the path is looked at.
    if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0 && (fds[0].revents != POLLIN || read_reports()))
        working_ = false;
    return !working_ || (fds[1].revents & (POLLPRI | POLLERR)) != 0;
}

}  // namespace engine
