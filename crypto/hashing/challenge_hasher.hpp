#pragma once
// The running SHA-2 state of a Fiat-Shamir transcript. A transcript is a sequence of texts
// with one "-" between consecutive texts; the feeding operations take the state by value and
// return it fed, and never add a separator at their start or end. A copy is an independent
// state, so a shared prefix is digested once and then copied per derivation.
#include <openssl/evp.h>

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/group/forms.hpp"
#include "crypto/group/text.hpp"
#include "crypto/support/parallel.hpp"

namespace korvel::crypto {

template <class C>
constexpr std::size_t digest_size() {
  return C::digest == Digest::sha256 ? 32 : C::digest == Digest::sha384 ? 48 : 64;
}

template <class C>
class ChallengeHasher {
 public:
  ChallengeHasher();
  ChallengeHasher(const ChallengeHasher& other);
  ChallengeHasher& operator=(const ChallengeHasher& other);
  ChallengeHasher(ChallengeHasher&& other) noexcept : ctx_(other.ctx_) { other.ctx_ = nullptr; }
  ChallengeHasher& operator=(ChallengeHasher&& other) noexcept;
  ~ChallengeHasher();

  void feed(std::string_view bytes);
  std::array<std::uint8_t, digest_size<C>()> finish() &&;

 private:
  EVP_MD_CTX* ctx_;
};

template <class C>
ChallengeHasher<C> challenge_hasher_new() {
  return ChallengeHasher<C>();
}

template <class C>
ChallengeHasher<C> hash_update_separator(ChallengeHasher<C> h) {
  h.feed("-");
  return h;
}

template <class C, class Texts>
ChallengeHasher<C> hash_update_joined(ChallengeHasher<C> h, const Texts& texts) {
  bool first = true;
  for (const auto& t : texts) {
    if (!first) h.feed("-");
    h.feed(std::string_view(t));
    first = false;
  }
  return h;
}

template <class C>
ChallengeHasher<C> hash_update_joined(ChallengeHasher<C> h, std::initializer_list<std::string_view> texts) {
  return hash_update_joined<C, std::initializer_list<std::string_view>>(std::move(h), texts);
}

template <class C>
ChallengeHasher<C> hash_update_points(ChallengeHasher<C> h, std::span<const CurvePoint<C>> points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) h.feed("-");
    h.feed(point_to_hex(points[i]));
  }
  return h;
}

// Renders the scalar texts on the pool, then feeds them in index order.
template <class C>
ChallengeHasher<C> hash_update_scalars(ChallengeHasher<C> h, std::span<const CurveScalar<C>> scalars) {
  std::vector<std::string> texts(scalars.size());
  parallel_for_each_index(scalars.size(), [&](std::size_t i) { texts[i] = scalar_to_hex(scalars[i]); });
  return hash_update_joined(std::move(h), texts);
}

// The shuffle statement: every Cryptogram of A inner list by inner list, then of B, then the
// three texts, then every Cryptogram of L, joined. A and B are any indexable list of
// indexable lists (the ciphertext argument passes column views of row-major boards).
template <class C, class MatrixA, class MatrixB>
ChallengeHasher<C> hash_update_shuffle_statement(ChallengeHasher<C> h, const MatrixA& a, const MatrixB& b,
                                                 std::string t0, std::string t1, std::string t2,
                                                 std::span<const Cryptogram<C>> l) {
  bool first = true;
  auto feed = [&](std::string_view text) {
    if (!first) h.feed("-");
    h.feed(text);
    first = false;
  };
  auto walk = [&](const auto& matrix) {
    for (std::size_t i = 0; i < matrix.size(); ++i) {
      const auto& inner = matrix[i];
      for (std::size_t j = 0; j < inner.size(); ++j) feed(fmt_cryptogram<C>(inner[j]));
    }
  };
  walk(a);
  walk(b);
  feed(t0);
  feed(t1);
  feed(t2);
  for (const auto& g : l) feed(fmt_cryptogram<C>(g));
  return h;
}

}  // namespace korvel::crypto
