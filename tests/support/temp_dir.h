// A folder of a test's own under the system's temporary folder, removed with all it holds
// when the test ends, and a guard that makes a folder the working folder for a while.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <system_error>

namespace quarn::testing {

class TempDir {
public:
    // A new, empty folder named after `prefix`, with the given sub-folders made in it.
    explicit TempDir(const std::string& prefix = "quarn", std::initializer_list<const char*> subfolders = {}) {
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make a folder like " << name;
        dir_ = name;
        for (const char* sub : subfolders) std::filesystem::create_directories(dir_ / sub);
    }
    // Folders a test took permissions from are given them back first, so all of it goes.
    ~TempDir() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // The path of `name` inside the folder.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The whole of a file in the folder; empty when it cannot be read.
    std::string bytes_of(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes a file in the folder with exactly these bytes.
    void make(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

private:
    std::filesystem::path dir_;
};

// The working folder is `dir` while this lives, and the one before it afterwards.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingFolder() { std::filesystem::current_path(old_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace quarn::testing
