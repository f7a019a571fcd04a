#pragma once
// The hash of the embedded asset table's perfect hash: FNV-1a over the path, started from a
// seed and finished with a 64-bit mixer. The build-time table writer and the run-time lookup
// share it, so a path that the writer placed is found by one hash at run time.
#include <cstdint>
#include <string_view>

namespace korvel::app {

constexpr std::uint64_t asset_path_hash(std::string_view path, std::uint32_t seed) {
  std::uint64_t h = 14695981039346656037ULL ^ (static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ULL);
  for (char c : path) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace korvel::app
