// korvel-crypto-tool: one library call per run, for tests and benchmarks (not shipped).
// Usage: korvel-crypto-tool SUBCOMMAND < request.json > answer.json
// The request names the curve; a failure exits 1 with {"error": "<message>"}.
#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "tools/crypto_tool_subcommands.hpp"

int main(int argc, char** argv) {
  using nlohmann::ordered_json;
  // The message may quote the request's own bytes (a parse error, the subcommand's name), which
  // need not be UTF-8: they are written replaced, so the answer is always one line of JSON.
  const auto fail = [](const std::string& message) {
    std::cout << ordered_json{{"error", message}}.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << "\n";
    return 1;
  };
  if (argc != 2) return fail("usage: korvel-crypto-tool SUBCOMMAND < request.json");
  const auto& table = korvel::tool::subcommands();
  const auto it = table.find(argv[1]);
  if (it == table.end()) return fail(std::string("unknown subcommand: ") + argv[1]);
  try {
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // The JSON reader takes a NUL byte for the end of the text and would run what comes before it.
    if (input.find('\0') != std::string::npos) return fail("the request holds a NUL byte");
    const auto request = nlohmann::json::parse(input);
    const std::string curve = request.at("curve").get<std::string>();
    std::string answer;
    if (!korvel::tool::dispatch(curve, it->second, request, answer)) return fail("unsupported curve: " + curve);
    std::cout << answer << "\n";
    return 0;
  } catch (const korvel::tool::ToolError& e) {
    return fail(e.what());
  } catch (const std::exception& e) {
    return fail(std::string("internal: ") + e.what());
  }
}
