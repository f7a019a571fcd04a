// Linked into a second build of the fast backend's tests, so that they also run the portable
// field code on machines whose processor would take the assembly.
#include <gtest/gtest.h>

#include "crypto/group/fast/field_asm.hpp"

namespace {

class PortableArithmetic : public ::testing::Environment {
 public:
  void SetUp() override { korvel::crypto::fast::force_portable_arithmetic(true); }
  void TearDown() override { korvel::crypto::fast::force_portable_arithmetic(false); }
};

[[maybe_unused]] ::testing::Environment* const kPortableArithmetic =
    ::testing::AddGlobalTestEnvironment(new PortableArithmetic);

}  // namespace
