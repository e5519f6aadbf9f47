/*
 * Turns a JSON value into the text of an XML property list. xmlPropertyList writes the fixed XML
 * header and the plist wrapper, then hands the value to write, which walks it recursively. write
 * puts one element per line, indented by one tab per level of depth. escapeXML guards every key
 * and text value on the way.
 */
#include "net/PropertyList.h"

#include <cstdio>

#include "fnd/Crypto.h"

namespace net {

namespace {

// Only "&", "<" and ">" are replaced; quotes stay as they are because keys and texts are only
// written as element content, never inside attributes.
std::string escapeXML(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

void write(const nlohmann::json& v, std::string& out, int depth) {
  std::string pad(static_cast<std::size_t>(depth), '\t');
  switch (v.type()) {
    case nlohmann::json::value_t::object:
      out += pad + "<dict>\n";
      for (auto it = v.begin(); it != v.end(); ++it) {
        out += pad + "\t<key>" + escapeXML(it.key()) + "</key>\n";
        write(it.value(), out, depth + 1);
      }
      out += pad + "</dict>\n";
      break;
    case nlohmann::json::value_t::array:
      out += pad + "<array>\n";
      for (const auto& e : v) write(e, out, depth + 1);
      out += pad + "</array>\n";
      break;
    case nlohmann::json::value_t::string: out += pad + "<string>" + escapeXML(v.get<std::string>()) + "</string>\n"; break;
    case nlohmann::json::value_t::boolean: out += pad + (v.get<bool>() ? "<true/>\n" : "<false/>\n"); break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: out += pad + "<integer>" + v.dump() + "</integer>\n"; break;
    case nlohmann::json::value_t::number_float: {
      char buf[64];
      // "%.17g" keeps enough significant digits for a double to read back to the same value, so
      // 0.1 is written as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", v.get<double>());
      out += pad + "<real>" + buf + "</real>\n";
      break;
    }
    case nlohmann::json::value_t::binary: out += pad + "<data>" + fnd::base64Encode(fnd::Data(v.get_binary().begin(), v.get_binary().end())) + "</data>\n"; break;
    // Null and any other kind of value become an empty string element, so every key written inside
    // a dict is still followed by a value.
    default: out += pad + "<string></string>\n"; break;
  }
}

}  // namespace

std::string xmlPropertyList(const nlohmann::json& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  write(value, out, 0);
  out += "</plist>\n";
  return out;
}

}  // namespace net
