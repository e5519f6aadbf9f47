/*
 * Tests resource lookup in folders under a resources directory, string tables read from
 * `.strings.json` files, and the main info dictionary read from a JSON file and edited in memory.
 * The fixture writes a small tree under `dataDir` and points `Bundle` at it before each test, so
 * every lookup runs against files the test wrote itself. `fnd::resetProcessState` puts the
 * resources root and the main info back to their defaults.
 */
#include "fnd/Bundle.h"

#include <cstdlib>
#include <fstream>

#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "support/PlatformTest.h"

namespace {

using fnd::Bundle;
using nlohmann::json;

// Creates missing parent folders first, so fixture files can sit several levels deep; binary mode
// writes the text byte for byte.
void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class BundleTest : public testing_support::PlatformTest {
protected:
  // The tree holds one bundle with a plain image, an image that exists only as its `@2x` variant,
  // a file without an extension, a valid string table whose `count` value is a number, and a
  // malformed table. `secret.txt` sits beside the bundles, outside all of them, so `..` escapes
  // can be checked.
  void SetUp() override {
    PlatformTest::SetUp();
    root = dataDir / "resources";
    const auto sdk = root / "DriftWellBuilderSDK.bundle";
    writeFile(sdk / "DWBackButton.png", "png");
    writeFile(sdk / "DWloader01@2x.png", "png2x");
    writeFile(sdk / "Raleway-Bold.otf", "font");
    writeFile(sdk / "notes", "no extension");
    writeFile(sdk / "Localizable.strings.json", R"({"%d minutes ago":"vor %d Minuten","count":3})");
    writeFile(sdk / "Broken.strings.json", "{oops");
    writeFile(root / "DWIOSDK.bundle" / "close.png", "close");
    writeFile(root / "secret.txt", "outside");
    Bundle::setResourcesDirectory(root);
  }
  std::filesystem::path root;
};

TEST_F(BundleTest, FindsResourcesByNameAndType) {
  auto sdk = Bundle::named("DriftWellBuilderSDK.bundle");
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(sdk->bundlePath(), root / "DriftWellBuilderSDK.bundle");
  const auto dir = sdk->bundlePath();
  struct Case {
    const char* name;
    const char* type;
    std::optional<std::filesystem::path> expected;
  };
  // A type is accepted with or without its dot, or left empty when the name already carries it.
  // `DWloader01` resolves to its `@2x` file because no plain file exists. A wrong type, an empty
  // name, a `..` climb or an absolute path each give no path.
  const Case cases[] = {
      {"DWBackButton", "png", dir / "DWBackButton.png"},
      {"DWBackButton", ".png", dir / "DWBackButton.png"},
      {"DWBackButton.png", "", dir / "DWBackButton.png"},
      {"DWBackButton.png", "png", dir / "DWBackButton.png"},
      {"DWloader01", "png", dir / "DWloader01@2x.png"},
      {"DWloader01.png", "", dir / "DWloader01@2x.png"},
      {"Raleway-Bold", "otf", dir / "Raleway-Bold.otf"},
      {"notes", "", dir / "notes"},
      {"DWBackButton", "jpg", std::nullopt},
      {"missing", "png", std::nullopt},
      {"", "png", std::nullopt},
      {"../secret", "txt", std::nullopt},
      {"/etc/passwd", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sdk->pathForResource(c.name, c.type), c.expected) << c.name << " " << c.type;

  EXPECT_EQ(sdk->pathForImageNamed("DWloader01"), dir / "DWloader01@2x.png");
  EXPECT_EQ(sdk->pathForImageNamed("DWBackButton.png"), dir / "DWBackButton.png");
  // The main bundle's path is the resources root itself, so a name holding a bundle folder
  // resolves inside that folder, with `.png` supplied.
  EXPECT_EQ(Bundle::main()->pathForImageNamed("DWIOSDK.bundle/close"), root / "DWIOSDK.bundle" / "close.png");
  EXPECT_EQ(Bundle::main()->pathForImageNamed("DWIOSDK.bundle/open"), std::nullopt);
}

// A name counts only when it is an existing folder under the root: a missing folder, a plain file
// and a `..` path all give null.
TEST_F(BundleTest, NamedBundlesExistOnlyAsFolders) {
  EXPECT_NE(Bundle::named("DWIOSDK.bundle"), nullptr);
  EXPECT_EQ(Bundle::named("DWVistaSDK.bundle"), nullptr);
  EXPECT_EQ(Bundle::named("secret.txt"), nullptr);
  EXPECT_EQ(Bundle::named("../resources"), nullptr);
  EXPECT_EQ(Bundle::main()->bundlePath(), root);
}

// Without a table name, lookups use `Localizable`. A missing table, a malformed file or a value
// that is not text returns the key unchanged; only the malformed file is logged, by name.
TEST_F(BundleTest, StringTablesFallBackToTheKey) {
  auto sdk = Bundle::named("DriftWellBuilderSDK.bundle");
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(sdk->localizedString("%d minutes ago"), "vor %d Minuten");
  EXPECT_EQ(sdk->localizedString("%d minutes ago", "Localizable"), "vor %d Minuten");
  EXPECT_EQ(sdk->localizedString("Not translated"), "Not translated");
  EXPECT_EQ(sdk->localizedString("count"), "count");  // not text
  EXPECT_EQ(sdk->localizedString("%d minutes ago", "Missing"), "%d minutes ago");
  EXPECT_EQ(sdk->localizedString("%d minutes ago", "Broken"), "%d minutes ago");
  EXPECT_NE(fnd::logJournal().find("Broken.strings.json"), std::string::npos);
  EXPECT_EQ(sdk->localizedString("x", "../../x"), "x");
}

TEST_F(BundleTest, MainInfoDictionaryIsReadFromJsonAndChangeableInMemory) {
  const auto infoFile = dataDir / "Info.json";
  writeFile(infoFile, R"({"CFBundleShortVersionString":"2.4","DWAppKey":"abc","DWFlags":{"a":true}})");
  ASSERT_TRUE(Bundle::loadMainInfo(infoFile));
  auto main = Bundle::main();
  EXPECT_EQ(main->infoString("CFBundleShortVersionString"), "2.4");
  EXPECT_EQ(main->objectForInfoDictionaryKey("DWFlags"), (json{{"a", true}}));
  EXPECT_EQ(main->infoString("DWFlags"), std::nullopt);
  EXPECT_EQ(main->objectForInfoDictionaryKey("missing"), std::nullopt);

  // Both changes show through a fresh `Bundle::main()`, and setting `nullptr` removes the key
  // rather than storing null.
  main->setInfoValue("DWAppKey", "preview-key");
  main->setInfoValue("DWFlags", nullptr);
  EXPECT_EQ(Bundle::main()->infoString("DWAppKey"), "preview-key");
  EXPECT_FALSE(main->infoDictionary().contains("DWFlags"));

  // A bad file changes nothing and is reported, with what is wrong with it.
  struct Bad {
    const char* text;  // null: no such file
    std::filesystem::path file;
    const char* problem;
  };
  // Each failed load must leave `DWAppKey` as set above and fill `problem` with exactly the
  // expected text; an empty file counts as invalid JSON.
  for (const Bad& bad : {Bad{"{broken", infoFile, "is not valid JSON"}, Bad{"", infoFile, "is not valid JSON"},
                         Bad{"[1]", infoFile, "does not hold a JSON object"},
                         Bad{"\"text\"", infoFile, "does not hold a JSON object"},
                         Bad{nullptr, dataDir / "nothing.json", "does not exist"},
                         Bad{nullptr, dataDir, "is a folder, not a file"}}) {
    if (bad.text) writeFile(bad.file, bad.text);
    std::string problem;
    EXPECT_FALSE(Bundle::loadMainInfo(bad.file, &problem)) << bad.problem;
    EXPECT_EQ(problem, bad.problem);
    EXPECT_EQ(main->infoString("DWAppKey"), "preview-key");
  }
  // Without the out-parameter, the problem still reaches the log.
  EXPECT_FALSE(Bundle::loadMainInfo(dataDir / "nothing.json"));
  EXPECT_NE(fnd::logJournal().find("nothing.json"), std::string::npos);

  // `setMainInfo` replaces the whole dictionary, which the `main` pointer taken earlier also sees.
  Bundle::setMainInfo(json{{"k", "v"}});
  EXPECT_EQ(main->infoDictionary(), (json{{"k", "v"}}));

  fnd::resetProcessState();
  EXPECT_EQ(Bundle::main()->infoDictionary(), json::object());
}

// Runs without the fixture, so the default root applies: when `CHANNEL_RESOURCES` is unset and
// `CHANNEL_SOURCE_DIR` is set, it is `resources` under the source folder. Each of the three
// bundles must hold a `README.txt`.
TEST(BundleRootTest, DefaultsToTheRepositoryResourcesWithTheThreeBundles) {
  fnd::resetProcessState();
  const char* source = std::getenv("CHANNEL_SOURCE_DIR");
  if (std::getenv("CHANNEL_RESOURCES") == nullptr && source != nullptr) {
    EXPECT_EQ(Bundle::resourcesDirectory(), std::filesystem::path(source) / "resources");
  }
  for (const char* name : {"DriftWellBuilderSDK.bundle", "DWIOSDK.bundle", "DWVistaSDK.bundle"}) {
    auto b = Bundle::named(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(b->pathForResource("README", "txt")) << name;
  }
}

}  // namespace
