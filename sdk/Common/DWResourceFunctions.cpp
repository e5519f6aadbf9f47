#include "sdk/Common/DWResourceFunctions.h"

#include <filesystem>

#include "fnd/AtomicFile.h"
#include "fnd/Bundle.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "gfx/Image.h"

const char* const kDriftWellBuilderBundlePath = "DriftWellBuilderSDK.bundle";

namespace {

// The SDK bundle, looked up once per process (null when it is missing).
struct SDKResourceBundle {
  std::shared_ptr<fnd::Bundle> bundle = fnd::Bundle::named(kDriftWellBuilderBundlePath);
};

}  // namespace

std::string DWLocalizedString(const std::string& key, const std::string&) {
  auto resources = fnd::shared<SDKResourceBundle>();
  if (!resources->bundle) return key;
  return resources->bundle->localizedString(key);
}

std::shared_ptr<gfx::Image> DWGetImageFromBundle(const std::string& name) {
  auto image = gfx::Image::named(std::string(kDriftWellBuilderBundlePath) + "/" + name);
  return image ? image : std::make_shared<gfx::Image>();
}

std::string DWGetFilePath(const std::string& name, const std::string& extension) {
  return (fnd::Paths::documents() / (name + "." + extension)).string();
}

bool DWSaveFileAtPath(const fnd::Data& data, const std::string& path) {
  // The folder must be there already: a save makes none.
  const std::filesystem::path file(path);
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) return false;
  // The user's photo and the stored pictures are the owner's alone.
  return fnd::AtomicFile::write(file, std::string(data.begin(), data.end()), fnd::kOwnerOnlyFileMode);
}
