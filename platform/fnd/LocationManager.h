#pragma once
// The platform's location service as the application meets it: a manager
// that hands the locations it learns to its delegate. Nothing here finds a
// location; the system (a test, here) reports them with updateLocations().
#include <memory>
#include <vector>

namespace fnd {

struct Location {
  double latitude = 0;
  double longitude = 0;
};

class LocationManager;

class LocationManagerDelegate {
public:
  virtual ~LocationManagerDelegate() = default;
  // The newest location comes last.
  virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) = 0;
};

class LocationManager {
public:
  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Delivers locations to the delegate, as the system does.
  void updateLocations(const std::vector<Location>& locations) {
    if (auto d = delegate()) d->locationManagerDidUpdateLocations(*this, locations);
  }

private:
  std::weak_ptr<LocationManagerDelegate> delegate_;
};

}  // namespace fnd
