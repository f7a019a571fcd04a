/*
 * Runs whole mixes on small boards and checks them from outside, through the verifier, by
 * decryption and by progress counts. An election key pair makes boards of known plaintexts; after
 * a mix, the same key opens the output so that its rows can be compared with the input's. Other
 * cases check that two mixes of one board differ, that bad input is refused before any progress is
 * made, and that the drawn exponent pairs are consistent.
 */
#include "crypto/mixing/scheme.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"
#include "crypto/mixing/test_verifier.hpp"

namespace korvel::crypto {
namespace {

template <class C>
struct Election {
  ExponentPair<C> key = random_exponent_pair<C>();  // (x, Y)

  // n rows of w encryptions of fresh points; the plaintext rows are returned through rows.
  Board<C> board(std::size_t n, std::size_t w, std::vector<std::vector<std::string>>* rows = nullptr) const {
    Board<C> b(n);
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<std::string> plain;
      for (std::size_t j = 0; j < w; ++j) {
        const auto m = random_exponent_pair<C>().K;
        plain.push_back(point_to_hex(m));
        b[i].push_back(elgamal_encrypt(m, key.K, random_exponent_pair<C>()));
      }
      // Rows are appended, so the caller passes an empty list to get exactly this board's
      // plaintexts.
      if (rows != nullptr) rows->push_back(plain);
    }
    return b;
  }

  // Computes c − x·r for each cryptogram. With r = k·G and c = m + k·Y this leaves m, and a
  // re-encryption adding (k'·G, k'·Y) cancels the same way, so the hex text matches before and
  // after a mix.
  std::vector<std::vector<std::string>> decrypt(const Board<C>& b) const {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : b) {
      rows.emplace_back();
      for (const auto& g : row) rows.back().push_back(point_to_hex(point_add(g.c, point_negate(point_mul(g.r, key.k)))));
    }
    return rows;
  }
};

// Keeps the position at which each message was set.
class MessageLog : public ProgressCounter {
 public:
  void set_message(std::string message) override {
    // The base takes the message first, since the next line moves it away.
    ProgressCounter::set_message(message);
    positions.emplace_back(std::move(message), snapshot().position);
  }
  std::vector<std::pair<std::string, std::uint64_t>> positions;
};

template <class C>
class MixBoardTest : public ::testing::Test {};
TYPED_TEST_SUITE(MixBoardTest, AllCurves, CurveNames);

TYPED_TEST(MixBoardTest, MixesVerifyAndKeepThePlaintextRows) {
  using C = TypeParam;
  const Election<C> election;
  // Two rows is the smallest board accepted, and leaves the inner argument with n − 2 = 0 delta
  // values; width 1 is the narrowest.
  for (const auto& [n, w] : {std::pair<std::size_t, std::size_t>{2, 1}, {2, 3}, {7, 1}, {7, 3}}) {
    std::vector<std::vector<std::string>> plain;
    const auto board = election.board(n, w, &plain);
    MessageLog counter;
    const auto mix = mix_board(board, election.key.K, &counter);
    ASSERT_TRUE(mix.ok()) << mix.error().to_string();
    EXPECT_TRUE(testing::verify_shuffle(board, mix->mixed_board, election.key.K, mix->argument));

    // Rows move whole: each output row decrypts to one input row, its columns in order.
    auto mixed_plain = election.decrypt(mix->mixed_board);
    // Holds even for a row the permutation leaves in place, because a non-zero k changes r.
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < w; ++j) EXPECT_NE(mix->mixed_board[i][j], board[i][j]);
    }
    // The output order is secret, so both sides are sorted by row. Cells inside a row are not
    // sorted, so swapped columns would still fail.
    std::sort(plain.begin(), plain.end());
    std::sort(mixed_plain.begin(), mixed_plain.end());
    EXPECT_EQ(mixed_plain, plain);

    const auto progress = counter.snapshot();
    EXPECT_EQ(progress.message, "mix/proving");
    // For n = 7, w = 3 this is 18·7 = 126 steps: 42 are done when proving starts (21 for K, 21 for
    // k·Y), and the proof reports the other 84, of which E_d takes 2·n·w = 42.
    EXPECT_EQ(progress.length, (4 * w + 6) * n);
    EXPECT_EQ(progress.position, (4 * w + 6) * n);
    // Drawing the pairs and re-encrypting are done, and nothing of the proof, when it begins.
    const std::vector<std::pair<std::string, std::uint64_t>> phases = {{"mix/mixing", 0}, {"mix/proving", 2 * n * w}};
    EXPECT_EQ(counter.positions, phases);
  }
}

