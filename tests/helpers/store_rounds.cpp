// The store's durability rounds, as a maintainer runs them:
//
//   store_rounds kill --rounds N [--seed S]
//       a store_writer child is SIGKILLed at a random moment, N times; after
//       each round every write it had reported as returned must be there.
//   store_rounds powerloss --rounds N [--seed S] [--shim LIB]
//       the same, with the fsync-tracking shim preloaded into the writer; after
//       the kill each file is rebuilt as of its last completed sync plus a
//       random part of the later writes (whole, torn or lost), as a power cut
//       would leave it, before it is checked.
//
// Every fourth round shoots a writer that is still creating a new store. A
// round that finds a lost write, a warning, a set-aside file or an atomic group
// only partly there stops the run with exit code 1.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/key_value_store.h"
#include "engine/core/log.h"
#include "tests/helpers/child.h"
#include "tests/helpers/file_bytes.h"

namespace {

namespace fs = std::filesystem;

using test_helpers::read_file;
using test_helpers::write_file;

// ---- power loss -----------------------------------------------------------------

struct Op {
    char type;  // 'W' or 'T'
    std::uint64_t offset = 0;
    std::string bytes;  // W: the data; T: empty, offset is the size
};

void apply_op(std::string& file, const Op& op) {
    if (op.type == 'T') {
        file.resize(op.offset);
        return;
    }
    if (file.size() < op.offset + op.bytes.size()) file.resize(op.offset + op.bytes.size());
    file.replace(op.offset, op.bytes.size(), op.bytes);
}

class PowerCut {
public:
    explicit PowerCut(std::mt19937_64& rng) : rng_(rng) {}

    // Each file's bytes before the writer starts: what a journal is replayed onto.
    void before(const fs::path& dir) {
        base_.clear();
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) base_[e.path()] = read_file(e.path());
    }

    // Rebuilds every file the writer touched; returns how many later writes were lost or torn.
    int after(const fs::path& dir) {
        int damaged = 0;
        std::vector<fs::path> journals;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".pljournal") journals.push_back(e.path());
        for (const fs::path& j : journals) {
            fs::path file = j;
            file.replace_extension();
            damaged += rebuild(file, read_file(j));
            fs::remove(j);
        }
        return damaged;
    }

private:
    int rebuild(const fs::path& file, const std::string& journal) {
        std::string now = base_.count(file) ? base_[file] : std::string();
        std::string synced = now;
        std::vector<Op> later;  // since the last completed sync
        std::size_t at = 0;
        auto u64 = [&](std::uint64_t& v) {
            if (at + 8 > journal.size()) return false;
            std::memcpy(&v, journal.data() + at, 8);
            at += 8;
            return true;
        };
        while (at < journal.size()) {
            const char type = journal[at++];
            Op op{type, 0, {}};
            if (type == 'S') {
                synced = now;
                later.clear();
            } else if (type == 'U') {
                now.clear();
                synced.clear();
                later.clear();
            } else if (type == 'T') {
                if (!u64(op.offset)) break;
                apply_op(now, op);
                later.push_back(op);
            } else if (type == 'W') {
                std::uint64_t len = 0;
                if (!u64(op.offset) || !u64(len) || at + len > journal.size()) break;  // cut by the kill
                op.bytes = journal.substr(at, len);
                at += len;
                apply_op(now, op);
                later.push_back(std::move(op));
            } else {
                break;
            }
        }
        if (!fs::exists(file)) return 0;  // unlinked in the end: the unlink is taken as durable
        // Later writes reach the disk whole, torn at 512-byte sectors, or not at all, in any order.
        int damaged = 0;
        for (const Op& op : later) {
            const int roll = std::uniform_int_distribution<int>(0, 3)(rng_);
            if (roll < 2) {
                apply_op(synced, op);
                continue;
            }
            ++damaged;
            if (op.type == 'T' || roll == 3) continue;  // lost
            for (std::uint64_t from = op.offset; from < op.offset + op.bytes.size();) {
                const std::uint64_t to = std::min<std::uint64_t>((from / 512 + 1) * 512, op.offset + op.bytes.size());
                if (std::uniform_int_distribution<int>(0, 1)(rng_))
                    apply_op(synced, Op{'W', from, op.bytes.substr(from - op.offset, to - from)});
                from = to;
            }
        }
        write_file(file, synced);
        return damaged;
    }

    std::mt19937_64& rng_;
    std::map<fs::path, std::string> base_;
};

// ---- rounds ---------------------------------------------------------------------

// The writer commits each odd k<i> together with group.a = group.b = i: the newest
// odd k in a file must be what both group keys hold, or a commit landed in part.
std::optional<std::string> torn_group(const engine::KeyValueStore& store) {
    long newest_odd = -1;
    for (const auto& e : store.entries()) {
        if (e.key.size() < 2 || e.key[0] != 'k') continue;
        const long n = std::strtol(e.key.c_str() + 1, nullptr, 10);
        if (n % 2 == 1) newest_odd = std::max(newest_odd, n);
    }
    const long a = store.get_int("group.a", -1), b = store.get_int("group.b", -1);
    if (a == newest_odd && b == newest_odd) return std::nullopt;
    return "an atomic commit landed in part: group.a = " + std::to_string(a) + ", group.b = " + std::to_string(b) +
           ", newest odd key k" + std::to_string(newest_odd);
}

