/*
 * Wraps an OpenSSL digest context as a transcript state that can be copied and moved, and searches
 * from it for points and scalars by trial. A search feeds its prefix once; each attempt then
 * copies that state, adds a counter and finishes the copy, so the prefix is not digested again.
 * OpenSSL failures become exceptions, while a search that runs out of counters returns an error
 * Result.
 */
#include <openssl/err.h>

#include <algorithm>
#include <new>
#include <numeric>
#include <optional>

#include "crypto/group/arithmetic.hpp"
#include "crypto/hashing/challenge_hasher.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/support/error.hpp"

namespace korvel::crypto {
namespace {

// Must choose by C::digest exactly as digest_size does, because finish writes into an array of
// that size.
template <class C>
const EVP_MD* digest_md() {
  if constexpr (C::digest == Digest::sha256) return EVP_sha256();
  else if constexpr (C::digest == Digest::sha384) return EVP_sha384();
  else return EVP_sha512();
}

// A call that failed for want of memory is out of memory (std::bad_alloc), not a broken
// invariant: a caller can tell a request too large for the machine from a fault.
void check(int status, const char* what) {
  if (status != 1) {
    // The loop empties this thread's OpenSSL error queue, so that no entry of this failure is left
    // to mislead a later check.
    bool out_of_memory = false;
    while (const unsigned long e = ERR_get_error()) out_of_memory |= ERR_GET_REASON(e) == ERR_R_MALLOC_FAILURE;
    if (out_of_memory) throw std::bad_alloc();
    throw InternalFault(what);
  }
}

// Its only failure is the allocation.
EVP_MD_CTX* new_ctx() {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) throw std::bad_alloc();
  return ctx;
}

constexpr int kTries = 10000;

// The digest of the state, "-" and the counter.
template <class C>
std::array<std::uint8_t, digest_size<C>()> attempt_digest(const ChallengeHasher<C>& state, int i) {
  // Finishing ends a digest, so it is done on a copy: the caller's state has to stay at the prefix
  // for the next counter. After "abc", i = 12 digests "abc-12".
  ChallengeHasher<C> attempt(state);
  attempt.feed("-" + std::to_string(i));
  return std::move(attempt).finish();
}

}  // namespace

template <class C>
ChallengeHasher<C>::ChallengeHasher() : ctx_(new_ctx()) {
  check(EVP_DigestInit_ex(ctx_, digest_md<C>(), nullptr), "EVP_DigestInit_ex failed");
}

template <class C>
ChallengeHasher<C>::ChallengeHasher(const ChallengeHasher& other) : ctx_(new_ctx()) {
  require(other.ctx_ != nullptr, "copy of a consumed ChallengeHasher");
  check(EVP_MD_CTX_copy_ex(ctx_, other.ctx_), "EVP_MD_CTX_copy_ex failed");
}

template <class C>
ChallengeHasher<C>& ChallengeHasher<C>::operator=(const ChallengeHasher& other) {
  if (this != &other) {
    // The new context is complete before the swap, so a throw leaves this object as it was. The
    // old context is freed with copy.
    ChallengeHasher copy(other);
    std::swap(ctx_, copy.ctx_);
  }
  return *this;
}

template <class C>
ChallengeHasher<C>& ChallengeHasher<C>::operator=(ChallengeHasher&& other) noexcept {
  // The former context passes to other, which frees it later; other is therefore not necessarily
  // null afterwards, unlike after move construction.
  std::swap(ctx_, other.ctx_);
  return *this;
}

template <class C>
ChallengeHasher<C>::~ChallengeHasher() {
  // A hasher emptied by a move holds null, which EVP_MD_CTX_free ignores.
  EVP_MD_CTX_free(ctx_);
}

template <class C>
void ChallengeHasher<C>::feed(std::string_view bytes) {
  require(ctx_ != nullptr, "feed of a consumed ChallengeHasher");
  // An empty view may carry a null pointer, and it adds nothing to the digest.
  if (bytes.empty()) return;
  check(EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()), "EVP_DigestUpdate failed");
}

