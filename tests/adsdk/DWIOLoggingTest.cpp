#include "adsdk/DWIOLogging.h"

#include <gtest/gtest.h>

#include <string>

#include "fnd/testing/TextTestPeer.h"
#include "support/PlatformTest.h"

namespace {

class DWIOLoggingTest : public testing_support::PlatformTest {};

// An e-mail address becomes "<e-mail>" with its "@" as it is or escaped,
// and with a host of any length.
TEST_F(DWIOLoggingTest, EveryMailAddressIsHidden) {
  std::string longHost;
  while (longHost.size() < 8000) longHost += "a.";
  const struct {
    std::string text;
    std::string logged;
  } rows[] = {
      {"mail crew@tide.example now", "mail <e-mail> now"},
      {"to=crew%40tide.example&x=1", "to=<e-mail>&x=1"},
      {"to=crew%2540tide.example", "to=<e-mail>"},
      {"mail crew@" + longHost + "example now", "mail <e-mail> now"},
      {"mail crew@" + longHost + "example or crew@tide.example", "mail <e-mail> or <e-mail>"},
  };
  for (const auto& row : rows) EXPECT_EQ(DWIOLoggableText(row.text), row.logged) << row.text.substr(0, 60);
}

// An address the engine gives up on is hidden all the same, and so is every
// address after it.
TEST_F(DWIOLoggingTest, AnAddressTheSearchGivesUpOnIsHiddenToo) {
  fnd::RegexTestPeer::setMatchLimit(1000);
  std::string longHost;
  while (longHost.size() < 8000) longHost += "a.";
  EXPECT_EQ(DWIOLoggableText("mail crew@" + longHost + "example or crew@tide.example"), "mail <e-mail> or <e-mail>");
  EXPECT_EQ(DWIOLoggableText("mail crew@tide.example or crew@" + longHost + "example"), "mail <e-mail> or <e-mail>");
}

}  // namespace
