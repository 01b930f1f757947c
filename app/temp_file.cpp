/*
 * Makes a uniquely named file and keeps one descriptor for its whole life: the stream writes
 * through it, text() reads through it, and the destructor closes it and removes the name. The
 * stream's buffer stores no bytes itself, so what is inserted goes straight to write calls.
 */
#include "app/temp_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

std::filesystem::path temp_folder() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);  // $TMPDIR when it names a folder
    return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace

std::unique_ptr<TempFile> TempFile::create(const std::string& prefix, const std::string& suffix, std::string* why) {
    // mkstemps replaces the six X's in place, so this must be a mutable string; afterwards it
    // holds the real path.
    std::string name = (temp_folder() / (prefix + "XXXXXX" + suffix)).string();
    // O_CREAT | O_EXCL, mode 0600: fails rather than open anything already there, a link included.
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        *why = "cannot create a file like " + name + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<TempFile>(new TempFile(fd, name));
}

TempFile::TempFile(int fd, std::filesystem::path path)
    : fd_(fd), path_(std::move(path)), buffer_(fd), out_(&buffer_) {}

TempFile::~TempFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::string TempFile::text() const {
    std::string all;
    char chunk[16 * 1024];
    for (off_t at = 0;;) {
        // pread takes its own offset and leaves the descriptor's position alone, so reading back
        // does not move where the next write lands.
        const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return all;
        all.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
}

TempFile::Buffer::int_type TempFile::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TempFile::Buffer::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        // write may take fewer bytes than asked, so the loop goes on from what is done.
        const ssize_t w = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += w;
    }
    return done;
}

}  // namespace app
