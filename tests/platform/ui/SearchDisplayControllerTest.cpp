#include "ui/SearchDisplayController.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/SearchBarTestPeer.h"
#include "ui/testing/SearchDisplayControllerTestPeer.h"

namespace {

struct Recorder : ui::SearchDisplayDelegate {
  std::vector<std::string> heard;
  bool reload = true;
  void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& c) override {
    heard.push_back(std::string("willBegin") + (ui::SearchDisplayControllerTestPeer::isActive(c) ? "+" : "-"));
  }
  void searchDisplayControllerDidBeginSearch(ui::SearchDisplayController& c) override {
    heard.push_back(std::string("didBegin") + (ui::SearchDisplayControllerTestPeer::isActive(c) ? "+" : "-"));
  }
  void searchDisplayControllerWillEndSearch(ui::SearchDisplayController& c) override {
    heard.push_back(std::string("willEnd") + (ui::SearchDisplayControllerTestPeer::isActive(c) ? "+" : "-"));
  }
  void searchDisplayControllerDidEndSearch(ui::SearchDisplayController& c) override {
    heard.push_back(std::string("didEnd") + (ui::SearchDisplayControllerTestPeer::isActive(c) ? "+" : "-"));
  }
  bool searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                              const std::string& text) override {
    heard.push_back("text:" + text);
    return reload;
  }
};

struct ResultRows : ui::TableViewDataSource {
  int asked = 0;
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override {
    ++asked;
    return 0;
  }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
    return nullptr;
  }
};

class SearchDisplayControllerTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->addSubview(bar);
    controller = ui::SearchDisplayController::make(bar, screen);
    controller->setDelegate(recorder);
    controller->setSearchResultsDataSource(rows);
  }
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::SearchBar> bar = ui::make<ui::SearchBar>(gfx::Rect(0, 0, 320, 44));
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<ResultRows> rows = std::make_shared<ResultRows>();
  std::shared_ptr<ui::SearchDisplayController> controller;
};

TEST_F(SearchDisplayControllerTest, EditingTheBarBeginsTheSearchAndCancelEndsIt) {
  EXPECT_EQ(bar->delegate(), controller);
  ASSERT_TRUE(bar->becomeFirstResponder());
  EXPECT_TRUE(ui::SearchDisplayControllerTestPeer::isActive(*controller));
  EXPECT_TRUE(window->isKeyboardShown());
  EXPECT_TRUE(ui::SearchBarTestPeer::showsCancelButton(*bar));
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"willBegin-", "didBegin+"}));
  auto table = controller->searchResultsTableView();
  EXPECT_EQ(table->superview(), screen->view()) << "the results cover the screen";
  EXPECT_EQ(table->frame(), gfx::Rect(0, 44, 320, 480 - 44)) << "under the bar";

  recorder->heard.clear();
  bar->insertText("ab");
  bar->clickCancelButton();
  EXPECT_FALSE(ui::SearchDisplayControllerTestPeer::isActive(*controller));
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"text:ab", "willEnd+", "didEnd-"}));
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_FALSE(window->isKeyboardShown());
  EXPECT_FALSE(table->superview());
}

TEST_F(SearchDisplayControllerTest, TheDelegateDecidesWhetherTheTableReloadsForTheText) {
  bar->becomeFirstResponder();
  const int afterShow = rows->asked;
  recorder->reload = false;
  bar->insertText("x");
  EXPECT_EQ(rows->asked, afterShow) << "not reloaded";
  recorder->reload = true;
  bar->insertText("y");
  EXPECT_GT(rows->asked, afterShow);
  EXPECT_EQ(recorder->heard.back(), "text:xy");
}

}  // namespace
