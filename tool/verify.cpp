// The core of verifying: header, MAC, record and restoration.
#include "verify.h"

#include <array>
#include <string>

#include "base/erro.h"
#include "golomb.h"
#include "payload.h"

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

}  // namespace

CHECKED Check(IMGBIN& img, const KEYMODE& key, int T, const PLACE& place) {
  img.fundo() |= 1u;
  const long long nb = static_cast<long long>(img.nl() / 3) * (img.nc() / 3);
  if (nb < T) return refused(VERDICT::NO_MARK, "Error: Image too small");

  // Only block centres were changed, so this is the order sign used.
  CARRIERS car(img, VisTable(), key.seed());
  // The header's fields lie at 0 ... 15 and B + T ... B + T + 20: a key or
  // TamMAC other than the page's reads a beginning past the carriers.
  if (static_cast<long long>(ReadBegin(car)) + T + CompressedOffset > car.n())
    return refused(VERDICT::NO_MARK, IndexMessage);
  HEADER h = ReadHeader(car, T);
  const std::string stored = ReadMac(car, h.B, T);
  BlankMac(car, h.B, T);

  // A key that binds pages to their document: the code covers the place the
  // page carries, and the page must stand there.
  CHECKED c;
  if (key.binds()) {
    const long long first = static_cast<long long>(h.B) + T + CompressedOffset;
    if (first + ExtensionBits <= car.n() && ReadExtension(car, static_cast<int>(first), c.signed_place)) {
      h.ext = ExtensionBits;
      c.bound = true;
    }
  }
  if (!key.matches(img, T, c.signed_place, stored)) {
    // The compressed bits of a page on its own could begin, once in 2^32
    // pages, like an extension: such a page is read again without one.
    if (!c.bound || !key.matches(img, T, PLACE{}, stored)) return refused(VERDICT::MODIFIED, FailedMessage);
    c = CHECKED{};
    h.ext = 0;
  }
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

  // The MAC vouches for the pixels, not for the record being decodable: the
  // page is restored before success is announced, and a record that does
  // not decode, or decodes to more bits than the region has, is a page that
  // does not verify.
  if (static_cast<long long>(h.B) + T + CompressedOffset + h.ext + h.w > car.n())
    return refused(VERDICT::NO_MARK, IndexMessage);
  try {
    imagorix::LANCAERROS lanca;
    Restore(car, h.B, GOLOMB(h.m).decode(ReadCompressed(car, h, T)));
  } catch (const imagorix::ERRO& e) {
    return refused(VERDICT::NO_MARK, e.primeiro());
  }
  c.verdict = VERDICT::VERIFIED;
  return c;
}

void Refuse(VERDICT verdict, const std::string& reason) {
  erro(verdict == VERDICT::MODIFIED ? reason + "\n" : reason);
}

void Authenticate(IMGBIN& img, const KEY& key, int T) {
  const CHECKED c = Check(img, key.mode(), T);
  if (c.verdict != VERDICT::VERIFIED) Refuse(c.verdict, c.reason);
}

}  // namespace kova
