/*
 * Builds, shares and frees the blocks behind a string handle, whose low bits say which of three
 * kinds it points to. Empty text and "NONE" map to constant blocks; other text goes to the heap,
 * or to the node pool when asked for through Pooled. Copying a pooled handle adds a hold through
 * the pool, while copying a heap handle duplicates the text.
 */
#include "menu/byte_string.h"

#include <cstddef>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#include "menu/byte_string_p.h"
#include "menu/node_pool_p.h"

using ostrel::menu_detail::EMPTY_TEXT;
using ostrel::menu_detail::FixedText;
using ostrel::menu_detail::LONG_HEADER;
using ostrel::menu_detail::NODES_FROM_POOL;
using ostrel::menu_detail::NONE_TEXT;
using ostrel::menu_detail::NodePool;
using ostrel::menu_detail::SHORT_HEADER;

static_assert(sizeof(CByteString) == sizeof(void*), "a handle is one pointer");
// KIND_MASK takes three bits, so a block's address must be a multiple of 8 for the kind to fit
// beside it.
static_assert(alignof(FixedText) >= 8, "the handle's low bits are free");

namespace {

static_assert(offsetof(FixedText, text) == SHORT_HEADER, "a fixed block is laid out as a pooled one");

// The longest text a pooled block holds: its header, the text and the NUL fit one pool block.
constexpr std::size_t MAX_POOLED_LENGTH = NodePool::MAX_BLOCK_BYTES - SHORT_HEADER - 1;
// Pooled stores the length in 16 bits; a larger limit would let the cast there truncate it.
static_assert(MAX_POOLED_LENGTH <= std::numeric_limits<std::uint16_t>::max());

// The program's own block for text, or null.
const FixedText* FixedFor(std::string_view text)
{
    if (text.empty())
        return &EMPTY_TEXT;
    if (text == std::string_view(NONE_TEXT.text, NONE_TEXT.nLength))
        return &NONE_TEXT;
    return nullptr;
}

char* HeapBlock(std::string_view text)
{
    // Keeps the sum below from wrapping to a small allocation that the copy would overrun.
    if (text.size() > std::numeric_limits<std::size_t>::max() - LONG_HEADER - 1)
        throw std::length_error("CByteString");
    auto* pBlock = static_cast<char*>(::operator new(LONG_HEADER + text.size() + 1));
    const std::size_t nLength = text.size();
    std::memcpy(pBlock, &nLength, sizeof nLength);
    if (!text.empty())
        std::memcpy(pBlock + LONG_HEADER, text.data(), text.size());
    pBlock[LONG_HEADER + text.size()] = '\0';
    return pBlock;
}

} // namespace

// ---- [SECTION] CByteString

CByteString::CByteString(std::string_view text)
{
    if (const FixedText* pFixed = FixedFor(text))
        m_nBits = BitsOf(*pFixed);
    else
        m_nBits = reinterpret_cast<std::uintptr_t>(HeapBlock(text)) | HEAP;
}

// On entry m_nBits still equals the source's. If HeapBlock throws, the copy constructor fails and
// no destructor runs, so the source's block is not freed through this handle.
void CByteString::TakeHold()
{
    if (KindOf(m_nBits) == POOLED)
        NodePool::Retain(const_cast<char*>(Block()));
    else
        m_nBits = reinterpret_cast<std::uintptr_t>(HeapBlock(*this)) | HEAP;
}

// The destructor rules out FIXED first; a constant block would otherwise reach operator delete.
void CByteString::LetGo() noexcept
{
    void* pBlock = const_cast<char*>(Block());
    if (KindOf(m_nBits) == POOLED)
        NodePool::Release(pBlock);
    else
        ::operator delete(pBlock);
}

std::ostream& operator<<(std::ostream& out, const CByteString& str)
{
    return out.write(str.data(), static_cast<std::streamsize>(str.size()));
}

// ---- [SECTION] strings of a tree being loaded

namespace ostrel::menu_detail {

CByteString ByteStringAccess::Pooled(std::string_view text)
{
    if (!NODES_FROM_POOL || text.size() > MAX_POOLED_LENGTH)
        return CByteString(text);
    if (const FixedText* pFixed = FixedFor(text))
        return CByteString(CByteString::BitsOf(*pFixed));
    // Five bytes of text need 2 + 5 + 1 = 8 bytes: length, text, NUL.
    auto* pBlock = static_cast<char*>(NodePool::Allocate(SHORT_HEADER + text.size() + 1));
    const auto nLength = static_cast<std::uint16_t>(text.size());
    std::memcpy(pBlock, &nLength, sizeof nLength);
    std::memcpy(pBlock + SHORT_HEADER, text.data(), text.size());
    pBlock[SHORT_HEADER + text.size()] = '\0';
    return CByteString(reinterpret_cast<std::uintptr_t>(pBlock) | CByteString::POOLED);
}

} // namespace ostrel::menu_detail
