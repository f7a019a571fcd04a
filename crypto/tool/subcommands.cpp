/*
 * Answers one tool subcommand for a given curve: run picks the handler, which reads its fields
 * from the JSON request, calls the crypto code and writes the result as text into the answer.
 * Failures reported as a Result leave as ToolError.
 */
#include "tool/subcommands.hpp"

#include "group/text.hpp"
#include "hashing/hash_to_group.hpp"

namespace korvel::tool {
namespace {

template <class T>
T value_or_fail(Result<T> r) {
  if (!r.ok()) throw ToolError(r.error().to_string());
  return std::move(r).value();
}

// Needs nothing from the request, but keeps the parameter so that run can call all handlers alike.
template <class C>
void keygen(const json&, ordered_json& answer) {
  const auto pair = crypto::random_exponent_pair<C>();
  answer["secret"] = crypto::scalar_to_hex(pair.k);
  answer["public"] = crypto::point_to_hex(pair.K);
}

template <class C>
void hash_to_point(const json& request, ordered_json& answer) {
  const auto text = request.at("text").get<std::string>();
  answer["point"] = crypto::point_to_hex(value_or_fail(crypto::hash_to_point<C>(text)));
}

template <class C>
void hash_to_scalar(const json& request, ordered_json& answer) {
  const auto texts = request.at("texts").get<std::vector<std::string>>();
  auto h = crypto::hash_update_joined(crypto::challenge_hasher_new<C>(), texts);
  answer["scalar"] = crypto::scalar_to_hex(value_or_fail(crypto::hash_to_scalar(std::move(h))));
}

}  // namespace

template <class C>
void run(Subcommand command, const json& request, ordered_json& answer) {
  switch (command) {
    case Subcommand::keygen: return keygen<C>(request, answer);
    case Subcommand::hash_to_point: return hash_to_point<C>(request, answer);
    case Subcommand::hash_to_scalar: return hash_to_scalar<C>(request, answer);
    // A subcommand without a case above ends here at run time, not as a compile error.
    default: throw ToolError("subcommand not available yet");
  }
}

// The body of run is visible only here, so callers can link just the curves instantiated by this
// list.
#define KORVEL_INSTANTIATE(C) template void run<C>(Subcommand, const json&, ordered_json&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::tool
