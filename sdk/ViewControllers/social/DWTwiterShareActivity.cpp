/*
 * Decides whether a shared text can be tweeted within 140 UTF-16 units, shortens it when needed,
 * and sends it through DWTwitterCore. canPerformWithActivityItems judges the first text item and
 * prepareWithActivityItems stores the shortened text. The tweet goes out from performActivity when
 * already authorized, or from the web login screen's callback otherwise. Both paths end in post,
 * which shows the result and then ends the activity after kFinishDelay.
 */
#include "sdk/ViewControllers/social/DWTwiterShareActivity.h"

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "social/TwitterLoginViewController.h"

namespace {

// partsOf turns the first two lead-ins into kWatch, and kLinkMarker finds where a quoted title
// ends and its link starts.
constexpr const char* kTumblrLeadIn = "Check this out on Tumblr: '";
constexpr const char* kVideoLeadIn = "Check out this video: '";
constexpr const char* kWatch = "Watch: '";
constexpr const char* kLinkMarker = "' http";
// "Watch: '...' " counted around the title and the link.
constexpr std::size_t kFrameLength = 13;

// Lengths are counted in UTF-16 units rather than bytes, so a character outside the Basic
// Multilingual Plane counts as two.
std::size_t units(const std::string& s) { return fnd::utf16Length(s); }
bool fits(const std::string& s) { return units(s) <= DWTwiterShareActivity::kMaxLength; }

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct Parts {
  std::string substituted;       // A
  std::optional<std::string> link;  // L
  std::string title;             // S
};

Parts partsOf(const std::string& text) {
  Parts p;
  p.substituted = replaceAll(replaceAll(text, kTumblrLeadIn, kWatch), kVideoLeadIn, kWatch);
  const std::string bare = replaceAll(p.substituted, kWatch, "");
  const std::size_t marker = bare.find(kLinkMarker);
  if (marker != std::string::npos) {
    // Skipping the quote and the space leaves the link starting at "http".
    p.link = bare.substr(marker + 2);
    p.title = bare.substr(0, marker);
  }
  return p;
}

// At most `limit` UTF-16 units of the text, cut before a whole character.
std::string prefixOfUnits(const std::string& text, std::size_t limit) {
  std::size_t end = 0, count = 0;
  while (end < text.size()) {
    // Continuation bytes are skipped so a cut never splits a character, and a four-byte lead (0xF0
    // and up) needs a surrogate pair, hence width 2; with limit 3 on "a", a four-byte character,
    // "b", the count reaches 3 before "b", which is dropped.
    std::size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const std::size_t width = (static_cast<unsigned char>(text[end]) >= 0xF0) ? 2 : 1;
    if (count + width > limit) break;
    count += width;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace

std::shared_ptr<DWTwiterShareActivity> DWTwiterShareActivity::initWithParent(std::weak_ptr<ui::ViewController> parent) {
  return std::make_shared<DWTwiterShareActivity>(std::move(parent));
}

std::shared_ptr<gfx::Image> DWTwiterShareActivity::activityImage() const {
  const bool pad = fnd::Device::isPad();
  if (DWIOSVersionIsAtLeast(7)) return DWGetImageFromBundle(pad ? "twitter-76.png" : "twitter-60.png");
  return DWGetImageFromBundle(pad ? "twitter-72.png" : "twitter-57.png");
}

bool DWTwiterShareActivity::isOffered(const std::string& text) {
  const Parts p = partsOf(text);
  return fits(text) || fits(p.substituted) || (p.link && fits(*p.link));
}

std::string DWTwiterShareActivity::shortened(const std::string& text) {
  if (fits(text)) return text;
  const Parts p = partsOf(text);
  if (fits(p.substituted)) return p.substituted;
  if (!p.link) {
    // No link to keep: the text's first words that fit, then "...".
    std::string cut = prefixOfUnits(p.substituted, kMaxLength - 3);
    // Drops the partial last word, but a cut with no space after its first byte is kept whole; 137
    // units plus "..." stays within 140.
    if (const std::size_t space = cut.rfind(' '); space != std::string::npos && space > 0) cut.resize(space);
    return cut + "...";
  }
  const std::string& link = *p.link;
  // kFrameLength covers "Watch: '" and "...' ", so a 23-unit link leaves 104 units for the title's
  // words and the spaces between them.
  if (units(link) + kFrameLength <= kMaxLength) {
    std::string taken;
    bool any = false;
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
      const std::size_t space = p.title.find(' ', start);
      const std::string word = p.title.substr(start, space == std::string::npos ? std::string::npos : space - start);
      // Words are taken in order and the first one that would overflow ends the loop; later,
      // shorter words are not tried.
      if (units(taken) + units(link) + kFrameLength + (i > 0 ? 1 : 0) + units(word) > kMaxLength) break;
      taken += (i > 0 ? " " : "") + word;
      any = true;
      if (space == std::string::npos) break;
      start = space + 1;
    }
    if (any) return std::string(kWatch) + taken + "...' " + link;
    // No word fits, yet "Watch: " (7 units) still does, since the link plus 13 did.
    return "Watch: " + link;
  }
  // The link is too long for the frame, so ever barer forms are tried, down to the link's first
  // 140 units.
  if (fits("Watch: " + link)) return "Watch: " + link;
  if (fits(link)) return link;
  return prefixOfUnits(link, kMaxLength);
}

bool DWTwiterShareActivity::canPerformWithActivityItems(const std::vector<ui::ActivityItem>& items) {
  const auto texts = textItems(items);
  // Only the first text item is judged.
  return !texts.empty() && isOffered(texts.front());
}

void DWTwiterShareActivity::prepareWithActivityItems(const std::vector<ui::ActivityItem>& items) {
  // With several text items each one overwrites string_, so the last one is tweeted.
  for (const auto& text : textItems(items)) string_ = shortened(text);
}

std::shared_ptr<ui::ViewController> DWTwiterShareActivity::activityViewController() {
  // When authorized there is no screen and performActivity posts; otherwise the weak pointer keeps
  // the login callback from holding the activity alive.
  if (DWTwitterCore::sharedManager()->isAuthorized()) return nullptr;
  std::weak_ptr<DWTwiterShareActivity> weak = std::static_pointer_cast<DWTwiterShareActivity>(shared_from_this());
  return DWTwitterCore::sharedManager()->webLoginScreen([weak](bool success) {
    auto self = weak.lock();
    if (!self) return;
    if (!success) {
      self->activityDidFinish(false);
      return;
    }
    self->post(true);
  });
}

void DWTwiterShareActivity::performActivity() {
  if (DWTwitterCore::sharedManager()->isAuthorized()) post(false);
}

void DWTwiterShareActivity::post(bool afterLogin) {
  auto self = std::static_pointer_cast<DWTwiterShareActivity>(shared_from_this());
  // Capturing the strong self keeps the activity alive until the reply and the delayed finish have
  // run.
  DWTwitterCore::sharedManager()->replyMessage("", string_, [self, afterLogin](bool ok) {
    DWShowSelfDismissingAlert("", ok ? "Tweet Successful" : "Tweet Failed", kResultAlertSeconds);
    fnd::RunLoop::main().postAfter(kFinishDelay, [self, afterLogin, ok] {
      if (afterLogin)
        fnd::NotificationCenter::defaultCenter().post(kDWTwitterEngineControllerDidCancel,
                                                      std::static_pointer_cast<ui::Activity>(self));
      else
        self->activityDidFinish(ok);
    });
  });
}
