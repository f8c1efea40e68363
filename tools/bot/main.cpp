// quarn-bot: plays stages with the real game on a virtual clock and reports how they went.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/calendar.h"
#include "platform/headless/script.h"
#include "tools/bot/report.h"
#include "tools/bot/stage_play.h"

namespace {

using quarn::bot::PlayResult;

const char kUsage[] =
    "usage: quarn-bot [--stages A-B] [--seeds N] [--start \"YYYY-MM-DD HH:MM:SS.mmm\"] [--jobs J]\n"
    "                 [--beam B] [--data DIR] [--table FILE] [--chart FILE.png] [--plays DIR] [--check]\n"
    "                 [--prefix SCRIPT]\n"
    "       quarn-bot --from-table FILE [--stages A-B] [--chart FILE.png] [--check]\n"
    "Plays each stage from N start times spread over a minute (the game seeds its random\n"
    "numbers from the seconds) and writes the Markdown table (stdout unless --table), the chart, and\n"
    "with --plays each winning play as a headless script DIR/sNNN-SS.txt and a recording\n"
    "DIR/sNNN-SS.replay (quarn --replay shows it). --check: exit 1\n"
    "when a stage breaks the rules (too few wins, difficulty out of order). --prefix: a\n"
    "headless script that leads to the stage (one stage only) instead of the menu's way.\n"
    "--from-table: plays nothing; reads the stage rows of a table it wrote (or of the stage\n"
    "note that holds it) and writes the rules broken, the means and the chart from them.\n";

// The defaults play stages 1 to 50 from ten start times, one play at a time, with beam 4.
// `stages_given` records whether --stages was given, so that --from-table can tell a chosen range
// from the default one.
struct Options {
    int first = 1, last = 50, seeds = 10, jobs = 1, beam = 4;
    quarn::platform::LocalTime start{2011, 1, 5, 12, 0, 0, 0};
    std::string data = "data", table, chart, plays, prefix, from_table;
    bool stages_given = false;
    bool check = false;
};

// Every option except --check takes the next argument as its value. The whole line fails (and the
// usage is printed) on an unknown option, on a missing value or on figures out of range. std::atoi
// gives 0 for text that is not a number, which then fails the `first >= 1` check.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--check") {
            o.check = true;
            continue;
        }
        // When the option is the last argument, value() returns null and parsing fails; an unknown
        // option has consumed its value before being rejected.
        if (!(v = value())) return false;
        const std::string s = v;
        if (arg == "--stages") {
            o.stages_given = true;
            // "3-7" gives first 3 and last 7; "12", which has no dash, gives 12 for both.
            const auto dash = s.find('-');
            o.first = std::atoi(s.substr(0, dash).c_str());
            o.last = dash == std::string::npos ? o.first : std::atoi(s.substr(dash + 1).c_str());
        } else if (arg == "--seeds") {
            o.seeds = std::atoi(v);
        } else if (arg == "--jobs") {
            o.jobs = std::atoi(v);
        } else if (arg == "--beam") {
            o.beam = std::atoi(v);
        } else if (arg == "--start") {
            auto t = quarn::platform::parse_start_time(s);
            if (!t) return false;
            o.start = *t;
        } else if (arg == "--data") {
            o.data = s;
        } else if (arg == "--table") {
            o.table = s;
        } else if (arg == "--chart") {
            o.chart = s;
        } else if (arg == "--from-table") {
            o.from_table = s;
        } else if (arg == "--plays") {
            o.plays = s;
        } else if (arg == "--prefix") {
            std::string error;
            // The prefix is read into o.prefix and parsed once here only to find errors early; the
            // text itself is what the plays later use.
            if (!quarn::platform::read_script_file(s, o.prefix, error) || !quarn::platform::parse_script(o.prefix, error)) {
                std::cerr << "quarn-bot: " << s << ": " << error << "\n";
                return false;
            }
        } else {
            return false;
        }
    }
    // A prefix script leads to a single stage, so it is refused with a range.
    if (!o.prefix.empty() && o.last != o.first) return false;
    return o.first >= 1 && o.last >= o.first && o.last <= 999 && o.seeds >= 1 && o.seeds <= 60 && o.jobs >= 1 &&
           o.beam >= 0;
}

// One play: a stage, the index of its start time among the seeds, and the file the child process
// writes its result to.
struct Job {
    int stage = 0;
    int seed = 0;
    std::filesystem::path result_file;
};

