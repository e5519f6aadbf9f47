#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"

DWWatchLaterViewController::DWWatchLaterViewController() {
  setTitle("Likes");
}
