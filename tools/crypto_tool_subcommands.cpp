#include "tools/crypto_tool_subcommands.hpp"

#include <new>

#include "crypto/el_gamal/board.hpp"
#include "crypto/group/arithmetic.hpp"
#include "crypto/group/json.hpp"
#include "crypto/group/random.hpp"
#include "crypto/group/text.hpp"
#include "crypto/hashing/hash_to_group.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/pedersen/scheme.hpp"
#include "crypto/schnorr/scheme.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::tool {
namespace {

template <class T>
T value_or_fail(Result<T> r) {
  if (!r.ok()) throw ToolError(r.error().to_string());
  return std::move(r).value();
}

// A JSON integer from 0 to `most`. The reader's own conversion would round a fraction, take true
// as 1 and wrap a negative or an out-of-range number, so every other value is refused.
std::uint64_t read_count(const json& request, const char* name, std::uint64_t most) {
  const json& value = request.at(name);
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= most) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() == 0) return 0;  // written "-0"
  throw ToolError(std::string(name) + ": expected an integer from 0 to " + std::to_string(most) + ", got " +
                  value.dump(-1, ' ', false, json::error_handler_t::replace));
}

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

// The count drives every allocation up to the answer's text (the list, the answer's tree, the
// text), so the text is written here: a count whose answer does not fit is refused like one whose
// list does not, never reported as an internal fault. The bound is the most a list can hold.
template <class C>
std::string generators(const json& request) {
  const auto count = read_count(request, "count", decltype(crypto::CommitmentKey<C>::generators)().max_size());
  // The digest library loads what it hashes with at its first hash, where running out of memory
  // reads as a broken invariant: that is done before the count takes its memory.
  crypto::challenge_hasher_new<C>();
  try {
    ordered_json answer;
    {
      const auto key = crypto::commitment_key_new<C>(count, "");
      ordered_json::array_t points;
      points.reserve(key.size());
      for (const auto& g : key.generators) points.emplace_back(crypto::point_to_hex(g));
      answer["points"] = std::move(points);
    }  // the list goes before the text is written
    return answer.dump();
  } catch (const std::bad_alloc&) {
    throw ToolError("count: " + std::to_string(count) + " generators do not fit in memory");
  }
}

// The key texts are secrets: held in wiped scalars, never echoed in an error.
template <class C>
void sign(const json& request, ordered_json& answer) {
  auto key = crypto::scalar_from_hex<C>(request.at("key").get<std::string>());
  if (!key.ok()) throw ToolError(key.error().context("Failed to parse private key").to_string());
  const crypto::Secret<crypto::CurveScalar<C>> x(std::move(*key));
  const auto message = request.at("message").get<std::string>();
  answer["signature"] = crypto::fmt_signature(crypto::schnorr_sign<C>(message, *x));
}

// A valid signature (e, s) under Y has s·G + e·Y = R, its nonce point, so the challenge of the
// message with that R gives back e. A text that is not a signature is an error, not "false".
template <class C>
void verify_signature(const json& request, ordered_json& answer) {
  const auto key = crypto::point_from_hex<C>(request.at("public").get<std::string>());
  if (!key.ok()) throw ToolError(key.error().context("Failed to parse public key").to_string());
  const auto text = request.at("signature").get<std::string>();
  const auto comma = text.find(',');
  if (comma == std::string::npos) throw ToolError("Failed to parse signature: no comma");
  const auto e = crypto::scalar_from_hex<C>(std::string_view(text).substr(0, comma));
  if (!e.ok()) throw ToolError(e.error().context("Failed to parse signature").to_string());
  const auto s = crypto::scalar_from_hex<C>(std::string_view(text).substr(comma + 1));
  if (!s.ok()) throw ToolError(s.error().context("Failed to parse signature").to_string());
  const auto message = request.at("message").get<std::string>();
  const auto nonce_point = crypto::point_add(crypto::generator_mul(*s), crypto::point_mul(*key, *e));
  answer["valid"] = crypto::schnorr_challenge<C>(message, nonce_point) == *e;
}

