// The Facebook page feed's write operations: post likes and unlikes, comments
// through an overlay box on the key window, shares and the page like. Likes,
// comments and shares need a Facebook session: without one the user is
// asked to log in first (loginRequiredMessage), and the action runs after a
// successful login.
#include "sdk/ViewControllers/social/DWFacebookViewController.h"

#include "facebook/ErrorUtility.h"
#include "facebook/Request.h"
#include "facebook/Session.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "net/HTTPClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/DWContentContainer.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

constexpr const char* kViewerAlreadyLikes = "Viewer already likes / does not like the object";
constexpr double kPostedAlertSeconds = 0.75;
constexpr double kShareAlertSeconds = 2;
constexpr double kCommentFadeSeconds = 0.5;

std::shared_ptr<DWUserManager> user() { return DWUserManager::sharedManager(); }

std::string postIDOf(const DWFacebookPostCell& cell) {
  const auto& post = cell.mySocialItem();
  return post ? fnd::jsonString(post->originalDict(), "id").value_or("") : std::string();
}

void showBriefly(const std::string& title, const std::string& message, double seconds) {
  auto alert = ui::AlertView::make(title, message);
  alert->show();
  showAlertAndDismiss(alert, static_cast<float>(seconds));
}

// The Graph error's text, or "" for none.
std::string graphMessage(const fnd::Error& error) {
  const auto body = fb::ErrorUtility::parsedJSONResponse(error);
  const auto graphError = fnd::jsonObject(body, "error");
  return graphError ? fnd::jsonString(*graphError, "message").value_or("") : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The log-in gate

void DWFacebookViewController::behindLoginGate(Gate gate, Completion action) {
  if (user()->facebookSessionIsOpen()) return action();
  const bool share = gate == Gate::Share;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto alert = ui::AlertView::make(
      share ? "Please Log In" : "Login Required", loginRequiredMessage, std::string("Cancel"),
      {share ? "Yes" : "Log in"}, [weak, share, action](ui::AlertView& alert, long index) {
        if (index == alert.cancelButtonIndex()) return;
        user()->setIsUIDisallowed(false);
        user()->facebookLoginWithSuccess(
            [weak, share, action](const std::optional<fnd::Dictionary>&) {
              auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
              if (!s) return;
              if (!share) return s->reloadContentAfterLoginWithCompletion(action);
              showBriefly("Success", "You are now logged into Facebook.", kShareAlertSeconds);
              action();
            },
            [share](const std::optional<fnd::Dictionary>&) {
              DWLog("Facebook login for a feed action failed");
              if (!share) return;
              auto failed = ui::AlertView::make(
                  "Error", "There was a logging into Facebook. Cannot complete this action at this time.",
                  std::string("OK"));
              failed->show();
              showAlertAndDismiss(failed, static_cast<float>(kShareAlertSeconds));
            });
      });
  alert->show();
}

// ---------------------------------------------------------------------------------------------
// Likes

void DWFacebookViewController::actionLike(ui::Button& sender) {
  auto cell = DWFacebookPostCell::cellOf(sender);
  if (!cell) return;
  cellForCommenting_ = cell;
  const std::string path = postIDOf(*cell) + "/likes";
  if (auto container = DWRootContentContainer()) container->setNeedToBackToLastController(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  behindLoginGate(Gate::Other, [weak, path] {
    user()->facebookRequestPublishPermissionWithSuccess(
        [weak, path](const std::optional<fnd::Dictionary>&) {
          auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
          if (!s || !s->cellForCommenting_) return;
          s->openGraphPostLikeWithPath(path, {{"access_token", fb::Session::activeSession()->accessToken()}},
                                       !s->cellForCommenting_->liked());
        },
        [](const std::optional<fnd::Dictionary>&) { DWLog("Facebook publish permission for a like refused"); });
  });
}

void DWFacebookViewController::openGraphPostLikeWithPath(const std::string& path, const nlohmann::json& parameters,
                                                         bool like) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  fb::Request(fb::Session::activeSession(), path, parameters, like ? "POST" : "DELETE")
      .startWithCompletionHandler([weak, like](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json&,
                                               const std::optional<fnd::Error>& error) {
        auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
        if (!s) return;
        auto cell = std::move(s->cellForCommenting_);
        s->cellForCommenting_.reset();
        if (error && graphMessage(*error).find(kViewerAlreadyLikes) == std::string::npos) {
          ui::AlertView::make("Error", std::string("Could not ") + (like ? "Like" : "Unlike") + " on Facebook",
                              std::string("OK!"))
              ->show();
          return;
        }
        showBriefly("Posted", std::string("Successfully ") + (like ? "Liked" : "Unliked") + " on Facebook",
                    kPostedAlertSeconds);
        if (!cell) return;
        cell->incrementLikes();
        // The row's place may be gone if the list was reloaded meanwhile.
        const auto row = cell->indexPath().row;
        if (row >= 0 && static_cast<std::size_t>(row) < s->list_.count() && cell->mySocialItem()) {
          auto items = s->list_.items();
          items[static_cast<std::size_t>(row)] = cell->mySocialItem();
          s->list_.setItems(std::move(items));
        }
      });
}

// ---------------------------------------------------------------------------------------------
// Comments

void DWFacebookViewController::actionComment(ui::Button& sender) {
  auto cell = DWFacebookPostCell::cellOf(sender);
  if (!cell) return;
  cellForCommenting_ = cell;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  behindLoginGate(Gate::Other, [weak] {
    if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->showCommentsBox();
  });
}

void DWFacebookViewController::makeCommentBox() {
  if (commentBox_) return;
  auto window = ui::Application::shared()->keyWindow();
  const gfx::Rect bounds = window ? window->bounds() : view()->bounds();
  commentBox_ = ui::make<ui::TextView>();
  gfx::Rect box(20, 84, 280, 140);
  if (DWIsPad()) box = gfx::Rect(bounds.midX() - 140, bounds.midY() - 70, 280, 140);
  commentBox_->setFrame(box);
  commentBox_->layer().setCornerRadius(2);
  commentBox_->setClipsToBounds(true);
  backdrop_ = ui::make<ui::View>(bounds);
  backdrop_->setBackgroundColor(gfx::Color::blackColor());
  commentControlBackground_ =
      ui::make<ui::View>(gfx::Rect(box.minX() - 5, box.minY() - 5, box.width() + 10, box.height() + 60));
  commentControlBackground_->setBackgroundColor(gfx::Color::lightGrayColor());
  commentControlBackground_->layer().setCornerRadius(2);
  commentControlBackground_->setClipsToBounds(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto button = [&](const char* title, double x, void (DWFacebookViewController::*action)()) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::System);
    b->setTitle(std::string(title), ui::ControlState::Normal);
    b->setFrame({x, box.maxY(), box.width() / 3, 50});
    b->setBackgroundColor(gfx::Color::lightGrayColor());
    b->addTarget(
        this,
        [weak, action](ui::Control&) {
          if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) ((*s).*action)();
        },
        ui::ControlEvents::TouchUpInside);
    return b;
  };
  cancelCommentButton_ = button("Cancel", box.minX(), &DWFacebookViewController::hideCommentsBox);
  sendCommentButton_ = button("Send", box.maxX() - box.width() / 3, &DWFacebookViewController::finishComment);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           backdrop_, commentControlBackground_, commentBox_, sendCommentButton_, cancelCommentButton_}) {
    v->setAlpha(0);
    if (window) window->addSubview(v);
  }
}

