// Global and local memory blocks, their failures and their handles.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/kernel.h"
#include "win16/kernel_faults.h"

namespace {

class Memory : public ::testing::Test {
protected:
    void TearDown() override { win16::SetAllocationFailure({}); }
};

TEST_F(Memory, ZeroInitialisedBlockOfAnySizeUpToTheLimit) {
    for (DWORD size : {0UL, 1UL, 65536UL, 163000UL}) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        ASSERT_NE(block, 0) << size;
        EXPECT_EQ(GlobalSize(block), size);
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
        ASSERT_NE(bytes, nullptr);
        for (DWORD i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << i;
        GlobalUnlock(block);
        EXPECT_EQ(GlobalFree(block), 0);
    }
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, GLOBAL_BLOCK_LIMIT + 1), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(-4)), 0) << "a negative length is no size";
}

TEST_F(Memory, ReAllocKeepsOldBytesAndZeroesNewOnes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    ASSERT_EQ(GlobalReAlloc(block, 64159, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
    for (DWORD i = 4; i < 64159; ++i) ASSERT_EQ(bytes[i], 0) << i;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalSize(block), 64159u);
    GlobalFree(block);
}

TEST_F(Memory, FailureCanBeArranged) {
    win16::SetAllocationFailure([](DWORD bytes) { return bytes == 163000; });
    EXPECT_EQ(GlobalAlloc(GHND, 163000), 0);
    HGLOBAL block = GlobalAlloc(GHND, 100);
    ASSERT_NE(block, 0);
    win16::SetAllocationFailure([](DWORD) { return true; });
    EXPECT_EQ(GlobalReAlloc(block, 200, GHND), 0);
    EXPECT_EQ(GlobalSize(block), 100u) << "a failed enlargement leaves the block";
    EXPECT_EQ(LocalAlloc(LPTR, 10), 0);
    GlobalFree(block);
}

TEST_F(Memory, StaleAndInvalidHandlesAreAnsweredNotFollowed) {
    int before = win16::LiveGlobalBlockCount();
    HGLOBAL block = GlobalAlloc(GHND, 8);
    EXPECT_EQ(win16::LiveGlobalBlockCount(), before + 1);
    EXPECT_EQ(GlobalFree(block), 0);
    EXPECT_EQ(win16::LiveGlobalBlockCount(), before);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(0), nullptr);
    EXPECT_EQ(GlobalUnlock(0xFFFF), FALSE);
}

TEST_F(Memory, LockCountsNest) {
    HGLOBAL block = GlobalAlloc(GHND, 8);
    GlobalLock(block);
    GlobalLock(block);
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)) << "not locked at all";
    GlobalFree(block);
}

TEST_F(Memory, LocalBlocks) {
    int before = win16::LiveLocalBlockCount();
    HLOCAL block = LocalAlloc(LPTR, 1028);
    ASSERT_NE(block, 0);
    BYTE* bytes = static_cast<BYTE*>(LocalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[1027], 0);
    LocalUnlock(block);
    EXPECT_EQ(LocalFree(block), 0);
    EXPECT_EQ(win16::LiveLocalBlockCount(), before);
    EXPECT_EQ(LocalLock(block), nullptr);
}

}  // namespace
