// The core of signing: search, payload and MAC written into the page.
#include "sign.h"

#include <string>

#include "base/erro.h"
#include "golomb.h"
#include "payload.h"
#include "search.h"

namespace kova {

using imagorix::erro;

SIGNED Mark(IMGBIN img, const KEYMODE& key, int T, int m, const PROGRESS& progress, const PLACE& place) {
  const VETOR<int>& vis = VisTable();
  img.fundo() |= 1u;
  const long long nb = static_cast<long long>(img.nl() / 3) * (img.nc() / 3);
  if (nb < T) erro("Error: Too small image: decrease TamMAC or increase image");

  // A page of a document carries its place, when the key binds it.
  const std::string E = key.binds() && place.pages > 1 ? MakeExtension(place) : std::string();
  const int ext = static_cast<int>(E.size());

  CARRIERS car(img, vis, key.seed());
  const REGION r = SearchRegion(car, T, m, progress, ext);
  // k = (B - 16) / 32 and w travel in 16-bit fields.
  if (r.B > MaxBegin || r.w > MaxField) erro(ImpossibleMessage);
  SIGNED s;
  s.begin = r.B;
  s.length = r.n - KBits;
  s.compressed = r.w;
  s.carriers = KBits + T + CompressedOffset + ext + r.w;
  if (progress) progress("Beginning = " + std::to_string(r.B));
  // The last carrier the payload changes, and so the most visible change.
  s.largest_vis = car.vis(r.B + T + CompressedOffset + ext + r.w - 1);
  if (progress) progress("Largest changed VIS=" + std::to_string(s.largest_vis));

  const std::string C = GOLOMB(m).encode(Disagreements(car, r.B, r.n - KBits));
  if (static_cast<int>(C.size()) != r.w) erro("Error: compressed size differs from the search's");
  WritePayload(car, r.B, T, MakePayload(r.B, m, C, E));
  BlankMac(car, r.B, T);
  WriteMac(car, r.B, key.code(img, T, place));
  s.page = std::move(img);
  return s;
}

}  // namespace kova
