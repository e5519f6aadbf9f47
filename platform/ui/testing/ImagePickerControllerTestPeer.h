#pragma once
// What tests read of ImagePickerController beyond what callers use.
// Application code never includes this header.
#include "ui/ImagePickerController.h"

namespace ui {

class ImagePickerControllerTestPeer {
public:
  static const std::vector<std::string>& fileNames(const ImagePickerController& controller) {
    return controller.fileNames_;
  }
};

}  // namespace ui