void DWFacebookViewController::showCommentsBox() {
  makeCommentBox();
  if (commentBox_->alpha() > 0) return;
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{commentBox_, sendCommentButton_,
                                                                         cancelCommentButton_})
    v->setUserInteractionEnabled(true);
  commentBox_->becomeFirstResponder();
  if (auto window = commentBox_->superview()) {
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             backdrop_, commentControlBackground_, commentBox_, sendCommentButton_, cancelCommentButton_})
      window->bringSubviewToFront(v);
  }
  auto s = self();
  ui::View::animate(kCommentFadeSeconds, [s] {
    s->commentBox_->setAlpha(1);
    s->backdrop_->setAlpha(0.75);
    s->sendCommentButton_->setAlpha(1);
    s->cancelCommentButton_->setAlpha(1);
    s->commentControlBackground_->setAlpha(0.85);
  });
}

void DWFacebookViewController::hideCommentsBox() {
  if (!commentBox_ || commentBox_->alpha() <= 0) return;
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{commentBox_, sendCommentButton_,
                                                                         cancelCommentButton_})
    v->setUserInteractionEnabled(false);
  commentBox_->resignFirstResponder();
  if (auto window = commentBox_->superview()) {
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             backdrop_, commentControlBackground_, commentBox_, sendCommentButton_, cancelCommentButton_})
      window->sendSubviewToBack(v);
  }
  auto s = self();
  ui::View::animate(kCommentFadeSeconds, [s] {
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             s->backdrop_, s->commentControlBackground_, s->commentBox_, s->sendCommentButton_,
             s->cancelCommentButton_})
      v->setAlpha(0);
  });
}

