#include "support/HostileAddresses.h"

#include "net/OutsideAddress.h"

namespace testing_support {

const std::vector<std::string>& hostileAddresses() {
  static const std::vector<std::string> addresses = {
      "javascript:alert(document.cookie)",
      " javascript:alert(1)",
      "file:///etc/passwd",
      "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==",
      "evilapp://www.youtube.com/user/x",
      "custom://open?x=1",
      "ftp://files.example/x.mp4",
      "http:evil.example",
      "https:/evil.example/",
      "//evil.example/",
      "http://user:pass@good.example/",
      "https://good.example@evil.example/",
      "http://good.example/\r\nSet-Cookie: a=b",
      "http://good.example/\n",
      "http://good\t.example/",
      std::string("http://good.example/\0x", 22),
      "http://good.example/\xFF\xFE",
      "http://b\xC3.example/",
      "https://good.example/" + std::string(64 * 1024, 'a'),
      "http://256.256.256.256/",
      "http://[::1/",
      "",
  };
  return addresses;
}

std::string shown(const std::string& address) { return net::loggableAddress(address); }

}  // namespace testing_support
