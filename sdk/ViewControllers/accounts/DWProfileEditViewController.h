#pragma once
// The profile screen of the menu's profile entry. Editing is not built yet;
// when the user's photo has changed it posts "UserImageUpdated" (object nil).
#include "ui/ViewController.h"

inline constexpr const char* kDWUserImageUpdatedNotification = "UserImageUpdated";

class DWProfileEditViewController : public ui::ViewController {
public:
  DWProfileEditViewController();
  void userPhotoDidChange();
};
