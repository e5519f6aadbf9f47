// Which links go to the menu's YouTube player: the address's host as the URL
// parser reads it, never a search of the text.
#include "sdk/Extractors/DWVideoSites.h"

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "support/HostileAddresses.h"
#include "support/PlatformTest.h"

namespace {

class DWVideoSitesTest : public testing_support::PlatformTest {};

TEST_F(DWVideoSitesTest, AYouTubeLinkIsOneWhoseHostIsYouTubes) {
  const struct {
    std::string address;
    bool youTube;
  } rows[] = {
      {"https://www.youtube.com/watch?v=abc", true},
      {"http://youtube.com", true},
      {"https://m.youtube.com/watch?v=abc", true},
      {"HTTPS://WWW.YOUTUBE.COM/watch?v=abc", true},
      {"https://www.youtube.com./watch?v=abc", true},
      {"https://vimeo.com/1", false},
      // These once went to the player: the text held "youtube.com".
      {"evilapp://www.youtube.com/user/x", false},
      {"javascript://www.youtube.com/%0aalert(1)", false},
      {"https://youtube.com.evil.example/watch?v=abc", false},
      {"https://notyoutube.com/watch?v=abc", false},
      {"https://evil.example/?next=youtube.com/watch", false},
      {"https://evil.example\\@www.youtube.com/watch", false},
      {"https://user@www.youtube.com/watch?v=abc", false},
      {"https://www.youtube.com/\r\nwatch", false},
      {"www.youtube.com/watch?v=abc", false},
  };
  for (const auto& row : rows) EXPECT_EQ(DWIsYouTubeAddress(row.address), row.youTube) << row.address;
  for (const auto& address : testing_support::hostileAddresses())
    EXPECT_FALSE(DWIsYouTubeAddress(address)) << testing_support::shown(address);
  // The site's name is a setting.
  fnd::Bundle::main()->setInfoValue(kDWYouTubeHostInfoKey, "www.video.example");
  EXPECT_TRUE(DWIsYouTubeAddress("https://video.example/watch?v=abc"));
  EXPECT_FALSE(DWIsYouTubeAddress("https://www.youtube.com/watch?v=abc"));
}

// The sites that are asked have no host built in: without their settings
// nothing is asked of them.
TEST_F(DWVideoSitesTest, TheOriginsAskedHaveNoDefault) {
  EXPECT_EQ(DWYouTubeVideoInfoHost(), "");
  EXPECT_EQ(DWVimeoMobileHost(), "");
  EXPECT_EQ(DWYouTubeHost(), "www.youtube.com");  // a name matched, never asked
  fnd::Bundle::main()->setInfoValue(kDWVimeoMobileHostInfoKey, "http://127.0.0.1:9/");
  EXPECT_EQ(DWVimeoMobileHost(), "http://127.0.0.1:9");
}

}  // namespace
