// The fake library's failures on demand, which the colour-mode commands' tests
// rely on: a failed class allocation runs no constructor, and a throwing copy
// gives its block back.
#include <gtest/gtest.h>

#include <new>

#include "FakeBitmapLibrary.h"

namespace {

// The source lives on the stack and so never enters the block count. It is also built before the
// switch is set, though the switch would not touch it.
TEST(FakeBitmapLibrary, FailsTheClassAllocationOnDemand) {
  fake_bitmap::reset();
  BitmapBuffer source(3, 2, kBitmapGray);
  fake_bitmap::library().failAllocation = true;
  EXPECT_EQ(new BitmapBuffer(&source), nullptr);
  EXPECT_EQ(fake_bitmap::library().liveBlocks, 0);
  EXPECT_EQ(fake_bitmap::library().copiesStarted, 0);
}

// The count of two at the end is one start for each of the two throws, while the live count
// returns to zero after each.
TEST(FakeBitmapLibrary, ThrowingCopyGivesItsBlockBack) {
  fake_bitmap::reset();
  BitmapBuffer source(3, 2, kBitmapGray);
  fake_bitmap::library().copyThrows = fake_bitmap::Throw::badAlloc;
  EXPECT_THROW(new BitmapBuffer(&source), std::bad_alloc);
  EXPECT_EQ(fake_bitmap::library().liveBlocks, 0);
  fake_bitmap::library().copyThrows = fake_bitmap::Throw::otherType;
  EXPECT_THROW(new BitmapBuffer(&source), fake_bitmap::NotAStandardException);
  EXPECT_EQ(fake_bitmap::library().liveBlocks, 0);
  EXPECT_EQ(fake_bitmap::library().copiesStarted, 2);
}

// Copies and transformation results both come from the counted allocation, giving two live blocks
// here and none after the deletes. The auxiliary word separates them: the copy keeps the source's
// 9, the rotated image gets kResultAux.
TEST(FakeBitmapLibrary, CopiesAndAnswersThroughTheClassAllocation) {
  fake_bitmap::reset();
  BitmapBuffer source(3, 2, kBitmapIndexed);
  source.aux = 9;
  BitmapBuffer* copy = new BitmapBuffer(&source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->width, 3u);
  EXPECT_EQ(copy->imageType, kBitmapIndexed);
  EXPECT_EQ(copy->aux, 9u);
  BitmapBuffer* turned = bbTransformations::CreateRotated(&source, 90, nullptr);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->aux, fake_bitmap::kResultAux);
  EXPECT_EQ(fake_bitmap::library().liveBlocks, 2);
  EXPECT_EQ(bbTransformations::CreateFlipV(nullptr, nullptr), nullptr);
  delete copy;
  delete turned;
  EXPECT_EQ(fake_bitmap::library().liveBlocks, 0);
  // The rotation and the flip of a null source. The flip is recorded although it made no image,
  // and the copy is not a transformation call.
  ASSERT_EQ(fake_bitmap::library().calls.size(), 2u);
  EXPECT_FALSE(fake_bitmap::library().calls[0].hasProgress);
}

}  // namespace
