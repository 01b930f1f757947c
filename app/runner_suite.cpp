/*
 * Runs a folder of scripts as child processes, several at once, and turns each child's exit status
 * and captured output into a PASS or FAIL line and, on request, a JUnit report. run_suite collects
 * the scripts into one sorted vector, which the later steps share and update in place. run_all
 * starts and reaps the children and calls back after each change, so that results can be printed
 * in order. Captured output lives in a temporary folder, so transcripts and report have to be
 * written before that folder is removed.
 */
#include "app/runner_suite.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/script.h"
#include "engine/scene/file_text.h"

extern char** environ;

namespace app {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One script and the state of its run. A pid of 0 means that no child was started yet. done is set
// by finish, or by spawn when the start fails; passed and failure mean something only after that.
struct Script {
    std::string name;  // the file name without .dls
    std::string scene;  // up to the first dot
    fs::path path;
    fs::path output;  // what the run printed, stdout and stderr together
    pid_t pid = 0;
    Clock::time_point started;
    double seconds = 0;
    bool done = false;
    bool passed = false;
    std::string failure;  // the line that says why
};

std::vector<Script> find_scripts(const fs::path& dir) {
    std::vector<Script> scripts;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || p.extension() != ".dls") continue;
        Script s;
        s.name = p.stem().string();
        // Menu.open.dls has the stem Menu.open and so the scene Menu. For a stem without a dot,
        // find gives npos and substr keeps the whole name.
        s.scene = s.name.substr(0, s.name.find('.'));
        s.path = fs::absolute(p);
        scripts.push_back(std::move(s));
    }
    std::sort(scripts.begin(), scripts.end(), [](const Script& a, const Script& b) { return a.name < b.name; });
    return scripts;
}

std::string read_all(const fs::path& path) {
    std::string text;
    engine::read_file_text(path, &text);  // a child that wrote nothing left nothing to show
    return text;
}

// The runner's verdict: the last "line N: ..." or "error: ..." before the dump
// that follows a failure.
std::string failure_line(const std::string& output) {
    // A later match replaces an earlier one. Stopping at the dump keeps dumped text that happens
    // to begin with one of these prefixes from being taken for the verdict.
    std::istringstream in(output);
    std::string line, last;
    while (std::getline(in, line)) {
        if (line.starts_with("dump")) break;
        if (line.starts_with("line ") || line.starts_with("error: ") || line.starts_with("duskline: ")) last = line;
    }
    return last.empty() ? "failed without a message" : last;
}

