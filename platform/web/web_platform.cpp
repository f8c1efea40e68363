// The web backend: the page's canvas and keys, the browser's clock and Web Audio; files and
// the settings store through the POSIX file calls, which Emscripten serves from memory with
// the kept folder copied to the browser's storage after each change.
#include "platform/web/web_platform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>
#include <vector>

#include "base/cp932.h"
#include "platform/common/data_folders.h"
#include "platform/common/frame_log.h"
#include "platform/common/sound_commands.h"
#include "platform/paint/cell_font.h"
#include "platform/paint/compose.h"
#include "platform/paint/key_card.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/registry_store.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace quarn::platform {
namespace {

namespace page = web::page;

// A frame presented without the program waiting after it (long work) is shown at most
// this often, and the browser is given its turn to paint it.
constexpr std::uint64_t kFrameInterval_us = 16'667;

std::int64_t modified_ns(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The frame as the canvas takes it: RGBA bytes, opaque.
void to_rgba(const std::vector<Rgb>& pixels, std::vector<std::uint8_t>& out) {
    out.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out[i * 4] = static_cast<std::uint8_t>(pixels[i] >> 16);
        out[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        out[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i]);
        out[i * 4 + 3] = 0xFF;
    }
}

std::string without_returns(const std::string& cp932_text) {
    std::string text = cp932::to_utf8(cp932_text);
    std::erase(text, '\r');
    return text;
}

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const std::string& font_path) : font_(CellFont::load(font_path)) {}

    std::string open_window(const std::string& title) override {
        // The title is where a new player looks for help: the program's name, then the key.
        page::set_title(cp932::to_utf8(title) + " \u2014 F1: keys");
        preload_sounds();
        return {};
    }

    std::optional<Event> poll_event() override {
        while (pending_.empty()) {
            const std::optional<page::Input> input = page::next_input();
            if (!input) break;
            take(*input);
        }
        if (pending_.empty()) return std::nullopt;
        const Event event = pending_.front();
        pending_.pop_front();
        return event;
    }

    std::optional<Event> wait_event(std::int64_t timeout_us) override {
        const std::uint64_t start_us = monotonic_us();
        for (;;) {
            if (auto event = poll_event()) return event;
            if (timeout_us < 0) {
                page::wait_for_input(-1);
                continue;
            }
            const auto waited_us = static_cast<std::int64_t>(monotonic_us() - start_us);
            if (waited_us >= timeout_us) return std::nullopt;
            page::wait_for_input(static_cast<double>(timeout_us - waited_us) / 1000.0);
        }
    }

    // What the wait brings stays first in the backend's queue for the next poll.
    bool wait_input(std::int64_t timeout_us) override {
        auto event = wait_event(timeout_us);
        if (!event) return false;
        pending_.push_front(*event);
        return true;
    }

    void present(const ScreenImage& screen, bool urgent) override {
        if (has_frame_ && screen.version == frame_version_) return;
        const std::uint64_t now_us = monotonic_us();
        if (!urgent && has_frame_ && now_us - frame_time_us_ < kFrameInterval_us) return;
        compose_frame(screen, font_, frame_);
        width_px_ = screen.width_px();
        height_px_ = screen.height_px();
        has_frame_ = true;
        frame_version_ = screen.version;
        frame_time_us_ = now_us;
        show(frame_);
        if (frame_notes_) page::note_frame(FrameLog::line(screen, now_us));
        // The browser paints only when the program gives it its turn: a frame of long work
        // would otherwise not be seen until the program next waits.
        if (!urgent) page::yield();
    }

    const CellFont* cell_font() override { return &font_; }

    LocalTime local_time() override { return page::local_time(); }

    // The program's clock leaves out the spans the key card was up.
    std::uint64_t monotonic_us() override { return page_us() - held_us_; }

    void sleep_ms(std::uint32_t ms) override { sleep_us(static_cast<std::uint64_t>(ms) * 1000u); }

    // A read of the browser's clock costs about a microsecond (it is clamped for privacy):
    // one before the wait and one after each part of it.
    void sleep_us(std::uint64_t us) override {
        const std::uint64_t start_us = page_us();
        const std::uint64_t end_us = start_us + us;
        for (std::uint64_t now = start_us; now < end_us; now = page_us())
            page::sleep(static_cast<double>(end_us - now) / 1000.0);
    }

    void beep() override { page::beep(); }

    void message_box(const std::string& title_cp932, const std::string& text_cp932, MessageIcon icon) override {
        page::message(without_returns(title_cp932), without_returns(text_cp932), icon);
    }

    SoundResult sound_command(const std::string& command) override {
        const SoundPlay play = check_sound_command(command);
        if (play.code != SoundCode::Ok) return {play.code, {}};
        if (!page::audio_available()) return {SoundCode::NoAudioDevice, {}};
        page::play_sound(play.path, play.file_size, play.modified_ns, false);
        return {};
    }

    std::optional<RegistryValue> registry_read(Hive hive, const std::string& key, const std::string& name) override {
        return posix::registry_read(hive, key, name);
    }
    bool registry_write(const std::string& key, const std::string& name, const RegistryValue& value) override {
        const bool written = posix::registry_write(key, name, value);
        page::persist();
        return written;
    }

    std::uint32_t file_open(const std::string& path, FileAccess access, FileCreate create, FileHandle& handle) override {
        const std::uint32_t code = posix::file_open(path, access, create, handle);
        if (code == 0 && (access != FileAccess::Read || create != FileCreate::OpenExisting)) changing_.insert(handle);
        return code;
    }
    std::uint32_t file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) override {
        return posix::file_read(handle, buffer, size, got);
    }
    std::uint32_t file_write(FileHandle handle, const void* buffer, std::size_t size) override {
        return posix::file_write(handle, buffer, size);
    }
    std::uint32_t file_seek(FileHandle handle, std::uint64_t position) override {
        return posix::file_seek(handle, position);
    }
    std::uint32_t file_size(FileHandle handle, std::uint64_t& size) override { return posix::file_size(handle, size); }
    // A file that may have changed is kept in the browser's storage once it is closed.
    std::uint32_t file_close(FileHandle handle) override {
        const std::uint32_t code = posix::file_close(handle);
        if (changing_.erase(handle) != 0) page::persist();
        return code;
    }
    std::uint32_t file_set_aside(const std::string& path, std::string& moved_to) override {
        const std::uint32_t code = posix::file_set_aside(path, moved_to);
        if (!moved_to.empty()) page::persist();
        return code;
    }
    std::string full_path(const std::string& path) override { return posix::full_path(path); }
    PathKind path_kind(const std::string& path) override { return posix::path_kind(path); }

    // A page loads no libraries: the runtime's report has no second line here.
    std::optional<std::string> library_message(const std::string&, int) override { return std::nullopt; }

