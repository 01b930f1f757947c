#pragma once
// Durable typed key-value store for the game's preferences and small saves.
//
// Every set_* is committed to disk (SQLite, WAL, synchronous=FULL) before it
// returns; reads come from an in-memory mirror and never touch the file. When
// another program holds the file's write lock, a write waits a few
// milliseconds at most (never a frame): it stays pending, and retry_pending()
// at the end of each frame writes it as soon as the lock is free.
// Nothing here throws for bad files or failing disks: problems are logged
// once through engine::log() and the game carries on with what it has.
//
// A store belongs to the thread that opened it (the game's main thread): every
// read and write is made there, so nothing here locks and a read is a plain
// look-up in the mirror. Debug builds check the thread. Other processes may
// write the same file; SQLite's own file locks keep them apart.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

enum class ValueType { int32, float32, string };

// Index order matches ValueType.
using StoreValue = std::variant<std::int32_t, float, std::string>;

struct Entry {
    std::string key;
    ValueType type;
    StoreValue value;
};

namespace detail {
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// Transparent so a string_view key finds its entry without allocating.
using StoreMirror = std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
struct StoreConnection;
enum class OpenStatus : int;
}  // namespace detail

// $DUSKLINE_PREFS, else $XDG_DATA_HOME/duskline/prefs.db, else
// $HOME/.local/share/duskline/prefs.db. Missing folders are created 0700.
std::filesystem::path default_store_path();

class KeyValueStore {
public:
    // Never returns null and never throws for a bad file. A corrupt or foreign
    // file is moved aside and replaced by a fresh one; rows without a valid
    // value are dropped (the original is copied aside first) and the rest kept.
    // A file that can be read but not written is loaded and written again once
    // that works; one from a newer version is loaded and never written. A link,
    // folder or device at the path is never followed or touched: memory only.
    static std::unique_ptr<KeyValueStore> open(std::filesystem::path path);

    // What a support tool shows, read-only: nothing is created, moved or written.
    struct Report {
        std::vector<Entry> entries;         // sorted by key
        std::vector<std::string> problems;  // empty when the store is sound
    };
    static Report inspect(const std::filesystem::path& path);

    // Deletes the store and its -wal/-shm for a fresh start. Only a regular file
    // that is a store of this game (or still empty) goes; anything else is
    // refused with the reason and left as it is. A missing file is fine.
    static bool remove_file(const std::filesystem::path& path, std::string& error);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Writing a key with another type replaces it.
    void set_int(std::string_view key, std::int32_t value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    // Deletes the key, durably like a write; a missing key is left alone.
    void remove(std::string_view key);

    // Every set_* and remove made while `changes` runs reaches the disk as one
    // commit when it returns, so a kill or power cut leaves all of them or none.
    // Nested calls join the outermost. Reads inside see the new values. If
    // `changes` throws, none of its changes are kept and the exception goes on.
    // A commit that fails follows the usual rules: kept, logged, retried.
    void atomically(const std::function<void()>& changes);

    // A missing key, or one that holds another type, reads as the fallback.
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.f) const;
    std::string get_string(std::string_view key, std::string_view fallback = "") const;

    bool has(std::string_view key) const;
    std::vector<Entry> entries() const;  // sorted by key (bytewise)

    const std::filesystem::path& path() const { return path_; }
    // True when nothing of this run is kept: no usable file, or a newer version's store.
    bool memory_only() const { return memory_only_; }
    // True while changes cannot reach the file: memory only, or not writable (yet).
    bool cannot_save() const { return memory_only_ || failing_; }

    // True when the most recent set_* did not reach the disk. The value is
    // still readable and is written again with the next set_* or retry.
    bool last_write_failed() const { return last_write_failed_; }

    // One try, without waiting, to write what is pending; tries come at most
    // every 50 ms. The frame loop calls it at the end of every frame.
    void retry_pending();
    // Writes what is pending, waiting up to 2 s for another program's lock
    // (for closing: nothing is drawn then). True when nothing is left unsaved.
    bool save_now();
    // Values set or removed this run that are not on disk yet, and why the last try failed.
    std::size_t unsaved() const { return dirty_.size(); }
    const std::string& last_error() const { return last_error_; }

private:
    explicit KeyValueStore(std::filesystem::path path);

    // How a key stood before a change inside atomically(), to undo it.
    struct Undo {
        std::string key;
        std::optional<StoreValue> before;  // nullopt: it was not there
        bool was_dirty;
    };

    void set_value(std::string_view key, StoreValue value);
    void changed(std::string_view key);  // after the mirror has the new value (or lost the key)
    void remember(std::string_view key, detail::StoreMirror::const_iterator at);
    void roll_back(std::size_t mark);
    // key: the one being set, for the log; wait_ms: how long to wait for another program's lock.
    void flush(std::optional<std::string_view> key, int wait_ms);
    void open_file();
    detail::OpenStatus attach(bool at_open, std::string& reason);
    void adopt(detail::StoreMirror on_disk, bool fresh);  // a later attach: merges the file with this run's changes
    void write_failed(std::optional<std::string_view> key, const std::string& reason);
    bool on_owner_thread() const { return std::this_thread::get_id() == owner_; }

    std::filesystem::path path_;

    std::thread::id owner_ = std::this_thread::get_id();
    std::unique_ptr<detail::StoreConnection> conn_;
    detail::KeySet dirty_;  // set but not yet on disk
    bool memory_only_ = false;  // never written: nothing usable at the path, or a newer version's file
    bool failing_ = false;  // inside a streak of failed writes (logged once)
    bool loaded_ = false;   // the mirror started from the file's values (false: from defaults, it could not be read)
    std::string last_error_;
    std::chrono::steady_clock::time_point next_retry_{};
    bool waited_in_vain_ = false;  // save_now() waited out its time with nothing changed since: closing need not wait again

    detail::StoreMirror mirror_;  // every value of this run; only set_* and remove change it
    int atomic_depth_ = 0;        // > 0 inside atomically(): changes wait for its commit
    std::vector<Undo> undo_;      // the open atomically()'s changes, oldest first
    bool last_write_failed_ = false;
};

}  // namespace engine
