// Tests of the stage tool's library, and of the stage files in data/: each is well formed,
// every digit in it can be reached, and each is exactly what its drawing makes.
#include "tools/stage_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quarn::tools {
namespace {

// Reads in binary so CR LF line ends and any trailing bytes reach the parser unchanged; a file
// that cannot be opened gives nullopt, which the data test reports as missing.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A stage from the rows of a drawing (13 cells each), framed as the drawings are.
template <typename Rows>
Stage framed(const Rows& rows, long head = 0) {
    // The text starts with the head line, then each row between bars. On a fault the expectation
    // fails without stopping the test and an empty Stage is returned, so callers still get a
    // value.
    std::string text = "head " + std::to_string(head) + "\n";
    for (const auto& row : rows) text += std::string("|") + row + "|\n";
    DrawingResult r = read_drawing(text);
    // gtest streams the message only when the expectation fails, so fault is dereferenced only
    // when it is set.
    EXPECT_FALSE(r.fault) << r.fault->message;
    return r.stage.value_or(Stage{});
}

// A stage from 15 drawn rows.
Stage drawn(std::initializer_list<const char*> rows, long head = 0) { return framed(rows, head); }

// A stage from its lowest rows only (each padded to 13 cells), blank above them.
Stage drawn_from_floor(std::initializer_list<std::string> lowest_rows) {
    // Blank rows fill the top so the given rows sit on the floor: two given rows give 13 blank
    // rows above them, and a row such as "  $o$" is padded with 8 spaces to 13 cells.
    std::vector<std::string> rows(kRows - lowest_rows.size(), std::string(kColumns, ' '));
    for (const std::string& row : lowest_rows) rows.push_back(row + std::string(kColumns - row.size(), ' '));
    return framed(rows);
}

// An open field with one digit on the floor and a few fixed cells.
Stage sample() {
    // Head 7, with digits at (8,13) and at (1,14), (8,14) and (12,14): four digits and so 12
    // bullets, as the first test expects.
    return drawn({"             ", "             ", "             ", "             ", "  #          ",
                  "             ", "             ", "      *      ", "             ", "       $     ",
                  "             ", "   G         ", "             ", "        o    ", " o  #   o   o"},
                 7);
}

std::string sample_file() { return write_stage(sample()); }

// Head number plus every code: what the check number must be.
long check_number(const Stage& stage) {
    // Exact sum in long; the reader's own sum differs from this past 2^24, as the precision test
    // shows.
    long sum = stage.head;
    for (int code : stage.codes) sum += code;
    return sum;
}

TEST(StageFile, WrittenFileReadsBackWithItsLayout) {
    std::string bytes = sample_file();
    ReadResult r = read_stage(bytes);
    ASSERT_FALSE(r.fault) << r.fault->message;
    EXPECT_EQ(*r.stage, sample());
    EXPECT_EQ(r.stage->digit_count(), 4);
    EXPECT_EQ(r.stage->bullets(), 12);
    // Head number alone on the first line, 13 codes a line, the check number last.
    EXPECT_TRUE(bytes.starts_with("7\r\n1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"));
    // The last row " o  #   o   o" writes as 1,0,1,1,2,1,1,1,0,1,1,1,0, followed by the check
    // number on its own line.
    EXPECT_TRUE(bytes.ends_with("\r\n1,0,1,1,2,1,1,1,0,1,1,1,0\r\n" + std::to_string(check_number(sample())) + "\r\n"));
}

TEST(StageFile, ItemsAreSeparatedAsTheGameReadsThem) {
    // Commas, colons, CR LF, bare LF and surrounding blanks all separate the same items.
    std::string bytes = sample_file();
    std::string spaced;
    // Each comma becomes " , " and every CR is dropped, so items carry blanks on both sides and
    // lines end in a bare LF.
    for (char c : bytes) spaced += c == ',' ? std::string(" , ") : c == '\r' ? std::string() : std::string(1, c);
    std::string colons = bytes;
    for (char& c : colons)
        if (c == ',') c = ':';
    // The last two variants add a trailing 0x1A byte and put the head in quotes; substr(1) drops
    // the original unquoted 7.
    for (const std::string& variant : {spaced, colons, bytes + "\x1a", "\"7\"" + bytes.substr(1)}) {
        ReadResult r = read_stage(variant);
        ASSERT_FALSE(r.fault) << r.fault->message;
        EXPECT_EQ(*r.stage, sample());
    }
}

TEST(StageFile, FaultsNameTheFirstBadItem) {
    std::string good = sample_file();
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Searching back from size-3 skips the final CR LF and finds the one ending the last row; +2
    // keeps it, so only the check number line is cut.
    std::string last_line_cut = good.substr(0, good.rfind("\r\n", good.size() - 3) + 2);
    struct Case {
        const char* name;
        std::string bytes;
        int item;
    };
    // Items are counted from 1: the head is 1, the cells are 2-196 and the check number is 197.
    // The four-item short file fails at 5, the first missing item. "code 6" replaces the second
    // code, so item 3. Anything after the check number is item 198.
    const Case cases[] = {
        {"wrong check number", last_line_cut + std::to_string(check_number(sample()) + 1) + "\r\n", 197},
        {"check number missing", last_line_cut, 197},
        {"short file", "0\r\n1,1,1\r\n", 5},
        {"empty file", "", 1},
        {"code 6", replaced("7\r\n1,1", "7\r\n1,6"), 3},
        {"negative code", replaced("7\r\n1,1", "7\r\n-1,1"), 2},
        {"empty item", replaced("7\r\n1,1", "7\r\n,1"), 2},
        {"not a number", replaced("7\r\n", "7x\r\n"), 1},
        {"item after the check number", good + "5\r\n", 198},
    };
    for (const Case& c : cases) {
        ReadResult r = read_stage(c.bytes);
        ASSERT_TRUE(r.fault) << c.name;
        EXPECT_FALSE(r.stage) << c.name;
        EXPECT_EQ(r.fault->item, c.item) << c.name << ": " << r.fault->message;
    }
}

TEST(StageFile, SwappedCodesKeepTheSumAndPass) {
    std::string bytes = sample_file();
    std::string swapped = bytes;
    // The first code drops from 1 to 0 and a later 0 rises to 1, so the sum and check number stay
    // right while one digit moves. The digit count stays 4, which the check cannot notice.
    swapped.replace(swapped.find("7\r\n1,1"), 6, "7\r\n0,1");           // a digit more
    swapped.replace(swapped.rfind("1,0,1,1,2"), 9, "1,1,1,1,2");        // a digit fewer
    ReadResult r = read_stage(swapped);
    ASSERT_FALSE(r.fault) << r.fault->message;
    EXPECT_EQ(r.stage->digit_count(), 4);
}

TEST(StageFile, CheckSumIsTakenInTheGamesPrecision) {
    // The game adds the items in single precision: past 2^24 adding 1 is lost, so a check
    // number right in exact arithmetic is refused by the game and must be refused here.
    Stage stage;
    // Head 2^24 plus 195 blank codes of 1 gives an exact check number of 16777411. Each single
    // precision +1 on 2^24 rounds back to 2^24, so the game's sum stays 16777216 and item 197 must
    // be refused.
    stage.head = 16777216;
    for (int& code : stage.codes) code = kBlank;
    ReadResult r = read_stage(write_stage(stage));
    ASSERT_TRUE(r.fault);
    EXPECT_EQ(r.fault->item, 197);
}

TEST(StageDrawing, RoundTripDrawingFileDrawing) {
    std::string drawing = write_drawing(sample());
    DrawingResult d = read_drawing(drawing);
    ASSERT_FALSE(d.fault) << d.fault->message;
    // Drawing to stage, stage to file bytes, and back to a drawing. Equal text shows that neither
    // format loses a cell or the head.
    ReadResult f = read_stage(write_stage(*d.stage));
    ASSERT_FALSE(f.fault) << f.fault->message;
    EXPECT_EQ(write_drawing(*f.stage), drawing);
    EXPECT_EQ(f.stage->head, 7);
}

TEST(StageDrawing, CommentsAndCrLfAreAllowedAndFaultsNameTheLine) {
    std::string drawing = "; a comment\r\n" + write_drawing(sample());
    DrawingResult ok = read_drawing(drawing);
    ASSERT_FALSE(ok.fault) << ok.fault->message;
    EXPECT_EQ(*ok.stage, sample());

    std::string plain = write_drawing(sample());  // line 1 head, 2 frame, 3-17 rows
    auto line_changed = [&](int line, std::string_view to) {
        std::string s = plain;
        std::size_t at = 0;
        // Moves past one newline per earlier line, so at ends at the first byte of the 1-based
        // line; the line's own newline is kept.
        for (int i = 1; i < line; ++i) at = s.find('\n', at) + 1;
        s.replace(at, s.find('\n', at) - at, to);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"short row", line_changed(5, "|  o |"), 5},
        {"unknown cell", line_changed(6, "|     x       |"), 6},
        {"bad head", line_changed(1, "head seven"), 1},
        {"row missing", line_changed(17, ""), 18},
        {"row too many", line_changed(18, "|             |"), 18},
    };
    for (const Case& c : cases) {
        DrawingResult r = read_drawing(c.text);
        ASSERT_TRUE(r.fault) << c.name;
        EXPECT_EQ(r.fault->item, c.line) << c.name << ": " << r.fault->message;
    }
}

