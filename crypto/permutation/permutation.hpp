#pragma once
// Permutations of n positions: a uniformly random one, and its application to a list.
//
// Entry k of a Permutation is the source position of the element that permute places at
// position k: input position perm[k] moves to output position k. A mix's permutation is the
// mixer's secret: it is move-only and its entries are wiped when it is released. Drawing it,
// checking it and permute use its entries as memory indices, so which addresses they touch
// depends on it: they are not constant-time in the order.
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/support/result.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::crypto {

class Permutation {
 public:
  Permutation() = default;
  // The entries must be exactly 0 .. n-1, each once (InternalFault otherwise).
  // The given list is wiped once its entries are taken.
  explicit Permutation(std::vector<std::uint64_t> entries);
  explicit Permutation(SecretVector<std::uint64_t> entries);

  std::size_t size() const { return entries_.size(); }
  std::uint64_t operator[](std::size_t k) const { return entries_[k]; }
  std::span<const std::uint64_t> entries() const { return entries_.span(); }

 private:
  void require_entries() const;
  SecretVector<std::uint64_t> entries_;
};

// Durstenfeld's form of the Fisher-Yates shuffle with unbiased draws from the calling
// thread's generator: exactly n - 1 draws for n >= 2, none below.
Permutation random_permutation(std::uint64_t n);

// result[k] = a copy of list[perm[k]]; the source is left unchanged. Out is the list that
// receives the copies: a SecretVector where the result reveals the secret order.
template <class T, class Out = std::vector<T>>
Result<Out> permute(const Permutation& perm, std::span<const T> list) {
  if (list.size() != perm.size()) return ChainedError("Array and permutation must be of same length");
  Out out;
  out.reserve(list.size());
  for (std::size_t k = 0; k < perm.size(); ++k) out.push_back(list[perm[k]]);
  return out;
}

template <class T>
Result<std::vector<T>> permute(const Permutation& perm, const std::vector<T>& list) {
  return permute(perm, std::span<const T>(list));
}

}  // namespace korvel::crypto
