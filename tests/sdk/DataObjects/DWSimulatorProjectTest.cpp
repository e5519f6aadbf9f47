/*
 * Checks how DWSimulatorProject reads a project entry. Name, description and thumbnail are plain
 * strings that read empty for any value that is not text. The app key is optional and read only as
 * text, and the build id comes from "id" as a text or a number.
 */
#include "sdk/DataObjects/DWSimulatorProject.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWSimulatorProjectTest : public testing_support::PlatformTest {};

TEST_F(DWSimulatorProjectTest, TextsAreKeptOnlyAsTexts) {
  struct Row {
    const char* name;
    json value;
    std::string shown;
  } rows[] = {{"text", json("Harbour"), "Harbour"}, {"empty text", json(""), ""},  {"null", json(nullptr), ""},
              {"number", json(7), ""},              {"object", json({{"a", 1}}), ""}};
  for (const auto& row : rows) {
    const DWSimulatorProject project(json{{"name", row.value}, {"description", row.value}, {"thumb", row.value}});
    EXPECT_EQ(project.name(), row.shown) << row.name;
    EXPECT_EQ(project.projectDescription(), row.shown) << row.name;
    EXPECT_EQ(project.thumb(), row.shown) << row.name;
  }
  EXPECT_EQ(DWSimulatorProject(json{{"appkey", "c1pher"}}).appKey(), "c1pher");
  EXPECT_EQ(DWSimulatorProject(json{{"appkey", 5}}).appKey(), std::nullopt);
  // Input that is no object reads like an empty project.
  EXPECT_EQ(DWSimulatorProject(json::array()).name(), "");
}

TEST_F(DWSimulatorProjectTest, BuildIDIsATextOrANumberAndNoneWhenEmpty) {
  struct Row {
    const char* name;
    std::optional<json> id;
    std::optional<std::string> buildID;
  } rows[] = {{"missing", std::nullopt, std::nullopt}, {"null", json(nullptr), std::nullopt},
              {"empty text", json(""), std::nullopt},  {"text", json("b-12"), "b-12"},
              {"number", json(4021), "4021"}};
  for (const auto& row : rows) {
    json project = json::object();
    if (row.id) project["id"] = *row.id;
    EXPECT_EQ(DWSimulatorProject(project).buildID(), row.buildID) << row.name;
  }
}

}  // namespace