TEST(StageReach, SettlingDropsDigitsOntoWhatHoldsThem) {
    // Top-row digits stand at columns 0, 3, 5, 7 and 9. Column 0 has nothing below it, so its
    // digit falls to the floor, row 14. The others stop at row 1, resting on G, $, * and # at row
    // 2.
    Stage s = settled(drawn({"o  o o o o   ", "             ", "   G $ * #   ", "             ", "             ",
                             "             ", "             ", "             ", "             ", "             ",
                             "             ", "             ", "             ", "             ", "             "}));
    EXPECT_EQ(s.at(0, 14), kDigit);
    EXPECT_EQ(s.at(0, 0), kBlank);
    for (int c : {3, 5, 7, 9}) EXPECT_EQ(s.at(c, 1), kDigit) << c;
}

TEST(StageReach, DigitsThatPiecesCanOrCannotReach) {
    struct Case {
        const char* name;
        std::initializer_list<std::string> lowest_rows;
        int unreachable;
        bool entry_blocked;
    };
    // In the two block cases the blank rows under the box leave room for a piece to rise and knock
    // a block out. Without them the box sits on the floor and its digit stays unreachable. In the
    // last case, with 14 rows given, the # lands at (6,1): field column 6 is screen column 14, the
    // entry column.
    const Case cases[] = {
        {"open floor", {"o o  ooo  o o"}, 0, false},
        {"walled in by reflectors", {"  $$$", "  $o$"}, 1, false},
        {"under a roof, reached from the side", {"  $$$", "  $o", "  $$$"}, 0, false},
        {"boxed in by blocks, one knocked out from below", {"  ###", "  #o#", "  ###", "", "", ""}, 0, false},
        {"boxed in by blocks that no rising piece can hit", {"  ###", "  #o#"}, 1, false},
        {"boxed in by stars and a bonus cell", {"  *G*", "  *o*", "  $$$", "", ""}, 0, false},
        {"walled in, but the field is wiped when the last bonus cell goes",
         {"    G", "", "", "", "", "        G", "", "", "", "  $$$", "  $o$"}, 0, false},
        {"stack of digits cleared from the top", {"   $o$", "   $o$", "   $o$", "   $o$", "   $$$", "", ""}, 0, false},
        {"entry column closed at the top", {"      #", "", "", "", "", "", "", "", "", "", "", "", "", "o"}, 1, true},
    };
    for (const Case& c : cases) {
        ReachResult r = reach(drawn_from_floor(c.lowest_rows));
        EXPECT_EQ(r.unreachable.size(), static_cast<std::size_t>(c.unreachable)) << c.name;
        EXPECT_EQ(r.entry_blocked, c.entry_blocked) << c.name;
    }
}

