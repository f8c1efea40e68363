// The save-data file: the exact bytes of a save, the position orders of its records, the
// round trip, and files the load must refuse without touching the game's state (and which
// the next save must keep aside rather than destroy).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/globals.h"
#include "game/routines.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_dir.h"

namespace quarn::game {
namespace {

namespace fs = std::filesystem;

void no_trap() {}

class SaveDataTest : public testing::RuntimeTest {
protected:
    SaveDataTest() { init_globals(); }

    static std::string file_bytes(const char* path = "data/QUARN.otk") {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void make_file(const std::string& bytes) { std::ofstream("data/QUARN.otk", std::ios::binary) << bytes; }

    // The top tens filled with distinct values: score 110 - 10p, name and stamp naming p.
    static void fill_tables() {
        for (int p = 1; p <= 10; ++p) {
            puzzle_scores(p) = static_cast<float>(110 - 10 * p);
            endurance_scores(p) = static_cast<float>(1100 - 100 * p);
            puzzle_stages(p) = static_cast<float>(20 + p);
            puzzle_names(p) = "P" + std::to_string(p);
            endurance_names(p) = "E" + std::to_string(p);
            puzzle_stamps(p) = "11/01/0" + std::to_string(p % 10) + " 12:00:00";
            endurance_stamps(p) = "11/02/0" + std::to_string(p % 10) + " 13:00:00";
        }
    }

    // Back to the start values of everything the file stores (the arrays are dimensioned
    // once per runtime, so init_globals cannot run twice).
    static void reset_stored_values() {
        fall_speed_factor = 1;
        stage_limit = 50;
        resume_score = resume_stage = resume_bullets = resume_digit_range = 0;
        for (int p = 1; p <= 10; ++p) {
            puzzle_scores(p) = endurance_scores(p) = puzzle_stages(p) = 0;
            puzzle_names(p) = "";
            endurance_names(p) = "";
            puzzle_stamps(p) = "";
            endurance_stamps(p) = "";
        }
    }

    testing::TempDir folder{"quarn-save", {"data"}};
    testing::WorkingFolder inside{folder.dir()};
};

TEST_F(SaveDataTest, FirstSaveWithStartValues) {
    save_data();
    const std::string zeros = "0,0,0,0,0,0,0,0,0,0\r\n";
    const std::string empties = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    EXPECT_EQ(file_bytes(), "\"QUARN-data\",\"0000000\",1,0,0,50,0,0," + zeros + zeros + empties + empties + empties +
                                empties + zeros + "\x1A");
}

TEST_F(SaveDataTest, RecordsKeepTheirPositionOrdersAndReadBack) {
    fill_tables();
    fall_speed_factor = 0.2f;
    stage_limit = 30;
    resume_score = 1234;
    resume_stage = 7;
    resume_bullets = 41;
    resume_digit_range = 9;
    save_data();
    const std::string first = file_bytes();
    std::istringstream lines(first);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "\"QUARN-data\",\"0000000\",.2,1234,7,30,41,9,100,20,90,30,80,40,70,50,60,10\r");
    std::getline(lines, line);
    EXPECT_EQ(line, "1000,200,900,300,800,400,700,500,600,100\r");
    std::getline(lines, line);
    EXPECT_EQ(line, "\"P10\",\"P2\",\"P8\",\"P4\",\"P5\",\"P6\",\"P7\",\"P3\",\"P9\",\"P1\"\r");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 12), "\"E10\",\"E2\",\"");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 20), "\"11/01/01 12:00:00\",");
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line, "21,22,23,24,25,26,27,28,29,30\r");

    save_data();
    EXPECT_EQ(file_bytes(), first) << "a second save must give the same bytes";

    reset_stored_values();
    load_save_data();
    EXPECT_EQ(fall_speed_factor, 0.2f);
    EXPECT_EQ(stage_limit, 30);
    EXPECT_EQ(resume_score, 1234);
    EXPECT_EQ(resume_stage, 7);
    EXPECT_EQ(resume_bullets, 41);
    EXPECT_EQ(resume_digit_range, 9);
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(puzzle_scores(p), 110 - 10 * p) << p;
        EXPECT_EQ(endurance_scores(p), 1100 - 100 * p) << p;
        EXPECT_EQ(puzzle_stages(p), 20 + p) << p;
        EXPECT_EQ(puzzle_names(p).bytes(), "P" + std::to_string(p));
        EXPECT_EQ(endurance_names(p).bytes(), "E" + std::to_string(p));
        EXPECT_EQ(puzzle_stamps(p).bytes(), "11/01/0" + std::to_string(p % 10) + " 12:00:00");
        EXPECT_EQ(endurance_stamps(p).bytes(), "11/02/0" + std::to_string(p % 10) + " 13:00:00");
    }
    save_data();
    EXPECT_EQ(file_bytes(), first) << "what was read must be written back unchanged";
}

