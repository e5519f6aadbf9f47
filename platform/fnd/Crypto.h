#pragma once
// Hashes, Base64 and the AES block cipher, on OpenSSL. Nothing here throws;
// operations that can fail return nullopt.
#include <optional>
#include <string>
#include <string_view>

#include "fnd/Data.h"

namespace fnd {

// SHA-256 digest (32 bytes) of the bytes or of the text's bytes (UTF-8 as
// stored).
Data sha256(const Data& bytes);
Data sha256(std::string_view text);
// The digest in lower-case hexadecimal (64 characters).
std::string sha256Hex(const Data& bytes);
std::string sha256Hex(std::string_view text);

// Lower-case hexadecimal of any bytes.
std::string hexString(const Data& bytes);

// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks).
std::string base64Encode(const Data& bytes);
std::string base64Encode(std::string_view text);
// Decodes standard Base64, skipping every character outside the alphabet
// (blanks, line breaks, junk, and "=" wherever it stands). A trailing group
// of 2 or 3 characters gives 1 or 2 bytes; a lone trailing character, which
// cannot carry a whole byte, is dropped. Never fails.
Data base64Decode(std::string_view text);

// AES-128 in ECB mode. The key must be exactly 16 bytes (the caller builds
// it, e.g. a key text's bytes cut or zero-filled to 16). With pkcs7Padding
// the padding is checked and removed on decryption (added on encryption);
// without it the input must be a whole number of 16-byte blocks and comes
// back with whatever padding it carries. nullopt on a wrong key size, a
// length that is not a whole number of blocks (unpadded), or bad padding.
std::optional<Data> aes128EcbDecrypt(const Data& cipher, const Data& key16, bool pkcs7Padding = true);
std::optional<Data> aes128EcbEncrypt(const Data& plain, const Data& key16, bool pkcs7Padding = true);

// HMAC with SHA-1 (20 bytes).
Data hmacSha1(const Data& key, const Data& data);
Data hmacSha1(std::string_view key, std::string_view data);

}  // namespace fnd
