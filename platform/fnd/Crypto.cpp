/*
 * Wraps OpenSSL for SHA-256, HMAC-SHA1 and AES-128-ECB, and does hex and Base64 by hand. The
 * public functions turn Data or string views into byte pointers for the helpers in the anonymous
 * namespace. Those helpers report failure as nullopt or an empty Data instead of throwing.
 */
#include "fnd/Crypto.h"

#include <array>
#include <memory>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace fnd {

namespace {

struct DigestCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// SHA-256 is fetched from the provider once and each thread keeps one
// context, so a digest (every signed request takes one) costs the hashing
// alone; the one-shot SHA256() looks the algorithm up on every call.
Data sha256Bytes(const unsigned char* p, size_t n) {
  Data out(SHA256_DIGEST_LENGTH);
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  thread_local std::unique_ptr<EVP_MD_CTX, DigestCtxDeleter> ctx(EVP_MD_CTX_new());
  unsigned int len = 0;
  // If any step of the cached path fails, including a missing algorithm or context, the one-shot
  // SHA256() fills the output instead.
  if (!md || !ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), p, n) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != SHA256_DIGEST_LENGTH) {
    SHA256(p, n, out.data());
  }
  return out;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeBase64Table() {
  // Every byte outside the alphabet, '=' included, maps to -1 so the decoder can skip it.
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto kBase64Table = makeBase64Table();

std::string base64EncodeBytes(const unsigned char* p, size_t n) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes reserve 8.
  out.reserve((n + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indexes: "Man" gives "TWFu".
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
  }
  // One leftover byte gives two characters and "==", two give three and "=": "M" becomes "TQ==",
  // and "Ma" becomes "TWE=".
  if (n - i == 1) {
    uint32_t v = uint32_t(p[i]) << 16;
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += "==";
  } else if (n - i == 2) {
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8);
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<Data> aes128Ecb(const Data& input, const Data& key, bool padding, bool encrypt) {
  if (key.size() != 16) return std::nullopt;
  // Unpadded input must be whole 16-byte blocks; other lengths are refused before any OpenSSL
  // call.
  if (!padding && input.size() % 16 != 0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // One block of spare room, because padding can add up to 16 bytes: 20 plain bytes encrypt to 32.
  Data out(input.size() + 16);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return std::nullopt;
  int last = 0;
  // Final adds the padding block when encrypting and checks and strips it when decrypting; bad
  // padding fails here.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(written + last));
  return out;
}

Data hmacSha1Bytes(const void* key, size_t keyLen, const unsigned char* data, size_t dataLen) {
  // Room for the largest digest, cut down to the 20 bytes SHA-1 writes.
  Data out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  // An empty key is still a key: HMAC() wants a non-null pointer for it.
  static const unsigned char kEmpty = 0;
  if (!HMAC(EVP_sha1(), keyLen ? key : &kEmpty, static_cast<int>(keyLen), dataLen ? data : &kEmpty, dataLen,
            out.data(), &len))
    return {};
  out.resize(len);
  return out;
}

}  // namespace

Data sha256(const Data& bytes) { return sha256Bytes(bytes.data(), bytes.size()); }
Data sha256(std::string_view text) {
  return sha256Bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string hexString(const Data& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // High nibble first: the byte 0xAB gives "ab".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string sha256Hex(const Data& bytes) { return hexString(sha256(bytes)); }
std::string sha256Hex(std::string_view text) { return hexString(sha256(text)); }

std::string base64Encode(const Data& bytes) { return base64EncodeBytes(bytes.data(), bytes.size()); }
std::string base64Encode(std::string_view text) {
  return base64EncodeBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

Data base64Decode(std::string_view text) {
  Data out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t acc = 0;
  int count = 0;
  for (char ch : text) {
    int v = kBase64Table[static_cast<unsigned char>(ch)];
    if (v < 0) continue;
    // acc collects 6 bits per character; four characters make 24 bits, written out as three bytes.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(acc >> 16));
      out.push_back(static_cast<uint8_t>(acc >> 8));
      out.push_back(static_cast<uint8_t>(acc));
      acc = 0;
      count = 0;
    }
  }
  // Two leftover characters hold 12 bits, whose top 8 make one byte; three hold 18 bits, giving
  // two bytes. Example: "TWE" gives acc 79236, then 79236>>10 is 77 ('M'), and the low byte of
  // 79236>>2 is 97 ('a').
  if (count == 2) {
    out.push_back(static_cast<uint8_t>(acc >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<uint8_t>(acc >> 10));
    out.push_back(static_cast<uint8_t>(acc >> 2));
  }
  return out;
}

std::optional<Data> aes128EcbDecrypt(const Data& cipher, const Data& key16, bool pkcs7Padding) {
  return aes128Ecb(cipher, key16, pkcs7Padding, /*encrypt=*/false);
}

std::optional<Data> aes128EcbEncrypt(const Data& plain, const Data& key16, bool pkcs7Padding) {
  return aes128Ecb(plain, key16, pkcs7Padding, /*encrypt=*/true);
}

Data hmacSha1(const Data& key, const Data& data) {
  return hmacSha1Bytes(key.data(), key.size(), data.data(), data.size());
}
Data hmacSha1(std::string_view key, std::string_view data) {
  return hmacSha1Bytes(key.data(), key.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

}  // namespace fnd
