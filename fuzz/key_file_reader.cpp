// The trustee key-file reader: any bytes either give a record that its writer writes back to
// the same record, or one line of error text.
#include "fuzz/checks.hpp"
#include "src/trustee_key_file/key_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::fuzz;
  namespace key_file = korvel::trustee_key_file;
  const auto record = key_file::read_user_private_data(as_text(data, size));
  if (!record) {
    const std::string text = record.error().to_string();
    check(is_valid_utf8(text), "an error text is valid UTF-8");
    check(is_one_line(text), "an error text is one line");
    return 0;
  }
  const std::string written = key_file::write_user_private_data(*record);
  const auto again = key_file::read_user_private_data(written);
  check(static_cast<bool>(again), "a written record reads back");
  check(*again == *record, "a record survives writing and reading");
  return 0;
}
