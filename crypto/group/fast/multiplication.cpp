/*
 * Multiplies curve points by scalars by cutting the scalar into signed 5-bit digits, looking up
 * the matching multiple of the point and adding it under masks. One path builds 16 multiples of an
 * arbitrary point and runs doublings between additions; the other reads a prebuilt table whose
 * windows already contain the powers of 32, so it only adds. P-256, P-521 and secp256k1 leave for
 * their own multiplication code first, and the remaining curves use the generic loops. Both
 * generic loops depend on digit recoding and table layout agreeing on window count and entry
 * order.
 */
#include "crypto/group/fast/multiplication.hpp"

#include <type_traits>

#include "crypto/group/fast/p256_multiplication.hpp"
#include "crypto/group/fast/p521_multiplication.hpp"
#include "crypto/group/fast/secp256k1_multiplication.hpp"
#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto::fast {
namespace {

template <class T>
void wipe_value(T& v) {
  secure_wipe(&v, sizeof v);
}

// The multiple |digit|·P from the 16 projective multiples (the identity for 0), reading all.
template <class C>
Projective<C> lookup(const Projective<C>* multiples, std::uint32_t magnitude) {
  // No index equals magnitude 0, so the identity set here survives the whole scan.
  Projective<C> r = Points<C>::identity();
  for (std::uint32_t j = 0; j < kWindowEntries; ++j) Points<C>::select(r, multiples[j], equal_mask(magnitude, j + 1));
  return r;
}

// The same from one window of an affine table; some entry for 0, which the caller discards.
template <class C>
Affine<C> lookup(const Affine<C>* multiples, std::uint32_t magnitude) {
  // Affine has no identity, so magnitudes 0 and 1 both yield the first entry; table_mul_ct drops
  // the sum for 0.
  Affine<C> r = multiples[0];
  for (std::uint32_t j = 1; j < kWindowEntries; ++j) Points<C>::select(r, multiples[j], equal_mask(magnitude, j + 1));
  return r;
}

template <class C>
void fill_multiples(const Affine<C>& p, Projective<C>* out) {
  out[0] = Points<C>::from_affine(p);
  out[1] = Points<C>::dbl(out[0]);
  for (std::size_t j = 2; j < kWindowEntries; ++j) out[j] = Points<C>::add_mixed(out[j - 1], p);
}

// A zero digit still goes through the full addition, with the identity as operand, so the work
// does not reveal it.
template <class C>
void add_digit(Projective<C>& acc, const Projective<C>* multiples, std::uint32_t magnitude, std::uint64_t negative) {
  Projective<C> e = lookup<C>(multiples, magnitude);
  Points<C>::negate_if(e, negative);
  acc = Points<C>::add(acc, e);
  wipe_value(e);
}

// acc = 32·acc. On the a = −3 curves the five doublings run in Jacobian form, which pays for
// the two conversions several times over.
template <class C>
void double_window(Projective<C>& acc) {
  if constexpr (CurveParams<C>::a_is_minus_3) {
    typename Points<C>::Jacobian j = Points<C>::to_jacobian(acc);
    for (std::size_t s = 0; s < kWindowBits; ++s) {
      if constexpr (std::is_same_v<C, P521>) {
        j = p521::dbl(j);
      } else {
        j = Points<C>::dbl_jacobian(j);
      }
    }
    acc = Points<C>::from_jacobian(j);
    // This copy holds a scalar-dependent multiple of the point, hence the wipe.
    wipe_value(j);
  } else {
    for (std::size_t s = 0; s < kWindowBits; ++s) acc = Points<C>::dbl(acc);
  }
}

}  // namespace

// Works upwards, turning any window value above 16 into a negative digit plus a carry into the
// next window. For k = 50 the low window is 18, giving digit −14 and carry 1; the next is 1 + 1 =
// 2, and 2·32 − 14 = 50. The extra bit in SignedDigits::count leaves room for the last carry, so
// none is lost at the top.
template <class C>
void recode(const Scalar<C>& k, SignedDigits<C>& out) {
  std::uint32_t carry = 0;
  for (std::size_t i = 0; i < SignedDigits<C>::count; ++i) {
    const std::uint32_t v = bits_at(k, kWindowBits * i, kWindowBits) + carry;  // 0..32
    // Computed without a comparison: v = 16 gives 31 >> 5 = 0 and stays 16, v = 17 gives 32 >> 5 =
    // 1 and becomes −15, v = 32 becomes 0 with a carry.
    carry = (v + 15) >> kWindowBits;                                            // v > 16
    const std::int32_t digit = static_cast<std::int32_t>(v) - static_cast<std::int32_t>(carry << kWindowBits);
    const std::uint32_t sign = static_cast<std::uint32_t>(digit >> 31);  // all ones when negative
    // Branch-free absolute value: with sign all ones this is ~digit + 1, so −14 becomes 14; with
    // sign zero the digit is unchanged.
    out.magnitude[i] = (static_cast<std::uint32_t>(digit) ^ sign) - sign;
    out.negative[i] = mask_of_bit(sign & 1);
  }
}

