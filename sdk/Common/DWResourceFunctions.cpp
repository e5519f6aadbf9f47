#include "sdk/Common/DWResourceFunctions.h"

#include "fnd/AtomicFile.h"
#include "fnd/Bundle.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "gfx/Image.h"

#include <map>
#include <mutex>

const char* const kDriftWellBuilderBundlePath = "DriftWellBuilderSDK.bundle";

namespace {

// The SDK bundle, looked up once per process (null when it is missing).
struct SDKResourceBundle {
  std::shared_ptr<fnd::Bundle> bundle = fnd::Bundle::named(kDriftWellBuilderBundlePath);
};

// Images found by name, kept for the process like the platform's named images.
struct BundleImageCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<gfx::Image>> images;
};

}  // namespace

std::shared_ptr<gfx::Image> DWGetImageFromBundle(const std::string& name) {
  const std::string fullName = std::string(kDriftWellBuilderBundlePath) + "/" + name;
  auto cache = fnd::shared<BundleImageCache>();
  std::lock_guard lock(cache->mutex);
  if (auto found = cache->images.find(fullName); found != cache->images.end()) return found->second;
  std::shared_ptr<gfx::Image> image;
  if (auto path = fnd::Bundle::main()->pathForImageNamed(fullName)) image = gfx::Image::imageWithContentsOfFile(*path);
  if (!image) return std::make_shared<gfx::Image>();
  cache->images[fullName] = image;
  return image;
}

std::string DWLocalizedString(const std::string& key, const std::string&) {
  auto resources = fnd::shared<SDKResourceBundle>();
  if (!resources->bundle) return key;
  return resources->bundle->localizedString(key);
}

std::string DWGetFilePath(const std::string& name, const std::string& extension) {
  return (fnd::Paths::documents() / (name + "." + extension)).string();
}

bool DWSaveFileAtPath(const fnd::Data& data, const std::string& path) {
  return fnd::AtomicFile::write(path, std::string(data.begin(), data.end()), 0644);
}
