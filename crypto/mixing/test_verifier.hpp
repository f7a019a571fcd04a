/*
 * Recomputes the challenges of a mixing proof from its published values and tests the equations
 * that tie them together. verify_shuffle rebuilds the statement text, hashes it into the t_i and
 * lambda, checks two equations per column, and then derives the statement of the inner argument,
 * which verify_known_content checks with its own x and e. all_challenges follows the same path but
 * returns the challenges instead of a verdict. The order of the hashed texts is part of the
 * protocol: a moved part or separator gives other challenges and makes honest proofs fail.
 */
#pragma once
// A verifier of mixing proofs for the unit tests, written from the verification equations.
// Transcripts are rebuilt as whole joined texts (not streamed), so a fault in the provers'
// feeding shows up as a failed check. The cross-language suite verifies independently again.
#include <string>
#include <vector>

#include "crypto/group/arithmetic.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/mixing/shuffle_of_homomorphic_ciphertexts_argument.hpp"
#include "crypto/pedersen/scheme.hpp"

namespace korvel::crypto::testing {

template <class C>
CurveScalar<C> scalar_of_text(const std::string& text) {
  // The result is dereferenced without a check, so a hash that finds no scalar is not reported as
  // a failed proof. The text goes in as one part, with the separators the callers have written
  // into it.
  return *hash_to_scalar(hash_update_joined<C>(challenge_hasher_new<C>(), {text}));
}

template <class C>
std::string join_scalars(const std::vector<CurveScalar<C>>& scalars) {
  std::string out;
  // The separator goes before every scalar but the first, so an empty vector gives an empty text
  // and one scalar gives no dash.
  for (std::size_t i = 0; i < scalars.size(); ++i) out += (i ? "-" : "") + scalar_to_hex(scalars[i]);
  return out;
}

// IN-OUT-Y-C-CD-ED0-...-ED(w-1), each board column by column, rows in order within a column.
template <class C>
std::string statement_text(const Board<C>& input, const Board<C>& output, const CurvePoint<C>& y,
                           const ShuffleOfHomomorphicCiphertextsArgument<C>& a) {
  std::vector<std::string> texts;
  for (const Board<C>* board : {&input, &output}) {
    // The width is read from the first row, and the loop below indexes every row up to it, so the
    // rows must be equally long. Two rows of two columns are written as (0,0), (1,0), (0,1),
    // (1,1), row first.
    const std::size_t w = board->empty() ? 0 : board->front().size();
    for (std::size_t j = 0; j < w; ++j)
      for (const auto& row : *board) texts.push_back(fmt_cryptogram(row[j]));
  }
  texts.push_back(point_to_hex(y));
  texts.push_back(fmt_commitment(a.c));
  texts.push_back(fmt_commitment(a.c_d));
  for (const auto& g : a.E_d) texts.push_back(fmt_cryptogram(g));
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? "-" : "") + texts[i];
  return out;
}

template <class C>
std::vector<CurveScalar<C>> index_challenges(const std::string& statement, std::size_t n) {
  std::vector<CurveScalar<C>> t;
  // The index is appended in decimal to the same statement, which makes the t_i differ: t_0 hashes
  // the statement followed by "-0".
  for (std::size_t i = 0; i < n; ++i) t.push_back(scalar_of_text<C>(statement + "-" + std::to_string(i)));
  return t;
}

template <class C>
CurveScalar<C> lambda_challenge(const std::string& statement, const ShuffleOfHomomorphicCiphertextsArgument<C>& a) {
  // f and Z are hashed here on top of the statement, so lambda is bound to the responses of the
  // outer proof.
  return scalar_of_text<C>(statement + "-" + join_scalars(a.f) + "-" + join_scalars(a.Z));
}

template <class C>
CurvePoint<C> sum_of_products(const std::vector<CurvePoint<C>>& points, const std::vector<CurveScalar<C>>& scalars) {
  // Takes as many points as there are scalars, so a key longer than the vector is fine. There must
  // be at least as many points as scalars; the verifiers compare the sizes before they call this.
  return multi_scalar_mul<C>(std::span(points).first(scalars.size()), scalars);
}

template <class C>
struct KnownContentChallenges {
  CurveScalar<C> x, e;
};

// x and e of the known-content argument for the commitment point c to a permutation of m.
template <class C>
KnownContentChallenges<C> known_content_challenges(const CurvePoint<C>& c, const std::vector<CurveScalar<C>>& m,
                                                   const ShuffleOfKnownContentArgument<C>& a) {
  const std::string ct = point_to_hex(c);
  const std::string mt = join_scalars(m);
  // x covers c and the messages; e extends the same text by the three commitments, so changing one
  // of them changes e but not x.
  return {scalar_of_text<C>(ct + "-" + mt),
          scalar_of_text<C>(ct + "-" + mt + "-" + fmt_commitment(a.c_d) + "-" + fmt_commitment(a.c_delta) + "-" +
                            fmt_commitment(a.c_a))};
}

