/*
 * Turns texts into typed curve values, runs the mixing, partial decryption or signing on them, and
 * writes the results back as texts. Each public routine gives the curve name to with_curve, which
 * calls the matching template instance or returns the error of unsupported_curve. The instances
 * read the board before the key and put a context in front of a reader's error. They keep nothing
 * between calls.
 */
#include "src/tasks/task_bodies.hpp"

#include "crypto/discrete_logarithm/scheme.hpp"
#include "crypto/el_gamal/board.hpp"
#include "crypto/group/curves.hpp"
#include "crypto/group/json.hpp"
#include "crypto/group/text.hpp"
#include "crypto/mixing/scheme.hpp"
#include "crypto/schnorr/scheme.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::tasks {
namespace {

// The worker routines pick the curve first, before anything is parsed or set.
ChainedError unsupported_curve() { return ChainedError("unsupported curve"); }

// The key share or private key, wiped when the routine is done with it.
template <class C>
Result<crypto::Secret<crypto::CurveScalar<C>>> read_secret_scalar(std::string_view text) {
  auto parsed = crypto::scalar_from_hex<C>(text);
  if (!parsed) return parsed.error();
  return crypto::Secret<crypto::CurveScalar<C>>(std::move(*parsed));
}

// The board's text, the board and the mixed board are each released as soon as what follows
// them is made: at 10^5 ciphertexts they are most of what a mix holds.
template <class C>
Result<MixOutput> mix_on(std::string board_text, std::string_view encryption_key, ProgressHandle progress) {
  // Set before reading, so a failed read still leaves "mix" on the handle. The library extends it
  // as it goes, for example to "mix/mixing".
  progress_bar_set_message(progress, "mix");
  auto board = crypto::json_from_str_board<C>(board_text);
  // Swapping with a temporary frees the buffer at the end of the statement, which clear() need not
  // do. It stands before the check so that the failure path releases the text too.
  std::string().swap(board_text);
  if (!board) return board.error().context("failed to deserialize board");
  auto key = crypto::point_from_hex<C>(encryption_key);
  if (!key) return key.error().context("failed to deserialize encryption key");
  auto mixed = crypto::mix_board<C>(*board, *key, progress);
  crypto::Board<C>().swap(*board);
  if (!mixed) return mixed.error();
  // Written into a local first so that the mixed board can be released before the argument is
  // turned into text; building both inside the return would keep all of them alive together.
  std::string mixed_text = crypto::json_pretty_write_board<C>(mixed->mixed_board);
  crypto::Board<C>().swap(mixed->mixed_board);
  return MixOutput{std::move(mixed_text), crypto::shuffle_argument_to_json<C>(mixed->argument)};
}

// Follows the order of mix_on: message, board, release of the text, key. If both inputs are bad,
// the board is the one reported.
template <class C>
Result<DecryptOutput> decrypt_on(std::string board_text, std::string_view decryption_key, ProgressHandle progress) {
  progress_bar_set_message(progress, "partially_decrypt");
  auto board = crypto::json_from_str_board<C>(board_text);
  std::string().swap(board_text);
  if (!board) return board.error().context("failed to deserialize board");
  auto share = read_secret_scalar<C>(decryption_key);
  if (!share) return share.error().context("failed to deserialize decryption key share");
  // The first star opens the Result, which the check above allows, and the second the Secret.
  // Unlike mix_board, this call hands back its result directly, with no error to pass on.
  const auto result = crypto::partially_decrypt<C>(*board, **share, progress);
  crypto::Board<C>().swap(*board);
  return DecryptOutput{crypto::decryptions_to_json<C>(result.decryptions), crypto::fmt_proof(result.proof)};
}

// The message is signed as plain bytes and never parsed, so a change of even one blank in it calls
// for a new signature.
template <class C>
Result<std::string> sign_on(std::string_view message, std::string_view signing_key) {
  auto key = read_secret_scalar<C>(signing_key);
  if (!key) return key.error().context("Failed to parse private key");
  return crypto::fmt_signature(crypto::schnorr_sign<C>(message, **key));
}

}  // namespace

Result<MixOutput> mix_task(std::string_view curve_name, std::string board_text, std::string_view encryption_key,
                           ProgressHandle progress) {
  // The lambda's unnamed argument only carries the curve type. The board text is moved through the
  // captured reference, so the lambda may run once at most.
  return crypto::with_curve(
      curve_name, [&]<class C>(C) { return mix_on<C>(std::move(board_text), encryption_key, progress); },
      unsupported_curve);
}

Result<DecryptOutput> decrypt_task(std::string_view curve_name, std::string board_text,
                                   std::string_view decryption_key, ProgressHandle progress) {
  return crypto::with_curve(
      curve_name, [&]<class C>(C) { return decrypt_on<C>(std::move(board_text), decryption_key, progress); },
      unsupported_curve);
}

Result<std::string> sign_mixing_proof(std::string_view message, std::string_view signing_key,
                                      std::string_view curve_name) {
  return crypto::with_curve(
      curve_name, [&]<class C>(C) { return sign_on<C>(message, signing_key); }, unsupported_curve);
}

}  // namespace korvel::tasks
