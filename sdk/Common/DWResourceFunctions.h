#pragma once
// The SDK's resource bundle and its texts, bundle images, and the files the
// SDK keeps in the documents folder.
#include <filesystem>
#include <memory>
#include <string>

#include "fnd/Data.h"

namespace gfx {
class Image;
}

// The SDK's resource bundle: a folder of this name among the application's
// resources, holding the SDK's images and its string table (key = English text).
extern const char* const kDriftWellBuilderBundlePath;

// The SDK bundle's text for `key`; the key itself when the table or the
// bundle has none. `comment` is for translators only.
std::string DWLocalizedString(const std::string& key, const std::string& comment = "");

// The image `name` of the SDK bundle, looked up as
// "DriftWellBuilderSDK.bundle/<name>" among the application's images (and
// cached); an empty image, never null, when there is none.
std::shared_ptr<gfx::Image> DWGetImageFromBundle(const std::string& name);

// <Documents>/<name>.<extension>.
std::string DWGetFilePath(const std::string& name, const std::string& extension);

// Writes the data to the path atomically, replacing an existing file; NO
// when the folder does not exist (none is made) or the write fails.
bool DWSaveFileAtPath(const fnd::Data& data, const std::string& path);
