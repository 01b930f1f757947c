#pragma once
// Says cheaply whether the file at a path may have been moved, removed or replaced
// since the watch began: the kernel reports every change of name along the path (the
// file's and each folder's above it) and every change of the mount table, and asking
// costs one poll of those reports instead of a walk of the whole path. Where it cannot
// watch (no inotify, its limits reached, a link on the path, a folder on a network or
// user-space file system, reports lost) it always answers "maybe", and the caller looks
// at the path itself.
#include <filesystem>
#include <string>
#include <unordered_map>

namespace engine {

class PathWatch {
public:
    // Watching starts here: make it before noting what is at the path, so nothing in between is missed.
    explicit PathWatch(const std::filesystem::path& path);
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // False only when nothing on the path can have changed since the watch began or since
    // the last call that answered true. Reading the reports clears them.
    bool maybe_changed();

private:
    bool read_reports();  // true when one of them concerns the path

    int notify_fd_ = -1;
    int mounts_fd_ = -1;
    bool working_ = false;
    // Each watched folder and the name in it that lies on the path.
    std::unordered_map<int, std::string> names_;
};

}  // namespace engine
