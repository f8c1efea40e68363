// The quarn command: picks the backend from the command line and runs a program on it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/command_line.h"
#include "app/run.h"
#include "base/cp932.h"
#include "platform/common/data_folders.h"
#include "platform/headless/headless_platform.h"
#include "platform/paint/glyphs.h"
#include "platform/posix/user_folders.h"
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

int run_headless(const quarn::CommandLine& cl, const std::string& argv0, quarn::Label program) {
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
    int code = quarn::start_process(*platform, argv0, program);
    // The dumps are what a test compares: one that is missing must not pass for a success.
    if (quarn::platform::headless_dump_failed(*platform)) return kDumpFailureExitCode;
    return code;
}

int run_window(const quarn::CommandLine& cl, const std::string& argv0, quarn::Label program) {
    quarn::platform::SdlOptions options;
    options.font_path = font_path(cl);
    options.scale = cl.scale;
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_sdl_platform(options);
    } catch (const std::exception& e) {
        return start_failure(e);
    }
    const int code = quarn::start_process(*platform, argv0, program);
    std::cout.flush();
    quarn::platform::end_sdl_process(*platform, code);
}

int run_terminal(quarn::Label program, const std::string& argv0) {
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_terminal_platform({});
    } catch (const std::exception& e) {
        return start_failure(e);
    }
    return quarn::start_process(*platform, argv0, program);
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
    // The headless mode is for tests and bots: always the current folder, never the
    // player's save.
    if (cl->headless) return run_headless(*cl, argv0, program);
    if (data == ProgramData::Game && !choose_data_folders()) return kStartFailureExitCode;
    if (cl->terminal) return run_terminal(program, argv0);
    return run_window(*cl, argv0, program);
}
