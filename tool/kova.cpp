// KOVA as a library: keys, and pages signed and verified in memory.
#include "kova.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <utility>

#include <sodium.h>

#include "base/erro.h"
#include "base/lenum.h"
#include "image/mostrada.h"
#include "keys/keyfile.h"
#include "keys/keypair.h"
#include "keys/number.h"
#include "payload.h"
#include "sign.h"
#include "verify.h"

namespace kova {

using imagorix::erro;
using imagorix::MOSTRA;

bool readkey(const char* s, int& key) {
  std::int64_t x;
  const char* end = imagorix::LeDecimal(s, x);
  // LeDecimal gives null when no number can be read. The range takes everything from -2147483648
  // to 4294967295, so 4294967296 is refused here rather than cut to 0.
  if (!end || x < INT32_MIN || x > UINT32_MAX) return false;
  // A key read up to its first non-digit would be another key: "0xBEEF" is
  // 0 and "12,345" is 12. Only blanks may follow.
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end) return false;
  // Going through uint32_t keeps the low 32 bits: 4294967295 and -1 give the same key, and
  // 2147483648 gives INT32_MIN.
  key = static_cast<int>(static_cast<std::uint32_t>(x));
  return true;
}

KEY KEY::Number(int key) { return KEY(std::make_shared<const NUMBERKEY>(key)); }

KEY KEY::File(const std::string& path) {
  // ReadFile gives nullptr for any file that is not a key pair file, so that file falls through to
  // the secure mode. There KEYFILE makes its own refusal when the file cannot be opened or does
  // not suit.
  if (auto pair = KEYPAIR::ReadFile(path)) return KEY(std::make_shared<const KEYPAIRKEY>(std::move(pair)));
  return KEY(std::make_shared<const KEYFILEKEY>(std::make_shared<const KEYFILE>(path)));
}

KEY KEY::FileBytes(const void* bytes, std::size_t n, const std::string& name) {
  // Only the start of the text decides the mode. A text that begins as a key pair file but is
  // damaged goes to Parse, which ends with an error instead of being taken as a secure-mode key.
  if (KEYPAIR::IsKeyPairText(bytes, n))
    return KEY(std::make_shared<const KEYPAIRKEY>(KEYPAIR::Parse(bytes, n, name)));
  return KEY(std::make_shared<const KEYFILEKEY>(std::make_shared<const KEYFILE>(bytes, n, name)));
}

KEY KEY::PublicKey(const void* bytes, std::size_t n, const std::string& name) {
  return KEY(std::make_shared<const KEYPAIRKEY>(KEYPAIR::Public(bytes, n, name)));
}

KEY KEY::SecretKey(const void* seed, std::size_t n, const std::string& name) {
  return KEY(std::make_shared<const KEYPAIRKEY>(KEYPAIR::Secret(seed, n, name)));
}

KEY KEY::Argument(const std::string& arg) {
  // Only a leading '@' selects a file: "@a.pub" reads a.pub. Anything else must be a whole number
  // accepted by readkey.
  if (!arg.empty() && arg[0] == '@') return File(arg.substr(1));
  int k;
  if (!readkey(arg.c_str(), k)) erro("Error: secretkey reading");
  return Number(k);
}

void KEY::check_mac_size(int T) const { mode_->check_size(T); }

int KEY::default_mac_bits() const { return mode_->default_size(); }

std::array<unsigned char, 16> NewDocumentId() {
  // randombytes_buf needs the library started, so it is started here on its own and not left to a
  // key mode.
  if (sodium_init() < 0) erro("Error: the cryptographic library cannot start");
  std::array<unsigned char, 16> id;
  randombytes_buf(id.data(), id.size());
  return id;
}

std::vector<std::string> ForeignPages(const std::vector<PLACE>& places) {
  std::map<std::array<unsigned char, 16>, int> count;
  for (const PLACE& p : places) ++count[p.document];
  const std::array<unsigned char, 16>* mine = nullptr;
  int most = 0;
  // The comparison is strict, so on a tie the identifier seen first keeps the lead. For the
  // identifiers A, B, B, A, both have a count of 2, and A wins from index 0.
  for (const PLACE& p : places)
    if (count[p.document] > most) {
      most = count[p.document];
      mine = &p.document;
    }
  // With no places, neither loop runs, so the null mine is never read and the result is empty.
  std::vector<std::string> out(places.size());
  for (std::size_t i = 0; i < places.size(); ++i)
    if (places[i].document != *mine) out[i] = "Error: taken from another document";
  return out;
}

void KEY::check_sign() const { mode_->check_sign(); }

std::string KEY::fingerprint() const { return mode_->signer(); }

std::string KeyGen(const std::string& name) { return WriteKeyPair(name); }

void CheckSignParameters(int mac_bits, int m) {
  // The payload has 5 bits for m - 2, and a MAC of no bits would vouch for
  // any image.
  if (m < MinM || m > MaxM) erro("Error: m must be between 2 and 33");
  if (mac_bits <= 0) erro(TamMACPositiveMessage);
}

SIGNED SignPage(IMGBIN page, const KEY& key, const SIGNOPTIONS& o) {
  // A mac_bits of 0 takes the key's default, 128 or 512. The checks then run in order: the
  // parameters, the key's bounds on T, and whether the key can sign. All of them come before Mark
  // touches the page.
  const int T = o.mac_bits == 0 ? key.default_mac_bits() : o.mac_bits;
  CheckSignParameters(T, o.m);
  key.check_mac_size(T);
  key.check_sign();
  return Mark(std::move(page), key.mode(), T, o.m, o.progress, o.place);
}

VERIFICATION VerifyPage(IMGBIN marked, const KEY& key, int mac_bits, const PLACE& place) {
  const int T = mac_bits == 0 ? key.default_mac_bits() : mac_bits;
  // A MAC of no bits would vouch for any image.
  if (T <= 0) erro(TamMACPositiveMessage);
  key.check_mac_size(T);
  // The marked page is moved into the result only when it verifies. A refused VERIFICATION
  // therefore holds an empty page and an empty signer.
  const CHECKED c = Check(marked, key.mode(), T, place);
  VERIFICATION v;
  v.verdict = c.verdict;
  v.reason = c.reason;
  v.bound = c.bound;
  v.signed_place = c.signed_place;
  v.changed = c.changed;
  if (v.verified()) {
    v.page = std::move(marked);
    v.signer = key.fingerprint();
  }
  return v;
}

namespace {

// Why a file is not a page that can be verified: what it shows besides the
// black and white pixels that would be checked.
struct RECUSA {
  MOSTRA m;
  const char* msg;
};
// ShownRefusal searches this table in a straight line. Any MOSTRA value not listed here,
// PRETO_E_BRANCO among them, gives the empty line.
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

std::string ShownRefusal(MOSTRA m) {
  for (const RECUSA& r : Recusas)
    if (r.m == m) return r.msg;
  return "";
}

IMGBIN ReadMarkedPage(const std::string& name) {
  IMGBIN img;
  const MOSTRA m = imagorix::LeMostrada(img, name);
  // Every value other than pure black and white ends here with its table line.
  if (m != MOSTRA::PRETO_E_BRANCO) erro(ShownRefusal(m));
  img.fundo() |= 1u;
  return img;
}

}  // namespace kova
