#pragma once
// Fonts the application brings with it. A font file (OpenType or TrueType
// data) is registered under its PostScript name, read from the file's name
// table; Font::fontWithName() then finds it by that name like any other.
//
// Registration is refused (false, with the reason) for data that is not a
// font file, a file without a PostScript name, or a name registered before.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fnd/Data.h"

namespace ui {

class FontManager {
public:
  static std::shared_ptr<FontManager> shared();

  bool registerGraphicsFont(const fnd::Data& data, std::string* error = nullptr);
  bool isRegistered(const std::string& postScriptName) const;
  std::vector<std::string> registeredFontNames() const;

  // The PostScript name in an OpenType or TrueType file, or empty.
  static std::string postScriptName(const fnd::Data& data);

private:
  mutable std::mutex mutex_;
  std::set<std::string> names_;
};

}  // namespace ui