// Each of these files must leave every stored value at its start value, without an error,
// and the next save must replace it.
TEST_F(SaveDataTest, RefusedFilesLeaveTheStartValues) {
    fill_tables();
    fall_speed_factor = 3;
    save_data();
    const std::string good = file_bytes();
    const size_t cut_in_record3 = good.find("\"P10\"") + 3;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"header in other letter case", "\"quarn-data\"" + good.substr(12)},
        {"foreign header", "\"OTHER\",1,2,3\r\n\x1A"},
        {"empty file", ""},
        {"header only", "\"QUARN-data\"\r\n\x1A"},
        {"cut inside the names", good.substr(0, cut_in_record3)},
        {"last record short", good.substr(0, good.size() - 6) + "\r\n\x1A"},
        {"empty number", "\"QUARN-data\",\"0000000\",2,,0,50" + good.substr(good.find(",0,0,100"))},
        {"quote left open", good.substr(0, cut_in_record3) + "\r\n\x1A"},
        // Speeds the options dialog never accepts: a huge one made the fall never come.
        {"speed 1E+38", "\"QUARN-data\",\"0000000\",1E+38" + good.substr(good.find(",0,0,50"))},
        {"speed 1d300", "\"QUARN-data\",\"0000000\",1d300" + good.substr(good.find(",0,0,50"))},
        {"speed 5.01", "\"QUARN-data\",\"0000000\",5.01" + good.substr(good.find(",0,0,50"))},
        {"speed .19", "\"QUARN-data\",\"0000000\",.19" + good.substr(good.find(",0,0,50"))},
        {"speed -1", "\"QUARN-data\",\"0000000\",-1" + good.substr(good.find(",0,0,50"))},
    };
    for (const auto& c : cases) {
        reset_stored_values();
        runtime.frame.trap = no_trap;
        make_file(c.bytes);
        load_save_data();
        EXPECT_EQ(runtime.frame.trap, &no_trap) << c.what << ": the game's trap must be back";
        EXPECT_EQ(runtime.errors.number, 0) << c.what;
        EXPECT_FALSE(runtime.errors.trap_running) << c.what;
        EXPECT_EQ(fall_speed_factor, 1) << c.what;
        EXPECT_EQ(stage_limit, 50) << c.what;
        for (int p = 1; p <= 10; ++p) {
            EXPECT_EQ(puzzle_scores(p), 0) << c.what << " position " << p;
            EXPECT_EQ(puzzle_names(p).bytes(), "") << c.what << " position " << p;
            EXPECT_EQ(puzzle_stages(p), 0) << c.what << " position " << p;
        }
        // The file is closed again: the next save replaces it, but only after moving it
        // aside whole, where the player's tables can still be found.
        save_data();
        EXPECT_EQ(file_bytes().substr(0, 27), "\"QUARN-data\",\"0000000\",1,0,") << c.what;
        EXPECT_EQ(file_bytes("data/QUARN.otk.damaged"), c.bytes) << c.what;
        fs::remove("data/QUARN.otk.damaged");
        save_data();
        EXPECT_FALSE(fs::exists("data/QUARN.otk.damaged")) << c.what << ": a good file is not moved";
        runtime.frame.trap = nullptr;
    }
}

TEST_F(SaveDataTest, SecondDamagedFileGetsTheNextFreeName) {
    make_file("\"OTHER\"\r\n\x1A");
    std::ofstream("data/QUARN.otk.damaged", std::ios::binary) << "kept before";
    load_save_data();
    save_data();
    EXPECT_EQ(file_bytes("data/QUARN.otk.damaged"), "kept before");
    EXPECT_EQ(file_bytes("data/QUARN.otk.damaged.2"), "\"OTHER\"\r\n\x1A");
}

// A save file without write bits is refused with error 75 for every user (root included)
// and stays as it was; a linked save is written where the link points, the link kept.
TEST_F(SaveDataTest, ReadOnlyAndLinkedSaves) {
    make_file("old");
    fs::permissions("data/QUARN.otk", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(error_of([] { save_data(); }), 75);
    EXPECT_EQ(file_bytes(), "old");
    fs::remove("data/QUARN.otk");

    fs::create_directories("elsewhere");
    std::ofstream("elsewhere/save", std::ios::binary) << "old";
    fs::create_symlink("../elsewhere/save", "data/QUARN.otk");
    save_data();
    EXPECT_TRUE(fs::is_symlink("data/QUARN.otk"));
    EXPECT_EQ(file_bytes("elsewhere/save").substr(0, 12), "\"QUARN-data\"");
}

// A save file that is a FIFO is neither read (that would hang) nor written through; the
// save is refused as for a file the player may not write.
TEST_F(SaveDataTest, SpecialFileAsTheSaveIsLeftAlone) {
    ASSERT_EQ(::mkfifo("data/QUARN.otk", 0600), 0);
    load_save_data();
    EXPECT_EQ(fall_speed_factor, 1);
    EXPECT_EQ(error_of([] { save_data(); }), 75);
    EXPECT_TRUE(fs::is_fifo("data/QUARN.otk"));
}

}  // namespace
}  // namespace quarn::game
