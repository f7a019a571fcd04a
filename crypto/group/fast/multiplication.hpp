#pragma once
// Scalar multiplication with secret scalars: every function here is constant-time in the
// scalars (fixed 5-bit signed windows, every table entry read on every lookup, complete
// additions, no branch on a digit) and wipes its secret temporaries.
//
// Contract:
// - scalars are reduced (below n); points are on the curve and, being Affine, never the
//   identity (callers handle an identity point before calling, from public information);
// - results are Projective and may be the identity (a zero scalar);
// - a MultiplesTable holds (j+1)·2^(5i)·P for every window i and j < 16, in affine form; it
//   is read-only once built and may be shared by any number of threads. The table of G is
//   built once per process, on first use, thread-safely.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "crypto/group/fast/point.hpp"
#include "crypto/group/fast/scalar.hpp"

namespace korvel::crypto::fast {

inline constexpr std::size_t kWindowBits = 5;
inline constexpr std::size_t kWindowEntries = 16;  // |digit| 1..16

// The digits of a scalar in [−15, 16], lowest first: k = Σ digit_i · 2^(5i). Stored as the
// absolute value and a sign mask, so that neither is ever branched on.
template <class C>
struct SignedDigits {
  static constexpr std::size_t count = (ScalarField<C>::bits + 1 + kWindowBits - 1) / kWindowBits;
  std::uint32_t magnitude[count];
  std::uint64_t negative[count];
};

template <class C>
void recode(const typename ScalarField<C>::Value& k, SignedDigits<C>& out);

template <class C>
struct MultiplesTable {
  std::vector<typename Points<C>::Affine> entries;  // window i, multiple j+1 at 16·i + j
};

template <class C>
MultiplesTable<C> build_multiples_table(const typename Points<C>::Affine& p);

template <class C>
const MultiplesTable<C>& generator_table();

// k·P by fixed windows over the 16 projective multiples of P.
template <class C>
typename Points<C>::Projective point_mul_ct(const typename Points<C>::Affine& p,
                                            const typename ScalarField<C>::Value& k);

// k·P from P's table: one mixed addition per window and no doubling.
template <class C>
typename Points<C>::Projective table_mul_ct(const MultiplesTable<C>& table, const typename ScalarField<C>::Value& k);

}  // namespace korvel::crypto::fast
