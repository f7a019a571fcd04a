/*
 * Runs partial decryption on random boards for each test curve and checks the points, the proof
 * and the progress count against values computed independently. The boards come from one builder
 * that plants identity points at fixed places, so the infinity case is part of the ordinary runs.
 * Proof checks first flatten board and result row by row, because the proof binds the cryptograms
 * in that order. The column cut is tested apart, on one curve, since it does no curve arithmetic.
 */
#include "crypto/el_gamal/board.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "crypto/discrete_logarithm/test_verifier.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"

namespace korvel::crypto {
namespace {

using testing_support::dleq_verifies;

template <class C>
class BoardTest : public ::testing::Test {};
TYPED_TEST_SUITE(BoardTest, AllCurves, CurveNames);

// A board with the given row widths; a few r components are the identity.
template <class C>
Board<C> board_of_widths(const std::vector<std::size_t>& widths) {
  Board<C> board;
  // Counts across rows, not within one: widths {1, 3, 0, 2} put the identity at board[1][2], the
  // fourth cryptogram overall.
  std::size_t count = 0;
  for (std::size_t w : widths) {
    auto& row = board.emplace_back();
    for (std::size_t j = 0; j < w; ++j, ++count) {
      const auto r = count % 4 == 3 ? CurvePoint<C>::identity() : random_exponent_pair<C>().K;
      row.push_back({r, random_exponent_pair<C>().K});
    }
  }
  return board;
}

// Appends to d and g, so both must start empty. It indexes the result by the board's shape, which
// the caller has to assert first.
template <class C>
void flatten(const Board<C>& board, const PartialDecryption<C>& result, std::vector<CurvePoint<C>>& d,
             std::vector<CurvePoint<C>>& g) {
  for (std::size_t i = 0; i < board.size(); ++i) {
    for (std::size_t j = 0; j < board[i].size(); ++j) {
      d.push_back(result.decryptions[i][j]);
      g.push_back(board[i][j].r);
    }
  }
}

TYPED_TEST(BoardTest, DecryptionsKeepTheBoardShapeAndTheProofCoversEveryCryptogram) {
  using C = TypeParam;
  const struct {
    const char* name;
    std::vector<std::size_t> widths;
  } cases[] = {{"empty", {}}, {"empty rows", {0, 0}}, {"rectangular", {2, 2, 2}}, {"ragged", {1, 3, 0, 2}}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const auto board = board_of_widths<C>(tc.widths);
    const auto x = random_exponent_pair<C>();
    ProgressCounter counter;
    const auto result = partially_decrypt<C>(board, x.k, &counter);

    // The size checks are ASSERTs because the loops below and flatten would otherwise index past
    // the end of a misshapen result.
    ASSERT_EQ(result.decryptions.size(), board.size());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < board.size(); ++i) {
      ASSERT_EQ(result.decryptions[i].size(), board[i].size());
      for (std::size_t j = 0; j < board[i].size(); ++j) EXPECT_EQ(result.decryptions[i][j], point_mul(board[i][j].r, x.k));
      total += board[i].size();
    }
    std::vector<CurvePoint<C>> d, g;
    flatten(board, result, d, g);
    EXPECT_TRUE(dleq_verifies(result.proof, x.K, d, g, ""));

    const auto progress = counter.snapshot();
    // The ragged case has 6 cryptograms, so length and position are both 12. With no cryptograms
    // both are 0, yet the last message must still be set.
    EXPECT_EQ(progress.length, 2 * total);
    EXPECT_EQ(progress.position, 2 * total);
    EXPECT_EQ(progress.message, "partially_decrypt/proving");
  }
}

TYPED_TEST(BoardTest, OnlyTheRComponentAndTheKeyMatter) {
  using C = TypeParam;
  // Four is the smallest width that includes an identity r, at index 3.
  auto board = board_of_widths<C>({4});
  const auto x = random_scalar<C>();
  const auto before = partially_decrypt<C>(board, x).decryptions;
  for (auto& g : board[0]) g.c = random_exponent_pair<C>().K;
  EXPECT_EQ(partially_decrypt<C>(board, x).decryptions, before);
  EXPECT_EQ(point_to_hex(before[0][3]), "00");  // r at infinity

  const auto with_zero_key = partially_decrypt<C>(board, CurveScalar<C>{});
  for (const auto& d : with_zero_key.decryptions[0]) EXPECT_TRUE(d.is_identity());
}

TYPED_TEST(BoardTest, DecryptionsDoNotDependOnThePoolOrTheProgressHandle) {
  using C = TypeParam;
  const auto board = board_of_widths<C>({3, 3, 3, 3, 3, 3});
  const auto x = random_scalar<C>();
  ProgressCounter counter;
  const auto pooled = partially_decrypt<C>(board, x, &counter);
  PartialDecryption<C> single;
  // An arena of one slot keeps the parallel work on this thread. This run also passes no progress
  // handle, so one comparison covers both differences.
  tbb::task_arena(1).execute([&] { single = partially_decrypt<C>(board, x); });
  EXPECT_EQ(single.decryptions, pooled.decryptions);
  EXPECT_NE(single.proof, pooled.proof);  // only the fresh nonce differs
}

TEST(BoardColumn, CopiesOneColumnOfTheRowRange) {
  using P = ExponentPair<Secp256k1>;
  std::vector<std::vector<P>> matrix(3);
  for (auto& row : matrix) row = {random_exponent_pair<Secp256k1>(), random_exponent_pair<Secp256k1>()};

  const auto column = board_column(matrix, 1, 0, 3);
  ASSERT_EQ(column.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(column[i].k, matrix[i][1].k);
    EXPECT_EQ(column[i].K, matrix[i][1].K);
  }
  // Column 7 does not exist, but an empty range returns before any index is tested.
  EXPECT_TRUE(board_column(matrix, 7, 2, 2).empty());
  // A reversed range must also return early, or end - start would wrap around in the reserve call.
  EXPECT_TRUE(board_column(matrix, 7, 3, 1).empty());
  EXPECT_THROW(board_column(matrix, 0, 0, 4), InternalFault);
  EXPECT_THROW(board_column(matrix, 2, 0, 1), InternalFault);
  // Row 1 now has width 1, so a range that visits it throws, while rows 2 .. 2 still give their
  // one element.
  matrix[1].pop_back();
  EXPECT_THROW(board_column(matrix, 1, 0, 3), InternalFault);
  EXPECT_EQ(board_column(matrix, 1, 2, 3).size(), 1u);
}

}  // namespace
}  // namespace korvel::crypto
