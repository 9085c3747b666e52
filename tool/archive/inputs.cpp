// Gathering the files of a run, splitting them into shards and naming outputs.
#include "archive/inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/arquivo.h"
#include "base/erro.h"
#include "base/lenum.h"

namespace fs = std::filesystem;

namespace kova::archive {

namespace {

bool hidden(const fs::path& p) {
  const std::string n = p.filename().string();
  return !n.empty() && n[0] == '.';
}

// The path a named file keeps under an output folder.
std::string kept(const std::string& name) {
  const fs::path p(name);
  bool up = p.is_absolute();
  for (const fs::path& part : p)
    if (part == "..") up = true;
  return up ? p.filename().string() : p.lexically_normal().string();
}

// Files are collected, then sorted by relative path, so a folder's files come in byte order
// whatever order the iterator visits them.
void add_folder(const std::string& name, std::vector<INPUT>& out) {
  std::vector<INPUT> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(name, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (hidden(it->path())) {
      // A hidden folder is skipped whole; its files are never visited.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = it->path().lexically_relative(name).string();
    found.push_back({(fs::path(name) / rel).string(), rel});
  }
  // ec is shared by the iterator and the type checks, so a failure in either ends the walk and is
  // reported here.
  if (ec) imagorix::erro("Error: cannot read the folder", name);
  std::sort(found.begin(), found.end(), [](const INPUT& a, const INPUT& b) { return a.relative < b.relative; });
  out.insert(out.end(), found.begin(), found.end());
}

void add_name(const std::string& name, std::vector<INPUT>& out) {
  std::error_code ec;
  // A name that is not a folder, a missing one included, becomes a file input. Reading it is left
  // to the run, which reports a failure as an error record.
  if (fs::is_directory(name, ec)) add_folder(name, out);
  else out.push_back({name, kept(name)});
}

}  // namespace

std::vector<INPUT> Gather(const std::vector<std::string>& names, const std::vector<std::string>& lists) {
  std::vector<INPUT> out;
  for (const std::string& n : names) add_name(n, out);
  for (const std::string& l : lists) {
    const std::string path = l == "-" ? "/dev/stdin" : l;
    imagorix::ARQLE f(path, "rt", "Error: cannot read the list", "Error: cannot read the list");
    std::string line;
    // The list is read byte by byte. A line is handed to add_name only at its newline.
    for (int c; (c = std::fgetc(f.arquivo())) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      // A CRLF line ending loses its carriage return.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) add_name(line, out);
      line.clear();
    }
    if (std::ferror(f.arquivo())) imagorix::erro("Error: cannot read the list", l);
    // A last line without a newline still counts.
    if (!line.empty()) add_name(line, out);
  }
  return out;
}

bool ReadShard(const std::string& s, int& k, int& n) {
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos) return false;
  std::int64_t a, b;
  const std::string ks = s.substr(0, slash), ns = s.substr(slash + 1);
  // Digits only, so "+1/2", " 1/2" and "1/" are all refused before any number is read.
  if (ks.empty() || ns.empty() || ks.find_first_not_of("0123456789") != std::string::npos ||
      ns.find_first_not_of("0123456789") != std::string::npos)
    return false;
  if (!imagorix::LeDecimal(ks.c_str(), a) || !imagorix::LeDecimal(ns.c_str(), b)) return false;
  // Requires 1 <= K <= N, with N at most one million.
  if (a < 1 || b < a || b > 1000000) return false;
  k = static_cast<int>(a);
  n = static_cast<int>(b);
  return true;
}

// Part boundaries are floor(count*i/n), with the product taken in 64 bits. Example: count 10, n 3
// gives boundaries 0, 3, 6, 10.
void ShardRange(std::size_t count, int k, int n, std::size_t& first, std::size_t& last) {
  const auto at = [&](int i) {
    return static_cast<std::size_t>(static_cast<unsigned long long>(count) * static_cast<unsigned>(i) /
                                    static_cast<unsigned>(n));
  };
  first = at(k - 1);
  last = at(k);
}

std::string OutputName(const std::string& folder, const INPUT& in, const std::string& suffix) {
  fs::path p = fs::path(folder) / in.relative;
  // "tif" and ".tif" both give the ".tif" extension.
  if (!suffix.empty()) p.replace_extension(suffix[0] == '.' ? suffix : "." + suffix);
  return p.string();
}

// False when either file is missing. Modification times are compared to the nanosecond, and equal
// times count as not up to date, so that file is signed again.
bool UpToDate(const std::string& input, const std::string& output) {
  struct stat i, o;
  if (stat(input.c_str(), &i) != 0 || stat(output.c_str(), &o) != 0) return false;
  if (o.st_mtim.tv_sec != i.st_mtim.tv_sec) return o.st_mtim.tv_sec > i.st_mtim.tv_sec;
  return o.st_mtim.tv_nsec > i.st_mtim.tv_nsec;
}

}  // namespace kova::archive
