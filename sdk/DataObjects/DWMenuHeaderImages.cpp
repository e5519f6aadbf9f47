/*
 * Reads the menu header's 540×140 picture address out of the images object.
 */
#include "sdk/DataObjects/DWMenuHeaderImages.h"

#include "sdk/DataObjects/DWRecordReading.h"

DWMenuHeaderImages::DWMenuHeaderImages(const nlohmann::json& images) {
  if (!images.is_object()) return;
  dw::records::readFields<DWMenuHeaderImages>(*this, images, {{"540x140", &DWMenuHeaderImages::header540x140_}});
}