struct Options {
    bool power_loss = false;
    int rounds = 100;
    std::uint64_t seed = 20241223;
    fs::path writer, shim;
};

bool fail(int round, const std::string& why) {
    std::cerr << "store_rounds: round " << round << ": " << why << '\n';
    return false;
}

bool run(const Options& o) {
    std::string tmpl = (fs::temp_directory_path() / "duskline-rounds-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return fail(0, "cannot make a scratch folder");
    const fs::path dir = tmpl;
    const fs::path db = dir / "prefs.db";
    std::mt19937_64 rng(o.seed);
    PowerCut cut(rng);
    std::map<int, fs::path> acknowledged;  // value -> the file it was reported for
    auto first_line_latency = std::chrono::milliseconds(20);
    long damaged = 0;
    bool ok = true;
    std::vector<std::string> env;
    if (o.power_loss) {
        env = {"LD_PRELOAD=" + o.shim.string(), "DUSKLINE_POWERLOSS_DIR=" + dir.string()};
        // A sanitizer build's runtime otherwise insists on being preloaded first.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=verify_asan_link_order=0") + (asan ? std::string(":") + asan : ""));
    }

    for (int round = 0; ok && round < o.rounds; ++round) {
        const bool during_open = round % 4 == 0;
        const fs::path path = during_open ? dir / ("fresh" + std::to_string(round) + ".db") : db;
        if (o.power_loss) cut.before(dir);

        const auto spawned = std::chrono::steady_clock::now();
        test_helpers::Child child(o.writer.string(), {path.string(), std::to_string(round * 100'000)}, env);
        if (!child.started()) return fail(round, "cannot start " + o.writer.string());
        std::vector<std::string> lines;
        if (during_open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::uniform_int_distribution<long>(0, first_line_latency.count() * 3 / 2)(rng)));
        } else {
            auto line = child.read_line(std::chrono::seconds(20));
            if (!line) return fail(round, "the writer never reported a write");
            first_line_latency =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - spawned);
            lines.push_back(*line);
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40'000)(rng)));
        }
        int status = 0;
        for (auto& l : child.kill_and_collect(status)) lines.push_back(std::move(l));
        if (!WIFSIGNALED(status)) return fail(round, "the writer stopped by itself with " + std::to_string(WEXITSTATUS(status)));
        for (const auto& l : lines) acknowledged[std::stoi(l)] = path;
        if (o.power_loss) damaged += cut.after(dir);

        for (const fs::path& p : {db, path}) {
            if (!fs::exists(p)) continue;
            engine::log().clear();
            auto store = engine::KeyValueStore::open(p);
            for (const auto& line : engine::log().lines())
                if (line.level == engine::LogLevel::warning) ok = fail(round, line.text);
            for (const auto& [value, where] : acknowledged)
                if (ok && where == p && store->get_int("k" + std::to_string(value), -1) != value)
                    ok = fail(round, "acknowledged write k" + std::to_string(value) + " is lost from " + p.string());
            if (auto torn = ok ? torn_group(*store) : std::nullopt) ok = fail(round, *torn + " in " + p.string());
        }
        for (const auto& e : fs::directory_iterator(dir))
            if (ok && e.path().filename().string().find(".corrupt-") != std::string::npos)
                ok = fail(round, "a store was set aside: " + e.path().string());
    }
    if (ok) {
        std::cout << "store_rounds " << (o.power_loss ? "powerloss" : "kill") << ": " << o.rounds << " rounds, "
                  << acknowledged.size() << " acknowledged writes, none lost";
        if (o.power_loss) std::cout << " (" << damaged << " later writes lost or torn)";
        std::cout << '\n';
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path here = fs::absolute(argv[0]).parent_path();
    Options o;
    o.writer = here / "store_writer";
    o.shim = here / "libduskline_fsync_shim.so";
    std::vector<std::string> args(argv + 1, argv + argc);
    bool usage = args.empty() || (args[0] != "kill" && args[0] != "powerloss");
    if (!usage) o.power_loss = args[0] == "powerloss";
    for (std::size_t i = 1; !usage && i < args.size(); i += 2) {
        if (i + 1 >= args.size()) usage = true;
        else if (args[i] == "--rounds") o.rounds = std::atoi(args[i + 1].c_str());
        else if (args[i] == "--seed") o.seed = std::strtoull(args[i + 1].c_str(), nullptr, 10);
        else if (args[i] == "--shim") o.shim = args[i + 1];
        else usage = true;
    }
    if (usage || o.rounds < 1) {
        std::cerr << "usage: store_rounds kill|powerloss --rounds N [--seed S] [--shim LIB]\n";
        return 64;
    }
    return run(o) ? 0 : 1;
}
