#pragma once
// The image picker. The headless platform has no photo library or camera
// roll of its own: the library is a folder of picture files (PNG, JPEG, GIF)
// in the data folder, shown as a list of their names under a "Cancel" button;
// a tap on a name reads the file with the platform's decoders and hands the
// picture to the delegate. A device with a camera (DeviceProfile::hasCamera)
// takes photos the same way: the chosen file stands for the shot.
//
// The owner presents the picker and dismisses it in the delegate's callbacks.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {

enum class ImagePickerControllerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
enum class ImagePickerControllerCameraCaptureMode { Photo, Video };
enum class ImagePickerControllerCameraDevice { Rear, Front };

class ImagePickerController;

// What a pick hands over: the picture as decoded (never the file's bytes)
// and the name of the file it came from.
struct PickedMedia {
  std::shared_ptr<gfx::Image> originalImage;
  std::string fileName;
};

// Both optional.
class ImagePickerControllerDelegate {
public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&, const PickedMedia&) {}
  virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

class ImagePickerController : public ViewController, public TableViewDataSource, public TableViewDelegate {
  friend class ImagePickerControllerTestPeer;
public:
  static constexpr double kRowHeight = 44;
  static constexpr double kBarHeight = 44;

  // The library and the saved-photos album always; the camera on a device
  // that has one.
  static bool isSourceTypeAvailable(ImagePickerControllerSourceType type);
  // <data>/Photos unless set (cleared by resetProcessState()).
  static std::filesystem::path photoLibraryDirectory();
  static void setPhotoLibraryDirectory(std::filesystem::path dir);

  ImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(ImagePickerControllerSourceType type) { sourceType_ = type; }
  ImagePickerControllerCameraCaptureMode cameraCaptureMode() const { return captureMode_; }
  void setCameraCaptureMode(ImagePickerControllerCameraCaptureMode mode) { captureMode_ = mode; }
  ImagePickerControllerCameraDevice cameraDevice() const { return cameraDevice_; }
  void setCameraDevice(ImagePickerControllerCameraDevice device) { cameraDevice_ = device; }
  bool showsCameraControls() const { return showsCameraControls_; }
  void setShowsCameraControls(bool shows) { showsCameraControls_ = shows; }
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden) { navigationBarHidden_ = hidden; }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<TableView>& tableView() const { return tableView_; }
  // The bar's "Cancel" (made with the view).
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

  // Reads the named file of the library; a picture goes to the delegate
  // (true), anything else is refused (false) and the picker stays.
  bool pickFileNamed(const std::string& name);
  // The delegate hears the cancellation.
  void cancel();

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  long tableViewNumberOfRowsInSection(TableView&, long) override;
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override;
  double tableViewHeightForRowAtIndexPath(TableView&, IndexPath) override { return kRowHeight; }
  void tableViewDidSelectRowAtIndexPath(TableView& table, IndexPath path) override;

private:
  void readLibrary();

  ImagePickerControllerSourceType sourceType_ = ImagePickerControllerSourceType::PhotoLibrary;
  ImagePickerControllerCameraCaptureMode captureMode_ = ImagePickerControllerCameraCaptureMode::Photo;
  ImagePickerControllerCameraDevice cameraDevice_ = ImagePickerControllerCameraDevice::Rear;
  bool showsCameraControls_ = true;
  bool navigationBarHidden_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
  std::vector<std::string> fileNames_;
  std::shared_ptr<TableView> tableView_;
  std::shared_ptr<Button> cancelButton_;
};

}  // namespace ui
