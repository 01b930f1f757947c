#include "engine/scene/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string not_regular(mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a named pipe"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    return std::string(what) + ", not a regular file";
}

std::string cannot_open(const std::filesystem::path& path, int error) {
    if (error == ELOOP) return "a symbolic link loop";
    struct stat link{};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "a symbolic link to nothing";
    if (error == ENOENT) return "it does not exist";
    return std::strerror(error);
}

// Reads at most `most` bytes; with `whole`, a file holding more is refused.
bool read_regular(const std::filesystem::path& path, std::size_t most, bool whole, std::string* text,
                  std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    // Looked at before opening, so a device is never opened at all; checked again
    // on what was opened, in case the name was swapped in between. O_NONBLOCK
    // keeps even that open from waiting for a pipe's writer.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        *why = cannot_open(path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = not_regular(st.st_mode);
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = cannot_open(path, errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = not_regular(st.st_mode);
        return false;
    }
    const auto too_large = [&] {
        *why = "larger than " + std::to_string(most >> 20) + " MiB";
        return false;
    };
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (whole && size > most) return too_large();
    // One read of the size the file has now; a file still growing is read on to its end (or the limit).
    std::string out(static_cast<std::size_t>(std::min<std::uintmax_t>(size, most)) + (whole ? 1 : 0), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (!whole || out.size() > most) break;
            out.resize(std::min(out.size() * 2 + 4096, most + 1));
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (whole && have > most) return too_large();
    out.resize(have);
    *text = std::move(out);
    return true;
}

}  // namespace

bool read_file_text(const std::filesystem::path& path, std::string* text, std::string* why) {
    return read_regular(path, max_file_text, true, text, why);
}

bool read_file_start(const std::filesystem::path& path, std::size_t bytes, std::string* text, std::string* why) {
    return read_regular(path, bytes, false, text, why);
}

}  // namespace engine
