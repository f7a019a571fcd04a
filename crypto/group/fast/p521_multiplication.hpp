#pragma once
// The secp521r1 forms of point_mul_ct and table_mul_ct (multiplication.hpp), on the Jacobian
// formulas of p521_points.hpp. Same digits, same tables, same contract; the reasons the
// incomplete formulas are never handed a case they get wrong are in p521_points.hpp.
#include <cstddef>
#include <cstdint>

#include "crypto/group/fast/multiplication.hpp"
#include "crypto/group/fast/p521_points.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast::p521 {

using Scalar = ScalarField<P521>::Value;
using Digits = SignedDigits<P521>;

template <class T>
void wipe(T& v) {
  secure_wipe(&v, sizeof v);
}

// |digit|·P from the 16 multiples, reading all; some entry for 0, which the caller discards.
inline Jacobian lookup(const Jacobian* multiples, std::uint32_t magnitude) {
  Jacobian r = multiples[0];
  for (std::uint32_t j = 1; j < kWindowEntries; ++j) select(r, multiples[j], equal_mask(magnitude, j + 1));
  return r;
}

inline Affine lookup(const Affine* multiples, std::uint32_t magnitude) {
  Affine r = multiples[0];
  for (std::uint32_t j = 1; j < kWindowEntries; ++j) Points<P521>::select(r, multiples[j], equal_mask(magnitude, j + 1));
  return r;
}

inline void negate_if(Fe& y, std::uint64_t mask) { F::select(y, F::neg(y), mask); }

// k·P: the multiples 1..16 of P in Jacobian form (one doubling, fourteen mixed additions, no
// inversion), then 104 windows of five doublings and one addition, the last one complete.
inline Projective point_mul(const Affine& p, const Scalar& k) {
  Jacobian multiples[kWindowEntries];
  multiples[0] = {p.x, p.y, F::one()};
  multiples[1] = dbl(multiples[0]);
  // j·P + P with j ≥ 2: never equal or opposite.
  for (std::size_t j = 2; j < kWindowEntries; ++j) multiples[j] = add_mixed(multiples[j - 1], p.x, p.y);
  Digits digits;
  recode<P521>(k, digits);
  constexpr std::size_t top = Digits::count - 1;
  Jacobian acc = lookup(multiples, digits.magnitude[top]);
  negate_if(acc.y, digits.negative[top]);
  std::uint64_t empty = zero_mask(digits.magnitude[top]);  // acc stands for the identity
  Jacobian e, sum;
  for (std::size_t i = top; i-- > 1;) {
    for (std::size_t s = 0; s < kWindowBits; ++s) acc = dbl(acc);
    e = lookup(multiples, digits.magnitude[i]);
    negate_if(e.y, digits.negative[i]);
    sum = add(acc, e);
    select(sum, e, empty);
    const std::uint64_t nonzero = ~zero_mask(digits.magnitude[i]);
    select(acc, sum, nonzero);
    empty &= ~nonzero;
  }
  for (std::size_t s = 0; s < kWindowBits; ++s) acc = dbl(acc);
  e = lookup(multiples, digits.magnitude[0]);
  negate_if(e.y, digits.negative[0]);
  Projective r = to_projective(acc), last = to_projective(e);
  Points<P521>::select(r, Points<P521>::identity(), empty);
  Projective total = Points<P521>::add(r, last);
  Points<P521>::select(r, total, ~zero_mask(digits.magnitude[0]));
  wipe(digits);
  wipe(multiples);
  wipe(acc);
  wipe(e);
  wipe(sum);
  wipe(last);
  wipe(total);
  return r;
}

// k·P from P's table: one mixed addition per window, the top one complete.
inline Projective table_mul(const MultiplesTable<P521>& table, const Scalar& k) {
  Digits digits;
  recode<P521>(k, digits);
  constexpr std::size_t top = Digits::count - 1;
  Jacobian acc = {F::zero(), F::one(), F::zero()}, sum;
  std::uint64_t empty = ~std::uint64_t{0};
  Affine e;
  for (std::size_t i = 0; i < top; ++i) {
    e = lookup(table.entries.data() + i * kWindowEntries, digits.magnitude[i]);
    negate_if(e.y, digits.negative[i]);
    sum = add_mixed(acc, e.x, e.y);
    select(sum, {e.x, e.y, F::one()}, empty);
    const std::uint64_t nonzero = ~zero_mask(digits.magnitude[i]);
    select(acc, sum, nonzero);
    empty &= ~nonzero;
  }
  e = lookup(table.entries.data() + top * kWindowEntries, digits.magnitude[top]);
  negate_if(e.y, digits.negative[top]);
  Projective r = to_projective(acc);
  Points<P521>::select(r, Points<P521>::identity(), empty);
  Projective total = Points<P521>::add_mixed(r, e);
  Points<P521>::select(r, total, ~zero_mask(digits.magnitude[top]));
  wipe(digits);
  wipe(acc);
  wipe(sum);
  wipe(e);
  wipe(total);
  return r;
}

}  // namespace korvel::crypto::fast::p521
