#pragma once
// The tool's subcommands: each is a template over the curve, instantiated by dispatch().
#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>

#include "crypto/group/curves.hpp"

namespace korvel::tool {

using nlohmann::json;
using nlohmann::ordered_json;

// A failure the library reported: its message becomes the tool's {"error"}.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Subcommand {
  keygen, hash_to_point, hash_to_scalar, generators, sign, verify_signature, read_texts, decrypt, mix
};

inline const std::map<std::string, Subcommand>& subcommands() {
  static const std::map<std::string, Subcommand> table = {
      {"keygen", Subcommand::keygen},         {"hash-to-point", Subcommand::hash_to_point},
      {"hash-to-scalar", Subcommand::hash_to_scalar}, {"generators", Subcommand::generators},
      {"sign", Subcommand::sign},             {"verify-signature", Subcommand::verify_signature},
      {"read-texts", Subcommand::read_texts}, {"decrypt", Subcommand::decrypt},
      {"mix", Subcommand::mix},
  };
  return table;
}

// The answer's one line of JSON text.
template <class C>
std::string run(Subcommand command, const json& request);

// False for a curve the library does not have.
inline bool dispatch(const std::string& curve, Subcommand command, const json& request, std::string& answer) {
  return crypto::with_curve(
      curve, [&](auto c) { return answer = run<decltype(c)>(command, request), true; }, [] { return false; });
}

}  // namespace korvel::tool