// Each text read by the library's reader and written back: {"text"} or the reader's {"error"}.
template <class Read, class Write>
ordered_json read_each(const json& texts, Read read, Write write) {
  auto out = ordered_json::array();
  for (const auto& text : texts) {
    const auto value = read(text.get<std::string>());
    out.push_back(value.ok() ? ordered_json{{"text", write(*value)}}
                             : ordered_json{{"error", value.error().to_string()}});
  }
  return out;
}

template <class C>
void read_texts(const json& request, ordered_json& answer) {
  answer["points"] = read_each(
      request.value("points", json::array()), [](const std::string& t) { return crypto::point_from_hex<C>(t); },
      [](const crypto::CurvePoint<C>& p) { return crypto::point_to_hex(p); });
  answer["scalars"] = read_each(
      request.value("scalars", json::array()), [](const std::string& t) { return crypto::scalar_from_hex<C>(t); },
      [](const crypto::CurveScalar<C>& k) { return crypto::scalar_to_hex(k); });
}

template <class C>
void decrypt(const json& request, ordered_json& answer) {
  auto board = crypto::json_from_str_board<C>(request.at("board").get<std::string>());
  if (!board.ok()) throw ToolError(board.error().context("failed to deserialize board").to_string());
  auto key = crypto::scalar_from_hex<C>(request.at("key").get<std::string>());
  if (!key.ok()) throw ToolError(key.error().context("failed to deserialize decryption key share").to_string());
  const crypto::Secret<crypto::CurveScalar<C>> x(std::move(*key));
  const auto result = crypto::partially_decrypt<C>(*board, *x);
  answer["decryptions"] = crypto::decryptions_to_json<C>(result.decryptions);
  answer["proof"] = crypto::fmt_proof(result.proof);
}

// The two texts the mix command submits: the mixed board and the mixing proof.
template <class C>
void mix(const json& request, ordered_json& answer) {
  auto board = crypto::json_from_str_board<C>(request.at("board").get<std::string>());
  if (!board.ok()) throw ToolError(board.error().context("failed to deserialize board").to_string());
  auto key = crypto::point_from_hex<C>(request.at("key").get<std::string>());
  if (!key.ok()) throw ToolError(key.error().context("failed to deserialize encryption key").to_string());
  const auto result = value_or_fail(crypto::mix_board<C>(*board, *key));
  answer["mixed_cryptograms"] = crypto::json_pretty_write_board<C>(result.mixed_board);
  answer["mixing_proof"] = crypto::shuffle_argument_to_json<C>(result.argument);
}

// The text of the answer that a subcommand fills.
std::string text_of(void (*fill)(const json&, ordered_json&), const json& request) {
  ordered_json answer;
  fill(request, answer);
  return answer.dump();
}

}  // namespace

template <class C>
std::string run(Subcommand command, const json& request) {
  switch (command) {
    case Subcommand::keygen: return text_of(keygen<C>, request);
    case Subcommand::hash_to_point: return text_of(hash_to_point<C>, request);
    case Subcommand::hash_to_scalar: return text_of(hash_to_scalar<C>, request);
    case Subcommand::generators: return generators<C>(request);
    case Subcommand::sign: return text_of(sign<C>, request);
    case Subcommand::verify_signature: return text_of(verify_signature<C>, request);
    case Subcommand::read_texts: return text_of(read_texts<C>, request);
    case Subcommand::decrypt: return text_of(decrypt<C>, request);
    case Subcommand::mix: return text_of(mix<C>, request);
    default: throw ToolError("subcommand not available yet");
  }
}

#define KORVEL_INSTANTIATE(C) template std::string run<C>(Subcommand, const json&);
KORVEL_FOR_EACH_CURVE(KORVEL_INSTANTIATE)
#undef KORVEL_INSTANTIATE

}  // namespace korvel::tool
