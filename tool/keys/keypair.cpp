// The public-key mode: key pair files, the signed message, the carrier
// order and the signature.
#include "keys/keypair.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/bitref.h"
#include "base/erro.h"
#include "keys/sodium.h"

namespace kova {

using imagorix::erro;

namespace {

// Labels that keep every use of the public key apart from each other and
// from the other modes' values.
constexpr char OrderLabel[] = "KOVA Ed25519 carrier order v1";
constexpr char FingerprintLabel[] = "KOVA Ed25519 fingerprint v1";
constexpr char PageLabel[] = "KOVA Ed25519 signed page";
constexpr unsigned char PageVersion = 1;
// A page with region tags.
constexpr unsigned char TaggedVersion = 2;
constexpr char RegionOrderLabel[] = "KOVA Ed25519 region order v1";

constexpr std::size_t HexKey = 64;           // hex digits of a 32-byte key
constexpr std::size_t FingerprintBytes = 16;
constexpr std::size_t MaxText = 4096;        // far more than a key file holds

constexpr std::size_t len(const char* s) { return std::char_traits<char>::length(s); }

// A line of a key file's text: [begin, end), without its line end.
struct LINHA {
  const char* begin;
  const char* end;
  bool is(const char* s) const {
    return static_cast<std::size_t>(end - begin) == len(s) && std::memcmp(begin, s, len(s)) == 0;
  }
  // The value after "field ", when the line is that field.
  bool field(const char* name, LINHA& value) const {
    const std::size_t n = len(name);
    if (static_cast<std::size_t>(end - begin) <= n || std::memcmp(begin, name, n) != 0 || begin[n] != ' ')
      return false;
    value = LINHA{begin + n + 1, end};
    return true;
  }
};

// The lines of text, each ended by "\n" or "\r\n"; the last may lack one.
std::vector<LINHA> lines(const char* t, std::size_t n) {
  std::vector<LINHA> v;
  const char* const end = t + n;
  while (t < end) {
    const char* e = static_cast<const char*>(std::memchr(t, '\n', static_cast<std::size_t>(end - t)));
    const char* next = e ? e + 1 : end;
    if (!e) e = end;
    if (e > t && e[-1] == '\r') --e;
    v.push_back(LINHA{t, e});
    t = next;
  }
  return v;
}

// Exactly out_n bytes from 2 * out_n hex digits.
bool hex(const LINHA& l, unsigned char* out, std::size_t out_n) {
  std::size_t got = 0;
  const char* stop = nullptr;
  return static_cast<std::size_t>(l.end - l.begin) == 2 * out_n &&
         sodium_hex2bin(out, out_n, l.begin, 2 * out_n, nullptr, &got, &stop) == 0 && got == out_n &&
         stop == l.end;
}

std::string to_hex(const unsigned char* b, std::size_t n) {
  std::string s(2 * n + 1, '\0');
  sodium_bin2hex(s.data(), s.size(), b, n);
  s.pop_back();
  return s;
}

[[noreturn]] void damaged(const std::string& name) { erro("Error: key file is damaged or cut short:", name); }

void put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Reads into b from fd until b is full or the file ends; gives the count.
std::size_t read_all(int fd, unsigned char* b, std::size_t n, const std::string& path) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t k = read(fd, b + got, n - got);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) erro("Error: key file cannot be read:", path);
    if (k == 0) break;
    got += static_cast<std::size_t>(k);
  }
  return got;
}

// The files WriteKeyPair is making. erro ends the process without
// unwinding, so whatever is under way then is removed at exit instead.
std::vector<std::string>& making() {
  static std::vector<std::string>* v = [] {
    auto* m = new std::vector<std::string>;
    std::atexit([] {
      for (const std::string& p : making()) unlink(p.c_str());
    });
    return m;
  }();
  return *v;
}

// A file being made by WriteKeyPair, removed unless kept, whether the
// process ends or an error unwinds.
struct NOVO {
  std::string path;
  bool keep = false;
  void made(const std::string& p) {
    path = p;
    making().push_back(p);
  }
  ~NOVO() {
    if (path.empty()) return;
    if (!keep) unlink(path.c_str());
    auto& m = making();
    m.erase(std::remove(m.begin(), m.end(), path), m.end());
  }
};

