/*
 * Builds paths and message text for the store code and creates its folders, reporting a folder it
 * cannot make through a bool and a message.
 */
#include "engine/store/private_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace engine::store_files {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// += adds to the last name without a separator: "a/b" and ".lock" give "a/b.lock".
fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

bool make_private_dirs(const fs::path& dir, std::string& error) {
    if (dir.empty()) return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = quoted(dir) + " is not a folder";
        return false;
    }
    if (errno != ENOENT) {
        error = "cannot reach folder " + quoted(dir) + ": " + errno_text(errno);
        return false;
    }
    // Parents come first, as mkdir makes one level only. The root is its own parent, so the
    // comparison ends the recursion.
    if (dir.has_parent_path() && dir.parent_path() != dir && !make_private_dirs(dir.parent_path(), error))
        return false;
    // EEXIST passes because another process may have made the folder since the stat.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create folder " + quoted(dir) + ": " + errno_text(errno);
        return false;
    }
    return true;
}

}  // namespace engine::store_files
