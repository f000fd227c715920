#include "menu/node_pool_p.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_POOL_POISONS 1
#endif
#endif
#if defined(OSTREL_POOL_POISONS)
#include <sanitizer/asan_interface.h>
#define OSTREL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define OSTREL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define OSTREL_POISON(p, n) ((void)(p), (void)(n))
#define OSTREL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ostrel::menu_detail {

namespace {

// ---- [SECTION] layout

constexpr std::size_t ALIGNMENT = 8;
// How many blocks a thread books on its chunk at a time, so that cutting a block needs no
// atomic operation.
constexpr std::size_t BOOKING = 4096;

// At the start of every chunk; chunks are aligned to their size, so a block finds its chunk
// by masking its address.
struct alignas(64) ChunkHeader {
    // Blocks given out and not yet released, plus what the cutting thread has booked and not
    // yet used, plus one while a thread cuts from the chunk.
    std::atomic<std::size_t> nRefs{0};
    bool bHuge = false;
};

constexpr std::size_t FIRST_BLOCK = sizeof(ChunkHeader);

char* Begin(ChunkHeader* pChunk) { return reinterpret_cast<char*>(pChunk) + FIRST_BLOCK; }
char* End(ChunkHeader* pChunk) { return reinterpret_cast<char*>(pChunk) + NodePool::CHUNK_BYTES; }

ChunkHeader* ChunkOf(void* pBlock)
{
    return reinterpret_cast<ChunkHeader*>(reinterpret_cast<std::uintptr_t>(pBlock) &
                                          ~(std::uintptr_t{NodePool::CHUNK_BYTES} - 1));
}

std::atomic<std::size_t> g_nLiveChunks{0};

// ---- [SECTION] spare chunks

// Chunks whose nodes are all gone, kept for the next tree: a tree is loaded again and again,
// and a chunk taken back from here costs no page faults and no clearing of its pages. The
// system may take their pages back meanwhile (MADV_FREE); they then read as zeros again.
class Spares {
public:
    Spares()
    {
        for (auto& chunks : m_chunks)
            chunks.reserve(LIMIT);
    }

    // A spare chunk of the kind asked for, or null.
    ChunkHeader* Take(bool bHuge)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<ChunkHeader*>& chunks = m_chunks[bHuge ? 1 : 0];
        if (chunks.empty())
            return nullptr;
        ChunkHeader* pChunk = chunks.back();
        chunks.pop_back();
        return pChunk;
    }
    // Keeps pChunk unless there are enough spares already; false when the caller is to unmap it.
    bool Keep(ChunkHeader* pChunk, bool bHuge)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_chunks[0].size() + m_chunks[1].size() >= LIMIT)
            return false;
        m_chunks[bHuge ? 1 : 0].push_back(pChunk);
        return true;
    }
    // Takes every spare out, for the caller to unmap.
    std::vector<ChunkHeader*> TakeAll()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<ChunkHeader*> all(m_chunks[0].begin(), m_chunks[0].end());
        all.insert(all.end(), m_chunks[1].begin(), m_chunks[1].end());
        for (auto& chunks : m_chunks)
            chunks.clear();
        return all;
    }
    std::size_t Count()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_chunks[0].size() + m_chunks[1].size();
    }

private:
    // Enough for a tree of about a million items.
    static constexpr std::size_t LIMIT = 80;

    std::mutex m_mutex;
    // Outside the chunks, whose pages the system may have taken back. Small pages, huge pages.
    std::vector<ChunkHeader*> m_chunks[2];
};

// Never destroyed: nodes may still be released while the program exits.
Spares& TheSpares()
{
    static auto* s_pSpares = new Spares;
    return *s_pSpares;
}

// ---- [SECTION] chunks

