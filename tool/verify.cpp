#include "verify.h"

#include <cstdio>

#include "base/erro.h"
#include "golomb.h"
#include "image/leimp.h"
#include "image/mostrada.h"
#include "payload.h"

namespace kova {

using imagorix::erro;
using imagorix::MOSTRA;

namespace {

// Why a file is not a page that can be verified: what it shows besides the
// black and white pixels that would be checked.
struct RECUSA {
  MOSTRA m;
  const char* msg;
};
constexpr RECUSA Recusas[] = {
    {MOSTRA::CINZA, "Error: the page shows grey levels, and a marked page is only black and white"},
    {MOSTRA::CORES, "Error: the page shows colours, and a marked page is only black and white"},
    {MOSTRA::PALETA, "Error: the page's palette is not black and white"},
    {MOSTRA::TRANSPARENCIA, "Error: the page has transparent pixels, and a marked page is opaque"},
    {MOSTRA::PROFUNDA, "Error: the page has samples finer than 8 bits; a marked page is kept in 1 or 8 bits"},
    {MOSTRA::VARIAS, "Error: the file holds more than one picture, and a marked page is one"},
    {MOSTRA::PERDAS, "Error: a JPEG file cannot hold a marked page: its compression changes pixels"},
};

}  // namespace

IMGBIN ReadShownPage(const std::string& name, int T) {
  IMGBIN img;
  const MOSTRA m = imagorix::LeMostrada(img, name);
  for (const RECUSA& r : Recusas)
    if (r.m == m) erro(r.msg);
  img.fundo() |= 1u;
  const long long nb = static_cast<long long>(img.nl() / 3) * (img.nc() / 3);
  if (nb < T) erro("Error: Image too small");
  return img;
}

void verify(const KEYING& key, const std::string& marked, int TamMAC, const std::string& reverted) {
  const int T = TamMAC;
  // A MAC of no bits would vouch for any image.
  if (T <= 0) erro(TamMACPositiveMessage);

  IMGBIN img = ReadShownPage(marked, T);
  Authenticate(img, key, T);
  std::puts("AW VERIFIED: authentication watermark verified");
  imagorix::imp(img, reverted);
}

void Authenticate(IMGBIN& img, const KEYING& key, int T) {
  const VETOR<int>& vis = VisTable();
  // Only block centres were changed, so this is the order sign used.
  CARRIERS car(img, vis, key.seed());
  const HEADER h = ReadHeader(car, T);
  const std::string stored = ReadMac(car, h.B, T);
  BlankMac(car, h.B, T);
  if (!SameMac(key.mac(img, T), stored))
    erro("AW FAILED: image was modified or a wrong key was used\n");

  // The MAC vouches for the pixels, not for the record being decodable: the
  // page is restored in memory before success is announced, so that a record
  // that does not decode ends with its own error alone. A failing write after
  // the announcement still ends the run with status 1.
  Restore(car, h.B, GOLOMB(h.m).decode(ReadCompressed(car, h, T)));
}

}  // namespace kova
