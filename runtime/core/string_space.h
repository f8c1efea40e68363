// The string space: string records, and the one movable block that holds every string's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace quarn {

enum class StringKind : std::uint8_t {
    Unassigned = 0,  // a string variable never assigned: reads as the empty string
    Variable = 16,   // a string variable or array element
    Fixed = 18,      // fixed-length kinds: never assigned through these operations (error 13)
    FixedPadded = 19,
    Temporary = 32,  // a result not yet stored anywhere
};

// The form of every string variable, array element and value-stack entry. `data` is the
// offset of the string's bytes in the string space (0 when the length is 0); the block
// there names this record as its owner, so a move of the block renews `data`.
struct StringRecord {
    StringKind kind = StringKind::Unassigned;
    std::uint32_t length = 0;
    std::uint32_t data = 0;
};
static_assert(sizeof(StringRecord) == 12);

inline constexpr std::uint32_t kStringUnitBytes = 65536;
inline constexpr std::uint32_t kBlockHeaderBytes = 12;  // owner, frame identity, length
inline constexpr std::uint32_t kMaxStringUnits = 65535;  // offsets stay 32-bit
inline constexpr std::uint32_t kMaxStringLength = 2147483647;

// What a new temporary is made of: the bytes of `first` followed by `second`, which may lie
// in the string space themselves. `consumed` temporaries are released in any case (once
// their bytes are safe); `replaced` (a variable about to take the result, and it may be the
// record the result is made in) is released only when the temporary can be made, and is
// left untouched when making it fails.
struct TempSource {
    std::string_view first;
    std::string_view second = {};
    StringRecord* consumed[2] = {nullptr, nullptr};
    StringRecord* replaced = nullptr;
};

class StringSpace {
public:
    // The bytes of a record: valid until the next operation that makes a string.
    std::string_view bytes(const StringRecord& record) const {
        if (record.length == 0) return {};
        return {reinterpret_cast<const char*>(space_.data()) + record.data, record.length};
    }

    // Makes `out` a temporary holding the source's bytes, with `out` as its owner; the block
    // is stamped with `frame`. Creates the space (error 7), collects garbage and grows
    // (error 82) when the free room is short. Returns false when an error was raised and
    // came back (an error already being processed); nothing was made then.
    bool make_temp(StringRecord& out, const TempSource& source, std::uint32_t frame) {
        const std::size_t length = source.first.size() + source.second.size();
        if (length == 0 || length > kMaxStringLength || space_.size() - used_ < length + kBlockHeaderBytes)
            return make_temp_slowly(out, source, frame);
        finish(source);  // nothing moves here: released bytes stay readable
        append(out, source.first, source.second, frame);
        return true;
    }

    // Writes `bytes` into the block `variable` owns when they are as long as it. The bytes
    // may lie anywhere in the space, that block included. No room is taken, but the space
    // keeps its rhythm: once as many bytes were written over as new blocks would have
    // filled the free room with, garbage is collected (and the space shrunk) as it then
    // would have been. False (and nothing done) for any other length, which takes a new
    // block as usual.
    bool overwrite(StringRecord& variable, std::string_view bytes, std::uint32_t frame) {
        if (variable.length == 0 || bytes.size() != variable.length) return false;
        // Blocks never overlap, so the bytes are either the block's own (nothing to copy)
        // or lie wholly elsewhere.
        // The bookkeeping comes before the copy, whose byte stores the compiler must assume
        // may change any of it.
        std::byte* to = space_.data() + variable.data;
        std::memcpy(to - kBlockHeaderBytes + 4, &frame, 4);
        overwritten_ += kBlockHeaderBytes + bytes.size();
        const bool collect = overwritten_ > space_.size() - used_;
        if (static_cast<const void*>(to) != bytes.data()) copy_apart(to, bytes.data(), bytes.size());
        if (collect) collect_garbage();
        return true;
    }

    // Releases the record's block (its owner becomes 0) and empties the record; the kind stays.
    void release(StringRecord& record) {
        if (record.length != 0) {
            write_u32(record.data - kBlockHeaderBytes, 0);
            live_ -= kBlockHeaderBytes + record.length;
        }
        record.length = 0;
        record.data = 0;
    }
    // Releases a record only if it is a temporary.
    void release_temp(StringRecord& record) {
        if (record.kind == StringKind::Temporary) release(record);
    }
    // Makes `record` (a copy of the block's previous owner) the owner of its block.
    void adopt(StringRecord& record) {
        if (record.length != 0) owners_[read_u32(record.data - kBlockHeaderBytes)] = &record;
    }
    // Exchanges the frame identities of two records' blocks.
    void swap_frames(const StringRecord& a, const StringRecord& b);
    std::uint32_t frame_of(const StringRecord& record) const {
        return record.length ? read_u32(record.data - kBlockHeaderBytes + 4) : 0;
    }