private:
    static std::uint64_t page_us() { return static_cast<std::uint64_t>(page::now_ms() * 1000.0); }

    // Shows `pixels` (width_px_ x height_px_), putting only the rows that differ from the
    // pixels shown last.
    void show(const std::vector<Rgb>& pixels) {
        const std::size_t width = static_cast<std::size_t>(width_px_);
        const bool same_size = shown_.size() == pixels.size();
        int from = 0;
        int to = height_px_;
        if (same_size) {
            const auto row_same = [&](int y) {
                const auto at = static_cast<std::size_t>(y) * width;
                return std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(at),
                                  pixels.begin() + static_cast<std::ptrdiff_t>(at + width),
                                  shown_.begin() + static_cast<std::ptrdiff_t>(at));
            };
            while (from < to && row_same(from)) ++from;
            while (to > from && row_same(to - 1)) --to;
            if (from == to) return;
        }
        shown_ = pixels;
        to_rgba(pixels, rgba_);
        page::show_frame(rgba_.data(), width_px_, height_px_, from, to);
    }

    // The packaged sounds are decoded once, at the start, so the first play of each is on time.
    void preload_sounds() {
        if (!page::audio_available()) return;
        DIR* dir = ::opendir(kWebPackagedData);
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!name.starts_with("se") || !name.ends_with(".wav")) continue;
            const std::string path = std::string(kWebPackagedData) + "/" + name;
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0)
                page::play_sound(path, static_cast<std::uint64_t>(st.st_size), modified_ns(st), true);
        }
        ::closedir(dir);
    }

    void take(const page::Input& input) {
        if (input.kind == page::Input::Kind::DoubleClick) {
            pending_.push_back(Event{EventType::DoubleClick});
            return;
        }
        // Fullscreen is the page's: it must be asked for while the key is being handled.
        const web::KeyDown key = web::map_key_down(input.key);
        if (key.open_key_card) hold_for_card();
        pending_.insert(pending_.end(), key.events.begin(), key.events.end());
    }

    // The key card is up: the program is held here, its clock standing still, until the
    // next key, which only closes the card (Ctrl+C is still passed on as the break key).
    void hold_for_card() {
        if (!has_frame_) return;
        const std::uint64_t from = page_us();
        ScreenImage grid;
        grid.columns = width_px_ / grid.cell_width;
        grid.rows = height_px_ / grid.cell_height;
        std::vector<Rgb> card = frame_;
        paint_key_card(grid, font_, card_language_from_environment(), card);
        show(card);
        for (;;) {
            page::wait_for_input(-1);
            // Any key closes the card, as in the window; a double-click does not.
            const std::optional<page::Input> input = page::next_input();
            if (!input || input->kind != page::Input::Kind::Key) continue;
            const web::KeyDown key = web::map_key_down(input->key);
            if (key.events.size() == 1 && key.events[0].type == EventType::Char && key.events[0].byte == 3)
                pending_.push_back(key.events[0]);
            break;
        }
        show(frame_);
        held_us_ += page_us() - from;
    }

    CellFont font_;
    std::deque<Event> pending_;
    std::set<FileHandle> changing_;  // handles of files opened for writing or creating
    std::vector<Rgb> frame_;
    std::vector<Rgb> shown_;  // what the canvas shows
    std::vector<std::uint8_t> rgba_;
    int width_px_ = 0;
    int height_px_ = 0;
    bool has_frame_ = false;
    std::uint64_t frame_version_ = 0;
    std::uint64_t frame_time_us_ = 0;
    std::uint64_t held_us_ = 0;  // how long the key card has been up in all
    bool frame_notes_ = page::frame_notes_wanted();
};

}  // namespace

void prepare_web_files() {
    page::mount_storage(kWebKeptFolder);
    const std::string kept = kWebKeptFolder;
    // The settings store's file lives in the kept folder too.
    ::setenv("QUARN_REGISTRY_DIR", (kept + "/settings").c_str(), 1);
    use_data_folders(DataFolders{kept + "/data", kWebPackagedData});
}

std::unique_ptr<Platform> make_web_platform(const std::string& font_path) {
    return std::make_unique<WebPlatform>(font_path);
}

void end_web_program(Platform&, int exit_code) {
    page::persist();
    page::program_ended(exit_code);
}

}  // namespace quarn::platform
