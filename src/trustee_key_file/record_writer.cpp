// The record writer: the answer of read_local_file_content.
#include <string>

#include "src/trustee_key_file/key_file.hpp"

namespace korvel::trustee_key_file {
namespace {

using nlohmann::ordered_json;

ordered_json text_or_null(const std::optional<std::string>& text) {
  return text ? ordered_json(*text) : ordered_json(nullptr);
}

template <class Record, class Write>
ordered_json list_or_null(const std::optional<std::vector<Record>>& list, Write write) {
  if (!list) return nullptr;
  ordered_json out = ordered_json::array();
  for (const Record& record : *list) out.push_back(write(record));
  return out;
}

ordered_json to_json(const CoefficientPair& pair) {
  ordered_json out = ordered_json::object();
  out["degree"] = pair.degree;
  out["secret"] = pair.secret;
  out["public"] = pair.public_;
  return out;
}

ordered_json to_json(const PublicCoefficient& coefficient) {
  ordered_json out = ordered_json::object();
  out["degree"] = coefficient.degree;
  out["coefficient"] = coefficient.coefficient;
  return out;
}

ordered_json to_json(const TrusteeCredential& credential) {
  ordered_json coefficients = ordered_json::array();
  for (const PublicCoefficient& c : credential.coefficients) coefficients.push_back(to_json(c));
  ordered_json out = ordered_json::object();
  out["uuid"] = credential.uuid;
  out["publicKey"] = credential.public_key;
  out["coefficients"] = std::move(coefficients);
  return out;
}

}  // namespace

nlohmann::ordered_json to_json(const UserPrivateData& data) {
  const auto write_pair = [](const CoefficientPair& p) { return to_json(p); };
  const auto write_credential = [](const TrusteeCredential& c) { return to_json(c); };
  ordered_json out = ordered_json::object();
  out["orchestratorId"] = data.orchestrator_id;
  out["uuid"] = data.uuid;
  out["name"] = data.name;
  out["email"] = data.email;
  out["publicKey"] = data.public_key;
  out["privateKey"] = data.private_key;
  out["signature"] = data.signature;
  out["coefficients"] = list_or_null(data.coefficients, write_pair);
  out["trusteeCredentials"] = list_or_null(data.trustee_credentials, write_credential);
  out["secretShare"] = text_or_null(data.secret_share);
  out["orchestratorAuthority"] = text_or_null(data.orchestrator_authority);
  out["cableToken"] = text_or_null(data.cable_token);
  out["electionPublicKey"] = text_or_null(data.election_public_key);
  out["curveName"] = std::string(curve_name(data.curve_name));
  return out;
}

std::string write_user_private_data(const UserPrivateData& data) { return to_json(data).dump(); }

}  // namespace korvel::trustee_key_file