TEST(StageReach, BonusCellsMustBeGuarded) {
    // The last "G" collected wipes the field, so one a piece can touch at once is the whole
    // stage; it must lie under a digit, with no open side and nothing open below it.
    struct Case {
        const char* name;
        std::initializer_list<std::string> lowest_rows;
        int free;
    };
    const Case cases[] = {
        {"in the open", {"   G", "", "", "o"}, 1},
        {"under a digit in a cup", {"   o", "  $G$", "   $", "", "o"}, 0},
        {"under a digit, open at the side", {"   o", "   G$", "   $", "", "o"}, 1},
        {"under a digit, open below for a rising piece", {"   o", "  $G$", "", "", "o"}, 1},
    };
    // None of these fields has an unreachable digit or a blocked entry, so ok() turns on the free
    // bonus cells alone.
    for (const Case& c : cases) {
        ReachResult r = reach(drawn_from_floor(c.lowest_rows));
        EXPECT_EQ(r.free_bonus.size(), static_cast<std::size_t>(c.free)) << c.name;
        EXPECT_EQ(r.ok(), c.free == 0) << c.name;
    }
}

std::string stage_name(int n) {
    char name[8];
    // "s%03d" gives s000 to s050, five characters plus the terminator, within the 8-byte buffer.
    std::snprintf(name, sizeof name, "s%03d", n);
    return name;
}

