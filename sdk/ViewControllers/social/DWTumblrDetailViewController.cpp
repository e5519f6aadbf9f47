#include "sdk/ViewControllers/social/DWTumblrDetailViewController.h"

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }

std::shared_ptr<ui::Window> keyWindow() { return ui::Application::shared()->keyWindow(); }

}  // namespace

std::shared_ptr<DWTumblrDetailViewController> DWTumblrDetailViewController::initWithStyle(ui::TableViewStyle style) {
  return ui::make<DWTumblrDetailViewController>(style);
}

DWTumblrDetailViewController::DWTumblrDetailViewController(ui::TableViewStyle style) : style_(style) {}

DWTumblrDetailViewController::~DWTumblrDetailViewController() {
  center().removeObserver(this);
  // The box lives in the window; it goes with the screen.
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           backdrop_, commentControlBackground_, commentBox_, cancelCommentButton_}) {
    if (view) view->removeFromSuperview();
  }
}

std::shared_ptr<ui::TableView> DWTumblrDetailViewController::tableView() {
  if (!tableView_) {
    tableView_ = ui::make<ui::TableView>(gfx::Rect(), style_);
    auto self = std::static_pointer_cast<DWTumblrDetailViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self)));
    tableView_->setBackgroundColor(DWBackgroundColor());
    tableView_->setSeparatorColor(DWBackgroundColor());
    tableView_->setSeparatorInset({});
  }
  return tableView_;
}

void DWTumblrDetailViewController::loadView() { setView(tableView()); }

void DWTumblrDetailViewController::viewDidLoad() {
  auto table = tableView();
  table->registerCellFactory(kPostCellIdentifier, [] {
    return DWTumblrPostCell::initWithStyle(ui::TableViewCellStyle::Default, kPostCellIdentifier);
  });
  table->registerCellFactory(DWTumblrCommentCell::kReuseIdentifier, [] {
    return DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle::Default, DWTumblrCommentCell::kReuseIdentifier);
  });
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center().addObserver(this, kDWTumblrLikeComment, [weak](const fnd::Notification& n) {
    if (auto s = std::static_pointer_cast<DWTumblrDetailViewController>(weak.lock())) s->actionLikeComment(n);
  });
}

void DWTumblrDetailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (si_ && !loadedComments_) loadComments();
}

// ---- notes

void DWTumblrDetailViewController::loadComments() {
  if (!si_) return;
  // One request at a time: an appearance while the page is asked for sends
  // nothing more.
  auto ticket = notes_.beginNextPage();
  if (!ticket) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto screen = [weak] { return std::static_pointer_cast<DWTumblrDetailViewController>(weak.lock()); };
  auto failure = [screen, ticket = *ticket](const fnd::Error& error) {
    DWLog("%s", error.localizedDescription.c_str());
    auto s = screen();
    // A failed load is not asked for again.
    if (s && s->notes_.fail(ticket)) s->loadedComments_ = true;
  };
  auto client = DWBuilderClient::sharedClient();
  if (!client) return failure(fnd::Error{});
  const std::string postID = DWSetStringWithStringAndNullCheck("", fnd::jsonValue(si_->originalDict(), "id")
                                                                        ? si_->originalDict()["id"]
                                                                        : nlohmann::json());
  const std::string type = fnd::jsonString(si_->type()).value_or("");
  client->getCommentsWithId(
      postID, type, ticket->page,
      [screen, ticket = *ticket](const nlohmann::json& reply) {
        auto s = screen();
        if (!s) return;
        const nlohmann::json* count = fnd::jsonValue(reply, "count");
        if (!count || count->is_null()) {
          // Nothing changes: the next appearance asks again.
          s->notes_.fail(ticket);
          return;
        }
        DWPagedList<nlohmann::json>::Items page;
        if (auto result = fnd::jsonArray(reply, "result")) {
          for (const auto& note : *result)
            if (note.is_object()) page.push_back(std::make_shared<nlohmann::json>(note));
        }
        if (!s->notes_.receive(ticket, std::move(page), std::nullopt)) return;
        s->loadedComments_ = true;
        auto table = s->tableView();
        table->setSeparatorColor(DWConfigManager::sharedManager()->shiftFourShadesWithColor(colorWithHexString("DCE1E6")));
        table->reloadData();
      },
      failure);
}

// ---- table

long DWTumblrDetailViewController::postRows() const {
  return si_ ? DWTumblrPostCell::numberOfRowsForPost(*si_) - 1 : 1;
}

long DWTumblrDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  if (section == 0) return postRows();
  return section == 1 ? static_cast<long>(notes_.count()) : 0;
}

double DWTumblrDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (ip.section == 0)
    return si_ ? DWTumblrPostCell::heightForRow(si_, ip.row) : DWTumblrPostCell::heightForCellWithSocialItem(nullptr);
  if (ip.section == 1) {
    auto note = notes_.itemAt(static_cast<std::size_t>(ip.row));
    return DWTumblrCommentCell::heightForCellWithData(note ? *note : nlohmann::json::object());
  }
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWTumblrDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                               ui::IndexPath ip) {
  auto self = std::static_pointer_cast<DWTumblrPostCellDelegate>(
      std::static_pointer_cast<DWTumblrDetailViewController>(shared_from_this()));
  if (ip.section == 0) {
    std::shared_ptr<DWTumblrPostCell> cell;
    if (si_) {
      cell = DWTumblrPostCell::cellForPostRow(table, ip, si_, self);
    } else {
      cell = std::dynamic_pointer_cast<DWTumblrPostCell>(table.dequeueReusableCellWithIdentifier(kPostCellIdentifier));
      if (!cell) cell = DWTumblrPostCell::initWithStyle(ui::TableViewCellStyle::Default, kPostCellIdentifier);
      cell->setDelegate(self);
      cell->setDetailButtonEnabled(false);
    }
    if (ip.row == 0 && avatar_) {
      // The opener's avatar stands for the one the header would load.
      net::cancelImageRequestOperation(cell->profilePhoto());
      cell->profilePhoto()->setImage(avatar_);
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWTumblrCommentCell>(
      table.dequeueReusableCellWithIdentifier(DWTumblrCommentCell::kReuseIdentifier));
  if (!cell)
    cell = DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle::Default, DWTumblrCommentCell::kReuseIdentifier);
  auto note = notes_.itemAt(static_cast<std::size_t>(ip.row));
  cell->configureCellWithData(note ? *note : nlohmann::json::object());
  return cell;
}

void DWTumblrDetailViewController::tableViewDidEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell,
                                                                 ui::IndexPath) {
  auto* part = dynamic_cast<DWTumblrPostCell*>(&cell);
  if (part && (part->type() == DWTumblrPostCell::kTypeTitle || part->type() == DWTumblrPostCell::kTypeDescription))
    part->setWebViewToNil();
}

// ---- comment box

void DWTumblrDetailViewController::actionComment(ui::Button&) { showCommentsBox(); }

void DWTumblrDetailViewController::makeCommentsBox() {
  auto window = keyWindow();
  if (!window) return;
  if (!commentBox_) {
    commentBox_ = ui::make<ui::TextView>(gfx::Rect(20, 84, 280, 140));
    const gfx::Rect box = commentBox_->frame();
    commentControlBackground_ =
        ui::make<ui::View>(gfx::Rect(box.minX() - 10, box.minY() - 10, box.width() + 20, box.height() + 60));
    commentControlBackground_->setBackgroundColor(gfx::Color::lightGrayColor());
    backdrop_ = ui::make<ui::View>(window->bounds());
    backdrop_->setBackgroundColor(gfx::Color::blackColor());
    cancelCommentButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    cancelCommentButton_->setFrame({box.minX(), box.maxY(), box.width() / 3, 50});
    cancelCommentButton_->setTitle("Cancel", ui::ControlState::Normal);
    cancelCommentButton_->setBackgroundColor(gfx::Color::lightGrayColor());
    cancelCommentButton_->setUserInteractionEnabled(false);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    cancelCommentButton_->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto s = std::static_pointer_cast<DWTumblrDetailViewController>(weak.lock())) s->hideCommentsBox();
        },
        ui::ControlEvents::TouchUpInside);
  }
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           commentBox_, commentControlBackground_, backdrop_, cancelCommentButton_}) {
    if (view->superview()) continue;
    view->setAlpha(0);
    window->addSubview(view);
  }
}

void DWTumblrDetailViewController::showCommentsBox() {
  makeCommentsBox();
  auto window = keyWindow();
  if (!commentBox_ || !window || commentBox_->alpha() > 0) return;
  commentBox_->setUserInteractionEnabled(true);
  cancelCommentButton_->setUserInteractionEnabled(true);
  commentBox_->becomeFirstResponder();
  for (const auto& view : {backdrop_, commentControlBackground_}) window->bringSubviewToFront(view);
  window->bringSubviewToFront(commentBox_);
  window->bringSubviewToFront(cancelCommentButton_);
  ui::View::animate(kBoxFadeSeconds, [this] {
    commentBox_->setAlpha(1);
    backdrop_->setAlpha(0.75);
    cancelCommentButton_->setAlpha(1);
    commentControlBackground_->setAlpha(0.85);
  });
}

void DWTumblrDetailViewController::hideCommentsBox() {
  auto window = keyWindow();
  if (!commentBox_ || commentBox_->alpha() <= 0) return;
  commentBox_->setUserInteractionEnabled(false);
  cancelCommentButton_->setUserInteractionEnabled(false);
  commentBox_->resignFirstResponder();
  if (window) {
    for (const auto& view : {backdrop_, commentControlBackground_}) window->sendSubviewToBack(view);
    window->sendSubviewToBack(commentBox_);
    window->sendSubviewToBack(cancelCommentButton_);
  }
  ui::View::animate(kBoxFadeSeconds, [this] {
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             commentBox_, backdrop_, cancelCommentButton_, commentControlBackground_})
      view->setAlpha(0);
  });
}
