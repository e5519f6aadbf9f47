#include <string>

#include "fnd/Crypto.h"
#include "support/PlatformTest.h"

namespace {

using fnd::Data;
using testing_support::PlatformTest;

class CryptoTest : public PlatformTest {};

Data bytesOf(const std::string& hex) {
  Data out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST_F(CryptoTest, Sha256KnownVectors) {
  EXPECT_EQ(fnd::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(fnd::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(fnd::sha256(fnd::dataFromString("abc")), fnd::sha256("abc"));
  EXPECT_EQ(fnd::sha256("").size(), 32u);
  // The form the request signature uses: Base64 of the digest, 44 characters ending in "=".
  EXPECT_EQ(fnd::base64Encode(fnd::sha256("")), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

TEST_F(CryptoTest, Base64RoundTripsEveryLength) {
  EXPECT_EQ(fnd::base64Encode(""), "");
  EXPECT_EQ(fnd::base64Encode("f"), "Zg==");
  EXPECT_EQ(fnd::base64Encode("fo"), "Zm8=");
  EXPECT_EQ(fnd::base64Encode("foo"), "Zm9v");
  EXPECT_EQ(fnd::base64Encode("foobar"), "Zm9vYmFy");
  Data all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  for (size_t n = 0; n <= all.size(); n += 37) {
    Data part(all.begin(), all.begin() + static_cast<long>(n));
    EXPECT_EQ(fnd::base64Decode(fnd::base64Encode(part)), part) << n;
  }
  EXPECT_EQ(fnd::base64Decode(fnd::base64Encode(all)), all);
}

TEST_F(CryptoTest, Base64DecodeSkipsCharactersOutsideTheAlphabet) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\nYmFy\r\n", "foobar"},
      {" Z m 9 v ", "foo"},
      {"Zm9v*Ym$Fy!", "foobar"},
      {"Zg==", "f"},
      {"Zg", "f"},          // padding may be left out
      {"Zm8", "fo"},
      {"Zm9vY", "foo"},     // a lone trailing character carries no whole byte
      {"", ""},
      {"!!!===", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::stringFromData(fnd::base64Decode(c.in)), c.out) << c.in;
}

TEST_F(CryptoTest, HmacSha1Rfc2202Vectors) {
  struct Case {
    Data key;
    Data data;
    std::string digest;
  };
  const Case cases[] = {
      {Data(20, 0x0b), fnd::dataFromString("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {fnd::dataFromString("Jefe"), fnd::dataFromString("what do ya want for nothing?"),
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {Data(20, 0xaa), Data(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {bytesOf("0102030405060708090a0b0c0d0e0f10111213141516171819"), Data(50, 0xcd),
       "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {Data(80, 0xaa), fnd::dataFromString("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {Data(80, 0xaa),
       fnd::dataFromString("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::hexString(fnd::hmacSha1(c.key, c.data)), c.digest) << c.digest;
  EXPECT_EQ(fnd::hexString(fnd::hmacSha1("Jefe", "what do ya want for nothing?")),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(fnd::hmacSha1("", "").size(), 20u);
}

// Vectors made with the openssl command line; the key is the text
// "my-app-key-12345" (hex 6d792d6170702d6b65792d3132333435):
//   echo -n 'consumer-key-ABC' | openssl enc -aes-128-ecb -K 6d792d6170702d6b65792d3132333435 -nopad | base64
//   echo -n 'a-twenty-byte-secret' | openssl enc -aes-128-ecb -K 6d792d6170702d6b65792d3132333435 | base64
TEST_F(CryptoTest, Aes128EcbOpensslVectors) {
  const Data key = fnd::dataFromString("my-app-key-12345");

  auto unpadded = fnd::aes128EcbDecrypt(fnd::base64Decode("u66pHRR1usJrRMKuxl+G0A=="), key, false);
  ASSERT_TRUE(unpadded);
  EXPECT_EQ(fnd::stringFromData(*unpadded), "consumer-key-ABC");

  const Data padded = fnd::base64Decode("EAg9hK8/SQ9K/8EbJE2SwnNz4vxzn9l41lGC6/q2ZLQ=");
  auto plain = fnd::aes128EcbDecrypt(padded, key);
  ASSERT_TRUE(plain);
  EXPECT_EQ(fnd::stringFromData(*plain), "a-twenty-byte-secret");
  // Without padding removal the last block keeps its twelve padding bytes of value 12.
  auto raw = fnd::aes128EcbDecrypt(padded, key, false);
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw->size(), 32u);
  EXPECT_EQ(fnd::stringFromData(Data(raw->begin(), raw->begin() + 20)), "a-twenty-byte-secret");
  EXPECT_EQ(Data(raw->begin() + 20, raw->end()), Data(12, 12));

  EXPECT_EQ(fnd::aes128EcbEncrypt(fnd::dataFromString("a-twenty-byte-secret"), key), padded);
}

TEST_F(CryptoTest, Aes128EcbFailures) {
  const Data key = fnd::dataFromString("my-app-key-12345");
  const Data block = fnd::base64Decode("u66pHRR1usJrRMKuxl+G0A==");
  EXPECT_FALSE(fnd::aes128EcbDecrypt(block, fnd::dataFromString("short-key")));
  EXPECT_FALSE(fnd::aes128EcbDecrypt(block, Data(17, 0)));
  EXPECT_FALSE(fnd::aes128EcbDecrypt(Data(block.begin(), block.begin() + 15), key, false));
  EXPECT_FALSE(fnd::aes128EcbDecrypt(Data(block.begin(), block.begin() + 15), key, true));
  // A block whose plain text ends in '5' carries no valid padding.
  EXPECT_FALSE(fnd::aes128EcbDecrypt(block, key, true));
  EXPECT_EQ(fnd::aes128EcbDecrypt(Data{}, key, false), Data{});
  EXPECT_FALSE(fnd::aes128EcbEncrypt(Data(15, 0), key, false));
}

}  // namespace
