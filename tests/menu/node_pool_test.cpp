// The memory tree nodes live in: blocks that do not overlap, chunks that go when their last node
// goes (from any thread, also after the thread that cut them has ended), a chunk reused from its
// start once it is empty, and spares that can be given back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "menu/menu_node.h"
#include "menu/node_pool_p.h"

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_TEST_ASAN 1
#endif
#endif
#if defined(OSTREL_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

using ostrel::menu_detail::NodePool;

namespace {

// Enough blocks of nBytes to fill several chunks.
std::size_t SeveralChunksOf(std::size_t nBytes) { return 3 * NodePool::CHUNK_BYTES / nBytes + 1; }

struct Block {
    void* p;
    std::size_t nBytes;
};

std::vector<Block> Cut(std::size_t nCount, std::size_t nBytes)
{
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < nCount; ++i) {
        void* p = NodePool::Allocate(nBytes);
        std::memset(p, static_cast<int>(i & 0xff), nBytes);
        blocks.push_back({p, nBytes});
    }
    return blocks;
}

void Release(const std::vector<Block>& blocks)
{
    for (const Block& block : blocks)
        NodePool::Deallocate(block.p, block.nBytes);
}

// Every block still holds what was written into it, so no two overlap.
void ExpectIntact(const std::vector<Block>& blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* p = static_cast<const unsigned char*>(blocks[i].p);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << "block " << i;
        for (std::size_t j = 0; j < blocks[i].nBytes; ++j)
            ASSERT_EQ(p[j], static_cast<unsigned char>(i & 0xff)) << "block " << i << " byte " << j;
    }
}

} // namespace

TEST(NodePool, BlocksOfMixedSizesAcrossChunksStayApartAndChunksGoWithTheirLastBlock)
{
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    std::vector<std::vector<Block>> batches;
    // The sizes of a node and a branch, odd ones rounded up, and the largest pooled size.
    for (const std::size_t nBytes : {sizeof(CMenuNode), sizeof(CMenuBranch), std::size_t{13}, std::size_t{1},
                                     NodePool::MAX_BLOCK_BYTES})
        batches.push_back(Cut(SeveralChunksOf(sizeof(CMenuBranch)), nBytes));
    EXPECT_GE(NodePool::LiveChunks(), nChunksBefore + 5);
    for (const auto& blocks : batches)
        ExpectIntact(blocks);
    for (const auto& blocks : batches)
        Release(blocks);
    EXPECT_LE(NodePool::LiveChunks(), nChunksBefore + 1) << "only the chunk cut from now may stay";
}

TEST(NodePool, AnEmptiedChunkIsCutAgainFromItsStart)
{
    const std::vector<Block> first = Cut(100, sizeof(CMenuNode));
    Release(first);
    const std::vector<Block> second = Cut(100, sizeof(CMenuNode));
    EXPECT_EQ(second.front().p, first.front().p) << "a chunk whose blocks are all back starts over";
    ExpectIntact(second);
    Release(second);
}

TEST(NodePool, AChunkWithOneLiveBlockIsNotCutAgainFromItsStart)
{
    std::vector<Block> first = Cut(100, sizeof(CMenuNode));
    const Block kept = first[50];
    first.erase(first.begin() + 50);
    Release(first);
    const std::vector<Block> second = Cut(100, sizeof(CMenuNode));
    for (const Block& block : second) {
        const auto* p = static_cast<const char*>(block.p);
        const auto* k = static_cast<const char*>(kept.p);
        EXPECT_TRUE(p + block.nBytes <= k || k + kept.nBytes <= p) << "a new block overlaps the live one";
    }
    Release(second);
    Release({kept});
}

TEST(NodePool, ASharedBlockStaysUntilItsLastHolderLetsGo)
{
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    const std::vector<Block> shared = Cut(100, 24);
    // One more hold on each, half of them from another thread, then the first holds go.
    for (std::size_t i = 0; i < shared.size(); i += 2)
        NodePool::Retain(shared[i].p);
    std::thread([&] {
        for (std::size_t i = 1; i < shared.size(); i += 2)
            NodePool::Retain(shared[i].p);
    }).join();
    for (const Block& block : shared)
        NodePool::Release(block.p);

    const std::vector<Block> next = Cut(100, 24);
    for (const Block& block : next) {
        const auto* p = static_cast<const char*>(block.p);
        for (const Block& held : shared) {
            const auto* k = static_cast<const char*>(held.p);
            ASSERT_TRUE(p + block.nBytes <= k || k + held.nBytes <= p) << "a new block overlaps a held one";
        }
    }
    ExpectIntact(shared);
    Release(next);
    for (const Block& block : shared)
        NodePool::Release(block.p);
    EXPECT_LE(NodePool::LiveChunks(), nChunksBefore + 1);
    const std::vector<Block> again = Cut(1, 24);
    EXPECT_EQ(again.front().p, shared.front().p) << "the chunk did not start over once every hold was gone";
    Release(again);
}

