#pragma once
// The cryptography of the two result-ceremony commands, as synchronous routines over texts:
// the board as fetched, a key text as the front end sent it, the curve by name. They do no
// I/O and know nothing of threads or events; their only effect outside their result is the
// message they set on the progress handle they are lent (the library advances it).
//
// Failures are ChainedErrors with fixed texts:
//   "unsupported curve"                                  any name but the four
//   "failed to deserialize board": reader's error        both tasks
//   "failed to deserialize encryption key": ...          mix_task
//   "failed to deserialize decryption key share": ...    decrypt_task
//   "Failed to parse private key": ...                   sign_mixing_proof
//   mix_board's own error, unchanged                     mix_task
#include <string>
#include <string_view>

#include "crypto/support/progress_handle.hpp"
#include "crypto/support/result.hpp"

namespace korvel::tasks {

struct MixOutput {
  std::string mixed_cryptograms;  // the mixed board, pretty JSON
  std::string mixing_proof;       // the shuffle argument, pretty JSON
};

struct DecryptOutput {
  std::string decryptions;  // the partial decryptions in the board's shape, pretty JSON
  std::string proof;        // point text of k, ",", scalar text of r
};

// Sets the message "mix", reads the board and the election public key (in that order) and
// mixes the board with a proof of the shuffle. The board's text is released once it is read.
Result<MixOutput> mix_task(std::string_view curve_name, std::string board_text, std::string_view encryption_key,
                           ProgressHandle progress);

// Sets the message "partially_decrypt", reads the board and the key share and decrypts every
// ciphertext partially, with the batched proof. The board's text is released once it is read.
Result<DecryptOutput> decrypt_task(std::string_view curve_name, std::string board_text,
                                   std::string_view decryption_key, ProgressHandle progress);

// A Schnorr signature over the message bytes with a fresh nonce: "e,s" in scalar texts.
// The message comes first and the curve last, unlike the two tasks.
Result<std::string> sign_mixing_proof(std::string_view message, std::string_view signing_key,
                                      std::string_view curve_name);

}  // namespace korvel::tasks
