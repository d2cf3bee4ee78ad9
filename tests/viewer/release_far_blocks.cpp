// The far heap keeps the blocks a case leaves until the next case starts; the last case's
// are released when the run ends, so the leak checker reports only real leaks.
#include <gtest/gtest.h>

#include "platform/farheap.h"

namespace {

class ReleaseFarBlocks : public ::testing::Environment {
 public:
  void TearDown() override { FarHeapSetSize(kDefaultFarHeapBytes); }
};

[[maybe_unused]] const ::testing::Environment* const kReleaseFarBlocks =
    ::testing::AddGlobalTestEnvironment(new ReleaseFarBlocks);

}  // namespace
