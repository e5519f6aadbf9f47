#include "adsdk/DWIOLogging.h"

#include <cstdarg>
#include <cstdio>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/Text.h"

namespace {

void replaceEvery(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string DWIOLoggableText(const std::string& text) {
  std::string out = text;
  const std::string identifier = fnd::Device::current().advertisingIdentifier;
  replaceEvery(out, identifier, "<advertising identifier>");
  replaceEvery(out, fnd::percentEscapeQuery(identifier), "<advertising identifier>");
  // An address, with its "@" as it is or escaped once or twice.
  static const fnd::Regex email("[A-Za-z0-9._%+-]+(?:@|%40|%2540)[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*",
                                fnd::Regex::kCaseInsensitive);
  return email.replaceAll(out, "<e-mail>");
}

void DWIOLogLine(const char* function, int line, const char* prefix, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  fnd::logLine(function, line, DWIOLoggableText(message), prefix);
}
