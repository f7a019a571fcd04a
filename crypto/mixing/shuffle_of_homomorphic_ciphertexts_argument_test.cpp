/*
 * Proves small mixes made from random values with prove_shuffle_of_ciphertexts and checks the
 * arguments against a test verifier and against the secrets behind them. ShuffleCase builds an
 * encrypted input board and its permuted, re-encrypted output, and keeps the blinders and
 * openings, so a test can recompute c, c_d and f itself. Honest mixes must verify, while altered
 * boards or argument fields must not. Further tests compare a parallel run with a single-threaded
 * one, pin the order of the input checks through error text and progress, and fix the JSON text.
 */
#include "crypto/mixing/shuffle_of_homomorphic_ciphertexts_argument.hpp"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <string>
#include <vector>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/test_curves.hpp"
#include "crypto/group/text.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/mixing/test_verifier.hpp"

namespace korvel::crypto {
namespace {

Permutation identity(std::size_t n) {
  std::vector<std::uint64_t> e(n);
  for (std::size_t i = 0; i < n; ++i) e[i] = i;
  return Permutation(e);
}

// For n = 4 this gives 1, 2, 3, 0. From n = 2 on no row keeps its place, so a mix-up of i and π(i)
// shows up here, while the identity would hide it.
Permutation rotation(std::size_t n) {
  std::vector<std::uint64_t> e(n);
  for (std::size_t i = 0; i < n; ++i) e[i] = (i + 1) % n;
  return Permutation(e);
}

// A mix made by hand, so that the test knows every secret the prover is given.
template <class C>
struct ShuffleCase {
  // The boards are filled in the body because encryption needs public_key and the output needs the
  // witness, and both are ready once the member initializers have run.
  ShuffleCase(std::size_t n, std::size_t w, Permutation perm)
      : witness{std::move(perm), random_exponent_matrix<C>(n, w)}, key(commitment_key_new<C>(n, "")) {
    for (std::size_t i = 0; i < n; ++i) {
      input.emplace_back();
      for (std::size_t j = 0; j < w; ++j)
        input.back().push_back(elgamal_encrypt(random_exponent_pair<C>().K, public_key, random_exponent_pair<C>()));
      blinders.push_back(random_scalar<C>());
    }
    // This needs its own loop after the input is complete, since an output row may come from a
    // later input row: with rotation(3), output row 0 re-encrypts input row 1 and row 2 wraps
    // round to input row 0.
    for (std::size_t i = 0; i < n; ++i) {
      output.emplace_back();
      for (std::size_t j = 0; j < w; ++j)
        output.back().push_back(reencrypt(input[witness.permutation[i]][j], witness.randomness[i][j], public_key));
    }
    column_randomness = random_exponent_pairs<C>(w);
  }

  // A copy of the prover's fresh values, which the case keeps for its checks.
  ShuffleRandomness<C> randomness() const {
    // Each call builds new secret vectors with the same values, so repeated prove() calls on one
    // case start from equal blinders, column randomness and openings. The thread test relies on
    // this.
    return {SecretVector<CurveScalar<C>>(blinders), SecretVector<ExponentPair<C>>(column_randomness.span()), c_opening,
            c_d_opening};
  }
  Result<ShuffleOfHomomorphicCiphertextsArgument<C>> prove(ProgressHandle progress = nullptr) const {
    return prove_shuffle_of_ciphertexts(input, output, public_key, witness, randomness(), key, progress);
  }

