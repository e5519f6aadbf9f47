/*
 * Builds a multipart/form-data body in memory. Each append adds a boundary line, header lines, a
 * blank line, the part's bytes and CRLF to parts_. body() returns a copy with the closing boundary
 * added, so more parts can still be appended afterwards. contentType() carries the same boundary
 * and must go with the body.
 */
#include "net/MultipartFormData.h"

#include <random>

namespace net {

namespace {
// Backslash-escapes quotes and backslashes and drops CR and LF, so a name cannot end its quoted
// string or its header line; a"b becomes a\"b.
std::string quoted(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\r' || c == '\n') continue;
    out += c;
  }
  return out;
}
void append(fnd::Data& d, const std::string& s) { d.insert(d.end(), s.begin(), s.end()); }
}  // namespace

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartFormData::makeBoundary() {
  // Each thread has one generator, seeded once. The boundary is "Boundary+" followed by two
  // eight-digit uppercase hex groups, each from the low 32 bits of one draw.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[64];
  std::snprintf(buf, sizeof buf, "Boundary+%08llX%08llX", static_cast<unsigned long long>(rng() & 0xffffffffULL),
                static_cast<unsigned long long>(rng() & 0xffffffffULL));
  return buf;
}

void MultipartFormData::appendPartWithHeaders(const HeaderFields& headers, const fnd::Data& body) {
  append(parts_, "--" + boundary_ + "\r\n");
  // Header names and values are written as given, without quoting.
  for (const auto& [k, v] : headers) append(parts_, k + ": " + v + "\r\n");
  append(parts_, "\r\n");
  parts_.insert(parts_.end(), body.begin(), body.end());
  append(parts_, "\r\n");
}

void MultipartFormData::appendPartWithFormData(const fnd::Data& data, const std::string& name) {
  appendPartWithHeaders({{"Content-Disposition", "form-data; name=\"" + quoted(name) + "\""}}, data);
}

void MultipartFormData::appendPartWithFileData(const fnd::Data& data, const std::string& name,
                                               const std::string& fileName, const std::string& mimeType) {
  appendPartWithHeaders({{"Content-Disposition",
                          "form-data; name=\"" + quoted(name) + "\"; filename=\"" + quoted(fileName) + "\""},
                         {"Content-Type", mimeType}},
                        data);
}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

fnd::Data MultipartFormData::body() const {
  fnd::Data out = parts_;
  append(out, "--" + boundary_ + "--\r\n");
  return out;
}

}  // namespace net
