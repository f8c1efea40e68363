// The quarn command: picks the backend from the command line and runs a program on it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/command_line.h"
#include "app/run.h"
#include "base/cp932.h"
#include "platform/common/data_folders.h"
#include "platform/common/file_writes.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/screen_dump.h"
#include "platform/paint/glyphs.h"
#include "platform/posix/user_folders.h"
#include "platform/replay/recording_platform.h"
#include "platform/replay/replaying_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/terminal/terminal_platform.h"
#include "runtime/core/program.h"

namespace {

constexpr int kUsageExitCode = 2;
constexpr int kStartFailureExitCode = 1;
constexpr int kDumpFailureExitCode = 1;

// A processor fault: say where the program was, then let the system end the process.
// Only stderr: a window toolkit cannot be trusted inside a fault handler.
extern "C" void on_fault(int signal_number) {
    std::string text = quarn::cp932::to_utf8(quarn::fault_text());
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_fault_handlers() {
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        struct sigaction action {};
        action.sa_handler = on_fault;
        action.sa_flags = SA_RESETHAND;
        sigaction(s, &action, nullptr);
    }
}

std::string font_path(const quarn::CommandLine& cl) {
    if (!cl.font.empty()) return cl.font;
    return QUARN_FONT_FILE;
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether data/ here holds something of the game's: its save, a stage or a sound. A data/
// of some other use (~/data) does not make the game look for its stages there.
bool holds_game_data(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool stage = name.size() == 8 && name.starts_with("s") && name.ends_with(".oto");
        const bool sound = name.size() == 8 && name.starts_with("se") && name.ends_with(".wav");
        if (name == "QUARN.otk" || stage || sound) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Where the game's data\ files are, decided once before the program runs: a folder whose
// data/ holds the game's files (the source tree, a portable copy) plays from there as it
// is; elsewhere an installed copy reads the installed stages and sounds and keeps the save
// in the player's data folder; with no installed copy, any data/ here is taken as before.
// False, said on stderr, when there is no data in any of these places.
bool choose_data_folders() {
    if (holds_game_data("data")) return true;
    const std::string installed = quarn::platform::posix::installed_data_folder();
    if (!is_folder(installed)) {
        if (is_folder("data")) return true;
        char cwd[PATH_MAX];
        const std::string here = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/data" : "./data";
        std::cerr << "quarn: no game data found: neither " << here << " nor " << installed
                  << " is a folder (start quarn where data/ is, or install it)\n";
        return false;
    }
    quarn::platform::use_data_folders(
        quarn::platform::DataFolders{quarn::platform::posix::own_data_folder(), installed});
    return true;
}

// A start-up failure of a backend as one line on stderr, with what the player can do.
int start_failure(const std::exception& e) {
    if (dynamic_cast<const quarn::platform::NoDisplay*>(&e)) {
        std::cerr << "quarn: no display to open the window on (" << e.what()
                  << "); to play in this terminal, run: quarn --terminal\n";
    } else if (dynamic_cast<const quarn::FontError*>(&e)) {
        std::cerr << "quarn: " << e.what() << " (install the unifont package, or name a Unifont .hex file with --font FILE)\n";
    } else {
        std::cerr << "quarn: " << e.what() << "\n";
    }
    return kStartFailureExitCode;
}

bool make_directories(const std::string& path) {
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part + "/";
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The player's files a recording keeps as the play found them, so that its replay starts
// from the same save.
std::vector<std::string> player_files(quarn::ProgramData data) {
    if (data == quarn::ProgramData::Game) return {"data/QUARN.otk"};
    return {};
}

// Whether a recording can be written at `path` when the play ends: its folder must be there
// and writable, so that a play is not lost for a mistyped folder.
bool recording_writable(const std::string& path) {
    return !path.empty() && ::access(quarn::platform::folder_of(path).c_str(), W_OK) == 0;
}

// Runs the program with every answer of `backend` kept, and writes them to cl.record at the
// end (also after a runtime error or a closed window: the program has ended either way).
int run_recorded(quarn::platform::Platform& backend, const quarn::CommandLine& cl, const std::string& argv0,
                 quarn::Label program, quarn::ProgramData data) {
    quarn::platform::replay::RecordingPlatform recorder(backend, "quarn " QUARN_VERSION);
    for (const std::string& name : player_files(data)) recorder.snapshot(name);
    const int code = quarn::start_process(recorder, argv0, program);
    std::string error;
    if (!recorder.write(cl.record, error)) {
        std::cerr << "quarn: cannot write the recording " << cl.record << ": " << error << "\n";
        return kStartFailureExitCode;
    }
    return code;
}

// The folder where the game's files are read from when none of the player's are there.
std::string game_data_folder() {
    std::string here = std::filesystem::absolute("data").string();
    if (holds_game_data("data")) return here;
    const std::string installed = quarn::platform::posix::installed_data_folder();
    return is_folder(installed) ? installed : here;
}

// A replay's files: the player's files of the recording, as the play found them, in `own`,
// where the replay reads and writes them; every other file of the game from where the game
// finds it. False, said on stderr, when they cannot be put there.
bool prepare_replay_files(const quarn::platform::replay::Recording& recording, const std::string& own) {
    using quarn::platform::DataFolders;
    const DataFolders folders{std::filesystem::absolute(own).string(), game_data_folder()};
    if (!quarn::platform::make_folders(folders.own, 0700)) {
        std::cerr << "quarn: cannot make the folder " << folders.own << ": " << std::strerror(errno) << "\n";
        return false;
    }
    quarn::platform::use_data_folders(folders);
    for (const auto& file : recording.files) {
        const std::string path = quarn::platform::map_data_path(file.name, folders, quarn::platform::DataUse::Write);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (file.present && !quarn::platform::replace_file(path, file.bytes, ".new", 0600)) {
            std::cerr << "quarn: cannot put the recording's " << file.name << " at " << path << "\n";
            return false;
        }
    }
    return true;
}

std::optional<quarn::platform::replay::Recording> read_recording(const std::string& path) {
    std::string error;
    auto recording = quarn::platform::replay::read_recording_file(path, error);
    if (!recording) std::cerr << "quarn: cannot replay " << path << ": " << error << "\n";
    return recording;
}

// Runs the program on `backend` answered from `recording`. With `dump_dir`, the last screen
// is dumped there as final.txt, .col and .png. Exits with the program's code, or 1 when the
// replay stopped or its end is not the recording's (said on stderr).
int run_replayed(quarn::platform::Platform& backend, quarn::platform::replay::Recording recording,
                 const std::string& argv0, quarn::Label program, bool real_speed, const std::string& dump_dir) {
    using namespace quarn::platform::replay;
    ReplayingPlatform replayer(std::move(recording), backend, ReplayOptions{real_speed, !dump_dir.empty()});
    int code = 0;
    try {
        code = quarn::start_process(replayer, argv0, program);
    } catch (const ReplayStopped& stopped) {
        std::cerr << "quarn: " << stopped.message << "\n";
        return kDumpFailureExitCode;
    }
    if (replayer.closed_by_viewer()) return code;
    bool ok = true;
    if (!dump_dir.empty()) {
        const quarn::CellFont* font = backend.cell_font();
        if (!replayer.screen_shown() || font == nullptr) {
            std::cerr << "quarn: the replay showed no screen to dump\n";
            ok = false;
        } else {
            ok = quarn::platform::headless::write_screen_dump(dump_dir, "final", replayer.final_screen(), *font,
                                                             std::cerr);
        }
    }
    std::istringstream problems(replayer.check_end());
    for (std::string line; std::getline(problems, line);) {
        std::cerr << "quarn: the replay's end: " << line << "\n";
        ok = false;
    }
    return ok ? code : kDumpFailureExitCode;
}

int run_headless_replay(const quarn::CommandLine& cl, const std::string& argv0, quarn::Label program) {
    auto recording = read_recording(cl.replay);
    if (!recording) return kUsageExitCode;
    if (!make_directories(cl.dump_dir)) {
        std::cerr << "quarn: cannot make the dump folder " << cl.dump_dir << ": " << std::strerror(errno) << "\n";
        return kUsageExitCode;
    }
    // The save file as the play wrote it is left beside the dumps, never in the game's data/.
    if (!prepare_replay_files(*recording, cl.dump_dir + "/data")) return kStartFailureExitCode;
    quarn::platform::HeadlessOptions options;
    options.font_path = font_path(cl);
    options.load_font = true;
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_headless_platform(std::move(options));
    } catch (const std::exception& e) {
        return start_failure(e);
    }
    return run_replayed(*platform, std::move(*recording), argv0, program, false, cl.dump_dir);
}

int run_headless(const quarn::CommandLine& cl, const std::string& argv0, quarn::Label program,
                 quarn::ProgramData data) {
    std::string text;
    std::string error;
    if (!quarn::platform::read_script_file(cl.script, text, error)) {
        std::cerr << "quarn: cannot read the script " << cl.script << ": " << error << "\n";
        return kUsageExitCode;
    }
    auto script = quarn::platform::parse_script(text, error);
    if (!script) {
        std::cerr << "quarn: " << cl.script << ": " << error << "\n";
        return kUsageExitCode;
    }
    if (!make_directories(cl.dump_dir)) {
        std::cerr << "quarn: cannot make the dump folder " << cl.dump_dir << ": " << std::strerror(errno) << "\n";
        return kUsageExitCode;
    }
    // The sound log of this run starts empty; the backend appends each command to it.
    if (!cl.sound_log.empty() && !std::ofstream(cl.sound_log, std::ios::binary | std::ios::trunc)) {
        std::cerr << "quarn: cannot write the sound log " << cl.sound_log << ": " << std::strerror(errno) << "\n";
        return kUsageExitCode;
    }
    quarn::platform::HeadlessOptions options;
    options.script = std::move(*script);
    options.dump_dir = cl.dump_dir;
    if (!cl.start.empty()) options.start = *quarn::platform::parse_start_time(cl.start);
    options.sound_log = cl.sound_log;
    options.font_path = font_path(cl);
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_headless_platform(std::move(options));
    } catch (const std::exception& e) {
        return start_failure(e);
    }
    int code = cl.record.empty() ? quarn::start_process(*platform, argv0, program)
                                 : run_recorded(*platform, cl, argv0, program, data);
    // The dumps are what a test compares: one that is missing must not pass for a success.
    if (quarn::platform::headless_dump_failed(*platform)) return kDumpFailureExitCode;
    return code;
}

// A window replay reads and writes the player's files in a scratch folder of its own,
// removed at the end: the player's real save is never touched.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "quarn-replay-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr) path = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Runs the program on a window or terminal backend as the command line says: plainly,
// recorded, or answered from a recording at its own speed.
int run_interactive(quarn::platform::Platform& platform, const quarn::CommandLine& cl, const std::string& argv0,
                    quarn::Label program, quarn::ProgramData data,
                    std::optional<quarn::platform::replay::Recording>& recording) {
    if (recording) return run_replayed(platform, std::move(*recording), argv0, program, true, "");
    if (!cl.record.empty()) return run_recorded(platform, cl, argv0, program, data);
    return quarn::start_process(platform, argv0, program);
}

int run_window(const quarn::CommandLine& cl, const std::string& argv0, quarn::Label program,
               quarn::ProgramData data, std::optional<quarn::platform::replay::Recording>& recording,
               std::unique_ptr<ScratchFolder> scratch) {
    quarn::platform::SdlOptions options;
    options.font_path = font_path(cl);
    options.scale = cl.scale;
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_sdl_platform(options);
    } catch (const std::exception& e) {
        return start_failure(e);
    }
    const int code = run_interactive(*platform, cl, argv0, program, data, recording);
    std::cout.flush();
    scratch.reset();  // the window ends the process itself, without running destructors
    quarn::platform::end_sdl_process(*platform, code);
}

int run_terminal(const quarn::CommandLine& cl, const std::string& argv0, quarn::Label program,
                 quarn::ProgramData data, std::optional<quarn::platform::replay::Recording>& recording) {
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_terminal_platform({});
    } catch (const std::exception& e) {
        return start_failure(e);
    }
    return run_interactive(*platform, cl, argv0, program, data, recording);
}

}  // namespace

