/*
 * Keeps a mutex-guarded set of the PostScript names of registered fonts. Registration first parses
 * the name out of the font data without the lock, then inserts it under the lock, so the duplicate
 * check and the insert are one step. Queries take the same lock and return copies or answers,
 * never references into the set.
 */
#include "ui/FontManager.h"

#include "fnd/ProcessState.h"

namespace ui {

namespace {

std::uint32_t read32(const fnd::Data& d, std::size_t at) {
  return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) |
         std::uint32_t(d[at + 3]);
}
std::uint16_t read16(const fnd::Data& d, std::size_t at) {
  return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

}  // namespace

std::shared_ptr<FontManager> FontManager::shared() { return fnd::shared<FontManager>(); }

std::string FontManager::postScriptName(const fnd::Data& data) {
  // The 12-byte header must be present: a 4-byte version tag, then the table count at offset 4,
  // followed by 16-byte table records.
  if (data.size() < 12) return {};
  const std::uint32_t magic = read32(data, 0);
  // "OTTO" (CFF outlines), 0x00010000 and "true" (TrueType outlines).
  if (magic != 0x4F54544Fu && magic != 0x00010000u && magic != 0x74727565u) return {};
  const std::size_t tables = read16(data, 4);
  if (data.size() < 12 + tables * 16) return {};
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t rec = 12 + i * 16;
    // A table record holds its tag, a checksum, the table's offset and its length. Only the first
    // name table is examined, and the function returns from inside this loop.
    if (read32(data, rec) != 0x6E616D65u) continue;  // "name"
    const std::size_t offset = read32(data, rec + 8), length = read32(data, rec + 12);
    if (offset > data.size() || length > data.size() - offset || length < 6) return {};
    // The name table starts with a format, the record count and the offset of its string storage,
    // which is relative to the table's start.
    const std::size_t count = read16(data, offset + 2), strings = offset + read16(data, offset + 4);
    if (6 + count * 12 > length) return {};
    for (std::size_t r = 0; r < count; ++r) {
      const std::size_t nr = offset + 6 + r * 12;
      const std::uint16_t platform = read16(data, nr), nameID = read16(data, nr + 6);
      const std::size_t len = read16(data, nr + 8), at = strings + read16(data, nr + 10);
      // Name ID 6 is the PostScript name. Records whose strings fall outside the data are skipped.
      if (nameID != 6 || at > data.size() || len > data.size() - at) continue;
      std::string name;
      if (platform == 3 || platform == 0) {  // UTF-16BE; PostScript names are ASCII
        // An odd final byte is dropped. A non-zero high byte makes the whole lookup return empty
        // rather than try later records.
        for (std::size_t k = 0; k + 1 < len; k += 2) {
          if (data[at + k] != 0) return {};
          name.push_back(static_cast<char>(data[at + k + 1]));
        }
      } else {
        name.assign(reinterpret_cast<const char*>(data.data() + at), len);
      }
      if (!name.empty()) return name;
    }
    return {};
  }
  return {};
}

bool FontManager::registerGraphicsFont(const fnd::Data& data, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  const std::string name = postScriptName(data);
  if (name.empty()) return fail("not a font file with a PostScript name");
  std::lock_guard lock(mutex_);
  // The error text is written only on failure. A second registration of the same name fails and
  // leaves the set unchanged.
  if (!names_.insert(name).second) return fail("a font of this name is registered already");
  return true;
}

bool FontManager::isRegistered(const std::string& postScriptName) const {
  std::lock_guard lock(mutex_);
  return names_.count(postScriptName) != 0;
}

std::vector<std::string> FontManager::registeredFontNames() const {
  std::lock_guard lock(mutex_);
  // std::set yields the names sorted.
  return {names_.begin(), names_.end()};
}

}  // namespace ui
