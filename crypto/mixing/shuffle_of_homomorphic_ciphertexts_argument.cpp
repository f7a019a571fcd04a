#include "crypto/mixing/shuffle_of_homomorphic_ciphertexts_argument.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "crypto/el_gamal/ciphertext_ops.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/random.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {
namespace {

constexpr const char* kIndexChallengeFault =
    "This tries up to 10k times, and usually gets it after the first try. It should not fail.";

// A matrix without rows passes; otherwise the first row sets the width.
template <class Matrix>
std::optional<ChainedError> matrix_check(const Matrix& matrix) {
  if (matrix.empty()) return std::nullopt;
  const std::size_t width = matrix.front().size();
  if (width == 0) return ChainedError("Matrix cannot be empty");
  for (const auto& row : matrix) {
    if (row.size() != width) return ChainedError("Matrix width is inconsistent");
  }
  return std::nullopt;
}

template <class Matrix>
std::size_t matrix_width(const Matrix& matrix) {
  return matrix.empty() ? 0 : matrix.front().size();
}

// Column j of a row-major matrix, read in place: the statement walks the boards column by
// column without copying them.
template <class T>
class ColumnView {
 public:
  ColumnView(const std::vector<std::vector<T>>& rows, std::size_t column) : rows_(&rows), column_(column) {}
  std::size_t size() const { return rows_->size(); }
  const T& operator[](std::size_t i) const { return (*rows_)[i][column_]; }

 private:
  const std::vector<std::vector<T>>* rows_;
  std::size_t column_;
};

template <class T>
class MatrixColumns {
 public:
  explicit MatrixColumns(const std::vector<std::vector<T>>& rows) : rows_(&rows) {}
  std::size_t size() const { return matrix_width(*rows_); }
  ColumnView<T> operator[](std::size_t j) const { return ColumnView<T>(*rows_, j); }

 private:
  const std::vector<std::vector<T>>* rows_;
};

// E_d[j] = Σ (−d_i)·E'[i][j] re-encrypted with the column's pair. The d_i are blinders, so
// both halves take the constant-time multi-scalar form, side by side; each reports n terms,
// 2·n per column. One column is gathered at a time, so the copies stay small beside the board.
template <class C>
std::vector<Cryptogram<C>> sohc_blinded_columns(const Board<C>& output, std::span<const CurveScalar<C>> negated,
                                                const SecretVector<ExponentPair<C>>& column_randomness,
                                                const CurvePoint<C>& public_key, ProgressHandle progress) {
  const std::size_t n = output.size();
  const BatchProgress report = [progress](std::size_t done) { progress_bar_inc(progress, done); };
  std::vector<Cryptogram<C>> blinded(column_randomness.size());
  std::vector<CurvePoint<C>> r_column(n), c_column(n);
  for (std::size_t j = 0; j < blinded.size(); ++j) {
    Cryptogram<C> sum;
    run_side_by_side(
        [&] {
          for (std::size_t i = 0; i < n; ++i) r_column[i] = output[i][j].r;
          sum.r = multi_scalar_mul_secret<C>(std::span<const CurvePoint<C>>(r_column), negated, report);
        },
        [&] {
          for (std::size_t i = 0; i < n; ++i) c_column[i] = output[i][j].c;
          sum.c = multi_scalar_mul_secret<C>(std::span<const CurvePoint<C>>(c_column), negated, report);
        });
    blinded[j] = reencrypt(sum, column_randomness[j], public_key);
  }
  return blinded;
}

template <class C>
ChallengeHasher<C> sohc_statement_hasher(const Board<C>& input, const Board<C>& output, const CurvePoint<C>& public_key,
                                         const Commitment<C>& c, const Commitment<C>& c_d,
                                         const std::vector<Cryptogram<C>>& e_d) {
  return hash_update_shuffle_statement<C>(challenge_hasher_new<C>(), MatrixColumns(input), MatrixColumns(output),
                                          point_to_hex(public_key), fmt_commitment(c), fmt_commitment(c_d),
                                          std::span<const Cryptogram<C>>(e_d));
}

// t_i from a copy of the statement state fed "-i"; each slot is written by one pool task.
template <class C>
std::vector<CurveScalar<C>> sohc_index_challenges(const ChallengeHasher<C>& statement, std::size_t n) {
  std::vector<CurveScalar<C>> t(n);
  parallel_for_each_index(n, [&](std::size_t i) {
    auto h = hash_update_joined<C>(ChallengeHasher<C>(statement), {"-" + std::to_string(i)});
    t[i] = hash_to_scalar_or_fault(std::move(h), kIndexChallengeFault);
  });
  return t;
}

template <class C>
CurveScalar<C> sohc_challenge_lambda(const ChallengeHasher<C>& statement, std::span<const CurveScalar<C>> f,
                                     std::span<const CurveScalar<C>> z) {
  auto h = hash_update_separator(ChallengeHasher<C>(statement));
  h = hash_update_scalars(std::move(h), f);
  h = hash_update_separator(std::move(h));
  h = hash_update_scalars(std::move(h), z);
  auto lambda = hash_to_scalar(std::move(h));
  if (!lambda.ok()) throw InternalFault("unexpected error result: " + lambda.error().to_string());
  return *lambda;
}

// m_k = lambda·k + t_k, with t in index order.
template <class C>
std::vector<CurveScalar<C>> sohc_known_contents(const CurveScalar<C>& lambda, const std::vector<CurveScalar<C>>& t) {
  std::vector<CurveScalar<C>> m(t.size());
  parallel_for_each_index(t.size(), [&](std::size_t k) {
    m[k] = scalar_add(scalar_mul_mod_n(lambda, scalar_from_u64<C>(k)), t[k]);
  });
  return m;
}

// Σ term(i) for i < n: sums of fixed blocks on the pool, then the block sums in block order.
// Addition mod n is exact, so the split never changes the value; the partial sums are wiped.
template <class C, class Term>
CurveScalar<C> scalar_sum_on_pool(std::size_t n, const Term& term) {
  constexpr std::size_t kBlock = 1024;
  SecretVector<CurveScalar<C>> partial((n + kBlock - 1) / kBlock);
  parallel_for_each_index(partial.size(), [&](std::size_t b) {
    Secret<CurveScalar<C>> sum;
    for (std::size_t i = b * kBlock; i < std::min(n, (b + 1) * kBlock); ++i) *sum = scalar_add(*sum, term(i));
    partial[b] = *sum;
  });
  CurveScalar<C> total{};
  for (const auto& s : partial) total = scalar_add(total, s);
  return total;
}

// commit_vector (the bound, the opening, the progress handle) for a key that holds a generator
// per message, so that it cannot fail.
template <class C, class... Rest>
Commitment<C> commit_or_fault(const CommitmentKey<C>& key, std::span<const CurveScalar<C>> messages,
                              const Rest&... rest) {
  auto c = commit_vector<C>(key, messages, rest...);
  if (!c.ok()) throw InternalFault("unexpected error result: " + c.error().to_string());
  return *c;
}

template <class Matrix>
void require_shape(const Matrix& matrix, std::size_t rows, std::size_t width, const char* what) {
  require(matrix.size() == rows && matrix_width(matrix) == width, what);
}

}  // namespace

