#include <rav_Transform/ImageTransform.h>

#include <gtest/gtest.h>

#include <vector>

TEST(ImageTransform, WorkedExampleAt8Bits) {
  std::vector<unsigned char> source = {'a', 'b', 'c', 'd', 'e', 'f'};
  std::vector<unsigned char> destination(6);
  EXPECT_EQ(6u, CImageTransform::Rotate90(2, 3, 8, source.data(), destination.data()));
  EXPECT_EQ((std::vector<unsigned char>{'b', 'd', 'f', 'a', 'c', 'e'}), destination);
}
