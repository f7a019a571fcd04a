// The board reader: both arithmetic backends read any text alike (the same board or the same
// error), and a board read back from its own pretty form is the same board. The first byte
// picks the curve.
#include <string>

#include "fuzz/checks.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/json.hpp"

namespace {

using namespace korvel::crypto;
using korvel::fuzz::check;

template <class C>
korvel::Result<Board<C>> read_with(Backend backend, std::string_view text) {
  set_backend(backend);
  auto board = json_from_str_board<C>(text);
  set_backend(Backend::fast);
  return board;
}

template <class C>
void check_board(std::string_view text) {
  const auto fast = read_with<C>(Backend::fast, text);
  const auto reference = read_with<C>(Backend::openssl, text);
  check(fast.ok() == reference.ok(), "the backends accept the same boards");
  if (!fast) {
    check(fast.error().to_string() == reference.error().to_string(), "the backends give the same error");
    return;
  }
  check(*fast == *reference, "the backends read the same board");
  const auto again = json_from_str_board<C>(json_pretty_write_board(*fast));
  check(again.ok() && *again == *fast, "a written board reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = korvel::fuzz::as_text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: check_board<Secp256k1>(text); break;
    case 1: check_board<P256>(text); break;
    case 2: check_board<P384>(text); break;
    default: check_board<P521>(text); break;
  }
  return 0;
}
