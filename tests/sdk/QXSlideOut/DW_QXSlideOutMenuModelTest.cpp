/*
 * Checks the slide-out menu model's bookkeeping: entries land only in sections that already exist,
 * lookups outside the model give zero rows or a null entry, and tag lookup and badge setting walk
 * sections and then rows.
 */
#include "sdk/QXSlideOut/DW_QXSlideOutMenuModel.h"

#include <gtest/gtest.h>

namespace {

DW_QXMenuEntry entry(std::int32_t tag) {
  DW_QXMenuEntry e;
  e.tag = tag;
  return e;
}

TEST(DW_QXSlideOutMenuModelTest, AddsToExistingSectionsOnly) {
  DW_QXSlideOutMenuModel m;
  m.addEntryToLastSection(entry(1));
  EXPECT_TRUE(m.empty());
  m.addSection(" ", std::nullopt, 30);
  m.addSection(std::nullopt, "Header", 12);
  m.addEntry(entry(1), 0);
  m.addEntry(entry(2), 2);  // no such section
  m.addEntryToLastSection(entry(3));
  EXPECT_EQ(m.numberOfRows(0), 1u);
  EXPECT_EQ(m.numberOfRows(1), 1u);
  EXPECT_EQ(m.numberOfRows(5), 0u);
  EXPECT_FALSE(m.sections()[1].title);
  EXPECT_EQ(m.sections()[1].headerClass, "Header");
  EXPECT_EQ(m.entryAt({1, 0})->tag, 3);
  EXPECT_EQ(m.entryAt({1, 1}), nullptr);
  EXPECT_EQ(m.entryAt({2, 0}), nullptr);
}

TEST(DW_QXSlideOutMenuModelTest, TagLookupTakesTheFirstAndBadgesEvery) {
  DW_QXSlideOutMenuModel m;
  m.addSection(" ", std::nullopt, 30);
  m.addEntryToLastSection(entry(4));
  m.addSection("G", std::nullopt, 30);
  m.addEntryToLastSection(entry(1000));
  m.addEntryToLastSection(entry(4));
  // Tag 4 sits at {0,0} and {1,1}; the lookup returns the first in section-then-row order.
  EXPECT_EQ(m.indexPathForTag(4), (DW_QXIndexPath{0, 0}));
  EXPECT_EQ(m.indexPathForTag(1000), (DW_QXIndexPath{1, 0}));
  EXPECT_FALSE(m.indexPathForTag(3));
  // The badge goes on every entry with the tag and the count changed comes back, 2 here.
  EXPECT_EQ(m.setBadgeValue("12", 4), 2u);
  EXPECT_EQ(m.entryAt({1, 1})->badge, "12");
  EXPECT_FALSE(m.entryAt({1, 0})->badge);
}

}  // namespace
