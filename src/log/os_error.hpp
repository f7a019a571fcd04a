#pragma once
// Operating-system errors as the system's message and its number: "No such file or directory
// (os error 2)".
#include <string>

#include "crypto/support/error.hpp"

namespace korvel {

std::string os_error_text(int error_number);

// ChainedError(os_error_text(error_number)).
ChainedError os_error(int error_number);

// Creates the directory and its missing parents with mode 0700; an existing directory is no
// error. Returns the errno of the failure, or 0.
int create_private_directories(const std::string& path);

}  // namespace korvel