void DWFacebookViewController::finishComment() {
  hideCommentsBox();
  if (!cellForCommenting_) return;
  const std::string path = postIDOf(*cellForCommenting_) + "/comments";
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  behindLoginGate(Gate::Other, [weak, path] {
    user()->facebookRequestPublishPermissionWithSuccess(
        [weak, path](const std::optional<fnd::Dictionary>&) {
          auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
          if (!s) return;
          s->openGraphPostCommentWithPath(
              path, {{"message", s->commentBox_ ? s->commentBox_->text() : std::string()},
                     {"access_token", user()->facebookAccessToken()}});
        },
        [](const std::optional<fnd::Dictionary>&) { DWLog("Facebook publish permission for a comment refused"); });
  });
}

void DWFacebookViewController::openGraphPostCommentWithPath(const std::string& path, const nlohmann::json& parameters) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  fb::Request(fb::Session::activeSession(), path, parameters, "POST")
      .startWithCompletionHandler([weak](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json&,
                                         const std::optional<fnd::Error>& error) {
        auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
        if (!s) return;
        if (error) {
          ui::AlertView::make("Error", "Your comment could not be posted", std::string("OK!"))->show();
          s->hideCommentsBox();
          return;
        }
        showBriefly("Posted", "Your comment was posted!", kPostedAlertSeconds);
        if (s->cellForCommenting_ && s->cellForCommenting_->mySocialItem()) {
          auto& stats = s->cellForCommenting_->mySocialItem()->statsDict();
          if (!stats.is_object()) stats = nlohmann::json::object();
          stats["comments"] = static_cast<long long>(fnd::jsonNumber(stats, "comments").value_or(0)) + 1;
        }
        s->reloadVisibleRows();
        s->hideCommentsBox();
      });
}

// ---------------------------------------------------------------------------------------------
// Shares

std::string DWFacebookViewController::shareLinkForPost(const DWSocialItem& post) {
  const auto& entry = post.originalDict();
  std::string link = fnd::jsonString(entry, "url").value_or("");
  const std::string kind = fnd::jsonString(entry, "subType").value_or("");
  const auto media = fnd::jsonArray(entry, "media");
  // A post without media keeps its own address.
  if (!media || media->empty() || !(*media)[0].is_object()) return link;
  const auto& first = (*media)[0];
  // No system Facebook sheet here: the feed post carries the address.
  if (kind == "VIDEO" || kind == "PICTURE") link = fnd::jsonString(first, "sourceURL").value_or(link);
  return link;
}

void DWFacebookViewController::actionShare(ui::Button& sender) {
  auto cell = DWFacebookPostCell::cellOf(sender);
  if (!cell || !cell->mySocialItem()) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto post = cell->mySocialItem();
  behindLoginGate(Gate::Share, [weak, post] {
    if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->share(post);
  });
}

void DWFacebookViewController::share(const std::shared_ptr<DWSocialItem>& post) {
  const std::string link = shareLinkForPost(*post);
  showLoading(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  user()->facebookRequestPublishPermissionWithSuccess(
      [weak, link](const std::optional<fnd::Dictionary>&) {
        fb::Request(fb::Session::activeSession(), "me/feed", {{"link", link}}, "POST")
            .startWithCompletionHandler([weak](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json&,
                                               const std::optional<fnd::Error>& error) {
              if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->showLoading(false);
              auto alert = fbShareResultAlertWithError(error.has_value());
              alert->show();
              showAlertAndDismiss(alert, static_cast<float>(kShareAlertSeconds));
            });
      },
      [weak](const std::optional<fnd::Dictionary>&) {
        if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->showLoading(false);
      });
}

std::shared_ptr<ui::AlertView> DWFacebookViewController::fbShareResultAlertWithError(bool error) {
  return error ? ui::AlertView::make("Error", "Can't share to Facebook") : ui::AlertView::make("Success", "Post is shared");
}

// ---------------------------------------------------------------------------------------------
// The page like

void DWFacebookViewController::actionLikeRootItem(ui::Button&) {
  const auto host = fb::Request::graphHost();
  if (!host || !feedInfo_) return;
  const std::string page = fnd::jsonString(*feedInfo_, "id").value_or("");
  auto client = net::HTTPClient::clientWithBaseURL(*host);
  client->oldPostPath("/" + page + "/likes", {{"access_token", user()->facebookAccessToken()}},
                      [client](const net::OperationPtr&, const nlohmann::json&) {},
                      [client](const net::OperationPtr&, const fnd::Error&) {});
}