    // Moves the blocks down over every run of free blocks, renews the owners and shrinks the
    // space when it needs fewer units.
    void collect_garbage();

    // Empties every owner's record and gives the memory back (program end).
    void free_all();

    std::uint32_t units() const { return static_cast<std::uint32_t>(space_.size() / kStringUnitBytes); }
    std::uint32_t used() const { return used_; }
    // The bytes held by blocks that have an owner, headers included.
    std::uint32_t live_bytes() const { return live_; }
    // Every block's owner points back at it, the blocks fill the used size exactly and the
    // live bytes add up.
    bool consistent() const;

    // The most units the space may have; making a string that needs more raises error 82.
    std::uint32_t max_units = kMaxStringUnits;

private:
    class ReleaseUnlessDone;
    struct Header {
        std::uint32_t owner;
        std::uint32_t frame;
        std::uint32_t length;
    };

    std::uint32_t read_u32(std::uint32_t at) const {
        std::uint32_t v;
        std::memcpy(&v, space_.data() + at, 4);
        return v;
    }
    void write_u32(std::uint32_t at, std::uint32_t value) { std::memcpy(space_.data() + at, &value, 4); }
    // Copies n bytes (n > 0) between places that do not overlap. The program's strings are
    // mostly short, and a few word moves (the last one overlapping the one before) copy
    // them without the call to memcpy, which alone costs as much as the rest of an
    // assignment.
    static void copy_apart(std::byte* to, const char* from, std::size_t n) {
        if (n > 128) {
            std::memcpy(to, from, n);
        } else if (n >= 16) {
            for (std::size_t i = 0; i + 16 < n; i += 16) move_words<16>(to + i, from + i);
            move_words<16>(to + n - 16, from + n - 16);
        } else if (n >= 8) {
            move_words<8>(to, from);
            move_words<8>(to + n - 8, from + n - 8);
        } else if (n >= 4) {
            move_words<4>(to, from);
            move_words<4>(to + n - 4, from + n - 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<std::byte>(from[i]);
        }
    }
    template <std::size_t N>
    static void move_words(std::byte* to, const char* from) {
        unsigned char word[N];
        __builtin_memcpy(word, from, N);
        __builtin_memcpy(to, word, N);
    }
    Header header_at(std::uint32_t at) const {
        Header h;
        std::memcpy(&h, space_.data() + at, sizeof h);
        return h;
    }
    // Puts a block at the used end; the room is there.
    void append(StringRecord& out, std::string_view first, std::string_view second, std::uint32_t frame) {
        const auto length = static_cast<std::uint32_t>(first.size() + second.size());
        const std::uint32_t at = used_;
        owners_.push_back(&out);
        const Header h{static_cast<std::uint32_t>(owners_.size() - 1), frame, length};
        std::byte* block = space_.data() + at;
        std::memcpy(block, &h, sizeof h);
        if (!first.empty()) std::memcpy(block + kBlockHeaderBytes, first.data(), first.size());
        if (!second.empty()) std::memcpy(block + kBlockHeaderBytes + first.size(), second.data(), second.size());
        used_ = at + kBlockHeaderBytes + length;
        live_ += kBlockHeaderBytes + length;
        out = StringRecord{StringKind::Temporary, length, at + kBlockHeaderBytes};
    }
    // Lets go of what a new temporary consumed or replaced.
    void finish(const TempSource& source) {
        for (StringRecord* r : source.consumed)
            if (r) release_temp(*r);
        if (source.replaced) release(*source.replaced);
    }
    bool make_temp_slowly(StringRecord& out, const TempSource& source, std::uint32_t frame);
    bool make_room(std::uint32_t length);
    void compact_into(std::byte* destination);
    void shrink_to(std::uint64_t units);

    std::vector<std::byte> space_;          // units x 65536 bytes; empty until the first string
    std::uint32_t used_ = 0;                // blocks lie back to back in [0, used_)
    std::uint32_t live_ = 0;                // bytes of the blocks that have an owner
    std::vector<StringRecord*> owners_;     // by the owner number in a block; [0] is "free"
    std::array<char, 512> scratch_{};       // where bytes wait while the space is rearranged
    std::uint64_t overwritten_ = 0;         // bytes written over in place since the last collection
};

}  // namespace quarn
