#pragma once
// Private to the menu component: the memory tree nodes live in. A loaded tree is a great many
// small objects made one after the other and released together; the general heap spends a
// header on each and spreads them over pages it first touches one at a time.

#include <cstddef>

namespace ostrel::menu_detail {

// Nodes are cut, one after the other, from 2 MiB chunks that the calling thread takes from the
// system; a thread's second and later chunks ask for huge pages. When the last node of a chunk
// is released, from whatever thread, the chunk becomes a spare for the next tree (up to a
// limit; the system may reclaim a spare's pages meanwhile) or goes back to the system; the
// chunk a thread is cutting from starts over once every node it gave out is gone. Blocks are
// 8-byte aligned.
class NodePool {
public:
    static constexpr std::size_t CHUNK_BYTES = std::size_t{2} << 20;
    // Larger requests (node classes derived elsewhere) come from the ordinary heap.
    static constexpr std::size_t MAX_BLOCK_BYTES = 1024;

    // nBytes of memory for one node; throws std::bad_alloc when the system has none.
    static void* Allocate(std::size_t nBytes);
    // Releases a block from Allocate; nBytes must be the size it was asked for.
    static void Deallocate(void* pBlock, std::size_t nBytes) noexcept;

    // For blocks that several holders share, each of which releases it once (the tree's
    // strings). A block from Allocate of at most MAX_BLOCK_BYTES counts as held once; Retain
    // adds a hold, from any thread that holds it already. Release drops one and, unlike
    // Deallocate, leaves the block's memory as it is for the holders still reading it.
    static void Retain(void* pBlock) noexcept;
    static void Release(void* pBlock) noexcept;

    // Chunks that hold nodes or that a thread cuts from, over all threads; spares not counted.
    static std::size_t LiveChunks() noexcept;
    // Chunks kept for later use.
    static std::size_t SpareChunks() noexcept;
    // Returns every spare chunk to the system.
    static void ReleaseSpares() noexcept;
};

// Whether CMenuNode's own operator new uses the pool. Sanitizer builds give every node to the
// ordinary heap, where the sanitizers see each one: overruns, use after release, leaks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool NODES_FROM_POOL = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool NODES_FROM_POOL = false;
#else
inline constexpr bool NODES_FROM_POOL = true;
#endif
#else
inline constexpr bool NODES_FROM_POOL = true;
#endif

} // namespace ostrel::menu_detail
