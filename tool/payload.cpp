// The payload layout: where each bit of the mark lies and how it is coloured.
#include "payload.h"

#include <cstdint>
#include <vector>

#include "base/erro.h"
#include "bitstr.h"

namespace kova {

namespace {

// count payload bits from position first on: black reads as '1'.
std::string read_bits(const CARRIERS& car, int first, int count) {
  std::string s;
  s.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  // A carrier that get() reports true reads as '0' here, the reverse of ReadMac, because header
  // and compressed bits are written '1' black and MAC bits '1' white.
  for (int i = 0; i < count; ++i) s.push_back(car.get(first + i) ? '0' : '1');
  return s;
}

}  // namespace

std::string Disagreements(const CARRIERS& car, int B, int L) {
  std::string s;
  s.reserve(static_cast<std::size_t>(KBits + (L > 0 ? L : 0)));
  // The first 16 disagreements come from k's positions, the rest from B onward; Restore undoes
  // them in this same order.
  for (int p = 0; p < KBits; ++p) s.push_back(car.disagreement(p));
  for (int i = 0; i < L; ++i) s.push_back(car.disagreement(B + i));
  return s;
}

std::string MakePayload(int B, int m, const std::string& C, const std::string& E) {
  // B must be 16 + 32k: B = 48 gives k = 1, while B = 50 fails the remainder test and B = 16 gives
  // k = 0.
  if (B < FirstBegin || (B - FirstBegin) % RegionStep != 0 || (B - FirstBegin) / RegionStep > MaxField)
    imagorix::erro("Error: the payload region must begin at 16 + 32k with k <= 65535");
  if (m < MinM || m > MaxM) imagorix::erro("Error: m must lie in 2 ... 33");
  if (C.size() > static_cast<std::size_t>(MaxField))
    imagorix::erro("Error: more than 65535 compressed bits");
  // The MAC's T positions are not part of this string; WritePayload skips over them. The total
  // length is 37 + |E| + |C|.
  return bitstr((B - FirstBegin) / RegionStep, KBits) + bitstr(m - MinM, MBits) +
         bitstr(static_cast<int>(C.size()), WBits) + E + C;
}

namespace {
constexpr int Marker = 0x4B44, MarkerBits = 16, VersionBits = 8, FlagBits = 8, IdBits = 128, PageBits = 16;
constexpr int ExtensionVersion = 1, Bound = 1;
static_assert(ExtensionBits == MarkerBits + VersionBits + FlagBits + IdBits + 2 * PageBits);
}  // namespace

std::string MakeExtension(const PLACE& place) {
  if (place.pages < 1 || place.pages > MaxField || place.page < 1 || place.page > place.pages)
    imagorix::erro("Error: a document's pages are numbered 1 ... 65535");
  std::string e = bitstr(Marker, MarkerBits) + bitstr(ExtensionVersion, VersionBits) + bitstr(Bound, FlagBits);
  // Each byte of the identifier takes 8 bits, in the identifier's own order.
  for (unsigned char b : place.document) e += bitstr(b, 8);
  return e + bitstr(place.page, PageBits) + bitstr(place.pages, PageBits);
}

bool ReadExtension(const CARRIERS& car, int first, PLACE& lido) {
  const std::string e = read_bits(car, first, ExtensionBits);
  int p = 0;
  // Each call takes the next bits of e and moves p past them, so the fields must be read in their
  // layout order.
  const auto field = [&](int bits) {
    const int v = bitval(e.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(bits)));
    p += bits;
    return v;
  };
  // The test stops at the first field that differs, and later fields are then never read.
  if (field(MarkerBits) != Marker || field(VersionBits) != ExtensionVersion || field(FlagBits) != Bound) return false;
  PLACE place;
  for (unsigned char& b : place.document) b = static_cast<unsigned char>(field(8));
  place.page = field(PageBits);
  place.pages = field(PageBits);
  // Only pages of documents of several pages carry their place.
  if (place.pages < 2 || place.page < 1 || place.page > place.pages) return false;
  // lido changes only when the whole extension checks out.
  lido = place;
  return true;
}

void WritePayload(CARRIERS& car, int B, int T, const std::string& P) {
  const int n = static_cast<int>(P.size());
  // For example, with B = 48 and T = 64, P[16] lands at 112, leaving 48 ... 111 free for the MAC.
  for (int j = 0; j < n; ++j) car.set(j < KBits ? j : B + T + j - KBits, P[j] != '1');
}

// If the first 16 carriers hold the value 1, the beginning is 16 + 32 = 48.
int ReadBegin(const CARRIERS& car) { return FirstBegin + RegionStep * bitval(read_bits(car, 0, KBits)); }

HEADER ReadHeader(const CARRIERS& car, int T) {
  HEADER h;
  h.B = ReadBegin(car);
  h.m = bitval(read_bits(car, h.B + T + MOffset, MBits)) + MinM;
  h.w = bitval(read_bits(car, h.B + T + WOffset, WBits));
  return h;
}

std::string ReadCompressed(const CARRIERS& car, const HEADER& h, int T) {
  // h.ext skips the extension, when there is one, so reading starts at the compressed bits.
  return read_bits(car, h.B + T + CompressedOffset + h.ext, h.w);
}

void BlankMac(CARRIERS& car, int B, int T) {
  // false is black; the code is computed with these carriers black before WriteMac fills them.
  for (int i = 0; i < T; ++i) car.set(B + i, false);
}

void WriteMac(CARRIERS& car, int B, const std::string& mac) {
  const int n = static_cast<int>(mac.size());
  for (int i = 0; i < n; ++i) car.set(B + i, mac[i] == '1');
}

std::string ReadMac(const CARRIERS& car, int B, int T) {
  std::string s;
  s.reserve(static_cast<std::size_t>(T > 0 ? T : 0));
  for (int i = 0; i < T; ++i) s.push_back(car.get(B + i) ? '1' : '0');
  return s;
}

void Restore(CARRIERS& car, int B, const std::string& S) {
  const int n = static_cast<int>(S.size());
  // There is no T gap here: the disagreements were taken from B on without a break, so S[16]
  // restores position B.
  for (int j = 0; j < n; ++j) car.restore(j < KBits ? j : B + j - KBits, S[j]);
}

}  // namespace kova
