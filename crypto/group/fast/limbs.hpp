#pragma once
// Fixed-width unsigned integers as little-endian arrays of 64-bit limbs: the base of the fast
// backend's field and scalar arithmetic.
//
// Contract:
// - every run-time function here takes time independent of the limb values: no branch and no
//   memory index depends on them (positions and counts are public);
// - a mask is a 64-bit word that is all zeros or all ones;
// - from_hex is for the curve constants only (compile time, public).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvel::crypto::fast {

__extension__ typedef unsigned __int128 u128;

template <std::size_t N>
using Limbs = std::array<std::uint64_t, N>;

// All ones when bit (0 or 1) is 1.
constexpr std::uint64_t mask_of_bit(std::uint64_t bit) { return 0 - bit; }
constexpr std::uint64_t zero_mask(std::uint64_t v) { return mask_of_bit(((v | (0 - v)) >> 63) ^ 1); }
constexpr std::uint64_t equal_mask(std::uint64_t a, std::uint64_t b) { return zero_mask(a ^ b); }

template <std::size_t N>
constexpr std::uint64_t zero_mask(const Limbs<N>& a) {
  std::uint64_t acc = 0;
  for (std::size_t i = 0; i < N; ++i) acc |= a[i];
  return zero_mask(acc);
}

template <std::size_t N>
constexpr std::uint64_t equal_mask(const Limbs<N>& a, const Limbs<N>& b) {
  std::uint64_t acc = 0;
  for (std::size_t i = 0; i < N; ++i) acc |= a[i] ^ b[i];
  return zero_mask(acc);
}

// r = a + b; returns the carry (0 or 1).
template <std::size_t N>
constexpr std::uint64_t add_carry(Limbs<N>& r, const Limbs<N>& a, const Limbs<N>& b) {
  std::uint64_t carry = 0;
#pragma GCC unroll 16
  for (std::size_t i = 0; i < N; ++i) {
    const u128 s = static_cast<u128>(a[i]) + b[i] + carry;
    r[i] = static_cast<std::uint64_t>(s);
    carry = static_cast<std::uint64_t>(s >> 64);
  }
  return carry;
}

// r = a - b; returns the borrow (0 or 1).
template <std::size_t N>
constexpr std::uint64_t sub_borrow(Limbs<N>& r, const Limbs<N>& a, const Limbs<N>& b) {
  std::uint64_t borrow = 0;
#pragma GCC unroll 16
  for (std::size_t i = 0; i < N; ++i) {
    const u128 d = static_cast<u128>(a[i]) - b[i] - borrow;
    r[i] = static_cast<std::uint64_t>(d);
    borrow = static_cast<std::uint64_t>(d >> 64) & 1;
  }
  return borrow;
}

// All ones when a < b.
template <std::size_t N>
constexpr std::uint64_t less_mask(const Limbs<N>& a, const Limbs<N>& b) {
  Limbs<N> scratch{};
  return mask_of_bit(sub_borrow(scratch, a, b));
}

// r = a where the mask is set; r unchanged elsewhere.
template <std::size_t N>
constexpr void select(Limbs<N>& r, const Limbs<N>& a, std::uint64_t mask) {
#pragma GCC unroll 16
  for (std::size_t i = 0; i < N; ++i) r[i] ^= (r[i] ^ a[i]) & mask;
}

// The big-endian bytes as limbs; bytes.size() <= 8N.
template <std::size_t N>
constexpr Limbs<N> from_be(std::span<const std::uint8_t> bytes) {
  Limbs<N> out{};
  const std::size_t size = bytes.size();
  for (std::size_t i = 0; i < size; ++i) out[i / 8] |= static_cast<std::uint64_t>(bytes[size - 1 - i]) << (8 * (i % 8));
  return out;
}

// The low out.size() bytes of a, big-endian.
template <std::size_t N>
constexpr void to_be(const Limbs<N>& a, std::span<std::uint8_t> out) {
  const std::size_t size = out.size();
  for (std::size_t i = 0; i < size; ++i) out[size - 1 - i] = static_cast<std::uint8_t>(a[i / 8] >> (8 * (i % 8)));
}

// count (1..32) bits of a from bit position pos; bits above the top read as zero.
template <std::size_t N>
constexpr std::uint32_t bits_at(const Limbs<N>& a, std::size_t pos, std::size_t count) {
  const std::size_t limb = pos / 64, shift = pos % 64;
  if (limb >= N) return 0;
  std::uint64_t v = a[limb] >> shift;
  if (shift != 0 && limb + 1 < N) v |= a[limb + 1] << (64 - shift);
  return static_cast<std::uint32_t>(v & ((std::uint64_t{1} << count) - 1));
}

consteval int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "not a hex digit";  // stops the build
}

// A constant from its big-endian hex text (at most 16N digits).
template <std::size_t N>
consteval Limbs<N> from_hex(std::string_view hex) {
  if (hex.size() > 16 * N) throw "constant too wide";
  Limbs<N> out{};
  for (std::size_t i = 0; i < hex.size(); ++i) {
    const std::size_t bit = 4 * (hex.size() - 1 - i);
    out[bit / 64] |= static_cast<std::uint64_t>(hex_digit(hex[i])) << (bit % 64);
  }
  return out;
}

template <std::size_t N>
constexpr std::size_t bit_length(const Limbs<N>& a) {
  for (std::size_t i = N; i-- > 0;)
    for (std::size_t b = 64; b-- > 0;)
      if ((a[i] >> b) & 1) return 64 * i + b + 1;
  return 0;
}

}  // namespace korvel::crypto::fast
