// The files the application keeps between launches: the user defaults and
// the secret store, as found on disk (written by an older version, damaged,
// or replaced by someone else). Whatever the file holds, the stores read it
// (or set it aside) and go on writing.
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Json.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"

namespace {

void writeFile(const std::filesystem::path& file, std::string_view contents) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(true);
  const std::string_view contents = fuzz::text(data, size);
  const auto defaultsFile = fuzz::dataFolder() / "defaults.json";
  const auto secretsFile = fuzz::dataFolder() / "secrets.json";
  writeFile(defaultsFile, contents);
  writeFile(secretsFile, contents);

  {
    fnd::UserDefaults defaults(defaultsFile);
    const auto all = defaults.dictionaryRepresentation();
    for (auto it = all.begin(); it != all.end(); ++it) {
      defaults.stringForKey(it.key());
      defaults.boolForKey(it.key());
      defaults.integerForKey(it.key());
      defaults.doubleForKey(it.key());
      defaults.dataForKey(it.key());
    }
    defaults.setString("fuzz.after", "written");
    fuzz::require(defaults.synchronize(), "the defaults write after reading any file");
  }
  fuzz::require(fnd::UserDefaults(defaultsFile).stringForKey("fuzz.after") == "written",
                "the defaults file reads back");

  {
    fnd::SecretStore secrets(secretsFile);
    if (auto stored = fnd::parseJson(contents); stored && stored->is_object())
      for (auto it = stored->begin(); it != stored->end(); ++it) secrets.get(it.key());
    fuzz::require(secrets.set("fuzz.after", "written"), "the secret store writes after reading any file");
  }
  fuzz::require(fnd::SecretStore(secretsFile).get("fuzz.after") == "written", "the secrets file reads back");
  return 0;
}
