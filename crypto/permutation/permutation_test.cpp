/*
 * Checks the shuffle, the constructor's test of its entries and the copying of a list through an
 * order. The shuffle is judged by what it yields: sizes, sorted contents and how often an order
 * turns up over many draws. The copying tests include a three-element order, because a swap of two
 * is its own inverse and could not show the reading direction.
 */
#include "crypto/permutation/permutation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace korvel::crypto {
namespace {

std::vector<std::uint64_t> entries_of(const Permutation& p) { return {p.entries().begin(), p.entries().end()}; }

TEST(RandomPermutation, SmallSizesNeedNoDraw) {
  EXPECT_EQ(random_permutation(0).size(), 0u);
  EXPECT_EQ(entries_of(random_permutation(1)), std::vector<std::uint64_t>{0});
}

TEST(RandomPermutation, HoldsEveryPositionOnce) {
  for (std::uint64_t n : {2u, 3u, 7u, 64u, 1000u}) {
    auto e = entries_of(random_permutation(n));
    // Sorting a valid order gives 0 .. n-1, so a repeated or missing position shows up as a
    // difference from the identity.
    std::sort(e.begin(), e.end());
    std::vector<std::uint64_t> identity(n);
    std::iota(identity.begin(), identity.end(), 0u);
    EXPECT_EQ(e, identity) << "n = " << n;
  }
}

// Each of the n! orders must be equally likely, the identity included (a shuffle that draws
// j below i instead of up to i would only ever give cycles).
TEST(RandomPermutation, OrdersAreUniform) {
  constexpr int kDraws = 12000;
  std::map<std::vector<std::uint64_t>, int> counts;
  for (int i = 0; i < kDraws; ++i) ++counts[entries_of(random_permutation(3))];
  // The loop below visits the orders that occurred, so one that never came up has to be caught by
  // this count of 3! = 6.
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, count] : counts) {
    EXPECT_GT(count, 1700);  // expected 2000, standard deviation about 41
    EXPECT_LT(count, 2300);
  }
  // About 2000 of 4000 draws should start with 1; the standard deviation is about 32, so the
  // bounds lie more than nine deviations out.
  int swapped = 0;
  for (int i = 0; i < 4000; ++i) swapped += random_permutation(2)[0] == 1 ? 1 : 0;
  EXPECT_GT(swapped, 1700);
  EXPECT_LT(swapped, 2300);
}

TEST(Permutation, RefusesEntriesThatAreNotAPermutation) {
  EXPECT_THROW(Permutation({0, 0}), InternalFault);
  EXPECT_THROW(Permutation({1, 2}), InternalFault);
  EXPECT_NO_THROW(Permutation({1, 0}));
}

TEST(Permute, MovesSourcePositionToTarget) {
  // Output 0 takes list[2] = "c", output 1 takes list[0] = "a" and output 2 takes list[1] = "b";
  // the inverse reading would give b, c, a.
  const Permutation perm({2, 0, 1});
  const std::vector<std::string> list = {"a", "b", "c"};
  const auto out = permute(perm, list);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Permute, CopiesRowsWhole) {
  const Permutation perm({1, 0});
  const std::vector<std::vector<int>> rows = {{1, 2, 3}, {4, 5, 6}};
  const auto out = permute(perm, rows);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, (std::vector<std::vector<int>>{{4, 5, 6}, {1, 2, 3}}));
}

TEST(Permute, LengthsMustAgree) {
  const Permutation perm({1, 0, 2});
  for (const std::vector<int>& list : {std::vector<int>{1, 2}, std::vector<int>{1, 2, 3, 4}}) {
    const auto out = permute(perm, list);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().to_string(), "Array and permutation must be of same length");
  }
  const auto empty = permute(Permutation(), std::vector<int>{});
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace korvel::crypto
