#include "engine/store/frame_merging_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace engine::store_files {

namespace {

constexpr int kFrameHeader = 24;
constexpr int kLargestMergedPage = 4096;  // larger pages are written as SQLite writes them

// Kept behind the default VFS's own file, in the same block.
struct Held {
    sqlite3_int64 at;
    int size;  // 0: nothing held
    unsigned char bytes[kFrameHeader];
};

sqlite3_vfs* root = nullptr;
int held_offset = 0;  // the default VFS's file size, rounded up for Held
// The default VFS's methods, which every one of its files shares.
const sqlite3_io_methods* real = nullptr;

Held& held(sqlite3_file* f) { return *reinterpret_cast<Held*>(reinterpret_cast<char*>(f) + held_offset); }

int put_down(sqlite3_file* f) {
    Held& h = held(f);
    if (h.size == 0) return SQLITE_OK;
    h.size = 0;
    return real->xWrite(f, h.bytes, kFrameHeader, h.at);
}

int write(sqlite3_file* f, const void* data, int size, sqlite3_int64 at) {
    Held& h = held(f);
    if (h.size == 0 && size == kFrameHeader) {
        std::memcpy(h.bytes, data, kFrameHeader);
        h.at = at;
        h.size = kFrameHeader;
        return SQLITE_OK;
    }
    if (h.size != 0 && at == h.at + kFrameHeader && size <= kLargestMergedPage) {
        unsigned char frame[kFrameHeader + kLargestMergedPage];
        std::memcpy(frame, h.bytes, kFrameHeader);
        std::memcpy(frame + kFrameHeader, data, static_cast<std::size_t>(size));
        h.size = 0;
        return real->xWrite(f, frame, kFrameHeader + size, h.at);
    }
    const int rc = put_down(f);
    return rc == SQLITE_OK ? real->xWrite(f, data, size, at) : rc;
}

// Everything that reads, sizes, syncs or ends the file sees the held header written first.
int read(sqlite3_file* f, void* data, int size, sqlite3_int64 at) {
    const int rc = put_down(f);
    return rc == SQLITE_OK ? real->xRead(f, data, size, at) : rc;
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = put_down(f);
    return rc == SQLITE_OK ? real->xTruncate(f, size) : rc;
}
int sync(sqlite3_file* f, int flags) {
    const int rc = put_down(f);
    return rc == SQLITE_OK ? real->xSync(f, flags) : rc;
}
int file_size(sqlite3_file* f, sqlite3_int64* size) {
    const int rc = put_down(f);
    return rc == SQLITE_OK ? real->xFileSize(f, size) : rc;
}
int file_control(sqlite3_file* f, int op, void* arg) {
    const int rc = put_down(f);
    return rc == SQLITE_OK ? real->xFileControl(f, op, arg) : rc;
}
int close(sqlite3_file* f) {
    put_down(f);  // closing goes on whatever happens, as SQLite's own close does
    return real->xClose(f);
}

sqlite3_io_methods merging(const sqlite3_io_methods& base) {
    sqlite3_io_methods m = base;
    m.xWrite = write;
    m.xRead = read;
    m.xTruncate = truncate;
    m.xSync = sync;
    m.xFileSize = file_size;
    m.xFileControl = file_control;
    m.xClose = close;
    // A -wal is never mapped into memory, and a mapping would not see a held header.
    m.iVersion = 2;
    return m;
}

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    const int rc = root->xOpen(root, name, f, flags, out_flags);
    if (rc != SQLITE_OK || !(flags & SQLITE_OPEN_WAL) || !f->pMethods) return rc;
    static const sqlite3_io_methods methods = [f] {
        real = f->pMethods;
        return merging(*real);
    }();
    if (f->pMethods != real) return rc;  // not the table merging was made for: left as it is
    held(f) = Held {0, 0, {}};
    f->pMethods = &methods;
    return rc;
}

sqlite3_vfs make_vfs() {
    sqlite3_vfs vfs {};
    root = sqlite3_vfs_find(nullptr);
    if (!root) return vfs;
    vfs = *root;
    vfs.zName = "duskline-frames";
    held_offset = (root->szOsFile + static_cast<int>(alignof(Held)) - 1) / static_cast<int>(alignof(Held)) *
                  static_cast<int>(alignof(Held));
    vfs.szOsFile = held_offset + static_cast<int>(sizeof(Held));
    vfs.xOpen = open;
    vfs.pNext = nullptr;
    return vfs;
}

}  // namespace

const char* frame_merging_vfs() {
    static sqlite3_vfs vfs = make_vfs();
    static const bool registered = vfs.xOpen && sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

}  // namespace engine::store_files
