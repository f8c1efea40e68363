// The runtime's table of objects that the program holds by handle (the sound channel).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quarn {

enum class ObjectKind : std::uint8_t { Free, Window, SoundChannel };

// A sound channel: what its last command answered.
struct SoundChannelRecord {
    std::uint32_t result_code = 0;  // as the platform answered (platform::SoundCode)
    std::string return_text;        // the last command's return text when it had one (CP932)
};

struct ObjectEntry {
    ObjectKind kind = ObjectKind::Free;
    SoundChannelRecord sound;
};

// A handle is the entry's index + 1, so 0 never names an object; the program keeps it in
// a number variable.
struct ObjectTable {
    static constexpr int kSize = 16;
    std::array<ObjectEntry, kSize> entries{};
};

}  // namespace quarn
