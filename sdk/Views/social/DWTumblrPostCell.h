#pragma once
// One part of a Tumblr post. The feed gives every post a table section of
// parts: a header (avatar, blog name, "Shared a picture 3 hours ago"), the
// title, one content row per media entry (the picture, an animated GIF, or
// a video's still with a play button), the description and a footer (the
// notes count and the share, reblog and like buttons). A cell shows one
// kind; each kind has its own reuse identifier, so a reused cell keeps it.
//
// Titles and descriptions are the post's HTML, sanitised, in a web view with
// the same page the post record measured them in, so the row heights the
// record measured fit. Links in them never navigate the web view: a YouTube
// link plays through the menu, any other http or https link opens with the
// system. An animated GIF is fetched and decoded off the main loop and shown
// when it arrives, if the cell still shows that media entry.
//
// The row numbering of a post's section, its heights and the filling of a
// row (avatar and picture loads included) live here as well, so the feed and
// the post detail lay a post out the same way.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <variant>

#include "fnd/Text.h"
#include "gfx/Image.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "ui/AnimatedImageView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/WebView.h"

inline constexpr const char* kDWTumblrPlayVideo = "DWTumblrPlayVideo";
inline constexpr const char* kDWTumblrPlayVideoDetail = "DWTumblrPlayVideoDetail";
inline constexpr const char* kDWTumblrShowDetail = "DWTumblrShowDetail";

// The screen showing the parts (the feed, or the post detail). Each action
// gets the tapped footer button; DWTumblrPostCell::cellOf finds its cell.
class DWTumblrPostCellDelegate {
public:
  virtual ~DWTumblrPostCellDelegate() = default;
  virtual void actionShare(ui::Button& sender) = 0;
  // The reblog button.
  virtual void actionComment(ui::Button& sender) = 0;
  virtual void actionLikePost(ui::Button& sender) = 0;
  // Set before a YouTube link goes to the menu, so that coming back does
  // not reload the screen.
  virtual void setGoToDetails(bool) {}
};

// What a content row is given: nothing, a decoded picture (or video still),
// or the address of an animated GIF that the cell fetches itself.
using DWTumblrPostImage = std::variant<std::monostate, std::shared_ptr<gfx::Image>, std::string>;

class DWTumblrPostCell : public ui::TableViewCell, public ui::WebViewDelegate {
public:
  // Part kinds (`type`).
  static constexpr int kTypeHeader = 0;
  static constexpr int kTypeTitle = 1;
  static constexpr int kTypeContent = 2;
  static constexpr int kTypeDescription = 3;
  static constexpr int kTypeFooter = 4;
  // Height codes (not the kinds).
  static constexpr int kHeightHeader = 0;
  static constexpr int kHeightTitle = 1;
  static constexpr int kHeightDescription = 2;
  static constexpr int kHeightPicture = 3;
  static constexpr int kHeightVideo = 4;
  static constexpr int kHeightFooter = 5;

  static constexpr const char* kHeaderIdentifier = "DWTumblrPostCellHeader";
  static constexpr const char* kTitleIdentifier = "DWTumblrPostCellTitle";
  static constexpr const char* kContentIdentifier = "DWTumblrPostCellContent";
  static constexpr const char* kDescriptionIdentifier = "DWTumblrPostCellDescription";
  static constexpr const char* kFooterIdentifier = "DWTumblrPostCellFooter";

  static constexpr double kHeaderHeight = 60;
  static constexpr double kFooterHeight = 82;
  static constexpr double kActionBarHeight = 72;

  static std::shared_ptr<DWTumblrPostCell> initWithStyle(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
  static std::shared_ptr<DWTumblrPostCell> initWithFrame(const gfx::Rect& frame);
  DWTumblrPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~DWTumblrPostCell() override;

  // The cell a footer button sits in, or null.
  static std::shared_ptr<DWTumblrPostCell> cellOf(ui::View& sender);

  // ---- a post's section -------------------------------------------------
  // One row of a post's parts: row 0 header, 1 title, 2 … M + 1 the media
  // entries, M + 2 description, M + 3 footer (M media entries).
  struct Part {
    int type = kTypeHeader;
    int heightCode = kHeightHeader;
    const char* reuseIdentifier = kHeaderIdentifier;
    std::int32_t mediaIndex = -2;  // the row minus 2
  };
  static long numberOfRowsForPost(const DWSocialItem& post);
  static Part partForRow(const DWSocialItem& post, long row);
  // The row's height as the feed lays it out: a description row is 0 high
  // without a description; a media row is 0 high without media, with a null
  // subtype or with a subtype other than "PICTURE" or "VIDEO".
  static double heightForRow(const std::shared_ptr<DWSocialItem>& post, long row);
  // The image address of each media entry of the post: "fullImage" of a
  // picture, "thumb" of a video or link; other kinds and empty values left out.
  static std::vector<std::string> imageAddressesOfPost(const DWSocialItem& post);
  // An address whose text after the last "." is exactly "gif".
  static bool isAnimatedGIFAddress(const std::string& address);
  // The cell of a part row, dequeued (or made) under the part's identifier,
  // with `delegate`, its kind and the detail arrow off, then filled: the
  // header loads the avatar, a content row the entry's picture (a GIF by
  // address; others through the image cache, configuring the cell again when
  // the picture arrives and it still shows that row of that post).
  static std::shared_ptr<DWTumblrPostCell> cellForPostRow(ui::TableView& table, ui::IndexPath indexPath,
                                                          const std::shared_ptr<DWSocialItem>& post,
                                                          std::weak_ptr<DWTumblrPostCellDelegate> delegate);

  // ---- heights and geometry ---------------------------------------------
  // One part's height by height code; `mediaIndex` picks the media entry.
  static double heightForCellAtIndexPath(std::int32_t mediaIndex, const std::shared_ptr<DWSocialItem>& post,
                                         int contentType);
  // A row showing the whole post: 70 and the footer's 72, the measured title
  // and description with 10 each, each picture fitted (100 when its size is
  // unknown) with 10, a video's still with 10. 142 without a post.
  static double heightForCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post);
  // (10, 0, window width − 20, height kept).
  static std::shared_ptr<ui::WebView> configureTitleView(std::shared_ptr<ui::WebView> view);
  static std::shared_ptr<ui::WebView> configureDescriptionView(std::shared_ptr<ui::WebView> view);
  // The view's image redrawn at the screen width − 20 (aspect kept, scale 1),
  // the view sized to it.
  static std::shared_ptr<ui::ImageView> correctedPictureView(std::shared_ptr<ui::ImageView> view);
  static gfx::Size initialMediaSize();
  static gfx::Size initialVideoSize();
  // "Shared a video 2 hours ago": the subtype in lower case ("text" reads
  // "status update") and the age of the source entry's "createdAt".
  static std::string postedLine(const DWSocialItem& post);
  // "1,234 notes": the post's "likes" grouped in the user's locale.
  static std::string notesLine(const DWSocialItem& post);