// Creates path (refused if anything is there) with the given permissions
// and writes text into it, on the disk before it returns.
void create(NOVO& novo, const std::string& path, mode_t mode, const std::string& text) {
  const DESCRITOR f{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)};
  if (f.fd < 0 && errno == EEXIST) erro("Error: key file already exists:", path);
  if (f.fd < 0) erro("Error: key file cannot be written:", path);
  novo.made(path);
  // The permissions asked for, whatever the process's umask left of them.
  if (fchmod(f.fd, mode) != 0) erro("Error: key file cannot be written:", path);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t k = write(f.fd, text.data() + done, text.size() - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) erro("Error: key file cannot be written:", path);
    done += static_cast<std::size_t>(k);
  }
  if (fsync(f.fd) != 0) erro("Error: key file cannot be written:", path);
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string Fingerprint(const unsigned char* pk) {
  unsigned char d[FingerprintBytes];
  crypto_generichash(d, sizeof d, reinterpret_cast<const unsigned char*>(FingerprintLabel), len(FingerprintLabel),
                     pk, KEYPAIR::PublicBytes);
  const std::string h = to_hex(d, sizeof d);
  std::string s;
  for (std::size_t i = 0; i < h.size(); i += 4) {
    if (i) s += ' ';
    s += h.substr(i, 4);
  }
  return s;
}

std::shared_ptr<const KEYPAIR> KEYPAIR::Generate() {
  init_sodium();
  std::shared_ptr<KEYPAIR> k(new KEYPAIR);
  crypto_sign_keypair(k->pk_, k->sk_);
  k->has_secret_ = true;
  return k;
}

std::shared_ptr<const KEYPAIR> KEYPAIR::Public(const void* bytes, std::size_t n, const std::string& name) {
  init_sodium();
  if (n != PublicBytes) erro("Error: an Ed25519 public key has 32 bytes:", name);
  std::shared_ptr<KEYPAIR> k(new KEYPAIR);
  std::memcpy(k->pk_, bytes, PublicBytes);
  // A point off the curve or of small order verifies nothing, or too much.
  if (crypto_core_ed25519_is_valid_point(k->pk_) != 1) erro("Error: not an Ed25519 public key:", name);
  k->name_ = name;
  return k;
}

std::shared_ptr<const KEYPAIR> KEYPAIR::Secret(const void* seed, std::size_t n, const std::string& name) {
  init_sodium();
  if (n != SeedBytes) erro("Error: an Ed25519 secret key has 32 bytes:", name);
  std::shared_ptr<KEYPAIR> k(new KEYPAIR);
  crypto_sign_seed_keypair(k->pk_, k->sk_, static_cast<const unsigned char*>(seed));
  k->has_secret_ = true;
  k->name_ = name;
  return k;
}

bool KEYPAIR::IsKeyPairText(const void* text, std::size_t n) {
  return n >= len(KeyPairFamily) && std::memcmp(text, KeyPairFamily, len(KeyPairFamily)) == 0;
}

std::shared_ptr<const KEYPAIR> KEYPAIR::Parse(const void* text, std::size_t n, const std::string& name) {
  init_sodium();
  if (!IsKeyPairText(text, n)) erro("Error: not a key pair file:", name);
  if (n > MaxText) damaged(name);
  const std::vector<LINHA> l = lines(static_cast<const char*>(text), n);
  const bool secret = l[0].is(SecretKeyHeader);
  if (!secret && !l[0].is(PublicKeyHeader)) {
    // A first line cut short is a file cut short, not another kind.
    const std::size_t n0 = static_cast<std::size_t>(l[0].end - l[0].begin);
    for (const char* h : {SecretKeyHeader, PublicKeyHeader})
      if (l.size() == 1 && n0 < len(h) && std::memcmp(l[0].begin, h, n0) == 0) damaged(name);
    erro("Error: key file is of a kind or version this program does not know:", name);
  }

  LINHA v;
  unsigned char pk[PublicBytes];
  std::shared_ptr<const KEYPAIR> k;
  if (secret) {
    // The public key made from the seed must be the one written beside it.
    if (l.size() != 4 || !l[1].field("seed", v)) damaged(name);
    SECRET seed;
    seed.b.resize(SeedBytes);
    if (!hex(v, seed.b.data(), SeedBytes)) damaged(name);
    k = Secret(seed.b.data(), SeedBytes, name);
    if (!l[2].field("public", v) || !hex(v, pk, PublicBytes) ||
        sodium_memcmp(pk, k->pk_, PublicBytes) != 0)
      damaged(name);
  } else {
    if (l.size() != 3 || !l[1].field("public", v) || !hex(v, pk, PublicBytes)) damaged(name);
    // A changed digit makes another point, most often a valid one: the
    // fingerprint below tells.
    if (crypto_core_ed25519_is_valid_point(pk) != 1) damaged(name);
    k = Public(pk, PublicBytes, name);
  }
  const LINHA& fp = l.back();
  const std::string expected = k->fingerprint();
  if (!fp.field("fingerprint", v) || !v.is(expected.c_str())) damaged(name);
  return k;
}

