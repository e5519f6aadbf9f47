#include "adsdk/DWIOLogging.h"

#include <cstdarg>
#include <cstdio>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/Text.h"

std::string DWIOLoggableText(const std::string& text) {
  const std::string identifier = fnd::Device::current().advertisingIdentifier;
  std::string out = fnd::replaceOccurrences(text, identifier, "<advertising identifier>");
  out = fnd::replaceOccurrences(out, fnd::percentEscapeQuery(identifier), "<advertising identifier>");
  // An address, with its "@" as it is or escaped once or twice. The host's
  // labels are taken with no way back (nothing after them could make them
  // give any back), so a host of any length uses no stack.
  static const fnd::Regex email("[A-Za-z0-9._%+-]+(?:@|%40|%2540)[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*+",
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
