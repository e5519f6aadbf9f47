// The image picker: the library folder's pictures by name, a pick decoded by
// the platform's codecs, refusals that keep the picker up, and the camera
// only on a device that has one.
#include <gtest/gtest.h>

#include <fstream>

#include "fnd/Device.h"
#include "support/PlatformTest.h"
#include "ui/ImagePickerController.h"
#include "ui/Window.h"
#include "ui/testing/ImagePickerControllerTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace {

// Records every pick and counts cancellations, so the tests read what the delegate was told.
struct Recorder : ui::ImagePickerControllerDelegate {
  std::vector<ui::PickedMedia> picked;
  int cancelled = 0;
  void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController&,
                                                          const ui::PickedMedia& info) override {
    picked.push_back(info);
  }
  void imagePickerControllerDidCancel(ui::ImagePickerController&) override { ++cancelled; }
};

class ImagePickerControllerTest : public testing_support::PlatformTest {
protected:
  // Points the picker at the fixture's temporary folder and presents nothing yet; show presents
  // the picker over root.
  void SetUp() override {
    PlatformTest::SetUp();
    ui::ImagePickerController::setPhotoLibraryDirectory(library.path());
    picker->setDelegate(recorder);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  // Writes raw bytes under the given name in the library folder.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(library.path() / name, std::ios::binary) << bytes;
  }
  // A real PNG of the given size in white, so the pick can be decoded and measured.
  void writePicture(const std::string& name, int width, int height) {
    const auto png = gfx::Image::make(width, height, gfx::Color::whiteColor())->pngData();
    write(name, std::string(png->begin(), png->end()));
  }
  void show() {
    root->presentViewController(picker, false);
    runUntilIdle();
  }

  // Declared first so the folder exists before SetUp hands its path to the picker.
  testing_support::TempDir library;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<ui::ImagePickerController> picker = ui::make<ui::ImagePickerController>();
  std::shared_ptr<ui::ViewController> root = ui::make<ui::ViewController>();
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(ImagePickerControllerTest, TheLibraryListsItsPicturesByNameAndATapPicksOne) {
  writePicture("b-harbour.png", 40, 30);
  writePicture("a-quay.PNG", 10, 10);
  write("notes.txt", "not a picture");
  show();
  // Only the two pictures are listed, ordered by name; the text file is left out.
  EXPECT_EQ(ui::ImagePickerControllerTestPeer::fileNames(*picker), (std::vector<std::string>{"a-quay.PNG", "b-harbour.png"}));
  picker->view()->layoutIfNeeded();
  // Row 1 of section 0 is the second name, "b-harbour.png".
  auto cell = picker->tableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "b-harbour.png");
  const auto b = cell->bounds();
  ui::testing::tap(cell, {b.midX(), b.midY()});
  ASSERT_EQ(recorder->picked.size(), 1u);
  EXPECT_EQ(recorder->picked[0].fileName, "b-harbour.png");
  ASSERT_TRUE(recorder->picked[0].originalImage);
  EXPECT_EQ(recorder->picked[0].originalImage->pixelWidth(), 40);
}

TEST_F(ImagePickerControllerTest, WhatIsNoPictureOfTheLibraryIsRefused) {
  write("broken.png", "\x89PNG but nothing after");
  writePicture("quay.png", 8, 8);
  show();
  // A truncated PNG, a non-picture, a path out of the folder, a missing file and an empty name are
  // each refused, and the picker stays up.
  for (const std::string name : {"broken.png", "notes.txt", "../quay.png", "missing.png", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(picker->pickFileNamed(name));
  }
  EXPECT_TRUE(recorder->picked.empty());
  // A picture added while the picker is up is found.
  writePicture("later.png", 8, 8);
  // The folder is read again at pick time, so a file written after show is found.
  EXPECT_TRUE(picker->pickFileNamed("later.png"));
}

TEST_F(ImagePickerControllerTest, CancelTellsTheDelegate) {
  show();
  picker->view()->layoutIfNeeded();
  const auto b = picker->cancelButton()->bounds();
  ui::testing::tap(picker->cancelButton(), {b.midX(), b.midY()});
  EXPECT_EQ(recorder->cancelled, 1);
  EXPECT_TRUE(recorder->picked.empty());
}

TEST_F(ImagePickerControllerTest, TheCameraIsThereOnlyOnADeviceWithOne) {
  using Source = ui::ImagePickerControllerSourceType;
  EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
  // Without a camera in the device profile, only the library is offered.
  EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
  auto profile = fnd::DeviceProfile::phone();
  profile.hasCamera = true;
  // Once the current profile has a camera, the camera source is offered.
  fnd::Device::setCurrent(profile);
  EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
}

}  // namespace