// The known-content argument for the commitment point c to a permutation of the messages.
template <class C>
bool verify_known_content(const CurvePoint<C>& c, const std::vector<CurveScalar<C>>& m,
                          const ShuffleOfKnownContentArgument<C>& a, const CommitmentKey<C>& key) {
  const std::size_t n = m.size();
  // n < 2 is tested first, because n - 1 would wrap for an empty statement. The other sizes are
  // checked before f[0], f_delta[i - 1] and the generators are used.
  if (n < 2 || a.f.size() != n || a.f_delta.size() != n - 1 || key.size() < n) return false;
  const auto [x, e] = known_content_challenges(c, m, a);
  const auto g = generator<C>();
  // Checks e·c + c_d = Σ f_i·G_i + z·G: f must open the combination of the statement's commitment
  // and c_d.
  if (point_add(point_mul(c, e), a.c_d.c) != point_add(sum_of_products(key.generators, a.f), point_mul(g, a.z)))
    return false;
  // The same check for the helper values: e·c_a + c_delta against f_delta, which has n - 1 entries
  // and so uses one generator fewer.
  if (point_add(point_mul(a.c_a.c, e), a.c_delta.c) !=
      point_add(sum_of_products(key.generators, a.f_delta), point_mul(g, a.z_delta)))
    return false;
  // The recurrence below divides by e, so a zero challenge is refused before the inverse is taken.
  if (scalar_is_zero(e)) return false;
  const auto ex = scalar_mul_mod_n(e, x);
  const auto e_inverse = scalar_inverse(e);
  // F starts as f_0 - e·x, and step i sets F = (F·(f_i - e·x) + f_delta_(i-1)) / e. For n = 2 that
  // is one step: ((f_0 - e·x)·(f_1 - e·x) + f_delta_0) / e.
  auto F = scalar_sub(a.f[0], ex);
  for (std::size_t i = 1; i < n; ++i)
    F = scalar_mul_mod_n(scalar_add(scalar_mul_mod_n(F, scalar_sub(a.f[i], ex)), a.f_delta[i - 1]), e_inverse);
  // The result must equal e·Π(m_i - x). The product is the same for any order of the messages,
  // which is how the check accepts a permutation without learning it.
  auto product = e;
  for (const auto& mi : m) product = scalar_mul_mod_n(product, scalar_sub(mi, x));
  return F == product;
}

template <class C>
struct KnownContentStatementOf {
  CurvePoint<C> c;                 // the commitment to the permuted messages, from c, c_d and f
  std::vector<CurveScalar<C>> m;  // lambda·k + t_k
};

template <class C>
KnownContentStatementOf<C> known_content_statement(const CommitmentKey<C>& key, const std::vector<CurveScalar<C>>& t,
                                                   const CurveScalar<C>& lambda,
                                                   const ShuffleOfHomomorphicCiphertextsArgument<C>& a) {
  KnownContentStatementOf<C> s{
      point_add(point_add(point_mul(a.c.c, lambda), a.c_d.c), sum_of_products(key.generators, a.f)), {}};
  // Message k is built from its row index and challenge, so m_0 = t_0 and m_2 = 2·lambda + t_2.
  for (std::size_t k = 0; k < t.size(); ++k)
    s.m.push_back(scalar_add(scalar_mul_mod_n(lambda, scalar_from_u64<C>(k)), t[k]));
  return s;
}

// The whole mixing proof of output against input under y.
template <class C>
bool verify_shuffle(const Board<C>& input, const Board<C>& output, const CurvePoint<C>& y,
                    const ShuffleOfHomomorphicCiphertextsArgument<C>& a) {
  const std::size_t n = input.size();
  const std::size_t w = n ? input.front().size() : 0;
  // The sizes must be settled before anything is hashed or summed: f needs one value per row, E_d
  // and Z one per column. The loop after it refuses boards with uneven rows.
  if (n < 2 || output.size() != n || a.f.size() != n || a.E_d.size() != w || a.Z.size() != w) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (input[i].size() != w || output[i].size() != w) return false;
  const auto key = commitment_key_new<C>(n, "");
  const auto statement = statement_text(input, output, y, a);
  const auto t = index_challenges<C>(statement, n);
  const auto lambda = lambda_challenge(statement, a);
  const auto g = generator<C>();
  for (std::size_t j = 0; j < w; ++j) {
    std::vector<CurvePoint<C>> out_r, out_c, in_r, in_c;
    for (std::size_t i = 0; i < n; ++i) {
      out_r.push_back(output[i][j].r);
      out_c.push_back(output[i][j].c);
      in_r.push_back(input[i][j].r);
      in_c.push_back(input[i][j].c);
    }
    // Compares the output column weighted by f, plus E_d, with the input column weighted by t,
    // plus Z_j times the generator. The second check repeats this for the other half of the
    // cryptograms with y in place of the generator and the same Z_j.
    if (point_add(sum_of_products(out_r, a.f), a.E_d[j].r) != point_add(sum_of_products(in_r, t), point_mul(g, a.Z[j])))
      return false;
    if (point_add(sum_of_products(out_c, a.f), a.E_d[j].c) != point_add(sum_of_products(in_c, t), point_mul(y, a.Z[j])))
      return false;
  }
  // The inner statement is computed from the outer proof's c, c_d and f, not read from the record,
  // so an inner argument made for other values does not fit.
  const auto [inner, m] = known_content_statement(key, t, lambda, a);
  return verify_known_content(inner, m, a.sokcArgument, key);
}

// Every challenge of a mixing proof: the t_i, lambda, and the inner argument's x and e.
template <class C>
std::vector<CurveScalar<C>> all_challenges(const Board<C>& input, const Board<C>& output, const CurvePoint<C>& y,
                                           const ShuffleOfHomomorphicCiphertextsArgument<C>& a) {
  const auto statement = statement_text(input, output, y, a);
  auto challenges = index_challenges<C>(statement, input.size());
  const auto lambda = lambda_challenge(statement, a);
  // challenges must still hold just the t_i here, since it gives one message per entry. lambda, x
  // and e are appended afterwards, so four rows return seven values.
  const auto [inner, m] = known_content_statement(commitment_key_new<C>(input.size(), ""), challenges, lambda, a);
  const auto [x, e] = known_content_challenges(inner, m, a.sokcArgument);
  challenges.insert(challenges.end(), {lambda, x, e});
  return challenges;
}

}  // namespace korvel::crypto::testing