template <class C>
Result<ShuffleOfHomomorphicCiphertextsArgument<C>> prove_shuffle_of_ciphertexts(
    const Board<C>& input, const Board<C>& output, const CurvePoint<C>& public_key, const ShuffleWitness<C>& witness,
    const ShuffleRandomness<C>& randomness, const CommitmentKey<C>& commitment_key, ProgressHandle progress) {
  const auto& blinders = randomness.blinders;
  const auto& column_randomness = randomness.column_randomness;
  if (auto e = matrix_check(input)) return *e;
  if (auto e = matrix_check(output)) return *e;
  if (auto e = matrix_check(witness.randomness)) return *e;
  const std::size_t n = input.size();
  const std::size_t w = matrix_width(input);
  // The inner argument needs n - 2 values of its own.
  if (n < 2) return ChainedError("Cannot mix less than 2 votes");
  require_shape(output, n, w, "the mixed board must have the shape of the input");
  require_shape(witness.randomness, n, w, "the re-encryption randomness must have the shape of the input");
  require(blinders.size() == n && column_randomness.size() == w, "one blinder per row and one pair per column");

  SecretVector<CurveScalar<C>> images(witness.permutation.size()), negated_blinders(n);
  parallel_for_each_index(images.size(), [&](std::size_t i) { images[i] = scalar_from_u64<C>(witness.permutation[i]); });
  parallel_for_each_index(n, [&](std::size_t i) { negated_blinders[i] = scalar_negate(blinders[i]); });

  // Fresh values of the inner argument: independent uniform draws like the blinders, so the
  // long lists are drawn on the pool, beside the first sums.
  KnownContentRandomness<C> inner_randomness;
  const auto draw_inner_randomness = [&] {
    inner_randomness.d.resize(n);
    parallel_for_each_index(n, [&](std::size_t i) { inner_randomness.d[i] = random_scalar<C>(); });
    inner_randomness.delta.resize(n - 2);
    parallel_for_each_index(n - 2, [&](std::size_t i) { inner_randomness.delta[i] = random_scalar<C>(); });
    inner_randomness.r_d = random_exponent_pair<C>();
    inner_randomness.r_delta = random_exponent_pair<C>();
    inner_randomness.r_a = random_exponent_pair<C>();
  };

  // c, c_d and E_d do not depend on one another: side by side, the pool takes work from the
  // others at the end of each. The images are below the permutation's length, which is public.
  ShuffleOfHomomorphicCiphertextsArgument<C> argument;
  run_side_by_side(
      [&] {
        argument.c = commit_or_fault<C>(commitment_key, images.span(), ScalarBound::below(images.size()),
                                        *randomness.c_opening, progress);
      },
      [&] {
        argument.c_d = commit_or_fault<C>(commitment_key, negated_blinders.span(), *randomness.c_d_opening, progress);
      },
      [&] {
        argument.E_d =
            sohc_blinded_columns<C>(output, negated_blinders.span(), column_randomness, public_key, progress);
      },
      draw_inner_randomness);

  // The rest of the statement follows from the permutation's order, and the inner argument
  // makes it beside its own first commitments: a permutation that does not fit the board fails
  // here, once c, c_d and E_d are made.
  if (witness.permutation.size() != n) return ChainedError("Array and permutation must be of same length");
  const auto make_statement = [&] {
    const auto statement = sohc_statement_hasher(input, output, public_key, argument.c, argument.c_d, argument.E_d);
    const auto t = sohc_index_challenges(statement, n);
    // t in the secret order: it reveals the permutation.
    auto permuted = permute<CurveScalar<C>, SecretVector<CurveScalar<C>>>(witness.permutation,
                                                                         std::span<const CurveScalar<C>>(t));
    require(permuted.ok(), "the permutation fits the board");
    const SecretVector<CurveScalar<C>>& permuted_t = *permuted;

    argument.f.resize(n);
    parallel_for_each_index(n, [&](std::size_t i) { argument.f[i] = scalar_add(permuted_t[i], blinders[i]); });
    argument.Z.resize(w);
    for (std::size_t j = 0; j < w; ++j) {
      const auto term = [&](std::size_t i) { return scalar_mul_mod_n(permuted_t[i], witness.randomness[i][j].k); };
      const Secret<CurveScalar<C>> sum = scalar_sum_on_pool<C>(n, term);
      argument.Z[j] = scalar_add(*sum, column_randomness[j].k);
    }

    const auto lambda = sohc_challenge_lambda<C>(statement, argument.f, argument.Z);
    // The inner argument's c commits to p_i = lambda·π(i) + t_π(i) under the opening
    // lambda·r_c + r_d, which is lambda·c + c_d + Σ f_i·G_i since f_i = t_π(i) + d_i and c_d
    // commits to the −d_i: public values only, so the variable-time sum makes it.
    auto sum = public_messages_sum<C>(commitment_key, argument.f, progress);
    if (!sum.ok()) throw InternalFault("unexpected error result: " + sum.error().to_string());
    const CurvePoint<C> c = point_add(point_add(point_mul(argument.c.c, lambda), argument.c_d.c), *sum);
    return KnownContentStatement<C>{
        sohc_known_contents(lambda, t), Commitment<C>{c, std::nullopt},
        random_exponent_pair<C>(
            scalar_add(scalar_mul_mod_n(lambda, randomness.c_opening->k), randomness.c_d_opening->k))};
  };
  auto inner = prove_shuffle_of_known_content<C>(witness.permutation, make_statement, inner_randomness,
                                                 commitment_key, progress);
  if (!inner.ok()) return inner.error();
  argument.sokcArgument = std::move(*inner);
  return argument;
}

