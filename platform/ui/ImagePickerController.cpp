/*
 * Backs the picker with a folder of picture files. readLibrary lists the folder's .png, .jpg,
 * .jpeg and .gif files by name, the table shows those names, and a tap or pickFileNamed decodes
 * the chosen file and hands it to the delegate. The folder path lives in process-shared state via
 * fnd::shared<LibraryPlace>, so every picker reads the same folder. loadView must run before
 * viewWillAppear, which rereads the folder, connects the table to this controller and reloads it.
 */
#include "ui/ImagePickerController.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "fnd/Device.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace ui {

namespace {

struct LibraryPlace {
  // Empty means no override, so photoLibraryDirectory falls back to <data>/Photos.
  std::filesystem::path dir;
};

bool isPictureFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // Compared case-insensitively, so "IMG.JPG" counts while "a.webp" and a name without an
  // extension do not.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}

}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType type) {
  // Only the camera depends on the device; every other source type is always available.
  return type != ImagePickerControllerSourceType::Camera || fnd::Device::current().hasCamera;
}

std::filesystem::path ImagePickerController::photoLibraryDirectory() {
  auto place = fnd::shared<LibraryPlace>();
  return place->dir.empty() ? fnd::Paths::dataDirectory() / "Photos" : place->dir;
}

void ImagePickerController::setPhotoLibraryDirectory(std::filesystem::path dir) {
  fnd::shared<LibraryPlace>()->dir = std::move(dir);
}

void ImagePickerController::readLibrary() {
  fileNames_.clear();
  std::error_code ec;
  // Errors end the listing quietly. A missing folder leaves the list empty, and an error midway
  // keeps the names read so far.
  for (std::filesystem::directory_iterator it(photoLibraryDirectory(), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && isPictureFile(it->path())) fileNames_.push_back(it->path().filename().string());
  // Sorted bytewise for stable rows, so "B.png" comes before "a.png".
  std::sort(fileNames_.begin(), fileNames_.end());
}

bool ImagePickerController::pickFileNamed(const std::string& name) {
  // Only a plain name of the library's own files: no path leaves the folder.
  if (std::find(fileNames_.begin(), fileNames_.end(), name) == fileNames_.end()) readLibrary();
  if (std::find(fileNames_.begin(), fileNames_.end(), name) == fileNames_.end()) return false;
  auto image = gfx::Image::imageWithContentsOfFile(photoLibraryDirectory() / name);
  // A file that fails to decode, or decodes empty, is refused and the delegate hears nothing.
  if (!image || image->isEmpty()) return false;
  // The result is true even when no delegate is set.
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, PickedMedia{image, name});
  return true;
}

void ImagePickerController::cancel() {
  if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

void ImagePickerController::loadView() {
  ViewController::loadView();
  auto v = view();
  v->setBackgroundColor(gfx::Color::whiteColor());
  cancelButton_ = Button::buttonWithType(ButtonType::System);
  cancelButton_->setTitle("Cancel");
  // shared_from_this requires the controller to be owned by a shared_ptr already. The action keeps
  // only a weak pointer, so a tap after the controller is gone does nothing.
  std::weak_ptr<ViewController> weak = shared_from_this();
  cancelButton_->addTarget(
      this,
      [weak](Control&) {
        if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) self->cancel();
      },
      ControlEvents::TouchUpInside);
  v->addSubview(cancelButton_);
  tableView_ = make<TableView>();
  v->addSubview(tableView_);
}

void ImagePickerController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The folder is reread on every appearance, so files added while the picker was away show up.
  readLibrary();
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(std::static_pointer_cast<TableViewDelegate>(self)));
  tableView_->reloadData();
}

void ImagePickerController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  cancelButton_->setFrame(gfx::Rect(bounds.width() - 90, 20, 80, kBarHeight));
  // The button sits 10 in from the right edge at y 20. The table starts at 20 + 44 = 64 and is
  // clamped at 0 high, so a 480-high view gives a 416-high table.
  tableView_->setFrame(gfx::Rect(0, 20 + kBarHeight, bounds.width(), std::max(0.0, bounds.height() - 20 - kBarHeight)));
}

long ImagePickerController::tableViewNumberOfRowsInSection(TableView&, long) {
  return static_cast<long>(fileNames_.size());
}

std::shared_ptr<TableViewCell> ImagePickerController::tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) {
  auto cell = table.dequeueReusableCellWithIdentifier("PickerFile");
  if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, "PickerFile");
  const auto row = static_cast<std::size_t>(path.row);
  // A row past the list shows an empty name rather than reading out of range.
  cell->textLabel()->setText(row < fileNames_.size() ? fileNames_[row] : std::string());
  return cell;
}

void ImagePickerController::tableViewDidSelectRowAtIndexPath(TableView& table, IndexPath path) {
  table.deselectRowAtIndexPath(path, false);
  const auto row = static_cast<std::size_t>(path.row);
  // A failed pick leaves the picker showing.
  if (row < fileNames_.size()) pickFileNamed(fileNames_[row]);
}

}  // namespace ui