std::shared_ptr<const KEYPAIR> KEYPAIR::ReadFile(const std::string& path) {
  init_sodium();
  // Opened as the secure mode opens its key files: without waiting, and
  // only a regular file is read; anything else is left to it to refuse.
  const DESCRITOR f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  struct stat st;
  if (f.fd < 0 || fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  SECRET t;
  t.b.resize(MaxText + 1);
  // The first line alone, which is no secret, before the permissions are
  // judged.
  const std::size_t head = read_all(f.fd, t.b.data(), len(SecretKeyHeader), path);
  if (!IsKeyPairText(t.b.data(), head)) return nullptr;
  if (head == len(SecretKeyHeader) && std::memcmp(t.b.data(), SecretKeyHeader, head) == 0 &&
      (st.st_mode & 077) != 0)
    erro("Error: secret key file may be read by group or others; run chmod 600", path);
  const std::size_t n = head + read_all(f.fd, t.b.data() + head, t.b.size() - head, path);
  return Parse(t.b.data(), n, path);
}

KEYPAIR::~KEYPAIR() { sodium_memzero(sk_, sizeof sk_); }

std::string KEYPAIR::fingerprint() const { return Fingerprint(pk_); }

std::string KEYPAIR::secret_text() const {
  if (!has_secret_) erro("Error: a public key cannot sign:", name_);
  std::string s;
  s.reserve(256);  // one buffer, cleared by the caller
  s += SecretKeyHeader;
  s += "\nseed ";
  s += to_hex(sk_, SeedBytes);
  s += "\npublic ";
  s += to_hex(pk_, PublicBytes);
  s += "\nfingerprint ";
  s += fingerprint();
  s += "\n";
  return s;
}

std::string KEYPAIR::public_text() const {
  return std::string(PublicKeyHeader) + "\npublic " + to_hex(pk_, PublicBytes) + "\nfingerprint " + fingerprint() +
         "\n";
}

void KEYPAIR::sign(const unsigned char* message, std::size_t n, unsigned char sig[64]) const {
  if (!has_secret_) erro("Error: a public key cannot sign:", name_);
  crypto_sign_detached(sig, nullptr, message, n, sk_);
}

bool KEYPAIR::verify(const unsigned char* message, std::size_t n, const unsigned char sig[64]) const {
  return crypto_sign_verify_detached(sig, message, n, pk_) == 0;
}

std::string WriteKeyPair(const std::string& name) {
  if (name.empty()) erro("Error: a key pair needs a name");
  const std::string secret = name + ".key", pub = name + ".pub";
  // Both refused before either is written: an old pair is never broken up.
  if (exists(secret)) erro("Error: key file already exists:", secret);
  if (exists(pub)) erro("Error: key file already exists:", pub);
  const std::shared_ptr<const KEYPAIR> k = KEYPAIR::Generate();
  NOVO a, b;
  create(a, pub, 0644, k->public_text());
  {
    std::string text = k->secret_text();
    struct LIMPA {
      std::string& s;
      ~LIMPA() { sodium_memzero(s.data(), s.size()); }
    } limpa{text};
    create(b, secret, 0600, text);
  }
  a.keep = b.keep = true;
  return k->fingerprint();
}

namespace {

// A signed message: the label, the version byte, the fields (4 bytes
// each), the document's identifier, and the digest h holds (64 bytes).
std::string Message(unsigned char version, std::initializer_list<int> fields, const PLACE& place,
                    crypto_generichash_state& h) {
  std::string m(len(PageLabel) + 1 + 4 * fields.size() + place.document.size() + crypto_generichash_BYTES_MAX, '\0');
  auto* p = reinterpret_cast<unsigned char*>(m.data());
  std::memcpy(p, PageLabel, len(PageLabel));
  p += len(PageLabel);
  *p++ = version;
  for (const int v : fields) {
    put32(p, static_cast<std::uint32_t>(v));
    p += 4;
  }
  std::memcpy(p, place.document.data(), place.document.size());
  p += place.document.size();
  crypto_generichash_final(&h, p, crypto_generichash_BYTES_MAX);
  return m;
}

}  // namespace

std::string SignedMessage(const imagorix::IMGBIN& img, const PLACE& place) {
  // The pixels: each row as (nc + 7) / 8 bytes, first pixel in the top bit
  // of the first byte, white 1, the bits past the last column 0.
  crypto_generichash_state h;
  crypto_generichash_init(&h, nullptr, 0, crypto_generichash_BYTES_MAX);
  const int rows = img.nc() > 0 ? img.nl() : 0;
  const int words = (img.nc() + 31) / 32;
  const std::size_t bytes = (static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0) + 7) / 8;
  std::vector<unsigned char> linha(4 * static_cast<std::size_t>(words > 0 ? words : 0));
  const std::uint32_t last = imagorix::mascara_final(img.nc());
  for (int l = 0; l < rows; ++l) {
    const std::uint32_t* w = img.row(l);
    unsigned char* p = linha.data();
    for (int i = 0; i < words; ++i, p += 4) {
      const std::uint32_t v = i == words - 1 ? w[i] & last : w[i];
      p[0] = static_cast<unsigned char>(v >> 24);
      p[1] = static_cast<unsigned char>(v >> 16);
      p[2] = static_cast<unsigned char>(v >> 8);
      p[3] = static_cast<unsigned char>(v);
    }
    crypto_generichash_update(&h, linha.data(), bytes);
  }

  return Message(PageVersion, {img.nl(), img.nc(), place.page, place.pages}, place, h);
}

