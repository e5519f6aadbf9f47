#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"

#include "sdk/ViewControllers/accounts/DWLoginViewController.h"

void DWEmailLoginViewController::didSuceed() {
  DWLoginViewController::finishLoginRouting();
}
