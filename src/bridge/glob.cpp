/*
 * Walks pattern and text with two cursors; on a mismatch the latest star takes in one more
 * character and matching resumes behind it.
 */
#include "src/bridge/glob.hpp"

#include <stdexcept>
#include <vector>

namespace korvel::app {
namespace {

bool match_from(std::string_view p, std::string_view t, bool literal_separator) {
  // Iterative matching with backtracking to the last star, as in fnmatch; a double star may
  // cross separators.
  std::size_t pi = 0, ti = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  bool star_crosses = false;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star_crosses = !literal_separator || (pi + 1 < p.size() && p[pi + 1] == '*');
      while (pi < p.size() && p[pi] == '*') ++pi;
      star_p = pi;
      star_t = ti;
      continue;
    }
    if (pi < p.size() && (p[pi] == t[ti] || (p[pi] == '?' && !(literal_separator && t[ti] == '/')))) {
      ++pi;
      ++ti;
      continue;
    }
    // With a literal separator, "*.txt" fails on "a/b.txt": the star takes "a", then would have to
    // take "/", and the match ends. For "**.txt" star_crosses is set, so the star goes on to "a/b"
    // and ".txt" fits.
    if (star_p != std::string_view::npos && (star_crosses || t[star_t] != '/')) {
      pi = star_p;
      ti = ++star_t;
      continue;
    }
    return false;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Stars left over match nothing; any other pattern character left over means the text was too
  // short.
  return pi == p.size();
}

}  // namespace

GlobPattern::GlobPattern(std::string pattern) : pattern_(std::move(pattern)) {
  if (pattern_.empty()) throw std::invalid_argument("empty glob pattern");
}

bool GlobPattern::matches(std::string_view text, bool literal_separator) const {
  return match_from(pattern_, text, literal_separator);
}

}  // namespace korvel::app
