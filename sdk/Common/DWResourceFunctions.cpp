#include "sdk/Common/DWResourceFunctions.h"

#include "fnd/AtomicFile.h"
#include "fnd/Bundle.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"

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

std::string DWGetFilePath(const std::string& name, const std::string& extension) {
  return (fnd::Paths::documents() / (name + "." + extension)).string();
}

bool DWSaveFileAtPath(const fnd::Data& data, const std::string& path) {
  return fnd::AtomicFile::write(path, std::string(data.begin(), data.end()), 0644);
}
