#pragma once
// Glob patterns of the access-control tables: "*" matches any run of characters, "**" any run
// including "/", "?" one character; everything else stands for itself. With a literal
// separator, "*" and "?" never match "/" (path scopes); without it, "*" is as wide as "**"
// (window labels).
#include <string>
#include <string_view>

namespace korvel::app {

class GlobPattern {
 public:
  // Refuses an empty pattern (std::invalid_argument).
  explicit GlobPattern(std::string pattern);

  bool matches(std::string_view text, bool literal_separator = false) const;
  const std::string& text() const { return pattern_; }

 private:
  std::string pattern_;
};

}  // namespace korvel::app