// Starts one child without waiting for it. If the start fails, the script is marked done at once,
// because there is no process that run_all could reap; seconds then stays 0.
bool spawn(Script& s, const SuiteOptions& options, const fs::path& scratch) {
    s.output = scratch / (s.name + ".out");
    const std::string prefs = (scratch / (s.name + ".db")).string();
    std::vector<std::string> args = {options.executable.string(), "--headless", "--scene", s.scene, "--script",
                                     s.path.string(), "--prefs", prefs, "--fresh-prefs", "--timeout",
                                     format_number(options.timeout)};
    if (!options.data_dir.empty()) {
        args.push_back("--data");
        args.push_back(options.data_dir.string());
    }
    // These pointers lead into the strings of args, so args must not change from here until
    // posix_spawn returns. The null pointer ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, s.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the opening of descriptor 1, since the actions run in the order added. Both
    // descriptors then share one file offset, so stdout and stderr do not overwrite each other.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    s.started = Clock::now();
    int rc = posix_spawn(&s.pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        s.done = true;
        s.failure = "cannot start " + options.executable.string() + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

void finish(Script& s, int status, bool overdue) {
    s.done = true;
    s.seconds = std::chrono::duration<double>(Clock::now() - s.started).count();
    // Exit status 0 is a pass even when overdue is set: the child may have ended by itself just
    // before the kill reached it.
    s.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (s.passed) return;
    if (overdue) s.failure = "killed: still running after its --timeout";
    else if (WIFSIGNALED(status)) s.failure = "killed by signal " + std::to_string(WTERMSIG(status));
    else s.failure = failure_line(read_all(s.output));
}

// Runs them all, `jobs` at a time; a child that outlives its timeout by far
// (stuck inside one frame) is killed.
void run_all(std::vector<Script>& scripts, const SuiteOptions& options, const fs::path& scratch,
             const std::function<void()>& on_progress) {
    // Ten seconds on top of the child's own --timeout leave it time to stop and report by itself:
    // with the default of 60 the kill comes after 70.
    const auto grace = std::chrono::duration<double>(options.timeout + 10);
    std::size_t next = 0, running = 0;
    while (true) {
        // Fills the free slots. With jobs at 2 and three scripts, two start now and the third once
        // one is reaped. A script that cannot start takes no slot, but is reported right away.
        // jobs must be positive, which run_suite ensures; otherwise nothing would start.
        while (running < static_cast<std::size_t>(options.jobs) && next < scripts.size())
            if (spawn(scripts[next++], options, scratch)) ++running;
            else on_progress();
        if (running == 0) break;
        bool reaped = false;
        for (Script& s : scripts) {
            if (s.done || s.pid == 0) continue;
            int status = 0;
            bool overdue = Clock::now() - s.started > grace;
            if (overdue) kill(s.pid, SIGKILL);
            // WNOHANG only polls, so one slow child does not hold up the others. After SIGKILL the
            // wait may block, as the child is about to end and still has to be reaped.
            pid_t r = waitpid(s.pid, &status, overdue ? 0 : WNOHANG);
            if (r != s.pid) continue;
            finish(s, status, overdue);
            --running;
            reaped = true;
        }
        if (reaped) on_progress();
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// Within the JUnit schema CI servers validate (tests/fixtures/junit/junit-10.xsd):
// a test case has no file attribute, so the folder is a property of the suite
// (each case's file is <folder>/<name>.dls) and a failure's text starts with its file.
void write_junit(const std::vector<Script>& scripts, const fs::path& dir, const fs::path& path, double total) {
    int failures = 0;
    for (const auto& s : scripts) failures += s.passed ? 0 : 1;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites name=\"duskline\" tests=\"" << scripts.size() << "\" failures=\"" << failures
        << "\" errors=\"0\" time=\"" << seconds_text(total) << "\">\n"
        << "  <testsuite name=\"scripts\" tests=\"" << scripts.size() << "\" failures=\"" << failures
        << "\" errors=\"0\" skipped=\"0\" time=\"" << seconds_text(total) << "\">\n"
        << "    <properties>\n      <property name=\"folder\" value=\""
        << xml_escape(fs::absolute(dir).lexically_normal().string()) << "\"/>\n    </properties>\n";
    for (const auto& s : scripts) {
        out << "    <testcase classname=\"scripts." << xml_escape(s.scene) << "\" name=\"" << xml_escape(s.name)
            << "\" time=\"" << seconds_text(s.seconds) << "\"";
        if (s.passed) {
            out << "/>\n";
            continue;
        }
        out << ">\n      <failure message=\"" << xml_escape(s.failure) << "\" type=\"ScriptFailure\">"
            << xml_escape(s.path.string() + "\n" + read_all(s.output)) << "</failure>\n    </testcase>\n";
    }
    out << "  </testsuite>\n</testsuites>\n";
}

}  // namespace

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default: out += (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f ? '?' : char(c);
            }
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence passes as it is; anything else becomes U+FFFD.
        std::size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xc0) == 0x80;
        // E0 followed by a byte below A0 would be an overlong form, and ED followed by A0 or more
        // a surrogate: ED A0 80 would decode to U+D800.
        if (ok && len == 3) ok = !(c == 0xe0 && p[i + 1] < 0xa0) && !(c == 0xed && p[i + 1] >= 0xa0);
        if (ok && len == 4) ok = !(c == 0xf0 && p[i + 1] < 0x90) && !(c == 0xf4 && p[i + 1] >= 0x90);
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // Only one input byte is skipped, so the next one is examined afresh: C3 28 gives
            // U+FFFD and then an opening parenthesis.
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    return out;
}

int run_suite(const SuiteOptions& given, std::ostream& out, std::ostream& err) {
    SuiteOptions options = given;
    std::error_code ec;
    if (!fs::is_directory(options.dir, ec)) {
        err << "duskline: " << options.dir.string() << " is not a folder\n";
        return 2;
    }
    std::vector<Script> scripts = find_scripts(options.dir);
    if (scripts.empty()) {
        err << "duskline: no scripts (*.dls) in " << options.dir.string() << '\n';
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown, and run_all needs at least 1.
    if (options.jobs <= 0) options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::string pattern = (fs::temp_directory_path() / "duskline-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so scratch can be taken from pattern only
    // after this call.
    if (!mkdtemp(pattern.data())) {
        err << "duskline: cannot create a temporary folder: " << std::strerror(errno) << '\n';
        return 2;
    }
    const fs::path scratch = pattern;

    // Lines come out in the scripts' order, each as soon as it and those before it are done.
    std::size_t printed = 0;
    // printed stays at the first unfinished script. If the second of three ends first, nothing is
    // written; once the first ends, both lines appear in one call.
    auto print_ready = [&] {
        for (; printed < scripts.size() && scripts[printed].done; ++printed) {
            const Script& s = scripts[printed];
            out << (s.passed ? "PASS " : "FAIL ") << s.name << " (" << seconds_text(s.seconds) << " s)";
            if (!s.passed) {
                out << ": " << s.failure << '\n';
                std::istringstream transcript(read_all(s.output));
                for (std::string line; std::getline(transcript, line);) out << "    " << line << '\n';
            } else {
                out << '\n';
            }
        }
        out.flush();
    };
    const auto started = Clock::now();
    run_all(scripts, options, scratch, print_ready);
    print_ready();
    const double total = std::chrono::duration<double>(Clock::now() - started).count();

    int failed = 0;
    for (const auto& s : scripts) failed += s.passed ? 0 : 1;
    out << scripts.size() - failed << " passed, " << failed << " failed\n";
    // The report reads the captured outputs again, so it has to come before the removal below. An
    // error while removing is ignored and does not change the exit code.
    if (!options.junit.empty()) write_junit(scripts, options.dir, options.junit, total);
    fs::remove_all(scratch, ec);
    return failed ? 1 : 0;
}

}  // namespace app
