// Build-time writer of an embedded asset table.
//
//   korvel_embed_assets OUT_CPP OUT_BLOB SYMBOL [--page-script FILE]... DIR...
//
// Every regular file under the DIRs (symbolic links are not followed) becomes one entry whose
// path is "/" and its path below its DIR; the same path in two DIRs is an error. The files are
// compressed with Brotli into OUT_BLOB, and OUT_CPP defines
// `const korvel::app::AssetTableData& SYMBOL()` with a perfect hash over the paths (hash and
// displace: a first hash picks a bucket, the bucket's seed places its paths in free slots).
// The table also carries the policy hashes: the global ones of the page scripts (those the
// shell adds to every page), and each HTML page's own, in a second map placed the same way.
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
#include "tools/page_hashes.hpp"

namespace fs = std::filesystem;
using korvel::app::asset_path_hash;
using korvel::tools::HashKind;
using korvel::tools::HashSource;

namespace {

struct Input {
  std::string path;
  std::string compressed;
  std::uint64_t size;
  std::uint64_t offset = 0;
  std::vector<HashSource> hashes;  // of an HTML page
};

bool is_page(const std::string& path) { return path.ends_with(".html"); }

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
std::vector<std::uint32_t> place(const std::vector<std::string>& paths, std::vector<int>& slot_of_input) {
  const std::size_t n = paths.size();
  const std::size_t bucket_count = std::max<std::size_t>(1, (n + 3) / 4);
  std::vector<std::vector<int>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[asset_path_hash(paths[i], 0) % bucket_count].push_back(static_cast<int>(i));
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
        const std::size_t slot = asset_path_hash(paths[i], seed) % n;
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

struct Arguments {
  fs::path out_cpp;
  fs::path out_blob;
  std::string symbol;
  std::vector<fs::path> page_scripts;
  std::vector<fs::path> roots;
};

Arguments parse_arguments(int argc, char** argv) {
  Arguments arguments{argv[1], fs::absolute(argv[2]), argv[3], {}, {}};
  int a = 4;
  for (; a + 1 < argc && std::string(argv[a]) == "--page-script"; a += 2) arguments.page_scripts.emplace_back(argv[a + 1]);
  for (; a < argc; ++a) arguments.roots.emplace_back(argv[a]);
  if (arguments.roots.empty()) throw std::runtime_error("no folder to embed");
  return arguments;
}

// Every regular file under the roots by its table path, in the order of the paths.
std::map<std::string, fs::path> list_files(const std::vector<fs::path>& roots) {
  std::map<std::string, fs::path> files;
  for (const fs::path& root : roots) {
    if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a directory");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.is_symlink()) continue;
      const std::string path = "/" + fs::relative(entry.path(), root).generic_string();
      if (!files.emplace(path, entry.path()).second) throw std::runtime_error("two files for " + path);
    }
  }
  return files;
}

std::vector<Input> read_inputs(const std::map<std::string, fs::path>& files) {
  std::vector<Input> inputs;
  std::vector<fs::path> sources;
  for (const auto& [path, file] : files) {
    inputs.push_back(Input{path, {}, 0, 0, {}});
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
        if (is_page(inputs[i].path)) inputs[i].hashes = korvel::tools::inline_hash_sources(bytes);
      }
    }));
  }
  for (auto& worker : workers) worker.get();
  std::uint64_t at = 0;
  for (auto& input : inputs) {
    input.offset = at;
    at += input.compressed.size();
  }
  return inputs;
}

// The items in the order of the slots that the perfect hash over their paths gives them.
template <class Item>
std::vector<const Item*> in_slots(const std::vector<Item>& items, std::vector<std::uint32_t>& seeds) {
  std::vector<std::string> paths;
  for (const Item& item : items) paths.push_back(item.path);
  std::vector<int> slot_of_item;
  seeds = place(paths, slot_of_item);
  std::vector<const Item*> slots(items.size(), nullptr);
  for (std::size_t i = 0; i < items.size(); ++i) slots[slot_of_item[i]] = &items[i];
  return slots;
}

std::string seeds_code(const char* name, const std::vector<std::uint32_t>& seeds) {
  std::string code = std::string("constexpr std::uint32_t ") + name + "[] = {";
  for (std::size_t i = 0; i < seeds.size(); ++i) code += (i ? ", " : "") + std::to_string(seeds[i]) + "u";
  return code + "};\n";
}

std::string view_code(const std::string& text) {
  return "std::string_view(" + cpp_string(text) + ", " + std::to_string(text.size()) + ")";
}

struct Page {
  std::string path;
  std::size_t first;
  std::size_t count;
};

// The policy hashes: the page scripts' first, then each page's, and the map of the pages.
struct PolicyHashes {
  std::vector<HashSource> hashes;
  std::size_t global_count = 0;
  std::vector<Page> pages;
};

