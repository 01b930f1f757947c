#pragma once
// SQLite writes each frame of its -wal with two system calls, the 24-byte frame header
// and then the page right behind it. Files opened through this VFS (the default one
// underneath) hold the header back and write it with its page in one call: a commit
// makes one system call fewer. Anything else done to the file writes a held header
// first, so reads, syncs and sizes see every byte SQLite wrote, in the order it wrote them.

namespace engine::store_files {

// Its name for sqlite3_open_v2, registered on first use; nullptr (the default VFS) if that failed.
const char* frame_merging_vfs();

}  // namespace engine::store_files
