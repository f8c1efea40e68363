// Where the game's data names lead: against the current folder, or for an installed copy
// the player's folder first and then the installed one; writes only ever into the player's.
#include "platform/common/data_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/common/sound_commands.h"

namespace quarn::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh tree with a player's folder and an installed folder; the destructor
// clears the folders in use so no test sees another's choice.
class DataFoldersTest : public ::testing::Test {
protected:
    DataFoldersTest() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("quarn-data-folders-" + std::to_string(getpid()));
        // Clears anything left behind by an earlier run that had the same process id.
        fs::remove_all(root);
        fs::create_directories(root / "own");
        fs::create_directories(root / "share/quarn/data");
        folders = DataFolders{(root / "own").string(), (root / "share/quarn/data").string()};
        // The player has a stage 1 of their own; the installed copy has stages 1 and 2 and a sound.
        make(folders.own + "/s001.oto");
        make(folders.installed + "/s001.oto");
        make(folders.installed + "/s002.oto");
        // A real sound is copied because check_sound_command reads the wave format; a file with
        // arbitrary bytes would come back as NotAWaveFile.
        fs::copy_file(QUARN_SOURCE_DIR "/data/se30.wav", folders.installed + "/se30.wav");
    }
    ~DataFoldersTest() override {
        // use_data_folders sets shared state, so it must be reset here or it would leak into later
        // tests.
        use_data_folders(std::nullopt);
        fs::remove_all(root);
    }
    // The content does not matter to map_data_path, which only checks whether a name exists.
    static void make(const std::string& path) { std::ofstream(path) << "1\n"; }

    fs::path root;
    DataFolders folders;
};

// map_data_path takes the folders as an argument, so this test never touches the shared folders in
// use.
TEST_F(DataFoldersTest, NamesLeadToThePlayersFolderFirstThenTheInstalledOne) {
    const std::string& own = folders.own;
    const std::string& installed = folders.installed;
    const struct {
        const char* what;
        std::string path;
        DataUse use;
        std::string want;
    } cases[] = {
        {"the player's own stage comes first", "data/s001.oto", DataUse::Read, own + "/s001.oto"},
        {"an installed stage", "data/s002.oto", DataUse::Read, installed + "/s002.oto"},
        {"an installed sound", "data/se30.wav", DataUse::Read, installed + "/se30.wav"},
        {"a save not made yet is looked for in the player's folder", "data/QUARN.otk", DataUse::Read,
         own + "/QUARN.otk"},
        {"a stage in neither folder", "data/s999.oto", DataUse::Read, own + "/s999.oto"},
        {"the save is written to the player's folder", "data/QUARN.otk", DataUse::Write, own + "/QUARN.otk"},
        {"a write never goes into the installed data", "data/s002.oto", DataUse::Write, own + "/s002.oto"},
        {"nor by the installed path itself", installed + "/s002.oto", DataUse::Write, own + "/s002.oto"},
        {"the installed path is read as it is", installed + "/s001.oto", DataUse::Read, installed + "/s001.oto"},
        {"the data folder itself", "data", DataUse::Read, own},
        {"another relative path", "stages/s001.txt", DataUse::Read, "stages/s001.txt"},
        {"a name that only begins like it", "database/x", DataUse::Read, "database/x"},
        {"an absolute path", "/tmp/data/x", DataUse::Write, "/tmp/data/x"},
    };
    // The `what` text is printed with a failure to show which case broke.
    for (const auto& c : cases) EXPECT_EQ(map_data_path(c.path, folders, c.use), c.want) << c.what;
}

TEST_F(DataFoldersTest, WithoutFoldersNamesStayAgainstTheCurrentFolder) {
    use_data_folders(std::nullopt);
    EXPECT_EQ(data_path("data/s001.oto", DataUse::Read), "data/s001.oto");
    EXPECT_EQ(data_path("data/QUARN.otk", DataUse::Write), "data/QUARN.otk");
}

TEST_F(DataFoldersTest, AWriteMakesThePlayersFolderForThePlayerOnly) {
    // A folder several levels deep that does not exist yet, so the test sees the whole chain made
    // by a single write.
    folders.own = (root / "home/.local/share/quarn/data").string();
    use_data_folders(folders);
    EXPECT_FALSE(fs::exists(folders.own)) << "reading makes nothing";
    // A read of a missing file still gets the player's path, but creates nothing.
    EXPECT_EQ(data_path("data/QUARN.otk", DataUse::Read), folders.own + "/QUARN.otk");
    EXPECT_FALSE(fs::exists(folders.own));
    EXPECT_EQ(data_path("data/QUARN.otk", DataUse::Write), folders.own + "/QUARN.otk");
    ASSERT_TRUE(fs::is_directory(folders.own));
    struct stat st {};
    ASSERT_EQ(::stat(folders.own.c_str(), &st), 0);
    // mkdir applies the umask, and a usual umask such as 022 leaves 0700 as it is.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DataFoldersTest, SoundsAreFoundInTheInstalledData) {
    use_data_folders(folders);
    // The parser turns the backslash into "/", and data_path then finds the sound in the installed
    // folder because the player's folder has none.
    const SoundPlay play = check_sound_command("play data\\se30.wav");
    EXPECT_EQ(play.code, SoundCode::Ok);
    EXPECT_EQ(play.path, folders.installed + "/se30.wav");
    // A name in neither folder maps to the player's folder, where stat fails, so the answer is
    // FileNotFound.
    EXPECT_EQ(check_sound_command("play data\\se99.wav").code, SoundCode::FileNotFound);
}

}  // namespace
}  // namespace quarn::platform