  // ---- filling ------------------------------------------------------------
  // The row is emptied and its parts are made when needed and added again.
  void setup();
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  // Fills the cell as part `type` of `post` (the layout follows `type()`).
  void configureCellAtIndexPath(ui::IndexPath indexPath, const std::shared_ptr<DWSocialItem>& post, int type,
                                const DWTumblrPostImage& image = {});
  std::string htmlStringFromString(const std::string& text) const;
  // The detail arrow is never made, so this changes nothing visible.
  void setDetailButtonEnabled(bool enabled);
  // Stops the title and description web views and lets them go.
  void setWebViewToNil();
  // Posts "DWTumblrShowDetail" with the post's "id".
  void showDetail(ui::Button* sender = nullptr);
  // The play button: a YouTube video through the menu, any other the play
  // notification.
  void playVideo();
  void setPostLiked(bool liked);
  bool isPostLiked() const;

  bool hasTitle() const;
  bool hasDescription() const;
  bool hasPicture() const;
  bool hasVideo() const;

  std::shared_ptr<DWTumblrPostCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWTumblrPostCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<DWSocialItem>& mySocialItem() const { return mySocialItem_; }
  const std::optional<ui::IndexPath>& myIndexPath() const { return myIndexPath_; }
  const fnd::DateFormatter& dateFormatter() const { return dateFormatter_; }

  std::shared_ptr<ui::ImageView> profilePhoto() const { return profilePhoto_; }
  std::shared_ptr<ui::Label> usernameLabel() const { return usernameLabel_; }
  std::shared_ptr<ui::Label> postedLabel() const { return postedLabel_; }
  std::shared_ptr<ui::Label> commentsLabel() const { return commentsLabel_; }
  std::shared_ptr<ui::View> actionBackgroundView() const { return actionBackgroundView_; }
  std::shared_ptr<ui::Button> likeButton() const { return likeButton_; }
  std::shared_ptr<ui::Button> commentButton() const { return commentButton_; }
  std::shared_ptr<ui::Button> shareButton() const { return shareButton_; }
  // Never made: no screen of ours has a detail arrow on a Tumblr post.
  std::shared_ptr<ui::Button> arrowButton() const { return arrowButton_; }
  // The views of the part shown (null until that kind is configured).
  const std::shared_ptr<ui::WebView>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::WebView>& descriptionView() const { return descriptionView_; }
  std::shared_ptr<ui::AnimatedImageView> pictureView();
  const std::shared_ptr<ui::Button>& videoPlayButton() const { return videoPlayButton_; }
  const std::shared_ptr<ui::ImageView>& videoThumbnailView() const { return videoThumbnailView_; }

  void layoutSubviews() override;
  void prepareForReuse() override;

  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& view, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& view) override;

private:
  std::weak_ptr<DWTumblrPostCell> weakSelf();
  std::shared_ptr<ui::Button> footerButton(const char* image, const char* selected,
                                           void (DWTumblrPostCellDelegate::*action)(ui::Button&));
  void configureWebPart(std::shared_ptr<ui::WebView>& view, const std::string& html, bool title);
  void configureContent(const DWTumblrPostImage& image);
  void startGIFDownload(const std::string& address);
  void showGIF(const std::shared_ptr<gfx::Image>& gif);

  int type_ = kTypeHeader;
  std::weak_ptr<DWTumblrPostCellDelegate> delegate_;
  std::shared_ptr<DWSocialItem> mySocialItem_;
  std::optional<ui::IndexPath> myIndexPath_;
  fnd::DateFormatter dateFormatter_;
  // Counts configurings, so that a late GIF finds out whether the cell
  // still shows the entry it was asked for.
  DWReplyGuard generation_;

  std::shared_ptr<ui::ImageView> profilePhoto_;
  std::shared_ptr<ui::Label> usernameLabel_, postedLabel_, commentsLabel_;
  std::shared_ptr<ui::View> actionBackgroundView_;
  std::shared_ptr<ui::Button> likeButton_, commentButton_, shareButton_, arrowButton_;
  std::shared_ptr<ui::WebView> titleView_, descriptionView_;
  std::shared_ptr<ui::AnimatedImageView> pictureView_;
  std::shared_ptr<ui::ImageView> videoThumbnailView_;
  std::shared_ptr<ui::Button> videoPlayButton_;
};
