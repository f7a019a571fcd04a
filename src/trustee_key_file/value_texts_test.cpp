/*
 * Pins the layout that format_float gives a double, with a table of values and expected texts.
 */
#include "src/trustee_key_file/value_texts.hpp"

#include <gtest/gtest.h>

namespace korvel::trustee_key_file::value_texts {
namespace {

// The pairs 0.00001 and 0.000001, and 1e15 and 1e16, sit on either side of the switches between
// plain and exponent form.
TEST(FormatFloat, WritesTheShortestTextInPlainOrExponentForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {1000.0, "1000.0"},
      {-2.5, "-2.5"},
      {123.456, "123.456"},
      {0.1, "0.1"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {1.5e300, "1.5e300"},
      {5e-324, "5e-324"},
  };
  // The expected text is added to a failure to show which row broke.
  for (const auto& c : cases) EXPECT_EQ(format_float(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace korvel::trustee_key_file::value_texts
