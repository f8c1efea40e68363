// The frame log: one line per frame a backend has shown.
#include "platform/common/frame_log.h"

#include <cstdlib>

namespace quarn::platform {
namespace {

// The playfield's small view.
constexpr int kFieldLeft = 8, kFieldRight = 20, kFieldTop = 6, kFieldBottom = 20;
constexpr std::uint8_t kWhite = 7;

}  // namespace

std::unique_ptr<FrameLog> FrameLog::from_environment() {
    const char* path = std::getenv("QUARN_FRAME_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return nullptr;
    return std::make_unique<FrameLog>(file);
}

FrameLog::~FrameLog() { std::fclose(file_); }

std::string FrameLog::line(const ScreenImage& screen, std::uint64_t at_us) {
    // FNV-1a over the characters of every cell: tells a frame whose text changed from one
    // that only changed colours (a blinking prompt).
    std::uint32_t hash = 2166136261u;
    for (const CellRow& cells : screen.cells) {
        for (int col = 0; col < screen.columns; ++col) {
            hash = (hash ^ cells.chars[static_cast<size_t>(col)]) * 16777619u;
        }
    }
    char hash_text[12];
    std::snprintf(hash_text, sizeof hash_text, " %08x", hash);
    std::string text = std::to_string(at_us) + hash_text;
    for (int row = kFieldTop; row <= kFieldBottom && row < screen.rows; ++row) {
        const CellRow& cells = screen.cells[static_cast<size_t>(row)];
        for (int col = kFieldLeft; col <= kFieldRight && col < screen.columns; ++col) {
            const auto c = static_cast<size_t>(col);
            if (cells.chars[c] >= '0' && cells.chars[c] <= '9' && cells.colour[c] == kWhite) {
                text += ' ' + std::to_string(row) + ':' + std::to_string(col);
            }
        }
    }
    text += '\n';
    return text;
}

void FrameLog::shown(const ScreenImage& screen, std::uint64_t at_us) {
    const std::string text = line(screen, at_us);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace quarn::platform
