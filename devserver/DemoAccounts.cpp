/*
 * Keeps the demo's accounts in memory, in one map keyed by lower-cased address and guarded by one
 * mutex. install() registers handlers that capture `this`, so the object must stay alive as long
 * as the server can call them. Registration comes either as the single-quoted body that
 * parseQuotedBody reads or as a Facebook JSON body. Both give an account a numeric id from
 * nextID_, a random login key and a salted password digest. Every other endpoint, and the
 * login-key lookups, find accounts by scanning that map for a matching id and login key.
 */
#include "devserver/DemoAccounts.h"

#include <algorithm>
#include <cctype>

#include "devserver/DemoEnvelope.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "fnd/Text.h"
#include "gfx/Image.h"

namespace devserver {

namespace {

std::string valueOf(const std::map<std::string, std::string>& fields, const std::string& key) {
  auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

// A value the client sends for what the user never chose.
std::string chosen(const std::string& value) { return value == "(null)" ? std::string() : value; }

std::string digest(const std::string& salt, const std::string& password) {
  return fnd::sha256Hex(salt + ":" + password);
}

}  // namespace

// Example: {'a':'x\'y','b':'2'} gives a = "x'y" and b = "2". The closing brace is never checked,
// and a key whose value is cut off is dropped.
std::map<std::string, std::string> parseQuotedBody(std::string_view body) {
  std::map<std::string, std::string> fields;
  std::size_t i = 0;
  // One quoted text from body[i] == '\'' on; false at a fault.
  auto quoted = [&](std::string& out) {
    if (i >= body.size() || body[i] != '\'') return false;
    for (++i; i < body.size(); ++i) {
      // A backslash as the last byte is kept as text, and the unterminated quote then fails.
      if (body[i] == '\\' && i + 1 < body.size()) {
        out += body[++i];
      } else if (body[i] == '\'') {
        ++i;
        return true;
      } else {
        out += body[i];
      }
    }
    return false;
  };
  auto skipBlanks = [&] {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  };
  skipBlanks();
  // The opening brace is optional.
  if (i < body.size() && body[i] == '{') ++i;
  while (true) {
    skipBlanks();
    std::string key, value;
    if (!quoted(key)) break;
    skipBlanks();
    if (i >= body.size() || body[i] != ':') break;
    ++i;
    skipBlanks();
    if (!quoted(value)) break;
    // A repeated key keeps its last value.
    fields[key] = value;
    skipBlanks();
    if (i >= body.size() || body[i] != ',') break;
    ++i;
  }
  return fields;
}

void DemoAccounts::install(StubServer& server, const std::string& builderPrefix) {
  server.setHandler(builderPrefix + "user/register", [this](const RecordedRequest& r) { return registerUser(r); });
  server.setHandler(builderPrefix + "user/login", [this](const RecordedRequest& r) { return login(r); });
  server.setHandler(builderPrefix + "user/get", [this](const RecordedRequest& r) { return profile(r); });
  server.setHandler(builderPrefix + "user/resetPassword", [this](const RecordedRequest& r) { return resetPassword(r); });
  server.setHandler(builderPrefix + "user/update", [this](const RecordedRequest& r) { return update(r, false); });
  server.setHandler(builderPrefix + "user/updateWithImage", [this](const RecordedRequest& r) { return update(r, true); });
  // Photos are plain pictures, fetched unsigned as any picture address is.
  server.setHandler(kPhotoPath, [this](const RecordedRequest& r) { return photo(r); });
  std::lock_guard<std::mutex> lock(mutex_);
  // Photo addresses are built from this prefix, e.g. baseURL + "/userphoto?id=7001".
  photoBaseURL_ = server.baseURL() + kPhotoPath + "?id=";
}

std::size_t DemoAccounts::accountCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return byEmail_.size();
}

Reply DemoAccounts::registerUser(const RecordedRequest& request) {
  // A Facebook user's registration is a JSON object; the application's own
  // sign-up the single-quoted text.
  if (auto registration = nlohmann::json::parse(request.body, nullptr, false);
      registration.is_object() && registration.value("sourceType", nlohmann::json()) == "FACEBOOK")
    return registerFacebookUser(registration);
  const auto fields = parseQuotedBody(request.body);
  const std::string email = fnd::asciiLowercase(valueOf(fields, "email"));
  const std::string password = valueOf(fields, "password");
  // Checked before locking: the address needs an "@" and the password at least 6 characters, so
  // "abc12" is refused.
  if (email.find('@') == std::string::npos || password.size() < 6) return refused("Invalid email or password");
  std::lock_guard<std::mutex> lock(mutex_);
  // Addresses are lower-cased first, so "A@x" and "a@x" count as the same account.
  if (byEmail_.count(email)) return refused("Email address is already exist.", kAddressTakenCode);
  Account account;
  account.id = std::to_string(nextID_++);
  // The key is "demo-" followed by the first 24 hex digits of the SHA-256 of a fresh UUID.
  account.loginKey = "demo-" + fnd::sha256Hex(fnd::makeUUIDString()).substr(0, 24);
  account.salt = fnd::makeUUIDString();
  account.passwordDigest = digest(account.salt, password);
  account.firstName = valueOf(fields, "firstName");
  account.lastName = valueOf(fields, "lastName");
  // The client's "(null)" becomes an empty value.
  account.birthday = chosen(valueOf(fields, "birthday"));
  account.gender = chosen(valueOf(fields, "gender"));
  byEmail_[email] = account;
  return ok();
}

Reply DemoAccounts::registerFacebookUser(const nlohmann::json& registration) {
  auto text = [&](const char* key) {
    const auto it = registration.find(key);
    return it != registration.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string token = text("sourceToken");
  const std::string email = fnd::asciiLowercase(text("email"));
  std::function<bool(const std::string&)> check;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The check is copied under the lock and called after it is released, so mutex_ is not held
    // while it runs.
    check = facebookTokenCheck_;
  }
  // Without a token, or with no check set, every Facebook registration is refused.
  if (token.empty() || !check || !check(token)) return refused("The Facebook login could not be verified");
  if (email.find('@') == std::string::npos) return refused("Invalid email or password");
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byEmail_.find(email);
  // An existing account with that address is reused as it is; its names are not updated.
  if (it == byEmail_.end()) {
    Account account;
    account.id = std::to_string(nextID_++);
    account.loginKey = "demo-" + fnd::sha256Hex(fnd::makeUUIDString()).substr(0, 24);
    // No password signs in to it: the account is Facebook's.
    account.salt = fnd::makeUUIDString();
    // The digest is made from a random UUID that is thrown away, so no password can match it.
    account.passwordDigest = digest(account.salt, fnd::makeUUIDString());
    account.firstName = text("firstName");
    account.lastName = text("lastName");
    account.gender = text("gender");
    it = byEmail_.emplace(email, account).first;
  }
  // The id is digits from nextID_, so stoll turns it into a JSON number.
  return ok({{"id", std::stoll(it->second.id)}, {"loginKey", it->second.loginKey}});
}

void DemoAccounts::setFacebookTokenCheck(std::function<bool(const std::string&)> check) {
  std::lock_guard<std::mutex> lock(mutex_);
  facebookTokenCheck_ = std::move(check);
}

Reply DemoAccounts::login(const RecordedRequest& request) {
  const auto fields = parseQuotedBody(request.body);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byEmail_.find(fnd::asciiLowercase(valueOf(fields, "email")));
  // An unknown address and a wrong password get the same refusal.
  if (it == byEmail_.end() || digest(it->second.salt, valueOf(fields, "password")) != it->second.passwordDigest)
    return refused("Wrong email or password");
  return ok({{"id", std::stoll(it->second.id)}, {"loginKey", it->second.loginKey}});
}

Reply DemoAccounts::profile(const RecordedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Matches on the "id" parameter; "thumb" stays empty until a photo has been uploaded.
  for (const auto& [email, account] : byEmail_)
    if (account.id == request.param("id") && account.loginKey == request.param("login_key"))
      return ok({{"id", std::stoll(account.id)},
                 {"email", email},
                 {"firstName", account.firstName},
                 {"lastName", account.lastName},
                 {"birthday", account.birthday},
                 {"dob", account.birthday},
                 {"gender", account.gender},
                 {"country", account.country},
                 {"thumb", account.photoPNG.empty() ? std::string() : photoBaseURL_ + account.id}});
  return refused("User not found");
}

Reply DemoAccounts::resetPassword(const RecordedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only checks that the address is known; nothing is changed or sent.
  if (!byEmail_.count(fnd::asciiLowercase(request.param("email")))) return refused("Email not found");
  return ok();
}

DemoAccounts::Account* DemoAccounts::signedInAccount(const RecordedRequest& request) {
  // The caller must hold mutex_. This reads "user_id", where profile() reads "id".
  for (auto& [email, account] : byEmail_)
    if (account.id == request.param("user_id") && account.loginKey == request.param("login_key")) return &account;
  return nullptr;
}

Reply DemoAccounts::update(const RecordedRequest& request, bool withImage) {
  std::string png;
  if (withImage) {
    for (const auto& file : request.files)
      if (file.name == "image") png = file.content;
    // Only a picture is kept (and served again).
    auto image = gfx::Image::imageWithData(std::vector<std::uint8_t>(png.begin(), png.end()));
    // Checked before locking: the bytes must decode to a non-empty image and sniff as PNG, so a
    // JPEG that decodes is still refused.
    if (png.empty() || !image || image->isEmpty() || gfx::Image::sniffFormat({png.begin(), png.end()}) != gfx::ImageFormat::PNG)
      return refused("The photo is not a PNG picture");
  }
  std::lock_guard<std::mutex> lock(mutex_);
  Account* account = signedInAccount(request);
  if (!account) return refused("User not found");
  // All five fields are assigned from the request on every update; the photo changes only for
  // updateWithImage.
  account->firstName = request.param("first_name");
  account->lastName = request.param("last_name");
  account->country = request.param("country");
  account->birthday = request.param("dob");
  account->gender = request.param("gender");
  if (withImage) account->photoPNG = std::move(png);
  return ok();
}

Reply DemoAccounts::photo(const RecordedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [email, account] : byEmail_)
    if (account.id == request.param("id") && !account.photoPNG.empty())
      return Reply::text(account.photoPNG, 200, "image/png");
  // Answers 404 both for an unknown id and for an account with no photo.
  return Reply::text("no photo", 404);
}

}  // namespace devserver

namespace devserver {

std::optional<DemoAccounts::Author> DemoAccounts::authorWithLoginKey(const std::string& userID,
                                                                    const std::string& loginKey) const {
  // An empty key is refused at once and never matches an account.
  if (loginKey.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [email, account] : byEmail_)
    if (account.id == userID && account.loginKey == loginKey) return Author{account.id, account.firstName};
  return std::nullopt;
}

}  // namespace devserver

namespace devserver {

std::optional<std::string> DemoAccounts::accountWithLoginKey(const std::string& loginKey) const {
  if (loginKey.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [email, account] : byEmail_)
    if (account.loginKey == loginKey) return account.id;
  return std::nullopt;
}

}  // namespace devserver
