#pragma once
// The builder backend's reply envelope as the demo endpoints write it (a
// "status" of "SUCCESS" beside the body, or "ERROR" with "error_details" and
// a "responseCode" where the backend gives one), and the paging of their lists.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"
#include "fnd/Crypto.h"
#include "gfx/Color.h"
#include "gfx/Image.h"

namespace devserver {

inline Reply ok(nlohmann::json body = nlohmann::json::object()) {
  body["status"] = "SUCCESS";
  return Reply::json(body);
}

inline Reply refused(const std::string& details, std::optional<int> code = std::nullopt) {
  nlohmann::json body = {{"status", "ERROR"}, {"error_details", details}};
  if (code) body["responseCode"] = *code;
  return Reply::json(body);
}

// A page number or size from a query value; `fallback` when it is not a
// positive number.
inline int positive(const std::string& text, int fallback) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + (c - '0');
    if (value > 100000) return fallback;
  }
  return value > 0 ? value : fallback;
}

// Page `page` (from 1) of `items` in pages of `size`: empty past the end.
inline nlohmann::json pageOf(const std::vector<nlohmann::json>& items, int page, int size) {
  const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size);
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = first; i < items.size() && i < first + static_cast<std::size_t>(size); ++i)
    out.push_back(items[i]);
  return out;
}

// Makes the path's route answer the requests `mine` accepts with `answer`
// and hand every other request to the route that was there before (another
// demo feed's).
inline void answerFeedRequests(StubServer& server, const std::string& path,
                               std::function<bool(const RecordedRequest&)> mine, Handler answer) {
  Handler other = server.handlerFor(path);
  server.setHandler(path, [mine = std::move(mine), answer = std::move(answer), other](const RecordedRequest& r) {
    if (mine(r) || !other) return answer(r);
    return other(r);
  });
}

// A social network's key pair of the build description ("shareInfoV2"),
// enciphered as the backend hands it out under the application key
// (AES-128 under its first 16 characters, in Base64).
inline nlohmann::json shareKeyEntry(const std::string& appKey, const std::string& type, const std::string& key,
                                    const std::string& secret) {
  fnd::Data cipherKey = fnd::dataFromString(appKey.substr(0, 16));
  cipherKey.resize(16, 0);
  auto encipher = [&cipherKey](const std::string& text) {
    auto cipher = fnd::aes128EcbEncrypt(fnd::dataFromString(text), cipherKey);
    return cipher ? fnd::base64Encode(*cipher) : std::string();
  };
  return {{"type", type}, {"key_encrypted", encipher(key)}, {"secret_encrypted", encipher(secret)}};
}

// A picture of the demo feeds (PNG): a sky over the sea in the given hue,
// a sun above; square unless a height is given.
inline std::string demoPicturePNG(double hue, int width = 64, int height = 0) {
  if (height <= 0) height = width;
  gfx::Image image(width, height);
  image.fill(gfx::Color::hsb(hue, 0.35, 0.95, 1));
  image.fillRect(gfx::Rect(0, height * 0.6, width, height * 0.4), gfx::Color::hsb(std::fmod(hue + 0.5, 1.0), 0.6, 0.55, 1));
  image.fillRect(gfx::Rect(width * 0.6, height * 0.15, height * 0.15, height * 0.15), gfx::Color::rgba8(0xF7, 0xC9, 0x48));
  auto data = image.pngData();
  return data ? std::string(data->begin(), data->end()) : std::string();
}

}  // namespace devserver
