#pragma once
// CByteString: the name, comment and function of a menu node. A loaded tree holds millions of
// them, mostly short and many alike; std::string spends 32 bytes on each before its text, and
// the heap a header on every text that does not fit inside it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel::menu_detail {

class ByteStringAccess;

// The block of a short text: its length, its bytes and a NUL. The two values every new node
// holds are blocks of the program's own, so a node costs nothing for them.
struct alignas(8) FixedText {
    std::uint16_t nLength;
    char text[6];
};
inline constexpr FixedText EMPTY_TEXT{0, ""};
inline constexpr FixedText NONE_TEXT{4, "NONE"};

// A fixed or pooled block begins with a 16-bit length, a heap block with a size_t one.
inline constexpr std::size_t SHORT_HEADER = sizeof(std::uint16_t);
inline constexpr std::size_t LONG_HEADER = sizeof(std::size_t);

} // namespace ostrel::menu_detail

// An immutable string of bytes behind one pointer-sized handle. It keeps its length, so a NUL
// inside the text is kept like any other byte, and a NUL always follows the text, so c_str()
// is ready for the platform's calls. Copies share the text where they can: copying is cheap and
// each copy may outlive the original, be read and released on any thread.
class CByteString {
public:
    // The empty string.
    CByteString() noexcept : CByteString(BitsOf(ostrel::menu_detail::EMPTY_TEXT)) {}
    // A copy of text, of any length; throws std::bad_alloc when memory runs out.
    explicit CByteString(std::string_view text);
    // "NONE", the value a node's strings start with.
    static CByteString None() noexcept { return CByteString(BitsOf(ostrel::menu_detail::NONE_TEXT)); }

    CByteString(const CByteString& other) : m_nBits(other.m_nBits)
    {
        if (KindOf(m_nBits) != FIXED)
            TakeHold();
    }
    // Leaves other empty.
    CByteString(CByteString&& other) noexcept : m_nBits(std::exchange(other.m_nBits, BitsOf(ostrel::menu_detail::EMPTY_TEXT))) {}
    CByteString& operator=(const CByteString& other)
    {
        CByteString(other).swap(*this);
        return *this;
    }
    CByteString& operator=(CByteString&& other) noexcept
    {
        CByteString(std::move(other)).swap(*this);
        return *this;
    }
    // Replaces the text with a copy of text, which may be a view of this string's own.
    CByteString& operator=(std::string_view text)
    {
        CByteString(text).swap(*this);
        return *this;
    }
    ~CByteString()
    {
        if (KindOf(m_nBits) != FIXED)
            LetGo();
    }

    void swap(CByteString& other) noexcept { std::swap(m_nBits, other.m_nBits); }

    std::size_t size() const noexcept
    {
        if (KindOf(m_nBits) == HEAP) {
            std::size_t nLength = 0;
            std::memcpy(&nLength, Block(), sizeof nLength);
            return nLength;
        }
        std::uint16_t nLength = 0;
        std::memcpy(&nLength, Block(), sizeof nLength);
        return nLength;
    }
    bool empty() const noexcept { return size() == 0; }
    // The text, followed by a NUL.
    const char* data() const noexcept
    {
        using namespace ostrel::menu_detail;
        return Block() + (KindOf(m_nBits) == HEAP ? LONG_HEADER : SHORT_HEADER);
    }
    const char* c_str() const noexcept { return data(); }

    operator std::string_view() const noexcept { return {data(), size()}; }
    std::string str() const { return std::string(data(), size()); }

    friend bool operator==(const CByteString& a, const CByteString& b) noexcept
    {
        return a.m_nBits == b.m_nBits || std::string_view(a) == std::string_view(b);
    }
    friend bool operator==(const CByteString& a, std::string_view b) noexcept { return std::string_view(a) == b; }

private:
    friend class ostrel::menu_detail::ByteStringAccess;

    // Where the block came from, in the handle's low bits: a block is 8-byte aligned.
    static constexpr std::uintptr_t FIXED = 0; // the program's own, never released
    static constexpr std::uintptr_t POOLED = 1; // the node pool's, shared by holding its chunk
    static constexpr std::uintptr_t HEAP = 2; // the ordinary heap's, one per handle
    static constexpr std::uintptr_t KIND_MASK = 7;

    explicit CByteString(std::uintptr_t nBits) noexcept : m_nBits(nBits) {}

    static std::uintptr_t BitsOf(const ostrel::menu_detail::FixedText& block) noexcept
    {
        return reinterpret_cast<std::uintptr_t>(&block);
    }
    static std::uintptr_t KindOf(std::uintptr_t nBits) noexcept { return nBits & KIND_MASK; }
    const char* Block() const noexcept { return reinterpret_cast<const char*>(m_nBits & ~KIND_MASK); }

    // For a handle just copied from another: one more hold on a pooled block, a block of its
    // own for a heap one.
    void TakeHold();
    // Releases the handle's hold on its block.
    void LetGo() noexcept;

    std::uintptr_t m_nBits;
};

// Writes the bytes of str as they are.
std::ostream& operator<<(std::ostream& out, const CByteString& str);
