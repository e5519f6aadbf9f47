#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"

#include "fnd/NotificationCenter.h"

DWProfileEditViewController::DWProfileEditViewController() {
  setTitle("Profile");
}

void DWProfileEditViewController::userPhotoDidChange() {
  fnd::NotificationCenter::defaultCenter().post(kDWUserImageUpdatedNotification);
}