int KEYPAIRKEY::seed() const {
  unsigned char out[4];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(OrderLabel), len(OrderLabel),
                     k_->public_key(), KEYPAIR::PublicBytes);
  return static_cast<int>(std::uint32_t{out[0]} | std::uint32_t{out[1]} << 8 | std::uint32_t{out[2]} << 16 |
                          std::uint32_t{out[3]} << 24);
}

void KEYPAIRKEY::check_size(int T) const {
  if (T != SignatureBits) erro("Error: TamMAC must be 512 in the public-key mode");
}

void KEYPAIRKEY::check_sign() const {
  if (!k_->has_secret()) erro("Error: a public key cannot sign:", k_->name());
}

std::string KEYPAIRKEY::sign_bits(const std::string& m, int T) const {
  check_sign();
  check_size(T);
  unsigned char sig[crypto_sign_BYTES];
  k_->sign(reinterpret_cast<const unsigned char*>(m.data()), m.size(), sig);
  // Bit i is bit 7 - i % 8 of byte i / 8: the signature's bytes in order,
  // each from its top bit.
  std::string bits(SignatureBits, '0');
  for (int i = 0; i < SignatureBits; ++i)
    if (sig[i / 8] & (0x80 >> (i % 8))) bits[i] = '1';
  return bits;
}

bool KEYPAIRKEY::verify_bits(const std::string& m, int T, const std::string& stored) const {
  if (T != SignatureBits || stored.size() != static_cast<std::size_t>(SignatureBits)) return false;
  unsigned char sig[crypto_sign_BYTES] = {};
  for (int i = 0; i < SignatureBits; ++i)
    if (stored[i] == '1') sig[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
  return k_->verify(reinterpret_cast<const unsigned char*>(m.data()), m.size(), sig);
}

std::string KEYPAIRKEY::code(const imagorix::IMGBIN& img, int T, const PLACE& place) const {
  return sign_bits(SignedMessage(img, place), T);
}

bool KEYPAIRKEY::matches(const imagorix::IMGBIN& img, int T, const PLACE& place, const std::string& stored) const {
  return verify_bits(SignedMessage(img, place), T, stored);
}

std::string TaggedMessage(const TAGGEDPAGE& t, const PLACE& place) {
  // The digest of the regions' digests, in order.
  crypto_generichash_state h;
  crypto_generichash_init(&h, nullptr, 0, crypto_generichash_BYTES_MAX);
  for (const DIGEST& d : *t.digests) crypto_generichash_update(&h, d.data(), d.size());
  return Message(TaggedVersion, {t.nl, t.nc, place.page, place.pages, t.level, t.regions}, place, h);
}

std::uint64_t KEYPAIRKEY::region_key() const {
  unsigned char out[8];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(RegionOrderLabel), len(RegionOrderLabel),
                     k_->public_key(), KEYPAIR::PublicBytes);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | out[i];
  return v;
}

std::string KEYPAIRKEY::tagged_code(const TAGGEDPAGE& p, int T, const PLACE& place) const {
  return sign_bits(TaggedMessage(p, place), T);
}

bool KEYPAIRKEY::tagged_matches(const TAGGEDPAGE& p, int T, const PLACE& place, const std::string& stored) const {
  return verify_bits(TaggedMessage(p, place), T, stored);
}

}  // namespace kova
