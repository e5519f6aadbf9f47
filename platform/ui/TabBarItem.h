/*
 * Plain data for one tab: a title, an image, a selected image, badge text, a tag and an enabled
 * flag, each with a getter and setter and no other logic. TabBarController reads one per child
 * through tabBarItem() and passes them to its TabBar, which marks the selected item by pointer.
 */
#pragma once
// What a controller shows in a tab bar.
#include <memory>
#include <string>

#include "gfx/Image.h"

namespace ui {

class TabBarItem {
public:
  TabBarItem() = default;
  // The tag is optional and defaults to 0, as in a default-constructed item.
  TabBarItem(std::string title, std::shared_ptr<gfx::Image> image, long tag = 0)
      : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  std::shared_ptr<gfx::Image> image() const { return image_; }
  void setImage(std::shared_ptr<gfx::Image> i) { image_ = std::move(i); }
  std::shared_ptr<gfx::Image> selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<gfx::Image> i) { selectedImage_ = std::move(i); }
  const std::string& badgeValue() const { return badge_; }
  void setBadgeValue(std::string b) { badge_ = std::move(b); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }

private:
  std::string title_;
  std::shared_ptr<gfx::Image> image_;
  std::shared_ptr<gfx::Image> selectedImage_;
  std::string badge_;
  long tag_ = 0;
  bool enabled_ = true;
};

}  // namespace ui
