#pragma once
// The messages that the page posts to the bridge's script message handler: their text, and the
// calls they hold. A message carries the page's calls whole, their keys among them (a mix's
// signing key, a decryption key), so the text is the shell's own to wipe and no buffer it passed
// through is given back to the heap unwiped.
#include <memory>
#include <optional>
#include <string>

#include <jsc/jsc.h>

#include "crypto/support/secret.hpp"
#include "src/bridge/bridge_channel.hpp"
#include "src/bridge/command_router.hpp"

namespace korvel::shell {

// The string `message` as UTF-8, its length its own (a NUL byte in it is text, not its end).
// Nothing when it does not convert whole: JavaScriptCore's conversion stops at a lone
// surrogate, and the text before one may itself be a whole call.
std::optional<crypto::SecretVector<char>> take_page_message(JSCValue* message);

// Runs the call that the string `message` holds, answered on the channel under the call's id,
// or logs why the message is ignored. The text is wiped before the call runs, and the call
// wipes what it read from it when it ends.
void receive_page_message(JSCValue* message, std::string window_label, const app::CommandRouter& router,
                          const std::shared_ptr<app::BridgeChannel>& channel);

}  // namespace korvel::shell