template <class C>
void shuffle_argument_to_json(PrettyJson& writer, const ShuffleOfHomomorphicCiphertextsArgument<C>& argument) {
  writer.begin_object();
  writer.key("c");
  commitment_to_json(writer, argument.c);
  writer.key("c_d");
  commitment_to_json(writer, argument.c_d);
  writer.key("E_d");
  cryptograms_to_json<C>(writer, argument.E_d);
  writer.key("f");
  scalars_to_json<C>(writer, argument.f);
  writer.key("Z");
  scalars_to_json<C>(writer, argument.Z);
  writer.key("sokcArgument");
  known_content_argument_to_json(writer, argument.sokcArgument);
  writer.end_object();
}

template <class C>
std::string shuffle_argument_to_json(const ShuffleOfHomomorphicCiphertextsArgument<C>& argument) {
  PrettyJson writer;
  shuffle_argument_to_json(writer, argument);
  return writer.take();
}

#define KORVEL_INSTANTIATE(C)                                                                                      \
  template Result<ShuffleOfHomomorphicCiphertextsArgument<C>> prove_shuffle_of_ciphertexts<C>(                    \
      const Board<C>&, const Board<C>&, const CurvePoint<C>&, const ShuffleWitness<C>&,                           \
      const ShuffleRandomness<C>&, const CommitmentKey<C>&, ProgressHandle);                                       \
  template void shuffle_argument_to_json<C>(PrettyJson&, const ShuffleOfHomomorphicCiphertextsArgument<C>&);       \
  template std::string shuffle_argument_to_json<C>(const ShuffleOfHomomorphicCiphertextsArgument<C>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
