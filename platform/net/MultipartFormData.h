#pragma once
// A multipart/form-data body: form fields and file parts.
#include <string>

#include "fnd/Data.h"
#include "net/URLRequest.h"

namespace net {

class MultipartFormData {
public:
  explicit MultipartFormData(std::string boundary = makeBoundary());

  void appendPartWithFormData(const fnd::Data& data, const std::string& name);
  void appendPartWithFileData(const fnd::Data& data, const std::string& name, const std::string& fileName,
                              const std::string& mimeType);
  void appendPartWithHeaders(const HeaderFields& headers, const fnd::Data& body);

  const std::string& boundary() const { return boundary_; }
  // "multipart/form-data; boundary=..."
  std::string contentType() const;
  // The whole body, closing boundary included.
  fnd::Data body() const;

  static std::string makeBoundary();

private:
  std::string boundary_;
  fnd::Data parts_;
};

}  // namespace net
