/*
 * Tests the bundle-backed resource helpers against a fresh temporary resources directory per test:
 * string lookup in the bundle's JSON table, image loading by name, and file saving under the
 * documents folder. Each test writes the files it needs into that directory before calling the
 * helper, so no test depends on another's files.
 */
#include "sdk/Common/DWResourceFunctions.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "fnd/Paths.h"
#include "gfx/Image.h"
#include "support/PlatformTest.h"

namespace {

class DWResourceFunctionsTest : public testing_support::PlatformTest {
protected:
  // Points the bundle lookup at this test's empty temporary directory, so a test sees only the
  // resources it writes itself.
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Bundle::setResourcesDirectory(resources.path());
  }
  void writeFile(const std::filesystem::path& file, const std::string& text) {
    // Creates the bundle folder first, since the stream alone would not create missing parent
    // directories.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  static std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing_support::TempDir resources;
};

TEST_F(DWResourceFunctionsTest, LocalizedStringFallsBackToTheKey) {
  EXPECT_EQ(DWLocalizedString("%d hours ago", ""), "%d hours ago");  // no bundle at all
}

TEST_F(DWResourceFunctionsTest, LocalizedStringReadsTheSDKTable) {
  // The table is a JSON object mapping each key to its translation, read from the SDK bundle
  // folder.
  writeFile(resources.path() / "DriftWellBuilderSDK.bundle" / "Localizable.strings.json",
            R"({"%d hours ago": "vor %d Stunden"})");
  EXPECT_EQ(DWLocalizedString("%d hours ago", "comment"), "vor %d Stunden");
  // A key absent from an existing table still comes back unchanged.
  EXPECT_EQ(DWLocalizedString("about an hour ago", ""), "about an hour ago");
}

TEST_F(DWResourceFunctionsTest, FindsBundleImagesAndNeverGivesNull) {
  // A 3 by 2 image, so width and height can be told apart after loading.
  auto png = gfx::Image::make(3, 2, gfx::Color::redColor())->pngData();
  ASSERT_TRUE(png);
  const auto file = resources.path() / "DriftWellBuilderSDK.bundle" / "icon.png";
  writeFile(file, std::string(png->begin(), png->end()));
  auto image = DWGetImageFromBundle("icon");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 3);
  EXPECT_EQ(DWGetImageFromBundle("icon.png")->pixelHeight(), 2);
  // An unknown name yields a non-null but empty image, so callers need no null check.
  auto missing = DWGetImageFromBundle("nothing");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isEmpty());
}

TEST_F(DWResourceFunctionsTest, SavesFilesInTheDocumentsFolder) {
  const std::string path = DWGetFilePath("userPhoto", "png");
  // The path is the documents folder joined with name, a dot and the extension.
  EXPECT_EQ(path, (fnd::Paths::documents() / "userPhoto.png").string());
  ASSERT_TRUE(DWSaveFileAtPath(fnd::dataFromString("first"), path));
  // A second save to the same path replaces the content rather than appending to it.
  ASSERT_TRUE(DWSaveFileAtPath(fnd::dataFromString("second"), path));
  EXPECT_EQ(readFile(path), "second");
  // The user's photo is its owner's alone (it was once readable by every
  // local user), whatever the umask.
  const mode_t mask = ::umask(0);
  const bool saved = DWSaveFileAtPath(fnd::dataFromString("third"), path);
  ::umask(mask);
  ASSERT_TRUE(saved);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Saving beneath a path that is a regular file fails and returns false.
  EXPECT_FALSE(DWSaveFileAtPath(fnd::dataFromString("x"), path + "/inside-a-file"));
  // A folder that is not there is not made.
  const auto missing = fnd::Paths::documents() / "no-such-folder";
  EXPECT_FALSE(DWSaveFileAtPath(fnd::dataFromString("x"), (missing / "file.png").string()));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
