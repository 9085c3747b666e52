// The core of verifying: header, code, record and restoration, and for a
// page with region tags the regions that changed.
#include "verify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/erro.h"
#include "golomb.h"
#include "payload.h"
#include "tags/tags.h"

namespace kova {

using imagorix::erro;

namespace {

const char* const FailedMessage = "AW FAILED: image was modified or a wrong key was used";

CHECKED refused(VERDICT v, const std::string& reason) {
  CHECKED c;
  c.verdict = v;
  c.reason = reason;
  return c;
}

// A page whose code matched: whether it stands where its place says, then
// the record decoded and the original given back (prefix: the regional
// carriers, given back from the record's first bits).
CHECKED finish(CHECKED c, CARRIERS& car, const HEADER& h, int Tr, const KEYMODE& key, const PLACE& place,
               TAGGING* regional) {
  // A caller that knows the document's identifier asks for it.
  const bool named = place.document != std::array<unsigned char, 16>{};
  if (named && c.signed_place.document != place.document) {
    c.verdict = VERDICT::MISPLACED;
    c.reason = c.bound ? "Error: taken from another document" : "Error: signed as a page on its own, not as a page of this document";
    return c;
  }
  if (c.bound && (c.signed_place.page != place.page || c.signed_place.pages != place.pages)) {
    c.verdict = VERDICT::MISPLACED;
    c.reason = "Error: signed as page " + std::to_string(c.signed_place.page) + " of " +
               std::to_string(c.signed_place.pages) +
               (place.pages > 1 ? " of its document" : " of a document, not as a page on its own");
    return c;
  }
  if (key.binds() && !c.bound && place.pages > 1) {
    c.verdict = VERDICT::MISPLACED;
    c.reason = "Error: signed as a page on its own, not as a page of this document";
    return c;
  }

  // The code vouches for the pixels, not for the record being decodable:
  // the page is restored before success is announced, and a record that
  // does not decode, or decodes to more bits than the region has, is a page
  // that does not verify.
  if (static_cast<long long>(h.B) + Tr + CompressedOffset + h.ext + h.w > car.n())
    return refused(VERDICT::NO_MARK, IndexMessage);
  try {
    imagorix::LANCAERROS lanca;
    std::string record = ReadCompressed(car, h, Tr);
    if (regional) {
      // The regional carriers' own record comes first (tags/tags.h).
      std::string bits, rest;
      if (!ReadRegionalRecord(record, bits, rest) || bits.size() != static_cast<std::size_t>(regional->count()))
        erro("Error: the record of the regions' carriers does not decode");
      regional->restore(bits);
      record = rest;
    }
    Restore(car, h.B, GOLOMB(h.m).decode(record));
  } catch (const imagorix::ERRO& e) {
    return refused(VERDICT::NO_MARK, e.primeiro());
  }
  c.verdict = VERDICT::VERIFIED;
  return c;
}

// The header and, when the key binds pages, the place the page carries,
// from a payload region whose fields follow Tr code bits; false when they
// lie past the carriers (another key, another TamMAC, or no mark).
bool header(const CARRIERS& car, int Tr, const KEYMODE& key, HEADER& h, CHECKED& c) {
  // The header's fields lie at 0 ... 15 and B + Tr ... B + Tr + 20.
  if (static_cast<long long>(ReadBegin(car)) + Tr + CompressedOffset > car.n()) return false;
  h = ReadHeader(car, Tr);
  if (key.binds()) {
    const long long first = static_cast<long long>(h.B) + Tr + CompressedOffset;
    if (first + ExtensionBits <= car.n() && ReadExtension(car, static_cast<int>(first), c.signed_place)) {
      h.ext = ExtensionBits;
      c.bound = true;
    }
  }
  return true;
}

// The layout of pages without tags: the code in the payload region.
CHECKED plain(IMGBIN& img, CARRIERS& car, const KEYMODE& key, int T, const PLACE& place) {
  HEADER h;
  CHECKED c;
  if (!header(car, T, key, h, c)) return refused(VERDICT::NO_MARK, IndexMessage);
  const std::string stored = ReadMac(car, h.B, T);
  BlankMac(car, h.B, T);
  // A key that binds pages to their document: the code covers the place the
  // page carries, and the page must stand there.
  if (!key.matches(img, T, c.signed_place, stored)) {
    // The compressed bits of a page on its own could begin, once in 2^32
    // pages, like an extension: such a page is read again without one.
    if (!c.bound || !key.matches(img, T, PLACE{}, stored)) {
      WriteMac(car, h.B, stored);  // the page as it came
      return refused(VERDICT::MODIFIED, FailedMessage);
    }
    c = CHECKED{};
    h.ext = 0;
  }
  return finish(c, car, h, T, key, place, nullptr);
}

// How many of a grid's n tags must agree with the page for the grid to be
// the page's: a page never marked on it agrees by chance in each tag once
// in 2^16, and in k of n about once in 2^(k (16 - log2 n)); the grid is
// taken when that is below 2^-15.
int AgreeNeeded(int n) {
  const double per = 16.0 - std::log2(static_cast<double>(std::max(1, n)));
  return per <= 0 ? n + 1 : static_cast<int>(std::ceil(15.0 / per));
}

}  // namespace

CHECKED Check(IMGBIN& img, const KEYMODE& key, int T, const PLACE& place) {
  img.fundo() |= 1u;
  const long long nb = static_cast<long long>(img.nl() / 3) * (img.nc() / 3);
  if (nb < T) return refused(VERDICT::NO_MARK, "Error: Image too small");
  // Only block centres were changed, so this is the order sign used, on
  // every grid and without tags.
  CARRIERS car(img, VisTable(), key.seed());
  if (!key.tags()) return plain(img, car, key, T, place);

  // A page with region tags, on the finest grid it could carry: each grid is
  // tried, finest first; a page signed before tags, or on a page that could
  // carry none, has the layout without them.
  for (int g = 0; g < GRID::Levels(img.nl(), img.nc()); ++g) {
    const GRID grid = GRID::Of(g, img.nl(), img.nc());
    car.skip({});
    std::unique_ptr<TAGGING> tg;
    try {
      imagorix::LANCAERROS lanca;
      tg = std::make_unique<TAGGING>(car, img, grid, key.region_key(), T);
    } catch (const imagorix::ERRO& e) {
      if (e.primeiro() != TooFewBlocks) erro(e.primeiro(), e.segundo());
      continue;
    }
    // What the regional carriers hold: the tags and the code; blank, they
    // give the regions' digests, and the tags the regions have now. They
    // are put back unless the page verifies, when the record gives back
    // what they held before signing.
    const std::string held = tg->values(), code = tg->code_in(held);
    const std::vector<std::uint16_t> stored = tg->tags_in(held);
    tg->blank();
    const std::vector<DIGEST> d = tg->digests();
    const std::vector<std::uint16_t> now = key.region_tags(g, d, tg->code_by_region(code));
    int changed = 0;
    for (std::size_t i = 0; i < d.size(); ++i) changed += stored[i] != now[i];

    // The code covers the page's place, which a page of a document carries
    // in its payload region; the order there leaves the regions' carriers
    // out.
    car.skip(tg->left_out());
    HEADER h;
    CHECKED c;
    const bool read = header(car, 0, key, h, c);
    const TAGGEDPAGE tp{img.nl(), img.nc(), g, grid.regions(), &d};
    bool ok = read && key.tagged_matches(tp, T, c.signed_place, code);
    if (!ok && read && c.bound && key.tagged_matches(tp, T, PLACE{}, code)) {
      c = CHECKED{};
      h.ext = 0;
      ok = true;
    }
    // The code covers every pixel but the tags' own carriers, which the
    // tags, made again, must then all equal: only both make the page the
    // one signed. A code that matches with some tags that do not is a page
    // changed in those tags' carriers.
    if (ok && changed == 0) {
      c = finish(c, car, h, 0, key, place, tg.get());
      if (c.verdict != VERDICT::VERIFIED) tg->put(held);
      return c;
    }
    tg->put(held);
    // Enough tags agree for this grid to be the page's (the code matching
    // or not): the page was changed where the others do not.
    if (ok || grid.regions() - changed >= AgreeNeeded(grid.regions())) {
      c = refused(VERDICT::MODIFIED, FailedMessage);
      c.changed = ChangedAreas(grid, stored, now);
      return c;
    }
  }

  // No grid's tags: a page marked before region tags, on a page that
  // could carry none, with another key, or changed all over.
  car.skip({});
  return plain(img, car, key, T, place);
}

void Refuse(VERDICT verdict, const std::string& reason, const std::vector<AREA>& changed) {
  if (verdict != VERDICT::MODIFIED) erro(reason);
  // The failure's own text ends its line; what erro prints after it, the
  // second line, names the changed regions when they are known.
  erro(reason + "\n", changed.empty() ? std::string() : "changed: " + DescribeAreas(changed));
}

void Authenticate(IMGBIN& img, const KEY& key, int T) {
  const CHECKED c = Check(img, key.mode(), T);
  if (c.verdict != VERDICT::VERIFIED) Refuse(c.verdict, c.reason);
}

}  // namespace kova