PolicyHashes policy_hashes(const std::vector<fs::path>& page_scripts, const std::vector<Input>& inputs) {
  PolicyHashes out;
  for (const fs::path& script : page_scripts) out.hashes.push_back(korvel::tools::hash_source(HashKind::script, read_file(script)));
  out.global_count = out.hashes.size();
  for (const Input& input : inputs) {
    if (!is_page(input.path)) continue;
    out.pages.push_back(Page{input.path, out.hashes.size(), input.hashes.size()});
    out.hashes.insert(out.hashes.end(), input.hashes.begin(), input.hashes.end());
  }
  return out;
}

std::string policy_code(const PolicyHashes& policy, std::vector<std::uint32_t>& page_seeds) {
  std::string code = "constexpr korvel::app::CspHash csp_hashes[] = {\n";
  for (const HashSource& hash : policy.hashes) {
    code += std::string("    {korvel::app::CspHashKind::") + (hash.kind == HashKind::script ? "script" : "style") + ", " +
            view_code(hash.source) + "},\n";
  }
  if (policy.hashes.empty()) code += "    {korvel::app::CspHashKind::script, std::string_view()},\n";
  code += "};\nconstexpr korvel::app::PageCspHashes page_slots[] = {\n";
  const std::vector<const Page*> slots = in_slots(policy.pages, page_seeds);
  for (const Page* page : slots) {
    code += "    {" + view_code(page->path) + ", " + std::to_string(page->first) + "u, " + std::to_string(page->count) + "u},\n";
  }
  if (slots.empty()) code += "    {std::string_view(), 0u, 0u},\n";
  return code + "};\n" + seeds_code("page_seeds", page_seeds);
}

std::string blob_code(const std::string& blob_symbol, const fs::path& out_blob) {
  std::string quoted_blob;
  for (char c : out_blob.string()) {
    if (c == '"' || c == '\\') quoted_blob += '\\';
    quoted_blob += c;
  }
  const std::string assembly = ".section .rodata\n.balign 16\n.globl " + blob_symbol + "\n.hidden " + blob_symbol +
                               "\n.type " + blob_symbol + ", @object\n" + blob_symbol + ":\n.incbin \"" + quoted_blob +
                               "\"\n.byte 0\n.previous\n";
  return "__asm__(" + cpp_string(assembly) + ");\n\nextern \"C\" const unsigned char " + blob_symbol + "[];\n\n";
}

std::string table_code(const Arguments& arguments, const std::vector<Input>& inputs, const PolicyHashes& policy) {
  const std::string blob_symbol = "korvel_asset_blob_" + arguments.symbol;
  std::string code = "// Generated by korvel_embed_assets; do not edit.\n#include \"src/assets/asset_table.hpp\"\n\n" +
                     blob_code(blob_symbol, arguments.out_blob) + "namespace {\nconstexpr korvel::app::AssetEntry slots[] = {\n";
  std::vector<std::uint32_t> seeds;
  const std::vector<const Input*> slots = in_slots(inputs, seeds);
  for (const Input* input : slots) {
    code += "    {" + view_code(input->path) + ", " + std::to_string(input->offset) + "u, " +
            std::to_string(input->compressed.size()) + "u, " + std::to_string(input->size) + "u},\n";
  }
  if (slots.empty()) code += "    {std::string_view(), 0u, 0u, 0u},\n";
  code += "};\n" + seeds_code("seeds", seeds);
  std::vector<std::uint32_t> page_seeds;
  code += policy_code(policy, page_seeds);
  code += "}  // namespace\n\nconst korvel::app::AssetTableData& " + arguments.symbol + "() {\n" +
          "  static const korvel::app::AssetTableData data{slots, " + std::to_string(inputs.size()) + "u, seeds, " +
          std::to_string(seeds.size()) + "u, " + blob_symbol + ", csp_hashes, " + std::to_string(policy.global_count) +
          "u, page_slots, " + std::to_string(policy.pages.size()) + "u, page_seeds, " + std::to_string(page_seeds.size()) +
          "u};\n  return data;\n}\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: korvel_embed_assets OUT_CPP OUT_BLOB SYMBOL [--page-script FILE]... DIR...\n";
    return 2;
  }
  try {
    const Arguments arguments = parse_arguments(argc, argv);
    const std::vector<Input> inputs = read_inputs(list_files(arguments.roots));
    std::string blob;
    for (const Input& input : inputs) blob += input.compressed;
    write_if_changed(arguments.out_blob, blob);
    write_if_changed(arguments.out_cpp, table_code(arguments, inputs, policy_hashes(arguments.page_scripts, inputs)));
  } catch (const std::exception& error) {
    std::cerr << "korvel_embed_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
