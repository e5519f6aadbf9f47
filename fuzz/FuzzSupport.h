#pragma once
// What the fuzz targets share: the process set up as a test would set it up
// (a private data folder, a virtual clock on this thread's main loop, a log
// that goes nowhere), a clean slate between inputs, and the input as text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

// Call at the start of every input. The first call sets the process up;
// with `cleanSlate` every call also resets the process state and empties the
// data folder, so that nothing one input leaves behind changes the next.
void startInput(bool cleanSlate);

// The private data folder (removed when the process ends).
const std::filesystem::path& dataFolder();

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

// An input made of two texts: the first line, and what follows the first
// line break (the whole input when it has none, so that a one-line input
// still reaches every reader).
struct TwoParts {
  std::string_view firstLine;
  std::string_view rest;
};
inline TwoParts splitAtFirstLine(std::string_view input) {
  const std::size_t split = input.find('\n');
  if (split == std::string_view::npos) return {input, input};
  return {input.substr(0, split), input.substr(split + 1)};
}

// Stops the process (a finding) when a property a target checks fails.
void require(bool holds, const char* property);

}  // namespace fuzz
