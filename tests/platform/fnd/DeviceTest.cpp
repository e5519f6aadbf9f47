#include "fnd/Device.h"

#include <fstream>
#include <set>
#include <sstream>

#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {

using fnd::Device;
using fnd::DeviceProfile;

bool isUUID(const std::string& s) {
  if (s.size() != 36 || s[14] != '4') return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !(std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] >= 'A' && s[i] <= 'F')))
      return false;
  }
  return true;
}

class DeviceTest : public testing_support::PlatformTest {};

TEST_F(DeviceTest, DefaultIsThePhoneProfileWithIdentifiersKeptAcrossLaunches) {
  const DeviceProfile p = Device::current();
  EXPECT_EQ(p.idiom, fnd::DeviceIdiom::Phone);
  EXPECT_EQ(p.systemVersion, "9.3");
  EXPECT_EQ(p.model, "iPhone");
  EXPECT_EQ(p.screenBounds, (fnd::ScreenSize{375, 667}));
  EXPECT_EQ(p.scale, 2);
  EXPECT_EQ(p.nativeBounds, (fnd::ScreenSize{750, 1334}));
  EXPECT_EQ(p.orientation, fnd::DeviceOrientation::Portrait);
  EXPECT_TRUE(p.trackingEnabled);
  EXPECT_FALSE(Device::isPad());
  EXPECT_DOUBLE_EQ(Device::systemVersionNumber(), 9.3);
  EXPECT_TRUE(isUUID(p.identifierForVendor)) << p.identifierForVendor;
  EXPECT_TRUE(isUUID(p.advertisingIdentifier));
  EXPECT_NE(p.identifierForVendor, p.advertisingIdentifier);
  EXPECT_EQ(Device::current(), p);

  // The advertising identifier stays out of the plain defaults file.
  runUntilIdle();
  std::ifstream in(fnd::UserDefaults::standard()->path());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(p.identifierForVendor), std::string::npos);
  EXPECT_EQ(text.str().find(p.advertisingIdentifier), std::string::npos);

  // A new launch (fresh process state, same data folder) keeps both.
  fnd::resetProcessState();
  fnd::Paths::setDataDirectory(dataDir);
  EXPECT_EQ(Device::current().identifierForVendor, p.identifierForVendor);
  EXPECT_EQ(Device::current().advertisingIdentifier, p.advertisingIdentifier);
}

TEST_F(DeviceTest, TestsSetAnyProfileUntilTheNextReset) {
  DeviceProfile pad = DeviceProfile::pad();
  pad.systemVersion = "10.2.1";
  pad.orientation = fnd::DeviceOrientation::LandscapeLeft;
  pad.trackingEnabled = false;
  pad.advertisingIdentifier = "00000000-0000-0000-0000-000000000000";
  pad.carrierName = "Carrier";
  Device::setCurrent(pad);
  EXPECT_EQ(Device::current(), pad);
  EXPECT_TRUE(Device::isPad());
  EXPECT_DOUBLE_EQ(Device::systemVersionNumber(), 10.2);
  EXPECT_EQ(Device::current().screenBounds, (fnd::ScreenSize{768, 1024}));

  fnd::resetProcessState();
  EXPECT_EQ(Device::current().idiom, fnd::DeviceIdiom::Phone);
}

TEST(UUIDTest, MakesDistinctVersionFourIdentifiers) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const auto id = fnd::makeUUIDString();
    EXPECT_TRUE(isUUID(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