ChunkHeader* MapChunk(bool bHuge)
{
    constexpr std::size_t SIZE = NodePool::CHUNK_BYTES;
    if (void* pSpare = TheSpares().Take(bHuge)) {
        // Its pages hold old nodes, or zeros if the system took them back; either way it is
        // written before it is read.
        g_nLiveChunks.fetch_add(1, std::memory_order_relaxed);
        auto* pHeader = new (pSpare) ChunkHeader;
        pHeader->bHuge = bHuge;
        return pHeader;
    }
    // Twice the size, then the unaligned ends go back: what stays is aligned to its size.
    void* pMapped = ::mmap(nullptr, 2 * SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto nStart = reinterpret_cast<std::uintptr_t>(pMapped);
    const std::uintptr_t nAligned = (nStart + SIZE - 1) & ~(std::uintptr_t{SIZE} - 1);
    if (nAligned > nStart)
        ::munmap(pMapped, nAligned - nStart);
    if (const std::uintptr_t nTail = nStart + 2 * SIZE - (nAligned + SIZE); nTail > 0)
        ::munmap(reinterpret_cast<void*>(nAligned + SIZE), nTail);
    void* pChunk = reinterpret_cast<void*>(nAligned);
    // A small tree stays on small pages; one that needed a second chunk gets huge ones, which
    // cost one fault and one clearing for 2 MiB instead of 512 of each.
    (void)::madvise(pChunk, SIZE, bHuge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    g_nLiveChunks.fetch_add(1, std::memory_order_relaxed);
    auto* pHeader = new (pChunk) ChunkHeader;
    pHeader->bHuge = bHuge;
    OSTREL_POISON(Begin(pHeader), SIZE - FIRST_BLOCK);
    return pHeader;
}

void Unmap(ChunkHeader* pChunk)
{
    OSTREL_UNPOISON(Begin(pChunk), NodePool::CHUNK_BYTES - FIRST_BLOCK);
    ::munmap(pChunk, NodePool::CHUNK_BYTES);
}

// The last node of pChunk is gone and no thread cuts from it.
void Retire(ChunkHeader* pChunk)
{
    g_nLiveChunks.fetch_sub(1, std::memory_order_relaxed);
    const bool bHuge = pChunk->bHuge;
    pChunk->~ChunkHeader();
    // The whole chunk, so that a huge page stays whole; the system may take its pages until the
    // chunk is used again. Before the chunk is kept: once kept, another thread may write it.
    (void)::madvise(pChunk, NodePool::CHUNK_BYTES, MADV_FREE);
    if (!TheSpares().Keep(pChunk, bHuge))
        Unmap(pChunk);
}

void Drop(ChunkHeader* pChunk, std::size_t nRefs)
{
    if (pChunk->nRefs.fetch_sub(nRefs, std::memory_order_acq_rel) == nRefs)
        Retire(pChunk);
}

// The chunk a thread cuts from. Plain data, so that reaching it costs no check whether it has
// been constructed yet; Release below runs at the thread's end.
struct Cursor {
    ChunkHeader* pChunk;
    char* pNext;
    std::size_t nBooked;
    std::size_t nChunksTaken;
};

thread_local Cursor t_cursor{};
// Set once the thread's cursor has been released: a node made by a destructor that runs even
// later gets a chunk of its own.
thread_local bool t_bCursorGone = false;

struct CursorRelease {
    CursorRelease() = default;
    CursorRelease(const CursorRelease&) = delete;
    CursorRelease& operator=(const CursorRelease&) = delete;
    ~CursorRelease()
    {
        if (t_cursor.pChunk != nullptr)
            Drop(t_cursor.pChunk, t_cursor.nBooked + 1);
        t_cursor = Cursor{};
        t_bCursorGone = true;
    }
};

void TakeChunk(Cursor& cursor)
{
    // Constructed with the thread's first chunk, so destroyed when the thread ends.
    thread_local CursorRelease t_release;
    ChunkHeader* pNew = MapChunk(cursor.nChunksTaken > 0);
    pNew->nRefs.store(1, std::memory_order_relaxed);
    if (cursor.pChunk != nullptr)
        Drop(cursor.pChunk, cursor.nBooked + 1);
    ++cursor.nChunksTaken;
    cursor.pChunk = pNew;
    cursor.pNext = Begin(pNew);
    cursor.nBooked = 0;
}

void* Cut(Cursor& cursor, std::size_t nBytes)
{
    if (cursor.pChunk != nullptr &&
        cursor.pChunk->nRefs.load(std::memory_order_acquire) == cursor.nBooked + 1)
        cursor.pNext = Begin(cursor.pChunk); // every block it gave out is back: start over, on warm pages
    if (cursor.pChunk == nullptr || static_cast<std::size_t>(End(cursor.pChunk) - cursor.pNext) < nBytes)
        TakeChunk(cursor);
    if (cursor.nBooked == 0) {
        cursor.pChunk->nRefs.fetch_add(BOOKING, std::memory_order_relaxed);
        cursor.nBooked = BOOKING;
    }
    --cursor.nBooked;
    void* pBlock = cursor.pNext;
    cursor.pNext += nBytes;
    return pBlock;
}

void* CutAlone()
{
    ChunkHeader* pChunk = MapChunk(false);
    pChunk->nRefs.store(1, std::memory_order_relaxed);
    return Begin(pChunk);
}

} // namespace

void* NodePool::Allocate(std::size_t nBytes)
{
    nBytes = (nBytes + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (nBytes > MAX_BLOCK_BYTES)
        return ::operator new(nBytes);
    void* pBlock = t_bCursorGone ? CutAlone() : Cut(t_cursor, nBytes);
    OSTREL_UNPOISON(pBlock, nBytes);
    return pBlock;
}

void NodePool::Deallocate(void* pBlock, std::size_t nBytes) noexcept
{
    if (pBlock == nullptr)
        return;
    nBytes = (nBytes + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (nBytes > MAX_BLOCK_BYTES) {
        ::operator delete(pBlock);
        return;
    }
    OSTREL_POISON(pBlock, nBytes);
    Drop(ChunkOf(pBlock), 1);
}

void NodePool::Retain(void* pBlock) noexcept
{
    ChunkHeader* pChunk = ChunkOf(pBlock);
    // On the chunk this thread cuts from, a hold it has booked already will do.
    if (pChunk == t_cursor.pChunk && t_cursor.nBooked > 0) {
        --t_cursor.nBooked;
        return;
    }
    pChunk->nRefs.fetch_add(1, std::memory_order_relaxed);
}

void NodePool::Release(void* pBlock) noexcept { Drop(ChunkOf(pBlock), 1); }

std::size_t NodePool::LiveChunks() noexcept { return g_nLiveChunks.load(std::memory_order_relaxed); }

std::size_t NodePool::SpareChunks() noexcept { return TheSpares().Count(); }

void NodePool::ReleaseSpares() noexcept
{
    for (ChunkHeader* pChunk : TheSpares().TakeAll())
        Unmap(pChunk);
}

} // namespace ostrel::menu_detail
