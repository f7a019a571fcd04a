// Build-time writer of an embedded asset table.
//
//   korvel_embed_assets OUT_CPP OUT_BLOB SYMBOL DIR...
//
// Every regular file under the DIRs (symbolic links are not followed) becomes one entry whose
// path is "/" and its path below its DIR; the same path in two DIRs is an error. The files are
// compressed with Brotli into OUT_BLOB, and OUT_CPP defines
// `const korvel::app::AssetTableData& SYMBOL()` with a perfect hash over the paths (hash and
// displace: a first hash picks a bucket, the bucket's seed places its paths in free slots).
// Outputs are rewritten only when their contents change, so an unchanged front end rebuilds
// nothing.
#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>

#include "src/assets/asset_hash.hpp"

namespace fs = std::filesystem;
using korvel::app::asset_path_hash;

namespace {

struct Input {
  std::string path;
  std::string compressed;
  std::uint64_t size;
  std::uint64_t offset = 0;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  out.resize(size);
  return out;
}

void write_if_changed(const fs::path& path, const std::string& content) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (read_file(path) == content) return;
  }
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

std::string cpp_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Seeds per bucket such that every path lands in a slot of its own.
std::vector<std::uint32_t> place(const std::vector<Input>& inputs, std::vector<int>& slot_of_input) {
  const std::size_t n = inputs.size();
  const std::size_t bucket_count = std::max<std::size_t>(1, (n + 3) / 4);
  std::vector<std::vector<int>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[asset_path_hash(inputs[i].path, 0) % bucket_count].push_back(static_cast<int>(i));
  std::vector<std::size_t> order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });
  std::vector<bool> taken(n, false);
  std::vector<std::uint32_t> seeds(bucket_count, 1);
  slot_of_input.assign(n, -1);
  for (std::size_t b : order) {
    if (buckets[b].empty()) continue;
    for (std::uint32_t seed = 1;; ++seed) {
      if (seed == 0) throw std::runtime_error("no perfect hash found");
      std::vector<std::size_t> slots;
      bool fits = true;
      for (int i : buckets[b]) {
        const std::size_t slot = asset_path_hash(inputs[i].path, seed) % n;
        if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
          fits = false;
          break;
        }
        slots.push_back(slot);
      }
      if (!fits) continue;
      for (std::size_t k = 0; k < slots.size(); ++k) {
        taken[slots[k]] = true;
        slot_of_input[buckets[b][k]] = static_cast<int>(slots[k]);
      }
      seeds[b] = seed;
      break;
    }
  }
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: korvel_embed_assets OUT_CPP OUT_BLOB SYMBOL DIR...\n";
    return 2;
  }
  try {
    const fs::path out_cpp = argv[1];
    const fs::path out_blob = fs::absolute(argv[2]);
    const std::string symbol = argv[3];
    std::map<std::string, fs::path> files;
    for (int a = 4; a < argc; ++a) {
      const fs::path root = argv[a];
      if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a directory");
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const std::string path = "/" + fs::relative(entry.path(), root).generic_string();
        if (!files.emplace(path, entry.path()).second) throw std::runtime_error("two files for " + path);
      }
    }
    std::vector<Input> inputs;
    std::vector<fs::path> sources;
    for (const auto& [path, file] : files) {
      inputs.push_back(Input{path, {}, 0});
      sources.push_back(file);
    }
    // The slowest step of the build when the front end changes: a few threads share the files.
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> workers;
    for (unsigned t = 0; t < std::min(4u, std::max(1u, std::thread::hardware_concurrency())); ++t) {
      workers.push_back(std::async(std::launch::async, [&] {
        for (std::size_t i; (i = next++) < inputs.size();) {
          const std::string bytes = read_file(sources[i]);
          inputs[i].size = bytes.size();
          inputs[i].compressed = compress(bytes);
        }
      }));
    }
    for (auto& worker : workers) worker.get();
    std::string blob;
    for (auto& input : inputs) {
      input.offset = blob.size();
      blob += input.compressed;
    }
    std::vector<int> slot_of_input;
    const std::vector<std::uint32_t> seeds = place(inputs, slot_of_input);
    std::vector<const Input*> slots(inputs.size(), nullptr);
    for (std::size_t i = 0; i < inputs.size(); ++i) slots[slot_of_input[i]] = &inputs[i];

    const std::string blob_symbol = "korvel_asset_blob_" + symbol;
    std::string quoted_blob;
    for (char c : out_blob.string()) {
      if (c == '"' || c == '\\') quoted_blob += '\\';
      quoted_blob += c;
    }
    const std::string assembly = ".section .rodata\n.balign 16\n.globl " + blob_symbol + "\n.hidden " + blob_symbol +
                                 "\n.type " + blob_symbol + ", @object\n" + blob_symbol + ":\n.incbin \"" +
                                 quoted_blob + "\"\n.byte 0\n.previous\n";
    std::ostringstream rest;
    rest << "// Generated by korvel_embed_assets; do not edit.\n"
         << "#include \"src/assets/asset_table.hpp\"\n\n"
         << "__asm__(" << cpp_string(assembly) << ");\n\n"
         << "extern \"C\" const unsigned char " << blob_symbol << "[];\n\n"
         << "namespace {\n"
         << "constexpr korvel::app::AssetEntry slots[] = {\n";
    for (const Input* input : slots) {
      rest << "    {std::string_view(" << cpp_string(input->path) << ", " << input->path.size() << "), "
           << input->offset << "u, " << input->compressed.size() << "u, " << input->size << "u},\n";
    }
    if (slots.empty()) rest << "    {std::string_view(), 0u, 0u, 0u},\n";
    rest << "};\nconstexpr std::uint32_t seeds[] = {";
    for (std::size_t i = 0; i < seeds.size(); ++i) rest << (i ? ", " : "") << seeds[i] << "u";
    rest << "};\n}  // namespace\n\n"
         << "const korvel::app::AssetTableData& " << symbol << "() {\n"
         << "  static const korvel::app::AssetTableData data{slots, " << inputs.size() << "u, seeds, " << seeds.size()
         << "u, " << blob_symbol << "};\n"
         << "  return data;\n}\n";
    write_if_changed(out_blob, blob);
    write_if_changed(out_cpp, rest.str());
  } catch (const std::exception& error) {
    std::cerr << "korvel_embed_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