template <class C>
MultiplesTable<C> build_multiples_table(const Affine<C>& p) {
  constexpr std::size_t windows = SignedDigits<C>::count;
  std::vector<Projective<C>> all(windows * kWindowEntries);
  Projective<C> base = Points<C>::from_affine(p);
  for (std::size_t i = 0; i < windows; ++i) {
    Projective<C>* row = all.data() + i * kWindowEntries;
    row[0] = base;
    row[1] = Points<C>::dbl(base);
    for (std::size_t j = 2; j < kWindowEntries; ++j) row[j] = Points<C>::add(row[j - 1], base);
    // The row's last entry is 16·base, so one doubling reaches 32·base.
    base = Points<C>::dbl(row[kWindowEntries - 1]);  // 32·base, the next window's base
  }
  MultiplesTable<C> table;
  table.entries.resize(all.size());
  std::vector<std::uint8_t> identity(all.size());
  Points<C>::batch_to_affine(all, table.entries, identity);
  // Every entry is a small multiple of a point of large prime order.
  for (std::uint8_t flag : identity) require(flag == 0, "multiples table holds the identity");
  return table;
}

template <class C>
const MultiplesTable<C>& generator_table() {
  // The local static gives one initialisation even under concurrent first calls, and a fixed
  // address that table_mul_ct compares against.
  static const MultiplesTable<C> table = build_multiples_table<C>(Points<C>::generator);
  return table;
}

template <class C>
Projective<C> point_mul_ct(const Affine<C>& p, const Scalar<C>& k) {
  if constexpr (std::is_same_v<C, P521>) return p521::point_mul(p, k);
  if constexpr (std::is_same_v<C, P256>) return p256::point_mul(p, k);  // Jacobian, its own formulas
  // secp256k1 halves the doublings with its endomorphism.
  if constexpr (std::is_same_v<C, Secp256k1>) return secp256k1::point_mul(p, k);
  Projective<C> multiples[kWindowEntries];
  fill_multiples<C>(p, multiples);
  SignedDigits<C> digits;
  recode<C>(k, digits);
  constexpr std::size_t top = SignedDigits<C>::count - 1;
  Projective<C> acc = Points<C>::identity();
  add_digit<C>(acc, multiples, digits.magnitude[top], digits.negative[top]);
  // Horner's rule from the top digit down: each pass computes acc = 32·acc + digit·P, so the top
  // digit, added before the loop, needs no doubling of its own.
  for (std::size_t i = top; i-- > 0;) {
    double_window<C>(acc);
    add_digit<C>(acc, multiples, digits.magnitude[i], digits.negative[i]);
  }
  wipe_value(digits);
  return acc;
}

template <class C>
Projective<C> table_mul_ct(const MultiplesTable<C>& table, const Scalar<C>& k) {
  if constexpr (std::is_same_v<C, P521>) return p521::table_mul(table, k);
  if constexpr (std::is_same_v<C, P256>) {
    // The generator has its wider table of 7-bit windows.
    if (&table == &generator_table<C>()) return p256::generator_mul(k);
    // Requires the layout of build_multiples_table: 16 entries per window, lowest window first.
    return p256::fixed_base_mul<kWindowBits>(table.entries.data(), k);
  }
  SignedDigits<C> digits;
  recode<C>(k, digits);
  Projective<C> acc = Points<C>::identity();
  for (std::size_t i = 0; i < SignedDigits<C>::count; ++i) {
    Affine<C> e = lookup<C>(table.entries.data() + i * kWindowEntries, digits.magnitude[i]);
    Points<C>::negate_if(e, digits.negative[i]);
    Projective<C> sum = Points<C>::add_mixed(acc, e);
    // For digit 0 the entry is a placeholder, so the sum is computed anyway and the mask keeps the
    // old acc.
    Points<C>::select(acc, sum, ~zero_mask(digits.magnitude[i]));
    wipe_value(e);
    wipe_value(sum);
  }
  wipe_value(digits);
  return acc;
}

#define KORVEL_INSTANTIATE(C)                                                                                  \
  template void recode<C>(const Scalar<C>&, SignedDigits<C>&);                                                 \
  template MultiplesTable<C> build_multiples_table<C>(const Affine<C>&);                                       \
  template const MultiplesTable<C>& generator_table<C>();                                                      \
  template Projective<C> point_mul_ct<C>(const Affine<C>&, const Scalar<C>&);                                  \
  template Projective<C> table_mul_ct<C>(const MultiplesTable<C>&, const Scalar<C>&);
// The template bodies are visible only in this source file, so other files link against these
// instantiations; a curve absent from the list would fail to link.
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto::fast
