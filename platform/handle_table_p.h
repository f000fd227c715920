#pragma once
// Private to the platform layer: the one table behind every kind of handle (menus, bitmaps,
// icons, windows, device contexts). A handle's value packs the slot's generation (bits 63-32,
// never 0), a kind tag (bits 31-24) and the slot index + 1 (bits 23-0, never 0), so a handle of
// another kind, a made-up value or a handle whose slot was freed and reused all fail the lookup.
// The low 32 bits alone still name kind and slot: a popup's handle given as a 32-bit command
// can be matched against the handles a menu holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform::detail {

static_assert(sizeof(std::uintptr_t) >= 8, "handles pack generation, kind and index in 64 bits");

// Distinct per handle type, so an HBITMAP passed as an HMENU, or an HDC as an HWND, is refused.
enum class HandleKind : std::uint8_t { Menu = 0x4D, Bitmap = 0x42, Icon = 0x49, Window = 0x57, DeviceContext = 0x44 };

// The part of a handle that survives being passed as a 32-bit value.
inline std::uint32_t LowHandleBits(std::uintptr_t handle) { return static_cast<std::uint32_t>(handle); }

template <typename T, HandleKind Kind>
class HandleTable {
public:
    // The index field's capacity; a runaway caller is stopped here.
    static constexpr std::size_t kMaxSlots = (std::size_t{1} << 24) - 1;

    // The new object's handle value; 0 when the table is full. When memory runs out it throws
    // std::bad_alloc and the table is as it was.
    std::uintptr_t Add(T value)
    {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kMaxSlots)
                return 0;
            // The free list has room for every slot before the slot exists, so that freeing,
            // which destroying a menu tree does many times over, never allocates.
            if (m_free.capacity() <= m_slots.size())
                m_free.reserve(2 * m_slots.size() + 1);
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

    // Frees the slot; false when the handle is not live. Allocates nothing.
    bool Remove(std::uintptr_t handle)
    {
        const std::optional<std::uint32_t> index = Unpack(handle);
        if (!index)
            return false;
        Free(*index);
        return true;
    }

    // Frees every slot whose object satisfies `pred`.
    template <class Pred>
    void RemoveIf(Pred pred)
    {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].value && pred(*m_slots[i].value))
                Free(static_cast<std::uint32_t>(i));
        }
    }

    std::size_t LiveCount() const { return m_live; }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 1;
    };

    void Free(std::uint32_t index)
    {
        Slot& slot = m_slots[index];
        slot.value.reset();
        // Generation 0 is never handed out, so a wrapped counter skips it.
        if (++slot.generation == 0)
            slot.generation = 1;
        m_free.push_back(index);
        --m_live;
    }

    static std::uintptr_t Pack(std::uint32_t index, std::uint32_t generation)
    {
        const std::uint64_t v = (std::uint64_t{generation} << 32) |
                                (std::uint64_t{static_cast<std::uint8_t>(Kind)} << 24) |
                                (std::uint64_t{index} + 1);
        return static_cast<std::uintptr_t>(v);
    }

    std::optional<std::uint32_t> Unpack(std::uintptr_t handle) const
    {
        const std::uint64_t v = handle;
        if (((v >> 24) & 0xFF) != static_cast<std::uint8_t>(Kind))
            return std::nullopt;
        const std::uint64_t slotNumber = v & 0xFFFFFF;
        if (slotNumber == 0 || slotNumber > m_slots.size())
            return std::nullopt;
        const auto index = static_cast<std::uint32_t>(slotNumber - 1);
        const Slot& slot = m_slots[index];
        if (!slot.value || slot.generation != (v >> 32))
            return std::nullopt;
        return index;
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_live = 0;
};

} // namespace platform::detail
