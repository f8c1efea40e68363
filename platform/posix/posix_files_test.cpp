// The platform's files against hostile surroundings: FIFOs and devices, links at the save
// and at its temporary name, a save the player may not write, a stale temporary file, and
// a damaged file moved aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/cp932.h"
#include "platform/common/data_folders.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace quarn::platform {
namespace {

namespace fs = std::filesystem;

class PosixFiles : public ::testing::Test, protected testing::TempDir {
protected:
    PosixFiles() : TempDir("quarn-posix", {"data", "elsewhere"}) {}

    // A whole save through a Replace file; the system code of the first step that failed.
    std::uint32_t save(const std::string& name, const std::string& bytes) {
        FileHandle h = 0;
        if (auto code = p.file_open(path(name), FileAccess::Write, FileCreate::Replace, h)) return code;
        if (auto code = p.file_write(h, bytes.data(), bytes.size())) {
            p.file_close(h);
            return code;
        }
        return p.file_close(h);
    }

    testing::FakePlatform p;
};

TEST_F(PosixFiles, FifosAndDevicesAreNotFilesToRead) {
    ASSERT_EQ(::mkfifo(path("data/s001.oto").c_str(), 0600), 0);
    EXPECT_EQ(p.path_kind(path("data/s001.oto")), PathKind::None);  // a missing stage
    EXPECT_EQ(p.path_kind("/dev/null"), PathKind::None);
    EXPECT_EQ(p.path_kind(path("data")), PathKind::Directory);
    FileHandle h = 0;
    // Neither blocks: a FIFO without a writer would wait here for ever.
    EXPECT_EQ(p.file_open(path("data/s001.oto"), FileAccess::Read, FileCreate::OpenExisting, h), 5u);
    EXPECT_EQ(p.file_open("/dev/zero", FileAccess::Read, FileCreate::OpenExisting, h), 5u);
    EXPECT_EQ(p.file_open(path("data"), FileAccess::Read, FileCreate::OpenExisting, h), 5u);

    // A save that is a FIFO is left alone: not written through, not replaced.
    ASSERT_EQ(::mkfifo(path("data/QUARN.otk").c_str(), 0600), 0);
    EXPECT_EQ(save("data/QUARN.otk", "new"), 5u);
    EXPECT_TRUE(fs::is_fifo(path("data/QUARN.otk")));
    EXPECT_FALSE(fs::exists(path("data/QUARN.otk.new")));
}

TEST_F(PosixFiles, ALinkAtTheTemporaryNameIsNotFollowed) {
    make("elsewhere/victim", "precious");
    make("data/QUARN.otk", "old");
    fs::create_symlink(path("elsewhere/victim"), path("data/QUARN.otk.new"));
    ASSERT_EQ(save("data/QUARN.otk", "new"), 0u);
    EXPECT_EQ(bytes_of("elsewhere/victim"), "precious");
    EXPECT_EQ(bytes_of("data/QUARN.otk"), "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("data/QUARN.otk"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("data/QUARN.otk.new"))));
}

TEST_F(PosixFiles, AStaleTemporaryFileIsReplacedAndGone) {
    make("data/QUARN.otk", "old");
    make("data/QUARN.otk.new", "half a sa");  // left by a run killed while saving
    ASSERT_EQ(save("data/QUARN.otk", "new"), 0u);
    EXPECT_EQ(bytes_of("data/QUARN.otk"), "new");
    EXPECT_FALSE(fs::exists(path("data/QUARN.otk.new")));
}

TEST_F(PosixFiles, ASaveWithoutWriteBitsIsRefusedForEveryone) {
    make("data/QUARN.otk", "old");
    fs::permissions(path("data/QUARN.otk"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(save("data/QUARN.otk", "new"), 5u);  // access denied: error 75, also for root
    EXPECT_EQ(bytes_of("data/QUARN.otk"), "old");
    EXPECT_FALSE(fs::exists(path("data/QUARN.otk.new")));
}

TEST_F(PosixFiles, ASaveKeepsItsPermissions) {
    make("data/QUARN.otk", "old");
    fs::permissions(path("data/QUARN.otk"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(save("data/QUARN.otk", "new"), 0u);
    EXPECT_EQ(fs::status(path("data/QUARN.otk")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PosixFiles, ALinkedSaveIsWrittenAtItsTarget) {
    make("elsewhere/QUARN.otk", "old");
    fs::create_symlink("../elsewhere/QUARN.otk", path("data/QUARN.otk"));
    ASSERT_EQ(save("data/QUARN.otk", "new"), 0u);
    EXPECT_TRUE(fs::is_symlink(path("data/QUARN.otk")));
    EXPECT_EQ(bytes_of("elsewhere/QUARN.otk"), "new");
    EXPECT_FALSE(fs::exists(path("elsewhere/QUARN.otk.new")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("data/QUARN.otk.new"))));
}

TEST_F(PosixFiles, ADamagedFileIsMovedAsideUnderAFreeName) {
    std::string moved;
    EXPECT_EQ(p.file_set_aside(path("data/QUARN.otk"), moved), 0u);
    EXPECT_EQ(moved, "");  // nothing there: nothing to keep
    make("data/QUARN.otk", "first");
    ASSERT_EQ(p.file_set_aside(path("data/QUARN.otk"), moved), 0u);
    EXPECT_EQ(moved, path("data/QUARN.otk.damaged"));
    make("data/QUARN.otk", "second");
    ASSERT_EQ(p.file_set_aside(path("data/QUARN.otk"), moved), 0u);
    EXPECT_EQ(moved, path("data/QUARN.otk.damaged.2"));
    EXPECT_EQ(bytes_of("data/QUARN.otk.damaged"), "first");
    EXPECT_EQ(bytes_of("data/QUARN.otk.damaged.2"), "second");
    EXPECT_FALSE(fs::exists(path("data/QUARN.otk")));
}

// An installed copy, as the game sees it through the runtime's calls: "data\\" names read
// the player's stage first and the installed one otherwise, and the save, its set-aside
// copy and its temporary file all stay in the player's folder.
TEST_F(PosixFiles, AnInstalledCopyKeepsTheSaveInThePlayersFolder) {
    fs::create_directories(dir() / "share");
    make("share/s001.oto", "installed 1");
    make("share/s002.oto", "installed 2");
    const std::string own = path("xdg/quarn/data");
    use_data_folders(DataFolders{own, path("share")});
    struct Restore {
        ~Restore() { use_data_folders(std::nullopt); }
    } restore;

    auto read_whole = [&](const std::string& name) {
        FileHandle h = 0;
        std::string text(64, '\0');
        std::size_t got = 0;
        if (p.file_open(p.full_path(name), FileAccess::Read, FileCreate::OpenExisting, h) != 0) return std::string("?");
        p.file_read(h, text.data(), text.size(), got);
        p.file_close(h);
        return text.substr(0, got);
    };
    EXPECT_EQ(p.path_kind("data\\s002.oto"), PathKind::File);
    EXPECT_EQ(read_whole("data\\s002.oto"), "installed 2");
    EXPECT_EQ(p.path_kind("data\\QUARN.otk"), PathKind::None);

    EXPECT_EQ(save(cp932::to_utf8(p.full_path("data\\QUARN.otk")), "saved"), 0u);
    EXPECT_EQ(bytes_of("xdg/quarn/data/QUARN.otk"), "saved");
    EXPECT_EQ(p.path_kind("data\\QUARN.otk"), PathKind::File);
    EXPECT_EQ(read_whole("data\\QUARN.otk"), "saved");

    // The player's own stage 1 is read before the installed one.
    make("xdg/quarn/data/s001.oto", "mine");
    EXPECT_EQ(read_whole("data\\s001.oto"), "mine");

    std::string moved_to;
    EXPECT_EQ(p.file_set_aside(p.full_path("data\\QUARN.otk"), moved_to), 0u);
    EXPECT_EQ(cp932::to_utf8(moved_to), own + "/QUARN.otk.damaged");
    EXPECT_EQ(bytes_of("share/s001.oto"), "installed 1");
    EXPECT_FALSE(fs::exists(path("share/QUARN.otk")));
    EXPECT_FALSE(fs::exists(path("data/QUARN.otk")));
}

}  // namespace
}  // namespace quarn::platform
