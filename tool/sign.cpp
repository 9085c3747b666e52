// The core of signing: search, payload and code written into the page, with
// region tags where the key hides them.
#include "sign.h"

#include <string>
#include <vector>

#include "base/erro.h"
#include "golomb.h"
#include "payload.h"
#include "search.h"
#include "tags/tags.h"

namespace kova {

using imagorix::erro;

namespace {

// The page marked with its code in the payload region (the numeric mode's
// layout, and the other modes' on a page that cannot carry region tags).
SIGNED plain(IMGBIN& img, const KEYMODE& key, int T, int m, const PROGRESS& progress, const PLACE& place,
             const std::string& E) {
  const int ext = static_cast<int>(E.size());
  CARRIERS car(img, VisTable(), key.seed());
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
  return s;
}

// The page marked with region tags on grid g: the code and the tags in the
// regions' own carriers, the header, the place and the record in the payload
// region of the order that leaves them out (tags/tags.h).
//
// room is the most free room a failed search on a finer grid found, or -1:
// a grid whose regional record needs more is not searched. The page with
// fewer blocks left out could hold a little more, so this may cost a grid
// a page could just have carried, never the mark: the layout without tags
// is tried last.
SIGNED tagged(IMGBIN& img, const KEYMODE& key, int T, int m, const PROGRESS& progress, const PLACE& place,
              const std::string& E, const GRID& grid, long long& room) {
  const int ext = static_cast<int>(E.size());
  CARRIERS car(img, VisTable(), key.seed());
  TAGGING tg(car, img, grid, key.region_key(), T);
  // The regional carriers' record, coded with the parameter that suits it
  // best: they are the blocks their neighbours predict best, so it is
  // mostly zeros, far longer runs than the region's.
  const std::string head = RegionalRecord(tg.disagreements());
  const int h = static_cast<int>(head.size());
  if (h > MaxField || (room >= 0 && HeaderBits + ext + h > room)) erro(ImpossibleMessage);
  if (progress)
    progress("Regions: " + std::to_string(grid.nx) + " x " + std::to_string(grid.ny) + " of " +
             std::to_string(grid.size) + " x " + std::to_string(grid.size) + " pixels");
  car.skip(tg.left_out());
  long long most = 0;
  REGION r;
  try {
    imagorix::LANCAERROS lanca;
    r = SearchRegion(car, 0, m, progress, ext + h, &most);
  } catch (const imagorix::ERRO&) {
    room = room < 0 ? most : std::min(room, most);
    throw;
  }
  if (r.B > MaxBegin || r.w + h > MaxField) erro(ImpossibleMessage);
  SIGNED s;
  s.begin = r.B;
  s.length = r.n - KBits;
  s.compressed = r.w + h;
  s.carriers = tg.count() + KBits + CompressedOffset + ext + s.compressed;
  s.tag_level = grid.level;
  s.nx = grid.nx;
  s.ny = grid.ny;
  if (progress) progress("Beginning = " + std::to_string(r.B));
  s.largest_vis = car.vis(r.B + CompressedOffset + ext + s.compressed - 1);
  if (progress) progress("Largest changed VIS=" + std::to_string(s.largest_vis));

  const std::string C = GOLOMB(m).encode(Disagreements(car, r.B, s.length));
  if (static_cast<int>(C.size()) != r.w) erro("Error: compressed size differs from the search's");
  WritePayload(car, r.B, 0, MakePayload(r.B, m, head + C, E));
  // The regions' digests with every regional carrier black, the code over
  // them, then each region's tag over its digest and the code's bits it
  // carries.
  tg.blank();
  const std::vector<DIGEST> d = tg.digests();
  const TAGGEDPAGE tp{img.nl(), img.nc(), grid.level, grid.regions(), &d};
  const std::string code = key.tagged_code(tp, T, place);
  tg.write_code(code);
  tg.write_tags(key.region_tags(grid.level, d, tg.code_by_region(code)));
  return s;
}

}  // namespace

SIGNED Mark(IMGBIN img, const KEYMODE& key, int T, int m, const PROGRESS& progress, const PLACE& place) {
  img.fundo() |= 1u;
  const long long nb = static_cast<long long>(img.nl() / 3) * (img.nc() / 3);
  if (nb < T) erro("Error: Too small image: decrease TamMAC or increase image");
  // A page of a document carries its place, when the key binds it.
  const std::string E = key.binds() && place.pages > 1 ? MakeExtension(place) : std::string();

  SIGNED s;
  bool done = false;
  if (key.tags()) {
    // The finest grid the page can carry; a page that can carry none is
    // marked as it was before tags, so that every page that signed then
    // still signs.
    long long room = -1;
    for (int g = 0; g < GRID::Levels(img.nl(), img.nc()) && !done; ++g) {
      std::string why;
      try {
        imagorix::LANCAERROS lanca;
        s = tagged(img, key, T, m, progress, place, E, GRID::Of(g, img.nl(), img.nc()), room);
        done = true;
      } catch (const imagorix::ERRO& e) {
        why = e.primeiro();
        if (why != ImpossibleMessage && why != IndexMessage && why != TooFewBlocks) erro(e.primeiro(), e.segundo());
      }
    }
    if (!done && progress) progress("Regions: none: the page cannot carry their tags");
  }
  if (!done) s = plain(img, key, T, m, progress, place, E);
  s.page = std::move(img);
  return s;
}

}  // namespace kova
