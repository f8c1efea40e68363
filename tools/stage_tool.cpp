// stage_tool: checks, makes and shows stage files.
//   stage_tool check FILE...          every file well formed (exit 1 at the first bad one)
//   stage_tool make DRAWING OUT.oto   writes the stage file a drawing describes
//   stage_tool show FILE              the stage as a drawing, with its digit and bullet counts
//   stage_tool reach FILE...          every digit cell of each file can be reached by a piece
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/stage_format.h"

namespace {

using namespace quarn::tools;

bool read_bytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return true;
}

// The checked stage of a file, or a message on stderr.
std::optional<Stage> load(const std::string& path) {
    std::string bytes;
    if (!read_bytes(path, bytes)) return std::nullopt;
    ReadResult r = read_stage(bytes);
    if (r.fault) std::cerr << path << ": item " << r.fault->item << ": " << r.fault->message << "\n";
    return r.stage;
}

int check(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        if (!load(argv[i])) return 1;
    return 0;
}

int make(const std::string& drawing_path, const std::string& out_path) {
    std::string text;
    if (!read_bytes(drawing_path, text)) return 1;
    DrawingResult r = read_drawing(text);
    if (r.fault) {
        std::cerr << drawing_path << ":" << r.fault->item << ": " << r.fault->message << "\n";
        return 1;
    }
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << write_stage(*r.stage);
    out.close();
    if (!out) {
        std::cerr << out_path << ": cannot be written\n";
        return 1;
    }
    return 0;
}

int show(const std::string& path) {
    std::optional<Stage> stage = load(path);
    if (!stage) return 1;
    std::cout << write_drawing(*stage) << "digits: " << stage->digit_count() << "  bullets: " << stage->bullets()
              << "\n";
    return 0;
}

int reach_files(int argc, char** argv) {
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        std::optional<Stage> stage = load(argv[i]);
        if (!stage) return 1;
        ReachResult r = reach(*stage);
        if (r.entry_blocked) std::cerr << argv[i] << ": the entry column is not free at the top\n";
        for (auto [c, r2] : r.unreachable)
            std::cerr << argv[i] << ": digit at column " << c + kFirstColumn << ", row " << r2 + kFirstRow
                      << " (after settling) cannot be reached\n";
        for (auto [c, r2] : r.free_bonus)
            std::cerr << argv[i] << ": the bonus cell at column " << c + kFirstColumn << ", row " << r2 + kFirstRow
                      << " can be collected before anything else is done\n";
        if (!r.ok()) status = 1;
    }
    return status;
}

int usage() {
    std::cerr << "usage: stage_tool check FILE... | make DRAWING OUT.oto | show FILE | reach FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string command = argv[1];
    if (command == "check") return check(argc, argv);
    if (command == "reach") return reach_files(argc, argv);
    if (command == "make" && argc == 4) return make(argv[2], argv[3]);
    if (command == "show" && argc == 3) return show(argv[2]);
    return usage();
}