template <class C>
std::array<std::uint8_t, digest_size<C>()> ChallengeHasher<C>::finish() && {
  require(ctx_ != nullptr, "finish of a consumed ChallengeHasher");
  std::array<std::uint8_t, digest_size<C>()> out{};
  unsigned int size = 0;
  check(EVP_DigestFinal_ex(ctx_, out.data(), &size), "EVP_DigestFinal_ex failed");
  require(size == out.size(), "unexpected digest size");
  return out;
}

template <class C>
Result<CurvePoint<C>> hash_to_point(std::string_view text) {
  const std::string texts[] = {std::string(text)};
  auto points = hash_to_points<C>(texts);
  if (!points.ok()) return points.error();
  return points->front();
}

// Candidate i of a text is the compressed encoding "02" + hex(digest of "text-i"), with zeros in
// front on secp521r1, where x is wider than the digest.
template <class C>
Result<std::vector<CurvePoint<C>>> hash_to_points(std::span<const std::string> texts) {
  // On secp521r1 this is 66 - 64 = 2, so the digest starts at byte 3 of the encoding, after the
  // prefix byte and two zeros.
  constexpr std::size_t zeros = C::width - digest_size<C>();
  std::vector<ChallengeHasher<C>> bases(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) bases[k].feed(texts[k]);
  std::vector<CurvePoint<C>> out(texts.size());
  std::vector<std::size_t> pending(texts.size());  // the texts without a point, in order
  std::iota(pending.begin(), pending.end(), std::size_t{0});
  std::vector<CompressedEncoding<C>> candidates;
  std::vector<std::optional<CurvePoint<C>>> decoded;
  for (int i = 0; i < kTries && !pending.empty(); ++i) {
    candidates.assign(pending.size(), CompressedEncoding<C>{0x02});
    for (std::size_t k = 0; k < pending.size(); ++k) {
      const auto d = attempt_digest(bases[pending[k]], i);
      std::copy(d.begin(), d.end(), candidates[k].begin() + 1 + zeros);
    }
    decoded.resize(pending.size());
    point_from_sec1_batch<C>(candidates, decoded);
    // Compacts pending in place. Since still never passes k, no unread entry is overwritten: if 0
    // and 2 of {0, 1, 2, 3} decode, pending becomes {1, 3}.
    std::size_t still = 0;
    for (std::size_t k = 0; k < pending.size(); ++k) {
      if (decoded[k]) {
        out[pending[k]] = *decoded[k];
      } else {
        pending[still++] = pending[k];
      }
    }
    pending.resize(still);
  }
  // One text without a point fails the whole batch. An empty batch never enters the loop and
  // succeeds with an empty list.
  if (!pending.empty()) return ChainedError("Failed to hash string into point");
  return out;
}

template <class C>
Result<CurveScalar<C>> hash_to_scalar(ChallengeHasher<C> state) {
  for (int i = 0; i < kTries; ++i) {
    const auto d = attempt_digest(state, i);
    std::array<std::uint8_t, C::width> be{};
    // Right-aligned, so that a digest shorter than the width keeps its value as a big-endian
    // integer.
    std::copy(d.begin(), d.end(), be.begin() + (C::width - d.size()));
    auto scalar = scalar_from_be_bytes<C>(std::span<const std::uint8_t, C::width>(be));
    if (scalar) return *scalar;
  }
  return ChainedError("Failed to hash string into scalar");
}

#define KORVEL_INSTANTIATE(C)                                                                  \
  template class ChallengeHasher<C>;                                                           \
  template Result<CurvePoint<C>> hash_to_point<C>(std::string_view);                           \
  template Result<std::vector<CurvePoint<C>>> hash_to_points<C>(std::span<const std::string>); \
  template Result<CurveScalar<C>> hash_to_scalar<C>(ChallengeHasher<C>);
// Other translation units see only declarations of these members and functions, so a curve outside
// this list would compile there but fail to link.
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
