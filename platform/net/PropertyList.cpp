#include "net/PropertyList.h"

#include <cstdio>

namespace net {

namespace {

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

std::string base64(const std::vector<std::uint8_t>& data) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += a[v >> 18];
    out += a[(v >> 12) & 63];
    out += a[(v >> 6) & 63];
    out += a[v & 63];
  }
  if (i < data.size()) {
    unsigned v = data[i] << 16;
    if (i + 1 < data.size()) v |= data[i + 1] << 8;
    out += a[v >> 18];
    out += a[(v >> 12) & 63];
    out += i + 1 < data.size() ? a[(v >> 6) & 63] : '=';
    out += '=';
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
      std::snprintf(buf, sizeof buf, "%.17g", v.get<double>());
      out += pad + "<real>" + buf + "</real>\n";
      break;
    }
    case nlohmann::json::value_t::binary: out += pad + "<data>" + base64(v.get_binary()) + "</data>\n"; break;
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
