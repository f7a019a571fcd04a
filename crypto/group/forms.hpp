#pragma once
// The board records and their text forms.
//
// Cryptogram text: the point text of r, one comma, the point text of c.
// Commitment text: the point text of c; an opening is never written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/group/text.hpp"
#include "crypto/group/values.hpp"

namespace korvel::crypto {

template <class C>
struct Cryptogram {
  CurvePoint<C> r;  // k·G
  CurvePoint<C> c;  // message + k·Y
  friend bool operator==(const Cryptogram&, const Cryptogram&) = default;
};

template <class C>
struct Commitment {
  CurvePoint<C> c;
  std::optional<CurveScalar<C>> r;  // never set by the library
};

// Rows of cryptograms, one row per vote. The reader does not check that widths agree.
template <class C>
using Board = std::vector<std::vector<Cryptogram<C>>>;

template <class C>
std::string fmt_cryptogram(const Cryptogram<C>& g) {
  std::string out = point_to_hex(g.r);
  out += ',';
  out += point_to_hex(g.c);
  return out;
}

template <class C>
std::string fmt_commitment(const Commitment<C>& c) {
  return point_to_hex(c.c);
}

// One board entry: split at the first comma, decode both halves. Empty on any failure (the
// caller reports "not a valid elgamal tuple").
template <class C>
std::optional<Cryptogram<C>> cryptogram_from_text(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto r = point_from_hex<C>(text.substr(0, comma));
  auto c = point_from_hex<C>(text.substr(comma + 1));
  if (!r.ok() || !c.ok()) return std::nullopt;
  return Cryptogram<C>{*r, *c};
}

}  // namespace korvel::crypto
