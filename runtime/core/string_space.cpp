// The string space: making temporaries, garbage collection, growing and shrinking.
#include "runtime/core/string_space.h"

#include <cstring>
#include <new>
#include <string>

#include "runtime/core/errors.h"

namespace quarn {
namespace {

constexpr std::uint32_t kInfoCreate = 0x1201;
constexpr std::uint32_t kInfoAside = 0x1202;
constexpr std::uint32_t kInfoGrow = 0x1203;

}  // namespace

// Lets go of the block of a variable about to take a new string, and takes it back if the
// new string cannot be made (nothing has moved then).
class StringSpace::ReleaseUnlessDone {
public:
    ReleaseUnlessDone(StringSpace& space, StringRecord* record) : space_(space) {
        if (!record || record->length == 0) return;
        record_ = record;
        saved_ = *record;
        owner_ = space_.read_u32(record->data - kBlockHeaderBytes);
        space_.release(*record);
    }
    ~ReleaseUnlessDone() {
        if (!record_ || done_) return;
        *record_ = saved_;
        space_.write_u32(saved_.data - kBlockHeaderBytes, owner_);
        space_.live_ += kBlockHeaderBytes + saved_.length;
    }
    ReleaseUnlessDone(const ReleaseUnlessDone&) = delete;
    ReleaseUnlessDone& operator=(const ReleaseUnlessDone&) = delete;
    void done() { done_ = true; }

private:
    StringSpace& space_;
    StringRecord* record_ = nullptr;
    StringRecord saved_;
    std::uint32_t owner_ = 0;
    bool done_ = false;
};

bool StringSpace::make_temp_slowly(StringRecord& out, const TempSource& source, std::uint32_t frame) {
    const std::uint64_t length64 = std::uint64_t{source.first.size()} + source.second.size();
    if (length64 > kMaxStringLength) {
        raise_error(ErrorNumber::StringTooLong, kInfoCreate);
        return false;
    }
    const auto length = static_cast<std::uint32_t>(length64);
    if (length == 0) {
        finish(source);
        out = StringRecord{StringKind::Temporary, 0, 0};
        return true;
    }

    std::string_view first = source.first;
    std::string_view second = source.second;
    std::string aside;  // a copy of the bytes while the blocks move, when the scratch is too small
    auto release_consumed = [&] {
        for (StringRecord* r : source.consumed)
            if (r) release_temp(*r);
    };

    if (space_.empty()) {
        // The first string: no source lies in the space.
        const std::uint64_t units = (length64 + kBlockHeaderBytes) / kStringUnitBytes + 1;
        try {
            if (units > max_units) throw std::bad_alloc();
            space_.resize(units * kStringUnitBytes);
            owners_.assign(1, nullptr);
        } catch (const std::bad_alloc&) {
            space_.clear();
            raise_error(ErrorNumber::OutOfMemory, kInfoCreate);
            return false;
        }
        used_ = 0;
        live_ = 0;
    } else if (space_.size() - used_ < length64 + kBlockHeaderBytes) {
        // Making room moves blocks: first put the bytes aside, then let go of what this
        // string replaces, so that garbage collection can reclaim it.
        char* keep = scratch_.data();
        if (length > scratch_.size()) {
            try {
                aside.resize(length);
            } catch (const std::bad_alloc&) {
                release_consumed();
                raise_error(ErrorNumber::OutOfMemory, kInfoAside);
                return false;
            }
            keep = aside.data();
        }
        if (!first.empty()) std::memmove(keep, first.data(), first.size());
        if (!second.empty()) std::memmove(keep + first.size(), second.data(), second.size());
        first = std::string_view(keep, length);
        second = {};
        release_consumed();
        ReleaseUnlessDone replaced(*this, source.replaced);
        if (!make_room(length)) return false;
        replaced.done();
    }
    finish(source);
    append(out, first, second, frame);
    return true;
}

bool StringSpace::make_room(std::uint32_t length) {
    // Work out the whole outcome first (collection, shrinking, growing), so that a refusal
    // leaves every string where it was.
    const std::uint64_t live = live_;
    const std::uint64_t units_now = units();
    std::uint64_t units = units_now;
    if (live / kStringUnitBytes + 1 < units) units = live / kStringUnitBytes + 1;
    const std::uint64_t free = units * kStringUnitBytes - live;
    if (free < std::uint64_t{length} + kBlockHeaderBytes)
        units += (std::uint64_t{length} - free + kBlockHeaderBytes) / kStringUnitBytes + 1;

    if (units > units_now) {
        std::vector<std::byte> larger;
        try {
            if (units > max_units) throw std::bad_alloc();
            larger.resize(units * kStringUnitBytes);
        } catch (const std::bad_alloc&) {
            raise_error(ErrorNumber::StringSpaceFull, kInfoGrow);
            return false;
        }
        compact_into(larger.data());
        space_.swap(larger);
        return true;
    }
    compact_into(space_.data());
    if (units < units_now) shrink_to(units);
    return true;
}

void StringSpace::compact_into(std::byte* destination) {
    // Owner numbers rise with the position of their blocks, so the survivors can be
    // renumbered in place: the k-th survivor's old number is at least k.
    std::byte* source = space_.data();
    std::uint32_t read = 0;
    std::uint32_t write = 0;
    std::uint32_t survivors = 0;
    while (read < used_) {
        Header h = header_at(read);
        const std::uint32_t size = kBlockHeaderBytes + h.length;
        if (h.owner != 0) {
            StringRecord* owner = owners_[h.owner];
            h.owner = ++survivors;
            owners_[survivors] = owner;
            if (destination != source || write != read)
                std::memmove(destination + write + kBlockHeaderBytes, source + read + kBlockHeaderBytes, h.length);
            std::memcpy(destination + write, &h, sizeof h);
            owner->data = write + kBlockHeaderBytes;
            write += size;
        }
        read += size;
    }
    owners_.resize(survivors + 1u);
    used_ = write;
    live_ = write;
}

void StringSpace::shrink_to(std::uint64_t units) {
    try {
        std::vector<std::byte> smaller(units * kStringUnitBytes);
        if (used_ != 0) std::memcpy(smaller.data(), space_.data(), used_);
        space_.swap(smaller);
    } catch (const std::bad_alloc&) {
        // Keeping the larger space loses nothing.
    }
}

void StringSpace::collect_garbage() {
    overwritten_ = 0;
    if (space_.empty()) return;
    compact_into(space_.data());
    const std::uint64_t needed = used_ / kStringUnitBytes + 1;
    if (needed < units()) shrink_to(needed);
}

void StringSpace::swap_frames(const StringRecord& a, const StringRecord& b) {
    if (a.length == 0 || b.length == 0) return;
    const std::uint32_t fa = frame_of(a);
    write_u32(a.data - kBlockHeaderBytes + 4, frame_of(b));
    write_u32(b.data - kBlockHeaderBytes + 4, fa);
}

void StringSpace::free_all() {
    for (std::uint32_t at = 0; at < used_;) {
        const Header h = header_at(at);
        if (h.owner != 0) {
            StringRecord* owner = owners_[h.owner];
            owner->length = 0;
            owner->data = 0;
        }
        at += kBlockHeaderBytes + h.length;
    }
    std::vector<std::byte>().swap(space_);
    std::vector<StringRecord*>().swap(owners_);
    used_ = 0;
    live_ = 0;
}

bool StringSpace::consistent() const {
    std::uint32_t at = 0;
    std::uint64_t live = 0;
    while (at < used_) {
        const Header h = header_at(at);
        if (h.owner >= owners_.size()) return false;
        if (h.owner != 0) {
            const StringRecord* owner = owners_[h.owner];
            if (!owner || owner->data != at + kBlockHeaderBytes || owner->length != h.length) return false;
            live += kBlockHeaderBytes + h.length;
        }
        at += kBlockHeaderBytes + h.length;
    }
    return at == used_ && used_ <= space_.size() && live == live_;
}

}  // namespace quarn
