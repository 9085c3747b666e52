// Pages, keys and runs for the tests of kova check and kova mark: signed
// pages made through the library, so that the commands are checked against
// it and against kova v.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

#include "documento/documento.h"
#include "image/leimp.h"
#include "kova.h"
#include "kova_run.h"
#include "support/files.h"
#include "test_pages.h"

namespace archivetest {

using testsupport::scratch_path;

// A key file of the secure mode, as kova takes it ("@path").
inline std::string key_file(const std::string& name, int seed) {
  testsupport::Bytes k(32);
  for (int i = 0; i < 32; ++i) k[i] = static_cast<unsigned char>(i * 37 + seed);
  const std::string p = testsupport::write_bytes(scratch_path(name), k);
  chmod(p.c_str(), 0600);
  return "@" + p;
}

// A small text page, written as path (its suffix picks the format).
inline std::string page(const std::string& path, unsigned seed) {
  imagorix::imp(pages::Text(120, 150, seed), path);
  return path;
}

// The same page signed with key through the library.
inline std::string signed_page(const std::string& path, unsigned seed, const std::string& key) {
  imagorix::imp(kova::SignPage(pages::Text(120, 150, seed), kova::KEY::Argument(key)).page, path);
  return path;
}

// The page at path with one pixel turned.
inline void turn_pixel(const std::string& path, int l, int c) {
  imagorix::IMGBIN p;
  imagorix::le(p, path);
  p.set(l, c, !p.get(l, c));
  imagorix::imp(p, path);
}

// The line kova v ends with on stderr for this file, as a report gives it
// (without the blank erro puts after a message of one text).
inline std::string kova_v_refusal(const std::string& key, const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::string suffix =
      dot == std::string::npos || file.find('/', dot) != std::string::npos ? ".bmp" : file.substr(dot);
  const KovaResult r = run_kova({"v", key, file, scratch_path("kova_v_restored" + suffix)});
  std::string line = r.err.substr(0, r.err.find('\n'));
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Whether a summary line is head, a time and a rate, then tail (std::regex
// is left out: GCC warns inside it in the sanitizer builds).
inline bool summary(const std::string& s, const std::string& head, const std::string& tail) {
  if (s.rfind(head, 0) != 0 || s.size() < head.size() + tail.size()) return false;
  if (s.compare(s.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string middle = s.substr(head.size(), s.size() - head.size() - tail.size());  // "1.2 s, 3.4 pages/s"
  const std::size_t comma = middle.find(" s, ");
  if (comma == std::string::npos || comma == 0 || !middle.ends_with(" pages/s")) return false;
  const std::string time = middle.substr(0, comma), rate = middle.substr(comma + 4, middle.size() - comma - 12);
  return !rate.empty() && time.find_first_not_of("0123456789.") == std::string::npos &&
         rate.find_first_not_of("0123456789.") == std::string::npos;
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    v.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return v;
}

// Runs python3 on a JSON lines report: checks every line against the
// schema (docs/kova-report.schema.json) and prints each record back as
// "file|page|pages|verdict|status|reason|signer|regions". Empty output and
// a line on stderr when a line does not parse or match.
inline KovaResult json_records(const std::string& report) {
  const std::string in = testsupport::write_text(scratch_path("report.jsonl"), report);
  return testsupport::run_program("/usr/bin/python3", {IMAGORIX_SOURCE_DIR "/tests/tool/check_report.py",
                                                       IMAGORIX_SOURCE_DIR "/docs/kova-report.schema.json", in});
}

}  // namespace archivetest
