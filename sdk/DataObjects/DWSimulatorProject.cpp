/*
 * Reads one preview project: its texts through the checked reader and its id as a request
 * parameter.
 */
#include "sdk/DataObjects/DWSimulatorProject.h"

#include "net/QueryString.h"
#include "sdk/DataObjects/DWRecordReading.h"

DWSimulatorProject::DWSimulatorProject(const nlohmann::json& project) {
  dw::records::readFields<DWSimulatorProject>(*this, project,
                                              {{"name", &DWSimulatorProject::name_},
                                               {"description", &DWSimulatorProject::description_},
                                               {"thumb", &DWSimulatorProject::thumb_},
                                               {"appkey", &DWSimulatorProject::appKey_}});
  // An empty id, such as "" or null, leaves buildID none; 7 becomes "7".
  if (const auto* id = fnd::jsonValue(project, "id"); !dw::records::isEmptyValue(id))
    buildID_ = net::parameterText(*id);
}
