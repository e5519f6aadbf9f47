// The Facebook page feed's write operations: post likes and unlikes, comments
// through an overlay box on the key window, shares and the page like. Likes,
// comments and shares need a Facebook session: without one the user is
// asked to log in first (loginRequiredMessage), and the action runs after a
// successful login. A share goes through the device's Facebook sheet when
// it has a Facebook account, else through the Facebook application's share
// dialog when it is there, else as a post on the user's feed.
#include "sdk/ViewControllers/social/DWFacebookViewController.h"

#include "facebook/ErrorUtility.h"
#include "facebook/Request.h"
#include "facebook/Session.h"
#include "facebook/ShareDialog.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "net/HTTPClient.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "social/ComposeViewController.h"
#include "ui/AlertView.h"

namespace {

// A Graph error whose message contains this text is treated as a successful like or unlike.
constexpr const char* kViewerAlreadyLikes = "Viewer already likes / does not like the object";
// Seconds the "Posted" alerts stay on screen. The share and login alerts use kShareAlertSeconds.
constexpr double kPostedAlertSeconds = 0.75;
constexpr double kShareAlertSeconds = 2;

using dw::user;

// Returns the post id of the cell's item, or "" when the cell has no item.
std::string postIDOf(const DWFacebookPostCell& cell) {
  const auto& post = cell.mySocialItem();
  return post ? post->postId().value_or("") : std::string();
}

// Shows a titled alert and hands it to showAlertAndDismiss with the given number of seconds.
void showBriefly(const std::string& title, const std::string& message, double seconds) {
  auto alert = ui::AlertView::make(title, message);
  alert->show();
  showAlertAndDismiss(alert, static_cast<float>(seconds));
}

// The Graph error's text, or "" for none.
std::string graphMessage(const fnd::Error& error) {
  // Reads error.message from the Graph response body carried by the error. A body without an error
  // object gives "".
  const auto body = fb::ErrorUtility::parsedJSONResponse(error);
  const auto graphError = fnd::jsonObject(body, "error");
  return graphError ? fnd::jsonString(*graphError, "message").value_or("") : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The log-in gate

void DWFacebookViewController::behindLoginGate(Gate gate, Completion action) {
  // With an open Facebook session, the action runs at once with no alert. Otherwise the user is
  // asked to log in. A share asks "Please Log In" with "Yes", and the other gates ask "Login
  // Required" with "Log in". Cancel ends the flow without running the action.
  if (user()->facebookSessionIsOpen()) return action();
  const bool share = gate == Gate::Share;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto alert = ui::AlertView::make(
      share ? "Please Log In" : "Login Required", loginRequiredMessage, std::string("Cancel"),
      {share ? "Yes" : "Log in"}, [weak, share, action](ui::AlertView& alert, long index) {
        if (index == alert.cancelButtonIndex()) return;
        // UI is allowed again before the login starts.
        user()->setIsUIDisallowed(false);
        user()->facebookLoginWithSuccess(
            [weak, share, action](const std::optional<fnd::Dictionary>&) {
              auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
              if (!s) return;
              // After a login for a like or comment, the content is reloaded first and the action
              // runs as its completion. A share instead shows a brief success alert and runs the
              // action straight away.
              if (!share) return s->reloadContentAfterLoginWithCompletion(action);
              showBriefly("Success", "You are now logged into Facebook.", kShareAlertSeconds);
              action();
            },
            [share](const std::optional<fnd::Dictionary>&) {
              DWLog("Facebook login for a feed action failed");
              // A failed login shows an error alert only for shares; likes and comments just log.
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
  // The tapped cell is remembered across the login and permission steps. The like direction comes
  // from the cell's liked() when permission is granted, not from when the button was tapped.
  cellForCommenting_ = cell;
  const std::string path = postIDOf(*cell) + "/likes";
  // The root content container is flagged with setNeedToBackToLastController before the login flow
  // can start.
  if (auto container = DWRootContentContainer()) container->setNeedToBackToLastController(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  behindLoginGate(Gate::Other, [weak, path] {
    user()->facebookRequestPublishPermissionWithSuccess(
        [weak, path](const std::optional<fnd::Dictionary>&) {
          auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
          // If the remembered cell was cleared in the meantime, no request is sent.
          if (!s || !s->cellForCommenting_) return;
          s->openGraphPostLikeWithPath(path, {{"access_token", fb::Session::activeSession()->accessToken()}},
                                       !s->cellForCommenting_->liked());
        },
        [](const std::optional<fnd::Dictionary>&) { DWLog("Facebook publish permission for a like refused"); });
  });
}

void DWFacebookViewController::openGraphPostLikeWithPath(const std::string& path,
                                                         const std::map<std::string, std::string>& parameters,
                                                         bool like) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // A like is a POST and an unlike a DELETE to "<postId>/likes", sent with the active session's
  // access token.
  fb::Request(fb::Session::activeSession(), path, nlohmann::json(parameters), like ? "POST" : "DELETE")
      .startWithCompletionHandler([weak, like](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json&,
                                               const std::optional<fnd::Error>& error) {
        auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
        if (!s) return;
        // The remembered cell is taken out and cleared whatever the outcome, so a later action
        // starts fresh.
        auto cell = std::move(s->cellForCommenting_);
        s->cellForCommenting_.reset();
        // An error counts as success when its message contains kViewerAlreadyLikes. For example,
        // liking a post that is already liked still shows "Successfully Liked".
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
        // The cell's item is written back into the feed list at the cell's row, so a later reload
        // shows it. If the list now has 10 items and the cell reports row 12, nothing is written.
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
  // The cell is remembered until the comment is sent, because the overlay box does not know which
  // post it belongs to.
  cellForCommenting_ = cell;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  behindLoginGate(Gate::Other, [weak] {
    if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->showCommentsBox();
  });
}

void DWFacebookViewController::makeCommentBox() {
  // The overlay is built once and reused for every later comment.
  if (commentOverlay_) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Each button of the overlay becomes a closure over a weak reference and a member function. A
  // press after the controller is gone does nothing, and the overlay never keeps the controller
  // alive.
  auto action = [weak](void (DWFacebookViewController::*step)()) {
    return [weak, step] {
      if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) ((*s).*step)();
    };
  };
  // A cancelled comment keeps its text for the next opening.
  commentOverlay_ = std::make_shared<DWCommentOverlay>(action(&DWFacebookViewController::finishComment),
                                                       action(&DWFacebookViewController::hideCommentsBox),
                                                       DWCommentOverlay::Emptying::Never);
  commentOverlay_->make();
}

void DWFacebookViewController::showCommentsBox() {
  makeCommentBox();
  commentOverlay_->show();
}

void DWFacebookViewController::hideCommentsBox() {
  if (commentOverlay_) commentOverlay_->hide();
}

void DWFacebookViewController::finishComment() {
  // The box is hidden before sending. The text is read from the overlay later, when permission
  // arrives, and the path is "<postId>/comments".
  hideCommentsBox();
  if (!cellForCommenting_) return;
  const std::string path = postIDOf(*cellForCommenting_) + "/comments";
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  behindLoginGate(Gate::Other, [weak, path] {
    user()->facebookRequestPublishPermissionWithSuccess(
        [weak, path](const std::optional<fnd::Dictionary>&) {
          auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
          if (!s) return;
          // The comment is sent with the user manager's access token, while likes use the active
          // session's token.
          s->openGraphPostCommentWithPath(
              path, {{"message", s->commentOverlay_ ? s->commentOverlay_->text() : std::string()},
                     {"access_token", user()->facebookAccessToken()}});
        },
        [](const std::optional<fnd::Dictionary>&) { DWLog("Facebook publish permission for a comment refused"); });
  });
}

void DWFacebookViewController::openGraphPostCommentWithPath(const std::string& path,
                                                            const std::map<std::string, std::string>& parameters) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  fb::Request(fb::Session::activeSession(), path, nlohmann::json(parameters), "POST")
      .startWithCompletionHandler([weak](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json&,
                                         const std::optional<fnd::Error>& error) {
        auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
        if (!s) return;
        // On failure the box is hidden, and with Emptying::Never its text stays for another try.
        if (error) {
          ui::AlertView::make("Error", "Your comment could not be posted", std::string("OK!"))->show();
          s->hideCommentsBox();
          return;
        }
        showBriefly("Posted", "Your comment was posted!", kPostedAlertSeconds);
        if (s->cellForCommenting_ && s->cellForCommenting_->mySocialItem()) {
          // The post's comment count goes up by one, with a missing count read as 0; for example,
          // no count becomes 1.
          DWCount& comments = s->cellForCommenting_->mySocialItem()->statsDict().comments;
          comments = DWCount::of(static_cast<long long>(comments.number().value_or(0)) + 1);
        }
        // Visible rows are reloaded so the new count shows.
        s->reloadVisibleRows();
        s->hideCommentsBox();
      });
}

// ---------------------------------------------------------------------------------------------
// Shares

std::string DWFacebookViewController::shareLinkForPost(const DWSocialItem& post, bool composeSheet) {
  // The link depends on the subtype and on whether the device's compose sheet is used. VIDEO uses
  // the first media's source address. LINK uses the media address only for the sheet. PICTURE uses
  // the full image for the sheet and the source address otherwise. Any other case, or an empty
  // media address, falls back to the post's url.
  std::string link = post.url();
  const std::string& kind = post.subtype();
  const DWPostMedia* first = post.firstMedia();
  // A post without media keeps its own address.
  if (!first) return link;
  auto mediaValue = [&](const std::string& address) { return address.empty() ? link : address; };
  if (kind == "VIDEO") return mediaValue(first->sourceURL);
  if (kind == "LINK" && composeSheet) return mediaValue(first->url);
  // The sheet attaches the picture itself; the other roads link to its page.
  if (kind == "PICTURE") return mediaValue(composeSheet ? first->fullImage : first->sourceURL);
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
  // Whether the compose sheet is available is checked once; it picks both the sharing road and the
  // link.
  const bool composeSheet = social::ComposeViewController::isAvailableForServiceType(social::ComposeService::Facebook);
  const std::string link = shareLinkForPost(*post, composeSheet);
  if (composeSheet) return shareWithComposeSheet(*post, link);
  if (fb::ShareDialog::canPresentShareDialog()) {
    // The Facebook application takes the share from here; what it reports is not used.
    if (!fb::ShareDialog::presentShareDialogWithLink(link, [](bool, const std::optional<fnd::Error>&) {}))
      showBriefly("Error", "Can't share to Facebook", kShareAlertSeconds);
    return;
  }
  // With neither a sheet nor the Facebook application, the link is posted to the user's own feed.
  shareWithFeedPost(link);
}

void DWFacebookViewController::shareWithComposeSheet(const DWSocialItem& post, const std::string& link) {
  const bool picture = post.subtype() == "PICTURE";
  // Only pictures are fetched first. Here the link is the full-image address, and the sheet gets
  // the image together with the post's own url. A failed fetch passes a null image.
  if (!picture) return presentComposeSheet(nullptr, link);
  // A picture goes with the post's own address; the sheet comes up once the
  // picture has arrived (or failed to).
  const std::string postURL = post.url();
  // The loading indicator stays up while the picture is fetched and is hidden before the sheet
  // appears.
  showLoading(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::loadImageWithURLRequest(net::imageRequestWithURL(link), [weak, postURL](std::shared_ptr<gfx::Image> image,
                                                                               const std::optional<fnd::Error>&) {
    auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock());
    if (!s) return;
    s->showLoading(false);
    s->presentComposeSheet(std::move(image), postURL);
  });
}

void DWFacebookViewController::presentComposeSheet(std::shared_ptr<gfx::Image> image, const std::string& link) {
  auto sheet = social::ComposeViewController::composeViewControllerForServiceType(social::ComposeService::Facebook);
  // With no sheet available, nothing is shown and no alert appears.
  if (!sheet) return;
  sheet->addImage(std::move(image));
  sheet->addURL(link);
  sheet->setCompletionHandler([](social::ComposeResult result) {
    // Only a finished post shows the success alert; a cancelled sheet is silent.
    if (result != social::ComposeResult::Done) return;
    auto alert = fbShareResultAlertWithError(false);
    alert->show();
    showAlertAndDismiss(alert, static_cast<float>(kShareAlertSeconds));
  });
  presentViewController(sheet, true);
}

void DWFacebookViewController::shareWithFeedPost(const std::string& link) {
  // Loading is shown until the feed post answers. A refused permission only hides it, with no
  // alert.
  showLoading(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  user()->facebookRequestPublishPermissionWithSuccess(
      [weak, link](const std::optional<fnd::Dictionary>&) {
        fb::Request(fb::Session::activeSession(), "me/feed", {{"link", link}}, "POST")
            .startWithCompletionHandler([weak](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json&,
                                               const std::optional<fnd::Error>& error) {
              if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->showLoading(false);
              // The result alert appears even when the controller is already gone.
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
  // false gives the "Success" alert and true gives the "Can't share" error.
  return error ? ui::AlertView::make("Error", "Can't share to Facebook") : ui::AlertView::make("Success", "Post is shared");
}

// ---------------------------------------------------------------------------------------------
// The page like

void DWFacebookViewController::actionLikeRootItem(ui::Button&) {
  const auto host = fb::Request::graphHost();
  // The page like needs both the Graph host and the feed info. A missing account id gives the path
  // "//likes".
  if (!host || !feedInfo_) return;
  const std::string page = feedInfo_->accountID().value_or("");
  auto client = net::HTTPClient::clientWithBaseURL(*host);
  // The like is posted with the user's access token, and no login gate runs first. Both handlers
  // hold `client` and ignore the result, so no alert or state change follows.
  client->oldPostPath("/" + page + "/likes", {{"access_token", user()->facebookAccessToken()}},
                      [client](const net::OperationPtr&, const nlohmann::json&) {},
                      [client](const net::OperationPtr&, const fnd::Error&) {});
}
