// Linked into a second build of the group tests, so that every one of them also runs on the
// reference backend.
#include <gtest/gtest.h>

#include "crypto/group/arithmetic.hpp"

namespace {

class ReferenceBackend : public ::testing::Environment {
 public:
  void SetUp() override { korvel::crypto::set_backend(korvel::crypto::Backend::openssl); }
  void TearDown() override { korvel::crypto::set_backend(korvel::crypto::Backend::fast); }
};

[[maybe_unused]] ::testing::Environment* const kReferenceBackend =
    ::testing::AddGlobalTestEnvironment(new ReferenceBackend);

}  // namespace
