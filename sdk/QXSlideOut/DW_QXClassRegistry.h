#pragma once
// Classes named by texts: the menu's cell and header class options, a menu
// section's "headerClass", and screens named in settings. Each name maps to a
// factory of the class it names. The SDK's own view and screen classes are
// registered when the registry is first used; a host adds its own classes
// under new names (or replaces one of ours) before the menu is built.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class DW_QXClassRegistry {
public:
  using ViewFactory = std::function<std::shared_ptr<ui::View>()>;
  using CellFactory =
      std::function<std::shared_ptr<ui::TableViewCell>(ui::TableViewCellStyle, const std::string& reuseIdentifier)>;
  using ScreenFactory = std::function<std::shared_ptr<ui::ViewController>()>;

  // The process-wide registry, with the SDK's classes in it.
  static std::shared_ptr<DW_QXClassRegistry> shared();
  DW_QXClassRegistry();

  void registerViewClass(const std::string& name, ViewFactory factory);
  void registerCellClass(const std::string& name, CellFactory factory);
  void registerScreenClass(const std::string& name, ScreenFactory factory);

  template <class T>
  void registerView(const std::string& name) {
    registerViewClass(name, [] { return std::static_pointer_cast<ui::View>(std::make_shared<T>()); });
  }
  template <class T>
  void registerCell(const std::string& name) {
    registerCellClass(name, [](ui::TableViewCellStyle style, const std::string& identifier) {
      return std::static_pointer_cast<ui::TableViewCell>(std::make_shared<T>(style, identifier));
    });
  }
  template <class T>
  void registerScreen(const std::string& name) {
    registerScreenClass(name, [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<T>()); });
  }

  bool hasViewClass(const std::string& name) const { return views_.count(name) != 0; }
  bool hasCellClass(const std::string& name) const { return cells_.count(name) != 0; }
  bool hasScreenClass(const std::string& name) const { return screens_.count(name) != 0; }

  // A new instance of the named class; null when no class has that name.
  std::shared_ptr<ui::View> makeView(const std::string& name) const;
  std::shared_ptr<ui::TableViewCell> makeCell(const std::string& name, ui::TableViewCellStyle style,
                                              const std::string& reuseIdentifier) const;
  std::shared_ptr<ui::ViewController> makeScreen(const std::string& name) const;

private:
  std::map<std::string, ViewFactory> views_;
  std::map<std::string, CellFactory> cells_;
  std::map<std::string, ScreenFactory> screens_;
};
