// Point and scalar texts: both arithmetic backends read any text alike, and what they read
// is written back as a text that reads to the same value. The first byte picks the curve.
#include <string>

#include "fuzz/checks.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/text.hpp"

namespace {

using namespace korvel::crypto;
using korvel::fuzz::check;

template <class Value, class Read>
void check_alike(std::string_view text, Read read, std::string (*write)(const Value&)) {
  set_backend(Backend::openssl);
  const auto reference = read(text);
  set_backend(Backend::fast);
  const auto fast = read(text);
  check(fast.ok() == reference.ok(), "the backends accept the same texts");
  if (!fast) {
    check(fast.error().to_string() == reference.error().to_string(), "the backends give the same error");
    return;
  }
  check(*fast == *reference, "the backends read the same value");
  const std::string written = write(*fast);
  const auto again = read(written);
  check(again.ok() && *again == *fast, "a written text reads back the same");
  check(write(*again) == written, "writing is stable");
}

template <class C>
void check_texts(std::string_view text) {
  check_alike<CurvePoint<C>>(text, point_from_hex<C>, point_to_hex<C>);
  check_alike<CurveScalar<C>>(text, scalar_from_hex<C>, scalar_to_hex<C>);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = korvel::fuzz::as_text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: check_texts<Secp256k1>(text); break;
    case 1: check_texts<P256>(text); break;
    case 2: check_texts<P384>(text); break;
    default: check_texts<P521>(text); break;
  }
  return 0;
}
