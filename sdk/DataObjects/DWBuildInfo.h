/*
 * Holds one build entry as optional texts, a raw JSON array and three flags, with one getter and
 * setter pair per property. The explicit constructor fills every field from JSON. The default
 * constructor leaves every optional empty and every flag false. The setters replace values
 * afterwards without any check of form. description() reads the current fields, so values changed
 * through setters appear in it.
 */
#pragma once
// A build entry read into typed properties. Each key is taken only when its
// value has the expected kind; otherwise the property stays empty (nullopt)
// or false.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWBuildInfo {
public:
  // Every optional starts as nullopt and every flag as false, from the in-class initializers
  // below.
  DWBuildInfo() = default;
  explicit DWBuildInfo(const nlohmann::json& entry);
  // Wraps the explicit constructor in a std::shared_ptr; nothing else differs.
  static std::shared_ptr<DWBuildInfo> initWithEntry(const nlohmann::json& entry);

  // "\n<DWBuildInfo:0x...>" and one "\nname = value; " line per property.
  std::string description() const;

  const std::optional<std::string>& aboutURL() const { return aboutURL_; }
  void setAboutURL(std::optional<std::string> v) { aboutURL_ = std::move(v); }
  const std::optional<std::string>& buildDescription() const { return buildDescription_; }
  void setBuildDescription(std::optional<std::string> v) { buildDescription_ = std::move(v); }
  const std::optional<std::string>& facebookURL() const { return facebookURL_; }
  void setFacebookURL(std::optional<std::string> v) { facebookURL_ = std::move(v); }
  const std::optional<std::string>& faqURL() const { return faqURL_; }
  void setFaqURL(std::optional<std::string> v) { faqURL_ = std::move(v); }
  const std::optional<std::string>& feedbackEmail() const { return feedbackEmail_; }
  void setFeedbackEmail(std::optional<std::string> v) { feedbackEmail_ = std::move(v); }
  // The entry's numeric "id" as its decimal text.
  const std::optional<std::string>& buildID() const { return buildID_; }
  // Stores any text as given: unlike the constructor, it does not require the id to be numeric.
  void setBuildID(std::optional<std::string> v) { buildID_ = std::move(v); }
  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  // The "shareConfigs" array exactly as it arrived; callers must check each element's kind
  // themselves.
  const std::optional<nlohmann::json>& shareConfigs() const { return shareConfigs_; }
  void setShareConfigs(std::optional<nlohmann::json> v) { shareConfigs_ = std::move(v); }
  // False both when the key was 0 and when it was missing or not a number; the two cases cannot be
  // told apart.
  bool showAboutPage() const { return showAboutPage_; }
  void setShowAboutPage(bool v) { showAboutPage_ = v; }
  bool tapjoyEnabled() const { return tapjoyEnabled_; }
  void setTapjoyEnabled(bool v) { tapjoyEnabled_ = v; }
  const std::optional<std::string>& tapjoyID() const { return tapjoyID_; }
  void setTapjoyID(std::optional<std::string> v) { tapjoyID_ = std::move(v); }
  // Returns the key itself; only description() hides it.
  const std::optional<std::string>& tapjoySecretKey() const { return tapjoySecretKey_; }
  void setTapjoySecretKey(std::optional<std::string> v) { tapjoySecretKey_ = std::move(v); }
  const std::optional<std::string>& twitterURL() const { return twitterURL_; }
  void setTwitterURL(std::optional<std::string> v) { twitterURL_ = std::move(v); }
  const std::optional<std::string>& URL() const { return URL_; }
  void setURL(std::optional<std::string> v) { URL_ = std::move(v); }
  bool watchLaterEnabled() const { return watchLaterEnabled_; }
  void setWatchLaterEnabled(bool v) { watchLaterEnabled_ = v; }
  const std::optional<std::string>& youtubeURL() const { return youtubeURL_; }
  void setYoutubeURL(std::optional<std::string> v) { youtubeURL_ = std::move(v); }

private:
  std::optional<std::string> aboutURL_;
  std::optional<std::string> buildDescription_;
  std::optional<std::string> facebookURL_;
  std::optional<std::string> faqURL_;
  std::optional<std::string> feedbackEmail_;
  std::optional<std::string> buildID_;
  std::optional<std::string> name_;
  // Kept as JSON rather than typed objects, so its content is only as checked as the caller makes
  // it.
  std::optional<nlohmann::json> shareConfigs_;
  // These defaults match what numberFlag returns for a missing key, so default-built and
  // entry-built objects agree when keys are absent.
  bool showAboutPage_ = false;
  bool tapjoyEnabled_ = false;
  std::optional<std::string> tapjoyID_;
  std::optional<std::string> tapjoySecretKey_;
  std::optional<std::string> twitterURL_;
  std::optional<std::string> URL_;
  bool watchLaterEnabled_ = false;
  std::optional<std::string> youtubeURL_;
};
