// The core of verifying: header, MAC, record and restoration.
#include "verify.h"

#include "base/erro.h"
#include "golomb.h"
#include "payload.h"

namespace kova {

using imagorix::erro;

namespace {

const char* const FailedMessage = "AW FAILED: image was modified or a wrong key was used";

CHECKED refused(VERDICT v, const std::string& reason) { return CHECKED{v, reason}; }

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
  const HEADER h = ReadHeader(car, T);
  const std::string stored = ReadMac(car, h.B, T);
  BlankMac(car, h.B, T);
  if (!key.matches(img, T, place, stored)) return refused(VERDICT::MODIFIED, FailedMessage);

  // The MAC vouches for the pixels, not for the record being decodable: the
  // page is restored before success is announced, and a record that does
  // not decode, or decodes to more bits than the region has, is a page that
  // does not verify.
  if (static_cast<long long>(h.B) + T + CompressedOffset + h.w > car.n())
    return refused(VERDICT::NO_MARK, IndexMessage);
  try {
    imagorix::LANCAERROS lanca;
    Restore(car, h.B, GOLOMB(h.m).decode(ReadCompressed(car, h, T)));
  } catch (const imagorix::ERRO& e) {
    return refused(VERDICT::NO_MARK, e.primeiro());
  }
  return CHECKED{VERDICT::VERIFIED, ""};
}

void Refuse(VERDICT verdict, const std::string& reason) {
  erro(verdict == VERDICT::MODIFIED ? reason + "\n" : reason);
}

void Authenticate(IMGBIN& img, const KEY& key, int T) {
  const CHECKED c = Check(img, key.mode(), T);
  if (c.verdict != VERDICT::VERIFIED) Refuse(c.verdict, c.reason);
}

}  // namespace kova
