// The records of kova check and kova mark, as lines, JSON lines and bytes.
#include "archive/report.h"

#include <cstdint>
#include <cstdio>

namespace kova::archive {

namespace {

struct OUTCOMEROW {
  OUTCOME outcome;
  const char* word;
  int status;
};

// The word and the exit status of each outcome. row() searches this table by outcome.
const OUTCOMEROW outcomes[] = {
    {OUTCOME::VERIFIED, "verified", 0},   {OUTCOME::MODIFIED, "modified", 2}, {OUTCOME::NO_MARK, "no-mark", 2},
    {OUTCOME::MISPLACED, "misplaced", 2}, {OUTCOME::SIGNED, "signed", 0},     {OUTCOME::SKIPPED, "skipped", 0},
    {OUTCOME::ERROR, "error", 1},
};

const OUTCOMEROW& row(OUTCOME o) {
  for (const OUTCOMEROW& r : outcomes)
    if (r.outcome == o) return r;
  // An outcome missing from the table falls back to the last row, error.
  return outcomes[std::size(outcomes) - 1];
}

std::string hex2(unsigned char c) {
  char b[8];
  std::snprintf(b, sizeof b, "%02x", c);
  return b;
}

// A name on one line: what would break it or be taken for an escape, escaped.
std::string printable(const std::string& s) {
  std::string o;
  for (unsigned char c : s) {
    if (c == '\\') o += "\\\\";
    else if (c == '\n') o += "\\n";
    else if (c == '\t') o += "\\t";
    else if (c < 0x20 || c == 0x7f) o += "\\x" + hex2(c);
    else o += static_cast<char>(c);
  }
  return o;
}

// The length of the well-formed UTF-8 sequence at s[i] (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t utf8_length(const std::string& s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  std::size_t n;
  std::uint32_t cp;
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of s is not well formed.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((at(i + k) & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (at(i + k) & 0x3f);
  }
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

// Little-endian: the low byte comes first.
void put_u32(std::string& o, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) o += static_cast<char>((v >> (8 * k)) & 0xff);
}
void put_str(std::string& o, const std::string& s) {
  put_u32(o, static_cast<std::uint32_t>(s.size()));
  o += s;
}

// Reads Pack's layout. A short read sets ok to false and gives 0 or an empty string, and Unpack
// then returns false.
struct READER {
  const std::string& b;
  std::size_t at = 0;
  bool ok = true;
  std::uint32_t u32() {
    // at never passes b.size(), so the subtraction cannot wrap.
    if (b.size() - at < 4) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= std::uint32_t{static_cast<unsigned char>(b[at + k])} << (8 * k);
    at += 4;
    return v;
  }
  // The unsigned value is read back as signed, so negative page numbers and coordinates survive
  // the round trip.
  int i32() { return static_cast<int>(static_cast<std::int32_t>(u32())); }
  std::string str() {
    const std::uint32_t n = u32();
    if (!ok || b.size() - at < n) {
      ok = false;
      return {};
    }
    std::string s = b.substr(at, n);
    at += n;
    return s;
  }
};

}  // namespace

const char* Word(OUTCOME o) { return row(o).word; }
int Status(OUTCOME o) { return row(o).status; }

std::string Line(const RECORD& r) {
  std::string s = printable(r.file);
  // The page is shown only for a page of a document with more than one page.
  if (r.page > 0 && r.pages > 1) s += " page " + std::to_string(r.page) + " of " + std::to_string(r.pages);
  s += ": ";
  s += Word(r.outcome);
  if (!r.output.empty()) s += " -> " + printable(r.output);
  // A whole-file record, such as a signing, names its page count when there is more than one page.
  if (r.page == 0 && r.pages > 1) s += ", " + std::to_string(r.pages) + " pages";
  if (!r.signer.empty()) s += ", signed by " + r.signer;
  if (!r.regions.empty()) {
    s += ", changed";
    for (const AREA& q : r.regions)
      s += " rows " + std::to_string(q.row0) + "-" + std::to_string(q.row1) + " cols " + std::to_string(q.col0) + "-" +
           std::to_string(q.col1);
  }
  if (!r.reason.empty()) s += ": " + printable(r.reason);
  return s;
}

std::string JsonString(const std::string& s) {
  std::string o = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t n = utf8_length(s, i);
    if (n == 0) {
      o += "\\udc" + hex2(c);
      ++i;
      continue;
    }
    if (c == '"') o += "\\\"";
    else if (c == '\\') o += "\\\\";
    else if (c == '\n') o += "\\n";
    else if (c == '\t') o += "\\t";
    else if (c == '\r') o += "\\r";
    else if (c < 0x20) o += "\\u00" + hex2(c);
    else o.append(s, i, n);
    i += n;
  }
  return o + "\"";
}

