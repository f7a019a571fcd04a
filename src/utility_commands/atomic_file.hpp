#pragma once
// Replacing a file so that a crash or a full disk leaves either the old or the new contents,
// never a torn file: the bytes go to a temporary file in the same folder, which is flushed to
// disk and renamed over the target, and the folder is flushed too. A new file is created 0600;
// a replaced file keeps its mode. A symbolic link as the target is followed, so the link stays
// and the file it points to is replaced.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/support/error.hpp"

namespace korvel::app {

std::optional<ChainedError> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                    bool create = true);

// Copies the source's bytes and mode to the target in the same atomic way.
std::optional<ChainedError> copy_file_atomically(const std::filesystem::path& source,
                                                 const std::filesystem::path& target);

}  // namespace korvel::app
