/*
 * Checks that the shared font manager registers a font under the PostScript name read from its
 * name table, refuses a second file with the same name and any data that does not parse as a font,
 * and lists the names it holds. fontFile builds the smallest such file by hand, big-endian through
 * put16 and put32, so each test picks the name and the leading value.
 */
#include "support/PlatformTest.h"
#include "ui/FontManager.h"

namespace {

class FontManagerTest : public testing_support::PlatformTest {};

void put16(fnd::Data& d, unsigned v) {
  d.push_back(static_cast<std::uint8_t>(v >> 8));
  d.push_back(static_cast<std::uint8_t>(v));
}
void put32(fnd::Data& d, std::uint32_t v) {
  put16(d, v >> 16);
  put16(d, v & 0xFFFF);
}

// A minimal font file: the table directory and a name table with one
// PostScript name record (Windows platform, UTF-16BE).
fnd::Data fontFile(const std::string& postScriptName, std::uint32_t magic = 0x4F54544F) {
  fnd::Data d;
  put32(d, magic);
  put16(d, 1);  // one table
  put16(d, 16), put16(d, 0), put16(d, 0);
  const std::uint32_t nameOffset = 12 + 16;
  // The name table is a 6-byte header, one 12-byte record and two bytes per character; for
  // "Raleway-Regular" that is 6 + 12 + 30 = 48 bytes, so the file ends at 28 + 48 = 76.
  const std::uint32_t nameLength = 6 + 12 + static_cast<std::uint32_t>(postScriptName.size() * 2);
  put32(d, 0x6E616D65), put32(d, 0), put32(d, nameOffset), put32(d, nameLength);
  // Strings start at 18, right after the header and the single record.
  put16(d, 0), put16(d, 1), put16(d, 18);
  put16(d, 3), put16(d, 1), put16(d, 0x409), put16(d, 6);
  put16(d, static_cast<unsigned>(postScriptName.size() * 2)), put16(d, 0);
  for (char c : postScriptName) put16(d, static_cast<unsigned char>(c));
  return d;
}

TEST_F(FontManagerTest, RegistersByPostScriptNameOnce) {
  auto fonts = ui::FontManager::shared();
  EXPECT_TRUE(fonts->registerGraphicsFont(fontFile("Raleway-Regular")));
  EXPECT_TRUE(fonts->isRegistered("Raleway-Regular"));
  std::string why;
  EXPECT_FALSE(fonts->registerGraphicsFont(fontFile("Raleway-Regular"), &why));
  EXPECT_NE(why.find("registered already"), std::string::npos);
  // A second leading value that the manager also accepts.
  EXPECT_TRUE(fonts->registerGraphicsFont(fontFile("SF-UI-Text-Bold", 0x00010000)));
  EXPECT_EQ(fonts->registeredFontNames(), (std::vector<std::string>{"Raleway-Regular", "SF-UI-Text-Bold"}));
}

TEST_F(FontManagerTest, RefusesDataThatIsNoFont) {
  auto fonts = ui::FontManager::shared();
  auto truncated = fontFile("Raleway-Bold");
  // Thirty bytes keep the 28-byte header and directory but only 2 of the 42 bytes the directory
  // claims for the name table.
  truncated.resize(30);
  for (const auto& data : {fnd::Data{}, fnd::Data{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'},
                           fontFile("X", 0x12345678), truncated}) {
    EXPECT_FALSE(fonts->registerGraphicsFont(data));
  }
  EXPECT_TRUE(fonts->registeredFontNames().empty());
}

}  // namespace