std::string Json(const RECORD& r) {
  std::string s = "{\"file\": " + JsonString(r.file);
  // Signed and skipped records always carry output, even when it is empty.
  if (r.outcome == OUTCOME::SIGNED || r.outcome == OUTCOME::SKIPPED || !r.output.empty())
    s += ", \"output\": " + JsonString(r.output);
  s += ", \"page\": " + std::to_string(r.page) + ", \"pages\": " + std::to_string(r.pages);
  s += ", \"verdict\": " + JsonString(Word(r.outcome)) + ", \"status\": " + std::to_string(Status(r.outcome));
  s += ", \"reason\": " + JsonString(r.reason) + ", \"signer\": " + JsonString(r.signer) + ", \"regions\": [";
  for (std::size_t k = 0; k < r.regions.size(); ++k) {
    const AREA& q = r.regions[k];
    s += (k ? ", " : "") + std::string("{\"row0\": ") + std::to_string(q.row0) +
         ", \"row1\": " + std::to_string(q.row1) + ", \"col0\": " + std::to_string(q.col0) +
         ", \"col1\": " + std::to_string(q.col1) + "}";
  }
  return s + "]}";
}

// The layout: a record count, then for each record its file and output, page, pages, outcome,
// reason, signer, a region count, and four ints per region. Strings are a length followed by
// bytes, and every number is four bytes, little-endian.
std::string Pack(const std::vector<RECORD>& records) {
  std::string o;
  put_u32(o, static_cast<std::uint32_t>(records.size()));
  for (const RECORD& r : records) {
    put_str(o, r.file);
    put_str(o, r.output);
    put_u32(o, static_cast<std::uint32_t>(r.page));
    put_u32(o, static_cast<std::uint32_t>(r.pages));
    put_u32(o, static_cast<std::uint32_t>(r.outcome));
    put_str(o, r.reason);
    put_str(o, r.signer);
    put_u32(o, static_cast<std::uint32_t>(r.regions.size()));
    for (const AREA& q : r.regions)
      for (int v : {q.row0, q.row1, q.col0, q.col1}) put_u32(o, static_cast<std::uint32_t>(v));
  }
  return o;
}

bool Unpack(const std::string& bytes, std::vector<RECORD>& records) {
  READER in{bytes};
  records.clear();
  const std::uint32_t n = in.u32();
  // Each record takes at least 32 bytes: a count beyond that is damage.
  if (!in.ok || n > bytes.size() / 32) return false;
  for (std::uint32_t k = 0; k < n && in.ok; ++k) {
    RECORD r;
    r.file = in.str();
    r.output = in.str();
    r.page = in.i32();
    r.pages = in.i32();
    const std::uint32_t o = in.u32();
    // A value above ERROR, the last enumerator, is not a known outcome.
    if (o > static_cast<std::uint32_t>(OUTCOME::ERROR)) return false;
    r.outcome = static_cast<OUTCOME>(o);
    r.reason = in.str();
    r.signer = in.str();
    const std::uint32_t m = in.u32();
    // Each region takes 16 bytes, so a count larger than the bytes left is refused before any
    // region is read.
    if (!in.ok || m > (bytes.size() - in.at) / 16) return false;
    for (std::uint32_t j = 0; j < m; ++j) {
      AREA q;
      q.row0 = in.i32();
      q.row1 = in.i32();
      q.col0 = in.i32();
      q.col1 = in.i32();
      r.regions.push_back(q);
    }
    records.push_back(std::move(r));
  }
  // Leftover bytes mean the message was not whole.
  return in.ok && in.at == bytes.size();
}

}  // namespace kova::archive
