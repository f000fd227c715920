#pragma once
// Private to the platform layer: the table behind menu, bitmap and icon handles. A handle's
// value packs a kind tag, the slot's generation and the slot index, so a handle of another
// kind, a made-up value or a handle whose slot was freed and reused all fail the lookup.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform::detail {

static_assert(sizeof(std::uintptr_t) >= 8, "handles pack tag, generation and index in 64 bits");

// Distinct per handle type, so an HBITMAP passed as an HMENU is refused.
enum class HandleKind : std::uint8_t { Menu = 0x4D, Bitmap = 0x42, Icon = 0x49 };

template <typename T, HandleKind Kind>
class HandleTable {
public:
    // Stops a runaway caller long before the index field could overflow.
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 24;

    // The new object's handle value; 0 when the table is full.
    std::uintptr_t Add(T value)
    {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kMaxSlots)
                return 0;
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.value.emplace(std::move(value));
        ++m_live;
        return Pack(index, slot.generation);
    }

    // The live object behind `handle`, or null. Valid until the table changes size or the
    // object is removed.
    T* Find(std::uintptr_t handle)
    {
        const std::optional<std::uint32_t> index = Unpack(handle);
        return index ? &*m_slots[*index].value : nullptr;
    }

    // Frees the slot; false when the handle is not live.
    bool Remove(std::uintptr_t handle)
    {
        const std::optional<std::uint32_t> index = Unpack(handle);
        if (!index)
            return false;
        Slot& slot = m_slots[*index];
        slot.value.reset();
        // Generation 0 is never handed out, so a wrapped counter skips it.
        slot.generation = (slot.generation + 1) & kGenerationMask;
        if (slot.generation == 0)
            slot.generation = 1;
        m_free.push_back(*index);
        --m_live;
        return true;
    }

    std::size_t LiveCount() const { return m_live; }

private:
    static constexpr std::uint64_t kGenerationMask = 0xFFFFFF;

    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 1;
    };

    static std::uintptr_t Pack(std::uint32_t index, std::uint32_t generation)
    {
        const std::uint64_t v = (std::uint64_t{static_cast<std::uint8_t>(Kind)} << 56) |
                                (std::uint64_t{generation} << 32) | (std::uint64_t{index} + 1);
        return static_cast<std::uintptr_t>(v);
    }

    std::optional<std::uint32_t> Unpack(std::uintptr_t handle) const
    {
        const std::uint64_t v = handle;
        if ((v >> 56) != static_cast<std::uint8_t>(Kind))
            return std::nullopt;
        const std::uint64_t low = v & 0xFFFFFFFF;
        if (low == 0 || low > m_slots.size())
            return std::nullopt;
        const auto index = static_cast<std::uint32_t>(low - 1);
        const Slot& slot = m_slots[index];
        if (!slot.value || slot.generation != ((v >> 32) & kGenerationMask))
            return std::nullopt;
        return index;
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_live = 0;
};

} // namespace platform::detail