// A play's result as lines: the figures, then one press a line.
void save_result(const PlayResult& r, const std::filesystem::path& path) {
    // load_result reads the fields back in the same order, so both must change together. Each
    // press name is read back as a single whitespace-free word.
    std::ofstream out(path);
    out << r.won << ' ' << r.diverged << ' ' << r.bullets_left << ' ' << r.pieces_used << ' ' << r.stage_digits << ' '
        << r.play_seconds << ' ' << r.forks << '\n';
    for (const auto& [ms, name] : r.presses) out << ms << ' ' << name << '\n';
}

bool load_result(const std::filesystem::path& path, PlayResult& r) {
    std::ifstream in(path);
    // A missing or unreadable file fails here, because the stream cannot give the first figure;
    // the presses are then read until the stream ends.
    if (!(in >> r.won >> r.diverged >> r.bullets_left >> r.pieces_used >> r.stage_digits >> r.play_seconds >> r.forks))
        return false;
    std::uint64_t ms = 0;
    std::string name;
    while (in >> ms >> name) r.presses.push_back({ms, name});
    return true;
}

// The start times are spread over a minute: the game mixes the seconds into its generator
// with an exclusive or, and seconds that differ only in the lowest bit give nearly the same
// pieces.
std::uint64_t seconds_of(int seed, int seeds) { return static_cast<std::uint64_t>(seed * (60 / seeds)); }

// The file name of a won play: sNNN-SS and `suffix` (SS: the start second).
std::string play_name(const Options& o, const Job& job, const char* suffix) {
    // With seeds 10, seed 3 is 3 * (60 / 10) = 18 seconds. If the start second is 50, (50 + 18) %
    // 60 gives 8, so stage 7 becomes "s007-08.txt".
    char name[32];
    std::snprintf(name, sizeof name, "s%03d-%02d%s", job.stage,
                  static_cast<int>((static_cast<std::uint64_t>(o.start.second) + seconds_of(job.seed, o.seeds)) % 60), suffix);
    return name;
}

// The child's user plus system time, as wait4 reported it, in seconds with the microseconds added
// as a fraction.
double cpu_seconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The rules broken by a set of stage rows, each on a line of its own.
std::string rules_text(const std::vector<quarn::bot::StageFigures>& stages) {
    std::ostringstream out;
    const auto breaks = quarn::bot::rule_breaks(stages);
    out << (breaks.empty() ? "Every stage keeps the rules.\n" : "Rules broken:\n\n");
    for (const std::string& b : breaks) out << "- " << b << "\n";
    return out.str();
}

// --from-table: the rules, the means and the chart of rows measured before.
int report_from_table(const Options& o) {
    // Exit 2 when the file cannot be read or holds no rows. Exit 1 when the chart cannot be
    // written, or under --check when a rule is broken.
    std::ifstream in(o.from_table, std::ios::binary);
    if (!in) {
        std::cerr << "quarn-bot: cannot read " << o.from_table << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<quarn::bot::StageFigures> stages;
    for (const auto& f : quarn::bot::read_table(text.str())) {
        // Without --stages every row is kept; the default range of 1 to 50 is not applied here.
        if (!o.stages_given || (f.stage >= o.first && f.stage <= o.last)) stages.push_back(f);
    }
    if (stages.empty()) {
        std::cerr << "quarn-bot: " << o.from_table << " holds no stage rows of a quarn-bot table\n";
        return 2;
    }
    std::cout << quarn::bot::means_text(stages) << "\n" << rules_text(stages);
    if (!o.chart.empty() && !quarn::bot::write_chart(o.chart, stages)) {
        std::cerr << "quarn-bot: cannot write the chart " << o.chart << "\n";
        return 1;
    }
    return o.check && !quarn::bot::rule_breaks(stages).empty() ? 1 : 0;
}

}  // namespace

