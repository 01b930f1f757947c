#pragma once
// A file of our own in the user's temp folder ($TMPDIR, else /tmp): made new
// under a name nobody could guess (mkstemp), readable by its owner only, so a
// link planted there beforehand is never followed and nothing else is written.
// It is written through the descriptor it was made with and removed when done.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace app {

class TempFile {
public:
    // Named `<prefix>XXXXXX<suffix>`; null with `why` when it cannot be made.
    static std::unique_ptr<TempFile> create(const std::string& prefix, const std::string& suffix, std::string* why);
    ~TempFile();  // closes and removes it
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Unbuffered: each write reaches the file at once, so a crash leaves all of it.
    std::ostream& out() { return out_; }
    // Everything written so far, read back through the same descriptor.
    std::string text() const;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd) : fd_(fd) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;

    private:
        int fd_;
    };

    TempFile(int fd, std::filesystem::path path);

    int fd_;
    std::filesystem::path path_;
    Buffer buffer_;
    std::ostream out_;
};

}  // namespace app
