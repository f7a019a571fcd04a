#include "crypto/el_gamal/ciphertext_ops.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "crypto/group/arithmetic.hpp"

namespace korvel::crypto {
namespace {

// Below this many terms a split costs more than it saves.
constexpr std::size_t kSumGrain = 256;

// Point addition is exact, so neither the split nor the grouping changes the sum.
template <class C, class Component>
CurvePoint<C> parallel_point_sum(std::span<const Cryptogram<C>> cryptograms, Component component) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, cryptograms.size(), kSumGrain), CurvePoint<C>::identity(),
      [&](const tbb::blocked_range<std::size_t>& range, CurvePoint<C> acc) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) acc = point_add(acc, component(cryptograms[i]));
        return acc;
      },
      [](const CurvePoint<C>& a, const CurvePoint<C>& b) { return point_add(a, b); });
}

}  // namespace

template <class C>
Cryptogram<C> elgamal_encrypt(const CurvePoint<C>& message, const CurvePoint<C>& public_key, const ExponentPair<C>& pair) {
  return Cryptogram<C>{pair.K, point_add(point_mul(public_key, pair.k), message)};
}

template <class C>
Cryptogram<C> homomorphic_add(std::span<const Cryptogram<C>> cryptograms) {
  return Cryptogram<C>{parallel_point_sum<C>(cryptograms, [](const Cryptogram<C>& g) { return g.r; }),
                       parallel_point_sum<C>(cryptograms, [](const Cryptogram<C>& g) { return g.c; })};
}

template <class C>
Cryptogram<C> cryptogram_scale(const Cryptogram<C>& cryptogram, const CurveScalar<C>& s) {
  return Cryptogram<C>{point_mul(cryptogram.r, s), point_mul(cryptogram.c, s)};
}

// The sum of the cryptogram and elgamal_encrypt(O, Y, pair), written out: two additions in
// place of a pool sum over two terms, with the same result.
template <class C>
Cryptogram<C> reencrypt(const Cryptogram<C>& cryptogram, const ExponentPair<C>& pair, const CurvePoint<C>& public_key) {
  const Cryptogram<C> blinding = elgamal_encrypt(CurvePoint<C>::identity(), public_key, pair);
  return Cryptogram<C>{point_add(cryptogram.r, blinding.r), point_add(cryptogram.c, blinding.c)};
}

#define KORVEL_INSTANTIATE(C)                                                                                        \
  template Cryptogram<C> elgamal_encrypt<C>(const CurvePoint<C>&, const CurvePoint<C>&, const ExponentPair<C>&);     \
  template Cryptogram<C> homomorphic_add<C>(std::span<const Cryptogram<C>>);                                        \
  template Cryptogram<C> cryptogram_scale<C>(const Cryptogram<C>&, const CurveScalar<C>&);                          \
  template Cryptogram<C> reencrypt<C>(const Cryptogram<C>&, const ExponentPair<C>&, const CurvePoint<C>&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::crypto