int quarn::run_command(int argc, char** argv, quarn::Label program, ProgramData data) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = quarn::parse_command_line(args, error);
    if (!cl) {
        std::cerr << "quarn: " << error << "\n" << quarn::usage_text();
        return kUsageExitCode;
    }
    if (cl->help) {
        std::cout << quarn::help_text();
        return 0;
    }
    if (cl->version) {
        std::cout << "quarn " << QUARN_VERSION << "\n";
        return 0;
    }
    install_fault_handlers();
    std::string argv0 = argc > 0 ? argv[0] : "quarn";
    if (!cl->record.empty() && !recording_writable(cl->record)) {
        std::cerr << "quarn: cannot write the recording " << cl->record << ": its folder is missing or not writable\n";
        return kUsageExitCode;
    }
    // The headless mode is for tests and bots: always the current folder, never the
    // player's save.
    if (cl->headless) {
        if (!cl->replay.empty()) return run_headless_replay(*cl, argv0, program);
        return run_headless(*cl, argv0, program, data);
    }
    std::optional<quarn::platform::replay::Recording> recording;
    std::unique_ptr<ScratchFolder> scratch;
    if (!cl->replay.empty()) {
        recording = read_recording(cl->replay);
        if (!recording) return kUsageExitCode;
        scratch = std::make_unique<ScratchFolder>();
        if (scratch->path.empty() || !prepare_replay_files(*recording, scratch->path)) return kStartFailureExitCode;
    } else if (data == ProgramData::Game && !choose_data_folders()) {
        return kStartFailureExitCode;
    }
    if (cl->terminal) return run_terminal(*cl, argv0, program, data, recording);
    return run_window(*cl, argv0, program, data, recording, std::move(scratch));
}
