#pragma once
// The trustee key file's records as the native side holds them.
//
// Each record owns its texts and lists. An optional member that the file left out or gave as
// null is std::nullopt, which stays apart from an empty list: the answer writes the one as null
// and the other as []. Point and scalar texts are kept as they stand; nothing here checks them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/group/curves.hpp"

namespace korvel::trustee_key_file {

// The curve of every key in the file, in the order of its names.
enum class SupportedCurve { secp256k1, secp256r1, secp384r1, secp521r1 };

// "secp256k1", "secp256r1", "secp384r1" or "secp521r1".
std::string_view curve_name(SupportedCurve curve);

// The key file's number of a curve of the library.
template <class C>
SupportedCurve supported_curve(C) {
  const auto& names = crypto::curve_names;
  return static_cast<SupportedCurve>(std::find(names.begin(), names.end(), C::name) - names.begin());
}

// A coefficient of the trustee's secret polynomial, degree 1 and up.
struct CoefficientPair {
  std::int32_t degree = 0;
  std::string secret;   // scalar text of a_d
  std::string public_;  // point text of A_d = a_d·G; the member "public" of the file
  bool operator==(const CoefficientPair&) const = default;
};

// Another trustee's public coefficient A_d.
struct PublicCoefficient {
  std::int32_t degree = 0;
  std::string coefficient;  // point text
  bool operator==(const PublicCoefficient&) const = default;
};

// Another trustee's public credentials, held between the partial-secrets step and a
// successful validation.
struct TrusteeCredential {
  std::string uuid;
  std::string public_key;  // point text
  std::vector<PublicCoefficient> coefficients;
  bool operator==(const TrusteeCredential&) const = default;
};

// The key file's root object. Members in declaration order, which is the order of the answer
// and of the file's array form.
struct UserPrivateData {
  std::uint32_t orchestrator_id = 0;
  std::string uuid;
  std::string name;
  std::string email;
  std::string public_key;   // point text
  std::string private_key;  // scalar text, the polynomial's constant term
  std::string signature;    // Schnorr signature text of the empty message
  std::optional<std::vector<CoefficientPair>> coefficients;
  std::optional<std::vector<TrusteeCredential>> trustee_credentials;
  std::optional<std::string> secret_share;            // scalar text
  std::optional<std::string> orchestrator_authority;  // absolute URL of the registration endpoint
  std::optional<std::string> cable_token;
  std::optional<std::string> election_public_key;  // point text
  SupportedCurve curve_name = SupportedCurve::secp256k1;
  bool operator==(const UserPrivateData&) const = default;
};

}  // namespace korvel::trustee_key_file
