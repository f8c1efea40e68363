// Stage files: the name rule, the check sum, the layout and bullets a file gives, and the
// runtime error of a file that ends early.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "game/globals.h"
#include "game/routines.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_dir.h"

namespace quarn::game {
namespace {

namespace fs = std::filesystem;

class StageFileTest : public testing::RuntimeTest {
protected:
    StageFileTest() { init_globals(); }

    // 195 empty cells (code 1) with the head number 1.
    static std::vector<int> empty_codes() { return std::vector<int>(195, 1); }
    // The code of the cell at (column, row) in a list of 195 codes.
    static int& code_at(std::vector<int>& codes, int column, int row) {
        return codes[static_cast<size_t>((row - 6) * 13 + (column - 8))];
    }
    // Writes stage `n` with its head number, codes and a check number (the right one
    // unless `check` is given); `cut` drops that many items from the end.
    void write_stage(int n, const std::vector<int>& codes, int head = 1, std::optional<int> check = std::nullopt,
                     size_t cut = 0) const {
        std::vector<int> items{head};
        items.insert(items.end(), codes.begin(), codes.end());
        items.push_back(check.value_or(std::accumulate(items.begin(), items.end(), 0)));
        items.resize(items.size() - cut);
        char name[32];
        std::snprintf(name, sizeof name, "data/s%03d.oto", n);
        std::ofstream out(folder.dir() / name, std::ios::binary);
        for (size_t i = 0; i < items.size(); ++i) out << items[i] << (i % 13 == 0 ? "\r\n" : ",");
    }
    void load(int n) {
        stage = static_cast<float>(n);
        load_stage();
    }

    testing::TempDir folder{"quarn-stage", {"data"}};
    testing::WorkingFolder inside{folder.dir()};
};

TEST_F(StageFileTest, NameHasThreeDigitsWithoutTheSignPosition) {
    const struct {
        float stage;
        const char* name;
    } cases[] = {{7, "data\\s007.oto"}, {42, "data\\s042.oto"}, {123, "data\\s123.oto"},
                 {0, "data\\s000.oto"}, {1000, "data\\s1000.oto"}, {-3, "data\\s0-3.oto"}};
    for (const auto& c : cases) EXPECT_EQ(std::string_view(stage_file_name(c.stage)), c.name) << c.stage;
}

TEST_F(StageFileTest, CheckNumberDecidesBetweenOkAndNg) {
    std::vector<int> codes = empty_codes();
    code_at(codes, 8, 20) = 2;
    code_at(codes, 9, 20) = 5;
    std::vector<int> swapped = codes;
    std::swap(code_at(swapped, 8, 20), code_at(swapped, 9, 20));
    std::vector<int> changed = codes;
    code_at(changed, 10, 12) = 3;
    const int right_sum = std::accumulate(codes.begin(), codes.end(), 1);

    const struct {
        const char* what;
        std::vector<int> codes;
        const char* result;
    } cases[] = {
        {"as written", codes, "OK"},
        {"two codes swapped", swapped, "OK"},
        {"one code changed", changed, "NG"},
    };
    for (const auto& c : cases) {
        write_stage(3, c.codes, 1, right_sum);
        load(3);
        EXPECT_EQ(std::string_view(choice), c.result) << c.what;
    }
    // A rejected file has filled the layout all the same.
    EXPECT_EQ(std::string_view(cell_text(10, 12)), "*");
}

TEST_F(StageFileTest, MissingFileLeavesLayoutAndBulletsAlone) {
    bullets = 12;
    cell_text(8, 20) = "#";
    cell_digit(8, 20) = 1;
    load(9);
    EXPECT_EQ(std::string_view(choice), "NO-FIL");
    EXPECT_EQ(bullets, 12);
    EXPECT_EQ(std::string_view(cell_text(8, 20)), "#");
    EXPECT_EQ(cell_digit(8, 20), 0) << "the marks are cleared before the file is looked for";
}

// A stage that is not a regular file is a missing stage: a FIFO used to block the game for
// ever, a folder or a device is no stage either.
TEST_F(StageFileTest, SpecialFilesAreMissingStages) {
    ASSERT_EQ(::mkfifo("data/s001.oto", 0600), 0);
    fs::create_directory("data/s002.oto");
    fs::create_symlink("/dev/zero", "data/s003.oto");
    for (int n : {1, 2, 3}) {
        load(n);
        EXPECT_EQ(std::string_view(choice), "NO-FIL") << n;
    }
}

TEST_F(StageFileTest, CodesGiveCellsMarksAndBullets) {
    std::vector<int> codes = empty_codes();
    const char* texts[] = {" ", "#", "*", "$", "G"};
    for (int code = 1; code <= 5; ++code) code_at(codes, 7 + code, 6) = code;
    code_at(codes, 14, 6) = 9;  // no character of its own
    write_stage(1, codes);
    cell_text(14, 6) = "G";
    load(1);
    EXPECT_EQ(std::string_view(choice), "OK");
    EXPECT_EQ(bullets, 0);
    for (int code = 1; code <= 5; ++code) {
        EXPECT_EQ(std::string_view(cell_text(7 + code, 6)), texts[code - 1]) << code;
        EXPECT_EQ(cell_digit(7 + code, 6), 0) << code;
    }
    EXPECT_EQ(std::string_view(cell_text(14, 6)), " ");

    // Ten digit cells: each a digit 1-9 with its mark, three bullets each.
    for (int column = 8; column <= 17; ++column) code_at(codes, column, 20) = 0;
    write_stage(1, codes);
    load(1);
    EXPECT_EQ(std::string_view(choice), "OK");
    EXPECT_EQ(bullets, 30);
    for (int column = 8; column <= 20; ++column) {
        const std::string text(cell_text(column, 20));
        if (column <= 17) {
            ASSERT_EQ(text.size(), 1u);
            EXPECT_TRUE(text[0] >= '1' && text[0] <= '9') << text;
            EXPECT_EQ(cell_digit(column, 20), 1);
        } else {
            EXPECT_EQ(text, " ");
            EXPECT_EQ(cell_digit(column, 20), 0);
        }
    }
}

TEST_F(StageFileTest, FileEndingEarlyIsARuntimeError) {
    for (size_t cut : {1u, 100u}) {
        write_stage(2, empty_codes(), 1, std::nullopt, cut);
        EXPECT_NE(error_of([&] { load(2); }), 0) << "cut " << cut;
        close_all_files();
    }
}

}  // namespace
}  // namespace quarn::game