TYPED_TEST(MixBoardTest, EveryMixIsFresh) {
  using C = TypeParam;
  const Election<C> election;
  const auto board = election.board(3, 2);
  const auto first = mix_board(board, election.key.K);
  const auto second = mix_board(board, election.key.K);
  ASSERT_TRUE(first.ok() && second.ok());
  // Three rows have only 6 orders, so the two permutations may coincide; the fresh re-encryption
  // is what makes the boards differ.
  EXPECT_NE(first->mixed_board, second->mixed_board);
  EXPECT_NE(first->argument.c.c, second->argument.c.c);
  EXPECT_NE(shuffle_argument_to_json(first->argument), shuffle_argument_to_json(second->argument));
}

TEST(MixBoard, RefusesBadBoardsBeforeDrawingAnything) {
  using C = P384;
  const Election<C> election;
  const auto good = election.board(3, 2);
  // Row 1 is altered, not row 0, because the first row sets the width the others are held to.
  auto longer = good, shorter = good;
  longer[1].push_back(good[0][0]);
  shorter[1].pop_back();
  struct Row {
    Board<C> board;
    CurvePoint<C> key;
    std::string error;
  };
  // The checks run in this order, so each case must pass the earlier ones: two empty rows get past
  // the row count and fail on width, and the identity key needs a well-formed board.
  const std::vector<Row> rows = {
      {{}, election.key.K, "Cannot mix less than 2 votes"},
      {election.board(1, 2), election.key.K, "Cannot mix less than 2 votes"},
      {Board<C>(2), election.key.K, "Matrix cannot be empty"},
      {longer, election.key.K, "Matrix width is inconsistent"},
      {shorter, election.key.K, "Matrix width is inconsistent"},
      {good, CurvePoint<C>::identity(), "Encryption key must not be the point at infinity"},
  };
  for (const auto& row : rows) {
    ProgressCounter counter;
    const auto mix = mix_board(row.board, row.key, &counter);
    ASSERT_FALSE(mix.ok());
    EXPECT_EQ(mix.error().to_string(), row.error);
    const auto progress = counter.snapshot();
    // The message is set before the checks and the length after them, so a refusal leaves the
    // message alone.
    EXPECT_EQ(progress.message, "mix/mixing");
    EXPECT_FALSE(progress.length.has_value());
    EXPECT_EQ(progress.position, 0u);
  }
}

TEST(MixBoard, RandomExponentMatrixHasFreshPairs) {
  using C = Secp256k1;
  ProgressCounter counter;
  const auto m = random_exponent_matrix<C>(3, 4, &counter);
  ASSERT_EQ(m.size(), 3u);
  for (const auto& row : m) {
    ASSERT_EQ(row.size(), 4u);
    for (const auto& pair : row) {
      // A zero k would make K the identity and leave the cryptogram unchanged by re-encryption.
      EXPECT_FALSE(scalar_is_zero(pair.k));
      EXPECT_EQ(pair.K, generator_mul(pair.k));
    }
  }
  EXPECT_NE(m[0][0].k, m[2][3].k);
  // One step for each of the 3·4 pairs; at width 4 a draw block holds 1024/4 = 256 rows, so a
  // single block covers them.
  EXPECT_EQ(counter.snapshot().position, 12u);
}

}  // namespace
}  // namespace korvel::crypto
