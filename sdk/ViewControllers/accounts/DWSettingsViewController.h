#pragma once
// The settings screen of the menu's "Settings" entry: "Video Player" with the
// autoplay and continuous-play switches, "Accounts" with a row for Twitter,
// Facebook, Instagram, Tumblr and Vine that shows whether the account is
// linked and links or unlinks it when tapped (rows of networks the channel
// has no keys for are 0 high), and the version line at the bottom. Unlinking
// Facebook from an account that signed in with Facebook signs the user out.
// Portrait only; every appearance reloads the rows.
#include <memory>
#include <string>

#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"
#include "sdk/ViewControllers/social/DWVineLoginViewController.h"
#include "sdk/Views/accounts/DWSettingsCell.h"
#include "ui/Label.h"
#include "ui/TableView.h"

class DWSettingsViewController : public DWViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public DWVineLoginViewControllerDelegate,
                                 public DWTumblrLoginViewControllerDelegate,
                                 public DWSettingsCellDelegate {
public:
  static constexpr double kRowHeight = 44;
  static constexpr double kHeaderHeight = 38;
  static constexpr double kVersionLineHeight = 20;
  static constexpr double kLinkAlertSeconds = 1;
  static constexpr double kSignedOutAlertSeconds = 1.5;

  DWSettingsViewController();
  ~DWSettingsViewController() override;

  // "v 1-2-3" for "1.2.3.4": with four parts or more the last is dropped and
  // the two before it follow dashes; fewer than four give "".
  static std::string versionText(const std::string& bundleVersion);
  // 0 for the Twitter, Facebook and Instagram rows when the build description
  // has no "app_id" or no "app_secret" for that network, else 44.
  static double rowHeight(ui::IndexPath path);

  const std::shared_ptr<ui::TableView>& tableView();
  const std::shared_ptr<ui::Label>& verLabel();
  const std::shared_ptr<DWVineLoginViewController>& vineLoginViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { return rowHeight(path); }
  double tableViewHeightForHeaderInSection(ui::TableView&, long) override { return kHeaderHeight; }
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, long section) override;
  bool tableViewShouldHighlightRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  void reloadRowAtIndexPath(ui::IndexPath path) override;
  void reloadInstagramItem();
  void reloadTwitterItem();
  void twDidLogout();
  void facebookLogIn() override;
  void facebookLogOut() override;
  void instagramLogIn() override;
  void vineAutorization() override;
  void tumblrLogIn() override;
  // The Tumblr login has stored its token: the Tumblr row shows the link.
  void tumblrLoginComplete() override;
  void vineLoginWithUsername(const std::string& username, const std::string& password) override;

private:
  void reloadTable();
  void signOutOfFacebookAccount();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> verLabel_;
  std::shared_ptr<DWVineLoginViewController> vineLoginViewController_;
};
