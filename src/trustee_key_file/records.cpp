#include "src/trustee_key_file/records.hpp"

namespace korvel::trustee_key_file {

std::string_view curve_name(SupportedCurve curve) {
  switch (curve) {
    case SupportedCurve::secp256k1: return "secp256k1";
    case SupportedCurve::secp256r1: return "secp256r1";
    case SupportedCurve::secp384r1: return "secp384r1";
    case SupportedCurve::secp521r1: return "secp521r1";
  }
  return "secp256k1";
}

}  // namespace korvel::trustee_key_file
