// The public-key mode: an Ed25519 key pair (libsodium).
//
// The holder of the secret key signs a page; anyone with the public key
// verifies it. The 512 bits of the page's code are an Ed25519 signature of a
// short message: a label and version, the page's size, its place in its
// document and the BLAKE2b-512 digest of every pixel with the signature's
// carriers blanked. The carrier order is seeded from the public key through
// a labelled BLAKE2b: it is no secret, and the signature does not rest on it.
// The README gives the message and the carriers exactly, for verifiers
// written without this code.
//
// Keys are small text files whose first line names their kind and version:
//
//   KOVA Ed25519 secret key v1        KOVA Ed25519 public key v1
//   seed <64 hex digits>              public <64 hex digits>
//   public <64 hex digits>            fingerprint <8 groups of 4 hex digits>
//   fingerprint <8 groups of 4 ...>
//
// The fingerprint (and, in the secret key, the public key made again from
// the seed) lets a damaged or truncated file be told from a key.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "image/imgbin.h"
#include "keymode.h"

namespace kova {

// The first lines of the two kinds of file, and what every file of this
// family begins with: a file that begins so is never taken for a key file
// of the secure mode.
inline constexpr char SecretKeyHeader[] = "KOVA Ed25519 secret key v1";
inline constexpr char PublicKeyHeader[] = "KOVA Ed25519 public key v1";
inline constexpr char KeyPairFamily[] = "KOVA Ed25519 ";

// The code of a page in this mode: one Ed25519 signature.
inline constexpr int SignatureBits = 512;

// A public key, and the secret key when it is held; the secret is cleared
// from memory when the object goes.
class KEYPAIR {
 public:
  static constexpr std::size_t PublicBytes = 32, SeedBytes = 32;

  // A new pair from the system's randomness.
  static std::shared_ptr<const KEYPAIR> Generate();
  // The public key alone, its 32 bytes in memory; name stands for it in
  // messages. A size other than 32 or bytes that are no Ed25519 public key
  // end with one "Error: ..." line.
  static std::shared_ptr<const KEYPAIR> Public(const void* bytes, std::size_t n, const std::string& name);
  // The pair made from the secret key's 32-byte seed.
  static std::shared_ptr<const KEYPAIR> Secret(const void* seed, std::size_t n, const std::string& name);
  // The text of a key file (either kind), named name in messages. A file
  // of the family whose first line is neither kind, or whose lines are
  // damaged, cut short or disagree, ends with one "Error: ..." line.
  static std::shared_ptr<const KEYPAIR> Parse(const void* text, std::size_t n, const std::string& name);
  // Whether n bytes of text begin as a key pair file does.
  static bool IsKeyPairText(const void* text, std::size_t n);
  // Reads path when it is a key pair file; nullptr when it is not one (or
  // cannot be opened, or is no regular file: the secure mode's key file
  // then gives its own refusal). A secret key file that group or others
  // may open is refused before its key is read.
  static std::shared_ptr<const KEYPAIR> ReadFile(const std::string& path);

  ~KEYPAIR();
  KEYPAIR(const KEYPAIR&) = delete;
  KEYPAIR& operator=(const KEYPAIR&) = delete;

  bool has_secret() const { return has_secret_; }
  const unsigned char* public_key() const { return pk_; }
  const std::string& name() const { return name_; }
  // The public key's fingerprint: "1a2b 3c4d ..." (8 groups of 4 digits).
  std::string fingerprint() const;

  // The file texts of the pair. The secret one needs the secret key.
  std::string secret_text() const;
  std::string public_text() const;

  // The 64-byte Ed25519 signature of message; needs the secret key.
  void sign(const unsigned char* message, std::size_t n, unsigned char sig[64]) const;
  bool verify(const unsigned char* message, std::size_t n, const unsigned char sig[64]) const;

 private:
  KEYPAIR() = default;
  unsigned char pk_[PublicBytes] = {};
  unsigned char sk_[64] = {};  // libsodium's secret key: seed, then public key
  bool has_secret_ = false;
  std::string name_;
};

// The fingerprint of a 32-byte public key.
std::string Fingerprint(const unsigned char* pk);
// The signed message of a page with region tags.
std::string TaggedMessage(const TAGGEDPAGE& p, const PLACE& place);

// Writes a new pair as NAME.key (secret, permissions 0600) and NAME.pub
// (public); gives the fingerprint. Either file existing already is refused
// before anything is written; a failed write leaves neither.
std::string WriteKeyPair(const std::string& name);

// The message an Ed25519 signature of a page covers: img with the
// signature's carriers blanked, standing at place.
std::string SignedMessage(const imagorix::IMGBIN& img, const PLACE& place);

class KEYPAIRKEY : public KEYMODE {
 public:
  explicit KEYPAIRKEY(std::shared_ptr<const KEYPAIR> k) : k_(std::move(k)) {}
  int seed() const override;
  void check_size(int T) const override;
  int default_size() const override { return SignatureBits; }
  bool binds() const override { return true; }
  void check_sign() const override;
  std::string signer() const override { return k_->fingerprint(); }
  std::string code(const imagorix::IMGBIN& img, int T, const PLACE& place) const override;
  bool matches(const imagorix::IMGBIN& img, int T, const PLACE& place, const std::string& stored) const override;
  // Tags: RegionTags without a key; the signed message holds the grid and
  // one digest of the regions' digests instead of the pixels' digest.
  bool tags() const override { return true; }
  std::uint64_t region_key() const override;
  std::string tagged_code(const TAGGEDPAGE& p, int T, const PLACE& place) const override;
  bool tagged_matches(const TAGGEDPAGE& p, int T, const PLACE& place, const std::string& stored) const override;

 private:
  // The signature of the message m as T code bits, and whether stored is.
  std::string sign_bits(const std::string& m, int T) const;
  bool verify_bits(const std::string& m, int T, const std::string& stored) const;

  std::shared_ptr<const KEYPAIR> k_;
};

}  // namespace kova
