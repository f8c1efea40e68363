// The window's settings file: what reads as settings, what reads as no file, and a write
// that replaces the file whole; and the window's smallest size and the scale it keeps.
#include "platform/sdl/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/sdl_window.h"

namespace quarn::platform::sdl {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test an empty folder in the system temporary folder, named after the
// process id. The constructor first removes anything an earlier run left there, and the destructor
// removes it all again, including the FIFO and the planted link.
class WindowSettingsFile : public ::testing::Test {
protected:
    WindowSettingsFile() {
        dir = fs::temp_directory_path() / ("quarn-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~WindowSettingsFile() override { fs::remove_all(dir); }
    std::string file() const { return (dir / "window.conf").string(); }

    fs::path dir;
};

// Each case writes its raw bytes in binary, truncating the file, then reads it back. Keys may come
// in any order, a '#' line is skipped, and the last newline may be missing. A missing key, a scale
// outside 1 to 16, trailing characters, fullscreen other than 0 or 1, CR line ends, a repeated
// key, an unknown key or a line without '=' each make the whole file read as absent.
TEST_F(WindowSettingsFile, ReadsWhatItWritesAndTakesAnythingElseAsNoFile) {
    const struct {
        const char* text;
        std::optional<WindowSettings> want;
    } cases[] = {
        {"scale=3\nfullscreen=1\n", WindowSettings{3, true}},
        {"# comment\nfullscreen=0\nscale=16", WindowSettings{16, false}},
        {"", std::nullopt},
        {"scale=3\n", std::nullopt},
        {"scale=0\nfullscreen=0\n", std::nullopt},
        {"scale=17\nfullscreen=0\n", std::nullopt},
        {"scale=-2\nfullscreen=0\n", std::nullopt},
        {"scale=3x\nfullscreen=0\n", std::nullopt},
        {"scale=3\nfullscreen=2\n", std::nullopt},
        {"scale=3\r\nfullscreen=0\r\n", std::nullopt},
        {"scale=3\nscale=4\nfullscreen=0\n", std::nullopt},
        {"scale=3\nfullscreen=0\ncolour=1\n", std::nullopt},
        {"scale 3\nfullscreen=0\n", std::nullopt},
        {"\x01\xff garbage", std::nullopt},
    };
    for (const auto& c : cases) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(read_window_settings(file()), c.want) << c.text;
    }
    // The '#' run forms its own last line, and a '#' line alone is skipped, so only the file's
    // size can make this read fail.
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << "scale=3\nfullscreen=0\n" << std::string(5000, '#');
    EXPECT_EQ(read_window_settings(file()), std::nullopt) << "too large";

    fs::remove(file());
    EXPECT_EQ(read_window_settings(file()), std::nullopt) << "missing";
    fs::create_directory(file());
    EXPECT_EQ(read_window_settings(file()), std::nullopt) << "a folder";
    fs::remove(file());
    // The FIFO has no writer, so a plain blocking open would hang here. The read must instead
    // return at once with nothing.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(read_window_settings(file()), std::nullopt) << "a FIFO is not waited on";
}

// Neither config nor quarn exists yet, so the first write must make both folders. The second write
// must replace the first whole, and no "<path>.new" may be left once it is renamed over the file.
TEST_F(WindowSettingsFile, AWriteReplacesTheFileWholeAndMakesItsFolder) {
    const std::string nested = (dir / "config/quarn/window.conf").string();
    ASSERT_TRUE(write_window_settings(nested, {4, true}));
    EXPECT_EQ(read_window_settings(nested), (WindowSettings{4, true}));
    ASSERT_TRUE(write_window_settings(nested, {1, false}));
    EXPECT_EQ(read_window_settings(nested), (WindowSettings{1, false}));
    EXPECT_FALSE(fs::exists(nested + ".new"));

    // A link planted at the temporary name is not written through.
    std::ofstream(dir / "victim") << "precious";
    // The temporary name already exists as a link to another file. The write must still succeed
    // and leave the link's target unchanged.
    fs::create_symlink(dir / "victim", nested + ".new");
    ASSERT_TRUE(write_window_settings(nested, {2, false}));
    EXPECT_EQ(read_window_settings(nested), (WindowSettings{2, false}));
    std::ifstream victim(dir / "victim");
    std::string kept;
    victim >> kept;
    EXPECT_EQ(kept, "precious");

    // A folder that cannot be made: nothing is written, and the write says so.
    std::ofstream(dir / "plain") << "x";
    // "plain" is a regular file, so the folder plain/ cannot be made and the write returns false.
    EXPECT_FALSE(write_window_settings((dir / "plain/window.conf").string(), {2, false}));
}

class WindowSize : public ::testing::Test {
protected:
    // The dummy driver lets these tests run without a display. It is set before SDL_Init because
    // the video driver is chosen when the video subsystem starts.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    static std::pair<int, int> size_of(const Window& w) {
        int width = 0, height = 0;
        SDL_GetWindowSize(w.handle(), &width, &height);
        return {width, height};
    }
};

// Opened at scale 2, the minimum is still the scale-1 size of 640×384. A request for 200×100 is
// held at that minimum, and chosen_scale reads 1.
TEST_F(WindowSize, NeverSmallerThanOneWholeScale) {
    Window window;
    ASSERT_EQ(window.open("quarn", 2), "");
    int min_w = 0, min_h = 0;
    SDL_GetWindowMinimumSize(window.handle(), &min_w, &min_h);
    EXPECT_EQ(min_w, 640);
    EXPECT_EQ(min_h, 384);
    SDL_SetWindowSize(window.handle(), 200, 100);
    EXPECT_EQ(size_of(window), std::make_pair(640, 384));
    EXPECT_EQ(window.chosen_scale(), 1);
}

TEST_F(WindowSize, TheScaleOfTheLastRunIsTakenWhenItFits) {
    {
        Window window;  // the dummy display fits scale 2 at most
        ASSERT_EQ(window.open("quarn", 0, 1), "");
        EXPECT_EQ(size_of(window), std::make_pair(640, 384));
    }
    {
        Window window;
        // 0 as the second argument leaves the choice to the remembered scale. 9 does not fit the
        // dummy display, so the window opens at scale 2, 1280×768.
        ASSERT_EQ(window.open("quarn", 0, 9), "");
        EXPECT_EQ(size_of(window), std::make_pair(1280, 768));
    }
    {
        Window window;  // --scale wins over the remembered one
        ASSERT_EQ(window.open("quarn", 3, 1), "");
        EXPECT_EQ(window.chosen_scale(), 3);
        // A window made larger by hand keeps the whole scale its size holds.
        SDL_SetWindowSize(window.handle(), 640 * 4 + 100, 384 * 5);
        EXPECT_EQ(window.chosen_scale(), 4);
    }
}

}  // namespace
}  // namespace quarn::platform::sdl