// Each play runs in a forked child that writes its result to a file, and the parent collects these
// files as the children end. It then writes the table, the chart and a summary. Exit 2 means bad
// usage or no data folder, 3 means a play failed or diverged, and 1 means the chart failed or
// --check found broken rules.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << kUsage;
        return 2;
    }
    if (!o.from_table.empty()) return report_from_table(o);
    if (!std::filesystem::is_directory(o.data)) {
        std::cerr << "quarn-bot: no stage folder " << o.data << " (start it where data/ is, or give --data)\n";
        return 2;
    }
    // The folder is named after this process's id, so runs made at the same time keep their result
    // files apart. It is removed once every child has been collected.
    const std::filesystem::path results = std::filesystem::temp_directory_path() / ("quarn-bot-results." + std::to_string(::getpid()));
    std::filesystem::create_directories(results);
    if (!o.plays.empty()) std::filesystem::create_directories(o.plays);

    std::vector<Job> jobs;
    // Jobs go stage by stage and, within a stage, seed by seed. For example, stages 1-2 with 3
    // seeds give six jobs.
    for (int stage = o.first; stage <= o.last; ++stage)
        for (int seed = 0; seed < o.seeds; ++seed)
            jobs.push_back({stage, seed, results / ("r" + std::to_string(stage) + "-" + std::to_string(seed))});

    std::map<int, std::vector<PlayResult>> by_stage;
    std::map<int, double> cpu_by_stage;
    std::map<pid_t, std::size_t> running;
    bool diverged = false;
    const auto began = std::chrono::steady_clock::now();
    std::uint64_t forks = 0;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        // No more than --jobs children run at once; a new one starts only after a wait has freed a
        // place.
        while (next < jobs.size() && running.size() < static_cast<std::size_t>(o.jobs)) {
            const Job& job = jobs[next];
            std::cout.flush();
            const pid_t pid = ::fork();
            if (pid == 0) {
                quarn::bot::SearchOptions options;
                options.stage = job.stage;
                options.beam = o.beam;
                options.menu = o.prefix;
                // Seed 3 of 10 starts 18 seconds after --start, that is 18,000,000 microseconds.
                const auto start = quarn::platform::headless::advance(o.start, seconds_of(job.seed, o.seeds) * 1'000'000);
                // Without --plays the recording path is empty; otherwise it is made absolute from
                // the current folder.
                const std::string recording =
                    o.plays.empty() ? "" : (std::filesystem::absolute(o.plays) / play_name(o, job, ".replay")).string();
                save_result(quarn::bot::play_stage(o.data, options, start, recording), job.result_file);
                // std::_Exit runs no destructors or atexit handlers and flushes no stdio streams.
                // The child's only output is therefore the result file, which is closed inside
                // save_result.
                std::_Exit(0);
            }
            // Each running child's process id maps to its job's index, for finding the job when
            // the child ends.
            running[pid] = next++;
        }
        int status = 0;
        rusage usage{};
        // wait4 blocks until any child ends and gives back its status and resource use. An error,
        // such as having no child left, ends the loop.
        const pid_t pid = ::wait4(-1, &status, 0, &usage);
        if (pid < 0) break;
        const Job& job = jobs[running[pid]];
        running.erase(pid);
        PlayResult r;
        // A child that did not exit 0, or left no readable result, counts as a failure. Its
        // PlayResult keeps its default values but is still tallied.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !load_result(job.result_file, r)) {
            std::cerr << "quarn-bot: the play of stage " << job.stage << " seed " << job.seed << " failed (status "
                      << status << ")\n";
            diverged = true;
        }
        diverged = diverged || r.diverged;
        forks += r.forks;
        cpu_by_stage[job.stage] += cpu_seconds(usage);
        std::cerr << "stage " << job.stage << " seed " << job.seed << ": " << (r.won ? "won" : "lost") << ", "
                  << r.pieces_used << " pieces, " << r.bullets_left << " bullets left, " << r.forks << " trials, "
                  << cpu_seconds(usage) << " s\n";
        // A won play is saved as a script that starts with the --prefix script, or with the menu's
        // way to the stage when there is none.
        if (r.won && !o.plays.empty()) {
            std::ofstream(std::filesystem::path(o.plays) / play_name(o, job, ".txt")) << quarn::bot::play_script(o.prefix.empty() ? quarn::bot::menu_script(job.stage) : o.prefix, r);
        }
        by_stage[job.stage].push_back(std::move(r));
    }
    std::filesystem::remove_all(results);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::vector<quarn::bot::StageFigures> stages;
    double cpu = 0;
    // The std::map yields stages in rising order, and each stage's row gets the processor time of
    // all its plays.
    for (auto& [stage, plays] : by_stage) {
        stages.push_back(quarn::bot::figures(stage, plays, cpu_by_stage[stage]));
        cpu += cpu_by_stage[stage];
    }
    std::ostringstream table;
    table << quarn::bot::markdown_table(stages);
    const auto breaks = quarn::bot::rule_breaks(stages);
    table << "\n" << rules_text(stages);
    if (o.table.empty()) std::cout << table.str();
    else std::ofstream(o.table) << table.str();
    if (!o.chart.empty() && !quarn::bot::write_chart(o.chart, stages)) {
        std::cerr << "quarn-bot: cannot write the chart " << o.chart << "\n";
        return 1;
    }
    std::cerr << "quarn-bot: " << jobs.size() << " plays, " << forks << " trials, " << cpu << " s of processor time, "
              << wall << " s in all (" << (cpu > 0 ? static_cast<double>(forks) / cpu : 0) << " trials a second)\n";
    // A failed or diverged play takes precedence over --check and gives exit 3.
    if (diverged) return 3;
    return o.check && !breaks.empty() ? 1 : 0;
}