TEST(NodePool, LargerRequestsComeFromTheHeap)
{
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    const std::vector<Block> blocks = Cut(64, NodePool::MAX_BLOCK_BYTES + 8);
    ExpectIntact(blocks);
    EXPECT_LE(NodePool::LiveChunks(), nChunksBefore + 1);
    Release(blocks);
}

TEST(NodePool, BlocksReleasedOnAnotherThreadAndAfterTheirThreadEnded)
{
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    std::vector<Block> blocks;
    std::thread maker([&] { blocks = Cut(SeveralChunksOf(sizeof(CMenuNode)), sizeof(CMenuNode)); });
    maker.join();
    // The maker is gone; what it cut lives on, and its own last chunk waits for these blocks.
    EXPECT_GE(NodePool::LiveChunks(), nChunksBefore + 3);
    ExpectIntact(blocks);
    std::thread releaser([&] { Release(blocks); });
    releaser.join();
    EXPECT_EQ(NodePool::LiveChunks(), nChunksBefore);
}

TEST(NodePool, ThreadsCutAtTheSameTime)
{
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    std::vector<std::vector<Block>> perThread(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < perThread.size(); ++t)
        threads.emplace_back([&blocks = perThread[t], t] {
            const std::vector<Block> cut = Cut(SeveralChunksOf(sizeof(CMenuBranch)), sizeof(CMenuBranch));
            // Half go back at once, from the thread that cut them; the rest are marked as this
            // thread's, so that a block handed to two threads shows.
            for (std::size_t i = 0; i < cut.size(); ++i) {
                if (i % 2 == 0) {
                    NodePool::Deallocate(cut[i].p, cut[i].nBytes);
                } else {
                    std::memset(cut[i].p, static_cast<int>(t + 1), cut[i].nBytes);
                    blocks.push_back(cut[i]);
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < perThread.size(); ++t) {
        for (const Block& block : perThread[t]) {
            const auto* p = static_cast<const unsigned char*>(block.p);
            ASSERT_EQ(p[0], t + 1);
            ASSERT_EQ(p[block.nBytes - 1], t + 1);
        }
    }
    for (const auto& blocks : perThread)
        Release(blocks);
    EXPECT_EQ(NodePool::LiveChunks(), nChunksBefore);
}

TEST(NodePool, SparesCanBeGivenBack)
{
    Release(Cut(SeveralChunksOf(sizeof(CMenuNode)), sizeof(CMenuNode)));
    NodePool::ReleaseSpares();
    EXPECT_EQ(NodePool::SpareChunks(), 0u);
    // And the pool goes on working without them.
    const std::vector<Block> blocks = Cut(SeveralChunksOf(sizeof(CMenuNode)), sizeof(CMenuNode));
    ExpectIntact(blocks);
    Release(blocks);
}

#if defined(OSTREL_TEST_ASAN)
TEST(NodePool, ReleasedBlocksArePoisoned)
{
    const std::vector<Block> blocks = Cut(2, sizeof(CMenuNode));
    EXPECT_FALSE(__asan_address_is_poisoned(blocks[0].p));
    NodePool::Deallocate(blocks[0].p, blocks[0].nBytes);
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[0].p)) << "a released block can be touched unseen";
    EXPECT_FALSE(__asan_address_is_poisoned(blocks[1].p));
    NodePool::Deallocate(blocks[1].p, blocks[1].nBytes);
}
#endif

TEST(NodePool, NodesComeFromThePoolOutsideSanitizerBuilds)
{
    if (!ostrel::menu_detail::NODES_FROM_POOL)
        GTEST_SKIP() << "sanitizer build: nodes come from the heap, where the sanitizers see them";
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    std::vector<std::unique_ptr<CMenuNode>> nodes;
    for (std::size_t i = 0; i < SeveralChunksOf(sizeof(CMenuBranch)); ++i)
        nodes.push_back(i % 2 == 0 ? std::make_unique<CMenuNode>() : std::make_unique<CMenuBranch>());
    EXPECT_GE(NodePool::LiveChunks(), nChunksBefore + 2);
    nodes.clear();
    EXPECT_LE(NodePool::LiveChunks(), nChunksBefore + 1);
}

TEST(NodePool, ANodeClassAlignedBeyondThePoolsBlocksIsAlignedAsAsked)
{
    struct alignas(64) WideNode : CMenuNode {
        char data[8];
    };
    std::vector<std::unique_ptr<CMenuNode>> nodes;
    for (int i = 0; i < 16; ++i) {
        nodes.push_back(std::make_unique<CMenuNode>()); // moves the pool on by one node
        nodes.push_back(std::make_unique<WideNode>());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(nodes.back().get()) % 64, 0u) << "node " << i;
    }
}