TEST(StageData, EveryStageIsWellFormedReachableAndMadeFromItsDrawing) {
    // Stages 0-50 inclusive. Each .oto must equal write_stage of its drawing byte for byte, so it
    // must keep that exact layout, CR LF included.
    for (int n = 0; n <= 50; ++n) {
        std::string name = stage_name(n);
        std::optional<std::string> file = read_file(std::string(QUARN_SOURCE_DIR) + "/data/" + name + ".oto");
        std::optional<std::string> drawing = read_file(std::string(QUARN_SOURCE_DIR) + "/data/stages/" + name + ".txt");
        ASSERT_TRUE(file) << name << ".oto missing";
        ASSERT_TRUE(drawing) << name << ".txt missing";
        ReadResult r = read_stage(*file);
        ASSERT_FALSE(r.fault) << name << ": item " << r.fault->item << ": " << r.fault->message;
        ReachResult reachable = reach(*r.stage);
        EXPECT_TRUE(reachable.ok()) << name << ": " << reachable.unreachable.size() << " digits out of reach"
                                    << (reachable.entry_blocked ? ", entry blocked" : "") << ", "
                                    << reachable.free_bonus.size() << " bonus cells free from the start";
        // A stage with no digit would have nothing to clear.
        EXPECT_GT(r.stage->digit_count(), 0) << name << " would be cleared before it starts";
        DrawingResult d = read_drawing(*drawing);
        ASSERT_FALSE(d.fault) << name << ".txt:" << d.fault->item << ": " << d.fault->message;
        EXPECT_EQ(write_stage(*d.stage), *file) << name << ".oto differs from its drawing: run `ninja stages`";
    }
}

TEST(StageData, EnduranceLayoutLeavesTheUpperFieldFree) {
    // Rows drop in at the top of the endurance field: its start keeps rows 6-11 empty.
    std::optional<std::string> file = read_file(std::string(QUARN_SOURCE_DIR) + "/data/s000.oto");
    ASSERT_TRUE(file);
    ReadResult r = read_stage(*file);
    ASSERT_TRUE(r.stage);
    Stage s = settled(*r.stage);
    // Field rows 0-5 are screen rows 6-11. They are checked after settling, because a digit over
    // blanks there would fall and could leave those rows empty anyway.
    for (int row = 0; row <= 11 - kFirstRow; ++row)
        for (int column = 0; column < kColumns; ++column)
            EXPECT_EQ(s.at(column, row), kBlank) << "column " << column + kFirstColumn << ", row " << row + kFirstRow;
}

}  // namespace
}  // namespace quarn::tools
