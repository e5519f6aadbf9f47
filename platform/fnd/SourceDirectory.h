#pragma once

namespace fnd {

// The checkout this build was made from ("" when unknown): the last place the
// bundles look for the resources folder.
const char* buildSourceDirectory();

}  // namespace fnd
