// korvel-key-file PATH: reads a trustee key file as read_local_file_content does and prints
// its answer (one line of JSON) or, on standard error, the error's details. A test tool.
#include <iostream>

#include "src/trustee_key_file/key_file.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvel-key-file PATH\n";
    return 2;
  }
  const auto data = korvel::trustee_key_file::load_key_file(argv[1]);
  if (!data) {
    std::cerr << data.error().context("Failed to read local file content").to_string() << '\n';
    return 1;
  }
  std::cout << korvel::trustee_key_file::write_user_private_data(*data) << '\n';
  return 0;
}