  // Only the point K of the pair is kept. The checks work on commitments, responses and
  // re-encryptions, so no test needs the matching private exponent.
  CurvePoint<C> public_key = random_exponent_pair<C>().K;
  Board<C> input, output;
  ShuffleWitness<C> witness;
  std::vector<CurveScalar<C>> blinders;
  SecretVector<ExponentPair<C>> column_randomness;
  ExponentPair<C> c_opening = random_exponent_pair<C>(), c_d_opening = random_exponent_pair<C>();
  CommitmentKey<C> key;
};

template <class C>
class ShuffleArgumentTest : public ::testing::Test {};
TYPED_TEST_SUITE(ShuffleArgumentTest, AllCurves, CurveNames);

// Checks each argument twice: through the verifier, and by recomputing c, c_d and f from the
// secrets the case kept. The second check pins what the commitments hold, which a passing
// verification alone would not tell.
TYPED_TEST(ShuffleArgumentTest, HonestArgumentsVerifyAndOpenAsStated) {
  using C = TypeParam;
  struct Shape {
    std::size_t n, w;
  };
  // Two rows are the fewest a mix accepts, and they leave the inner argument's delta (n − 2
  // values) empty. One and three columns cover the per-column values E_d and Z.
  for (const Shape s : {Shape{2, 1}, Shape{2, 3}, Shape{5, 1}, Shape{5, 3}}) {
    for (const bool keep_order : {false, true}) {
      const ShuffleCase<C> k(s.n, s.w, keep_order ? identity(s.n) : rotation(s.n));
      ProgressCounter counter;
      const auto a = k.prove(&counter);
      ASSERT_TRUE(a.ok()) << a.error().to_string();
      EXPECT_TRUE(testing::verify_shuffle(k.input, k.output, k.public_key, *a)) << s.n << "x" << s.w;
      // The sum of the steps for the commitments, E_d and the inner argument. For 5 rows and 3
      // columns it is 30 + 30 = 60.
      EXPECT_EQ(counter.snapshot().position, 2 * s.n * s.w + 6 * s.n);

      // c commits to the permutation's entries and c_d to the negated blinders.
      std::vector<CurveScalar<C>> images, negated;
      for (std::size_t i = 0; i < s.n; ++i) {
        images.push_back(scalar_from_u64<C>(k.witness.permutation[i]));
        negated.push_back(scalar_negate(k.blinders[i]));
      }
      // A commitment is the opening's point K plus the sum of generator times message, so knowing
      // c_opening and the permutation is enough to rebuild c exactly.
      EXPECT_EQ(a->c.c, point_add(k.c_opening.K, testing::sum_of_products(k.key.generators, images)));
      EXPECT_EQ(a->c_d.c, point_add(k.c_d_opening.K, testing::sum_of_products(k.key.generators, negated)));
      // f uses the challenge of the permuted index.
      const auto t = testing::index_challenges<C>(testing::statement_text(k.input, k.output, k.public_key, *a), s.n);
      // With the rotation of five rows, f[0] must be t[1] + d_0. The challenges are rebuilt from
      // the boards, the key and the argument, with no help from the prover.
      for (std::size_t i = 0; i < s.n; ++i)
        EXPECT_EQ(a->f[i], scalar_add(t[k.witness.permutation[i]], k.blinders[i]));
    }
  }
}

TYPED_TEST(ShuffleArgumentTest, TamperedStatementsFail) {
  using C = TypeParam;
  const ShuffleCase<C> k(4, 3, rotation(4));
  const auto a = k.prove();
  ASSERT_TRUE(a.ok());
  const auto one = scalar_from_u64<C>(1);

  // The swapped board is still a shuffle of the input, but the proof is bound to the output order
  // through the hashed statement and the committed permutation, so it must fail for this board.
  auto swapped = k.output;
  std::swap(swapped[0], swapped[2]);
  EXPECT_FALSE(testing::verify_shuffle(k.input, swapped, k.public_key, *a));
  auto changed = k.output;
  changed[1][2].c = point_add(changed[1][2].c, generator<C>());
  EXPECT_FALSE(testing::verify_shuffle(k.input, changed, k.public_key, *a));

  // Four copies, each with one value moved by 1 or by the generator: a row response, a column
  // response, one half of an E_d entry and a response of the inner argument.
  std::vector<ShuffleOfHomomorphicCiphertextsArgument<C>> bad(4, *a);
  bad[0].f[3] = scalar_add(bad[0].f[3], one);
  bad[1].Z[1] = scalar_add(bad[1].Z[1], one);
  bad[2].E_d[0].r = point_add(bad[2].E_d[0].r, generator<C>());
  bad[3].sokcArgument.f[0] = scalar_add(bad[3].sokcArgument.f[0], one);
  for (std::size_t i = 0; i < bad.size(); ++i)
    EXPECT_FALSE(testing::verify_shuffle(k.input, k.output, k.public_key, bad[i])) << "case " << i;
}

// Everything before the inner argument's own draws is a function of the inputs alone.
TEST(ShuffleArgument, DoesNotDependOnTheNumberOfThreads) {
  using C = P256;
  // 300 rows exceed the 256-element block of the inner argument's prefix products, so that step
  // splits into two blocks, of 256 and 44 values.
  const ShuffleCase<C> k(300, 2, rotation(300));
  auto parallel = k.prove();
  std::optional<Result<ShuffleOfHomomorphicCiphertextsArgument<C>>> serial;
  {
    // The limit holds only while this object lives, hence the inner scope. The optional lets the
    // result outlive it.
    const tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
    serial.emplace(k.prove());
  }
  ASSERT_TRUE(parallel.ok() && serial->ok());
  const auto& s = **serial;
  EXPECT_EQ(parallel->c.c, s.c.c);
  EXPECT_EQ(parallel->c_d.c, s.c_d.c);
  EXPECT_EQ(parallel->E_d, s.E_d);
  EXPECT_EQ(parallel->f, s.f);
  EXPECT_EQ(parallel->Z, s.Z);
  // The inner argument draws new randomness on each run, so its z differs even though the case
  // hands over equal inputs.
  EXPECT_NE(parallel->sokcArgument.z, s.sokcArgument.z);
}

TEST(ShuffleArgument, MalformedArgumentsAreRefused) {
  using C = Secp256k1;
  const ShuffleCase<C> k(3, 2, rotation(3));
  // Returns the error text with the progress reached, which shows how far the prover got: position
  // 0 means it refused before any counted work.
  const auto with = [&](Board<C> input, Board<C> output, const ShuffleWitness<C>& witness) {
    ProgressCounter counter;
    const auto a = prove_shuffle_of_ciphertexts(input, output, k.public_key, witness, k.randomness(), k.key, &counter);
    EXPECT_FALSE(a.ok());
    return std::make_pair(a.ok() ? std::string() : a.error().to_string(), counter.snapshot().position);
  };
  const auto short_row = [](Board<C> b) {
    b[1].pop_back();
    return b;
  };
  const Board<C> first_row_empty = {{}, {}, {}};
  // The case's witness with another permutation and its first rows of randomness, copied.
  const auto witness = [&](Permutation permutation, std::size_t rows) {
    ShuffleWitness<C> copy{std::move(permutation), ExponentMatrix<C>(rows)};
    for (std::size_t i = 0; i < rows; ++i)
      copy.randomness[i] = SecretVector<ExponentPair<C>>(k.witness.randomness[i].span());
    return copy;
  };
  auto ragged_randomness = witness(rotation(3), 3);
  ragged_randomness.randomness[2].push_back(random_exponent_pair<C>());

  const std::pair<std::string, std::uint64_t> empty{"Matrix cannot be empty", 0};
  const std::pair<std::string, std::uint64_t> ragged{"Matrix width is inconsistent", 0};
  // The first two calls pass a bad input and a differently bad output, so the expected text shows
  // that the input is checked first.
  EXPECT_EQ(with(first_row_empty, short_row(k.output), k.witness), empty);
  EXPECT_EQ(with(short_row(k.input), first_row_empty, k.witness), ragged);
  EXPECT_EQ(with(k.input, short_row(k.output), k.witness), ragged);
  EXPECT_EQ(with(k.input, k.output, ragged_randomness), ragged);
  // The blinders and the key still have the case's three rows here, so the row count must be
  // refused before those sizes are compared with the board.
  EXPECT_EQ(with({k.input[0]}, {k.output[0]}, witness(identity(1), 1)).first, "Cannot mix less than 2 votes");
  // A permutation shorter than the board is found only after c, c_d and E_d: 2·n + 2·n·w steps.
  const auto too_short = with(k.input, k.output, witness(identity(2), 3));
  // With n = 3 and w = 2 the steps are 6 + 12 = 18.
  EXPECT_EQ(too_short, (std::pair<std::string, std::uint64_t>{"Array and permutation must be of same length", 18}));
}

// Fills the argument with the multiples 1 to 14, each used once, so a swapped or misplaced member
// changes the text. The identity point in E_d pins its short form, 00.
TEST(ShuffleArgument, JsonLayout) {
  using C = Secp256k1;
  ShuffleOfHomomorphicCiphertextsArgument<C> a;
  const auto p = [](std::uint64_t k) { return generator_mul(scalar_from_u64<C>(k)); };
  const auto s = [](std::uint64_t k) { return scalar_from_u64<C>(k); };
  a.c = {p(1), std::nullopt};
  a.c_d = {p(2), std::nullopt};
  a.E_d = {Cryptogram<C>{p(3), CurvePoint<C>::identity()}};
  a.f = {s(4), s(5)};
  a.Z = {s(6)};
  a.sokcArgument = {{p(7), std::nullopt}, {p(8), std::nullopt}, {p(9), std::nullopt}, {s(10), s(11)}, {s(12)},
                    s(13), s(14)};
  const auto P = [&](std::uint64_t k) { return point_to_hex(p(k)); };
  const auto S = [&](std::uint64_t k) { return scalar_to_hex(s(k)); };
  const std::string expected = "{\n"
                               "  \"c\": \"" + P(1) + "\",\n"
                               "  \"c_d\": \"" + P(2) + "\",\n"
                               "  \"E_d\": [\n"
                               "    \"" + P(3) + ",00\"\n"
                               "  ],\n"
                               "  \"f\": [\n"
                               "    \"" + S(4) + "\",\n"
                               "    \"" + S(5) + "\"\n"
                               "  ],\n"
                               "  \"Z\": [\n"
                               "    \"" + S(6) + "\"\n"
                               "  ],\n"
                               "  \"sokcArgument\": {\n"
                               "    \"c_d\": \"" + P(7) + "\",\n"
                               "    \"c_delta\": \"" + P(8) + "\",\n"
                               "    \"c_a\": \"" + P(9) + "\",\n"
                               "    \"f\": [\n"
                               "      \"" + S(10) + "\",\n"
                               "      \"" + S(11) + "\"\n"
                               "    ],\n"
                               "    \"f_delta\": [\n"
                               "      \"" + S(12) + "\"\n"
                               "    ],\n"
                               "    \"z\": \"" + S(13) + "\",\n"
                               "    \"z_delta\": \"" + S(14) + "\"\n"
                               "  }\n"
                               "}";
  EXPECT_EQ(shuffle_argument_to_json(a), expected);
}

}  // namespace
}  // namespace korvel::crypto
