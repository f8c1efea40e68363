// The whole game on the headless backend, looking at every frame it presents: while a piece
// falls, no frame shows its old cell erased before its new one is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/routines.h"
#include "platform/headless/headless_platform.h"
#include "runtime/core/program.h"
#include "tests/support/temp_dir.h"

namespace quarn::game {
namespace {

struct Frame {
    std::uint64_t at_us;
    bool stage;     // the stage screen is up
    int pieces;     // white digits in the small view: the pieces (stage digits have colours 2-6)
    int lowest_row; // the lowest row holding one, or -1
};

Frame look(const platform::ScreenImage& image, std::uint64_t at_us) {
    Frame frame{at_us, false, 0, -1};
    const auto& title_row = image.cells[2].chars;
    frame.stage = std::string(reinterpret_cast<const char*>(title_row.data()) + 7, 6) == "stage:";
    for (int row = 6; row <= 20; ++row) {
        const auto& cells = image.cells[static_cast<size_t>(row)];
        for (int col = 8; col <= 20; ++col) {
            const auto c = static_cast<size_t>(col);
            if (cells.chars[c] >= '0' && cells.chars[c] <= '9' && cells.colour[c] == 7) {
                ++frame.pieces;
                frame.lowest_row = row;
            }
        }
    }
    return frame;
}

TEST(ShownFrames, NoFrameOfAFallingPieceLacksThePiece) {
    // A copy of the repository's data/ in a folder of its own, the working folder meanwhile.
    const testing::TempDir folder("quarn-frames");
    std::filesystem::copy(std::filesystem::path(QUARN_SOURCE_DIR) / "data", folder.dir() / "data",
                          std::filesystem::copy_options::recursive);
    const testing::WorkingFolder inside(folder.dir());
    std::string error;
    auto script = platform::parse_script("wait 1500\nkey 1\nwait 6000\n", error);
    ASSERT_TRUE(script) << error;
    std::vector<Frame> frames;
    platform::HeadlessOptions options;
    options.script = std::move(*script);
    options.on_present = [&frames](const platform::ScreenImage& image, std::uint64_t at_us) {
        frames.push_back(look(image, at_us));
    };
    auto headless = platform::make_headless_platform(std::move(options));
    start_process(*headless, "quarn", program);

    // The first piece, from the frame that first shows it until the next piece comes in.
    size_t first = 0;
    while (first < frames.size() && !(frames[first].stage && frames[first].pieces > 0)) ++first;
    ASSERT_LT(first, frames.size()) << "no piece was ever shown";
    int rows_shown = 0;
    int last_row = frames[first].lowest_row;
    for (size_t i = first; i < frames.size() && frames[i].pieces < 2; ++i) {
        EXPECT_EQ(frames[i].pieces, 1) << "the frame at " << frames[i].at_us / 1000 << " ms";
        if (frames[i].lowest_row > last_row) {
            ++rows_shown;
            last_row = frames[i].lowest_row;
        }
    }
    EXPECT_GE(rows_shown, 5);  // the fall was long enough to say something
}

}  // namespace
}  // namespace quarn::game
