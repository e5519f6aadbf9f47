/*
 * Tests UserDefaults on top of AtomicFile, with the standard store expected at
 * Preferences/defaults.json under the library directory. Setters change memory at once. The file
 * is written at the end of the run-loop turn, so tests call runUntilIdle and then read back with a
 * fresh instance. flush writes immediately, and synchronize reports whether the last write
 * succeeded. AtomicFile's before-rename hook lets tests stop or count writes. Files that do not
 * hold a JSON object, or are not regular files, are expected to be renamed aside with a free
 * ".corrupt-N" suffix and logged.
 */
#include "fnd/UserDefaults.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "fnd/AtomicFile.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "support/PlatformTest.h"
#include "ui/testing/ApplicationDriver.h"

namespace {

using fnd::UserDefaults;
using nlohmann::json;

// Reads the raw bytes, so tests can compare the file byte for byte.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent directories so a file can be seeded before any store exists.
void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class UserDefaultsTest : public testing_support::PlatformTest {
protected:
  std::filesystem::path file() const { return fnd::Paths::library() / "Preferences" / "defaults.json"; }
};

// Covers one key per value kind. -9007199254740993 is 2^53 + 1 negated, which no double holds
// exactly, so it proves integers are not kept as doubles. The data values include zero, high bytes
// and an empty buffer.
void setEveryKind(UserDefaults& d) {
  d.setString("text", "héllo");
  d.setBool("flag", true);
  d.setInteger("count", -9007199254740993LL);
  d.setDouble("ratio", 0.1);
  d.setData("bytes", fnd::Data{0, 1, 0xfe, 0xff, 'x'});
  d.setData("empty", fnd::Data{});
  d.setObject("dict", json{{"a", 1}, {"b", {true, nullptr, "c"}}});
  d.setObject("list", json::array({1, "two", json::object()}));
}

void expectEveryKind(const UserDefaults& d) {
  EXPECT_EQ(d.stringForKey("text"), "héllo");
  EXPECT_TRUE(d.boolForKey("flag"));
  EXPECT_EQ(d.integerForKey("count"), -9007199254740993LL);
  EXPECT_DOUBLE_EQ(d.doubleForKey("ratio"), 0.1);
  EXPECT_EQ(d.dataForKey("bytes"), (fnd::Data{0, 1, 0xfe, 0xff, 'x'}));
  EXPECT_EQ(d.dataForKey("empty"), fnd::Data{});
  EXPECT_EQ(d.objectForKey("dict"), (json{{"a", 1}, {"b", {true, nullptr, "c"}}}));
  EXPECT_EQ(d.objectForKey("list"), json::array({1, "two", json::object()}));
}

TEST_F(UserDefaultsTest, RoundTripsEveryKindInMemoryAndThroughTheFile) {
  auto standard = UserDefaults::standard();
  EXPECT_EQ(standard->path(), file());
  setEveryKind(*standard);
  expectEveryKind(*standard);
  // The write waits for the end of the turn.
  runUntilIdle();  // written at the end of the turn
  EXPECT_TRUE(std::filesystem::exists(file()));

  UserDefaults fresh(file());
  expectEveryKind(fresh);
  // Exactly the eight keys set, and nothing added by the store.
  EXPECT_EQ(fresh.dictionaryRepresentation().size(), 8u);

  // A reset gives a new standard instance that reads the same file.
  fnd::resetProcessState();
  // The reset drops the cached standard instance and the data directory. The directory must be set
  // again before standard() can find the same file.
  fnd::Paths::setDataDirectory(dataDir);
  auto again = UserDefaults::standard();
  EXPECT_NE(again.get(), standard.get());
  expectEveryKind(*again);
}

TEST_F(UserDefaultsTest, ConvertsBetweenKindsLikeTheClassicStore) {
  auto d = UserDefaults::standard();
  d->setInteger("one", 1);
  d->setInteger("zero", 0);
  d->setInteger("twelve", 12);
  d->setDouble("half", 2.5);
  d->setBool("yes", true);
  d->setBool("no", false);
  d->setObject("dict", json{{"a", 1}});
  struct TextCase {
    const char* text;
    bool asBool;
    long long asInteger;
    double asDouble;
  };
  // Integer and double read a leading number, skipping leading blanks and stopping at junk, so "
  // -7x" gives -7 and "3.75" gives 3 as an integer. Bool accepts "YES", "yes", "true" or a
  // non-zero number. The text itself always reads back unchanged.
  const TextCase cases[] = {
      {"1", true, 1, 1.0},       {"YES", true, 0, 0.0},  {"true", true, 0, 0.0},    {"yes", true, 0, 0.0},
      {"0", false, 0, 0.0},      {"NO", false, 0, 0.0},  {"false", false, 0, 0.0},  {"", false, 0, 0.0},
      {"12", true, 12, 12.0},    {" -7x", true, -7, -7.0}, {"3.75", true, 3, 3.75}, {"007", true, 7, 7.0},
      {"abc", false, 0, 0.0},
  };
  for (const auto& c : cases) {
    d->setString("t", c.text);
    EXPECT_EQ(d->boolForKey("t"), c.asBool) << c.text;
    EXPECT_EQ(d->integerForKey("t"), c.asInteger) << c.text;
    EXPECT_DOUBLE_EQ(d->doubleForKey("t"), c.asDouble) << c.text;
    EXPECT_EQ(d->stringForKey("t"), c.text);
  }

  // Missing keys read as false or zero, and as nullopt for the optional kinds.
  EXPECT_FALSE(d->boolForKey("missing"));
  EXPECT_EQ(d->integerForKey("missing"), 0);
  EXPECT_EQ(d->doubleForKey("missing"), 0.0);
  EXPECT_EQ(d->stringForKey("missing"), std::nullopt);
  EXPECT_EQ(d->dataForKey("missing"), std::nullopt);
  EXPECT_EQ(d->objectForKey("missing"), std::nullopt);

  EXPECT_TRUE(d->boolForKey("one"));
  EXPECT_FALSE(d->boolForKey("zero"));
  // Numbers read as text, 2.5 as "2.5", true as "1", and a double read as an integer is truncated.
  EXPECT_EQ(d->stringForKey("twelve"), "12");
  EXPECT_EQ(d->stringForKey("half"), "2.5");
  EXPECT_EQ(d->integerForKey("half"), 2);
  EXPECT_EQ(d->stringForKey("yes"), "1");
  EXPECT_EQ(d->integerForKey("yes"), 1);
  EXPECT_FALSE(d->boolForKey("no"));
  // Dictionaries are not text, numbers or data.
  EXPECT_EQ(d->stringForKey("dict"), std::nullopt);
  EXPECT_EQ(d->integerForKey("dict"), 0);
  EXPECT_EQ(d->dataForKey("dict"), std::nullopt);
  EXPECT_EQ(d->dataForKey("twelve"), std::nullopt);
}

TEST_F(UserDefaultsTest, RemovesKeysAndTheWholeDomain) {
  auto d = UserDefaults::standard();
  d->setString("a", "1");
  d->setString("b", "2");
  EXPECT_TRUE(d->hasKey("a"));
  d->removeObjectForKey("a");
  // Setting null removes the key like removeObjectForKey.
  d->setObject("b", nullptr);
  EXPECT_FALSE(d->hasKey("a"));
  EXPECT_FALSE(d->hasKey("b"));
  runUntilIdle();
  EXPECT_EQ(UserDefaults(file()).dictionaryRepresentation(), json::object());

  d->setString("c", "3");
  // removePersistentDomain clears memory and deletes the file at once, and the following
  // synchronize writes nothing that brings "c" back.
  d->removePersistentDomain();
  EXPECT_FALSE(d->hasKey("c"));
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(d->synchronize());
  EXPECT_FALSE(UserDefaults(file()).hasKey("c"));
}

TEST_F(UserDefaultsTest, AWriteStoppedBeforeRenameKeepsThePreviousFile) {
  auto d = UserDefaults::standard();
  d->setString("state", "old");
  runUntilIdle();
  const std::string before = readFile(file());

  std::filesystem::path seenTemporary;
  // The hook sees the finished temporary beside the target, just before the rename. Returning
  // false abandons the write, and the temporary is expected to be deleted.
  fnd::AtomicFile::setBeforeRenameHook([&](const std::filesystem::path& temporary) {
    seenTemporary = temporary;
    EXPECT_EQ(temporary.parent_path(), file().parent_path());
    EXPECT_NE(readFile(temporary).find("new"), std::string::npos);
    return false;  // the process "dies" here
  });
  d->setString("state", "new");
  runUntilIdle();
  EXPECT_EQ(readFile(file()), before);
  EXPECT_FALSE(std::filesystem::exists(seenTemporary));
  EXPECT_EQ(UserDefaults(file()).stringForKey("state"), "old");

  // The change is kept in memory; synchronize reports the failed write and
  // has it tried again at the end of the turn.
  EXPECT_EQ(d->stringForKey("state"), "new");
  fnd::AtomicFile::setBeforeRenameHook(nullptr);
  // The first synchronize reports the failed write and schedules another try. The next turn
  // performs it.
  EXPECT_FALSE(d->synchronize());
  runUntilIdle();
  EXPECT_TRUE(d->synchronize());
  EXPECT_EQ(UserDefaults(file()).stringForKey("state"), "new");
}

TEST_F(UserDefaultsTest, AStaleTemporaryFileFromACrashIsIgnoredAndCleanedUp) {
  writeFile(file(), R"({"state":"old"})");
  // The name follows the store's temporary pattern. Loading ignores its half-written content and
  // removes it.
  const auto stale = file().parent_path() / "defaults.json.tmp-1-1";
  writeFile(stale, R"({"state":"half-writ)");
  UserDefaults d(file());
  EXPECT_EQ(d.stringForKey("state"), "old");
  EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(UserDefaultsTest, ACorruptFileIsSetAsideAndReported) {
  struct Case {
    const char* contents;
  };
  // The three contents are invalid JSON, an array and a string. Each is valid or invalid in a
  // different way, but none is a JSON object.
  for (const Case& c : {Case{"{not json"}, Case{"[1,2]"}, Case{"\"text\""}}) {
    fnd::clearLogJournal();
    writeFile(file(), c.contents);
    UserDefaults d(file());
    EXPECT_FALSE(d.hasKey("x")) << c.contents;
    d.setString("x", "fresh");
    runUntilIdle();

    std::filesystem::path aside;
    // Finds the renamed copy by its prefix and its unchanged content. The log must name it.
    for (const auto& e : std::filesystem::directory_iterator(file().parent_path())) {
      if (e.path().filename().string().rfind("defaults.json.corrupt-", 0) == 0 && readFile(e.path()) == c.contents)
        aside = e.path();
    }
    EXPECT_FALSE(aside.empty()) << c.contents;
    EXPECT_NE(fnd::logJournal().find(aside.filename().string()), std::string::npos) << fnd::logJournal();
    EXPECT_EQ(UserDefaults(file()).stringForKey("x"), "fresh");
  }
  // Each corrupt file got its own name: none was overwritten.
  int asideCount = 0;
  for (const auto& e : std::filesystem::directory_iterator(file().parent_path()))
    if (e.path().filename().string().rfind("defaults.json.corrupt-", 0) == 0) ++asideCount;
  // Each case took the next free suffix, so all three copies survive.
  EXPECT_EQ(asideCount, 3);
}

// When every name a corrupt file could be set aside under is taken, the file
// stays as found: changes live in memory and nothing writes over it.
TEST_F(UserDefaultsTest, ACorruptFileThatCannotBeSetAsideIsLeftUntouched) {
  writeFile(file(), "{not json");
  // Occupies suffixes 1 to 9999, so no rename target is free.
  for (int n = 1; n < 10000; ++n) {
    auto taken = file();
    taken += ".corrupt-" + std::to_string(n);
    std::ofstream{taken};
  }
  fnd::clearLogJournal();
  UserDefaults d(file());
  d.setString("x", "in memory");
  runUntilIdle();
  EXPECT_EQ(d.stringForKey("x"), "in memory");
  // Neither flush nor removePersistentDomain touches the file: writes fail, and the corrupt text
  // stays as it was.
  EXPECT_FALSE(d.flush());
  d.removePersistentDomain();
  EXPECT_FALSE(d.flush());
  EXPECT_EQ(readFile(file()), "{not json");
  EXPECT_NE(fnd::logJournal().find("left untouched"), std::string::npos) << fnd::logJournal();
}

TEST_F(UserDefaultsTest, SomethingOtherThanAFileIsSetAsideToo) {
  // A directory at the store's path is moved aside to ".corrupt-1" like a corrupt file, making
  // room for a regular file.
  std::filesystem::create_directories(file() / "inside");
  UserDefaults d(file());
  d.setString("x", "1");
  EXPECT_TRUE(d.flush());
  EXPECT_TRUE(std::filesystem::is_regular_file(file()));
  auto aside = file();
  aside += ".corrupt-1";
  EXPECT_TRUE(std::filesystem::is_directory(aside));
}

TEST_F(UserDefaultsTest, DictionariesShapedLikeTheDataMarkerStayDictionaries) {
  // These dictionaries have keys shaped like the store's markers for encoded values. They must
  // round trip as dictionaries and never read back as data.
  const json tricky[] = {json{{"$data", "AAEC"}}, json{{"$object", {1, 2}}}, json{{"$object", {{"$data", "AA=="}}}}};
  {
    UserDefaults d(file());
    // The scope ends the instance, and its destructor writes the file.
    for (size_t i = 0; i < std::size(tricky); ++i) d.setObject("k" + std::to_string(i), tricky[i]);
  }
  UserDefaults fresh(file());
  for (size_t i = 0; i < std::size(tricky); ++i) {
    EXPECT_EQ(fresh.objectForKey("k" + std::to_string(i)), tricky[i]) << i;
    EXPECT_EQ(fresh.dataForKey("k" + std::to_string(i)), std::nullopt) << i;
  }
}

TEST_F(UserDefaultsTest, RefusesNumbersWithoutAJsonForm) {
  auto d = UserDefaults::standard();
  // NaN and infinity have no JSON form, so they are ignored and 1.5 stays.
  d->setDouble("n", 1.5);
  d->setDouble("n", std::numeric_limits<double>::quiet_NaN());
  d->setDouble("n", std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(d->doubleForKey("n"), 1.5);
}

// A text that is not UTF-8 once stayed in memory and made every later write
// throw; such values are refused, and the store goes on writing.
TEST_F(UserDefaultsTest, RefusesWhatTheFileCannotHold) {
  auto d = UserDefaults::standard();
  // Invalid UTF-8 in a value or a key, and nesting at kMaxJsonDepth, are refused at set time, so
  // later writes still succeed.
  d->setString("token", "\xFF");
  d->setString("bad\xFF", "v");
  d->setObject("list", json::array({"ok", "\xC3"}));
  const std::string deep = std::string(fnd::kMaxJsonDepth, '[') + std::string(fnd::kMaxJsonDepth, ']');
  d->setObject("deep", *fnd::parseJson(deep));
  EXPECT_FALSE(d->hasKey("token"));
  EXPECT_FALSE(d->hasKey("list"));
  EXPECT_FALSE(d->hasKey("deep"));
  d->setString("after", "still written");
  EXPECT_TRUE(d->flush());
  EXPECT_EQ(UserDefaults(file()).stringForKey("after"), "still written");
}

// The file is compact: its size grows with what it holds, not with the
// square of the nesting (an indented dump of 20 KB of nesting took 200 MB).
TEST_F(UserDefaultsTest, WritesCompactJson) {
  // kMaxJsonDepth - 2 leaves room for the enclosing object within the limit.
  const std::size_t depth = fnd::kMaxJsonDepth - 2;
  const json value = *fnd::parseJson(std::string(depth, '[') + std::string(depth, ']'));
  UserDefaults d(file());
  d.setObject("k", value);
  d.setInteger("n", 1);
  runUntilIdle();
  // The expected bytes are the exact compact dump, with no whitespace anywhere.
  EXPECT_EQ(readFile(file()), "{\"k\":" + value.dump() + ",\"n\":1}");
  EXPECT_EQ(UserDefaults(file()).objectForKey("k"), value);
}

TEST_F(UserDefaultsTest, AFileNestedTooDeeplyIsSetAside) {
  // Nesting far beyond the limit is treated as corrupt and set aside under the first suffix.
  writeFile(file(), "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
  UserDefaults d(file());
  EXPECT_FALSE(d.hasKey("k"));
  auto aside = file();
  aside += ".corrupt-1";
  EXPECT_TRUE(std::filesystem::exists(aside));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  auto d = UserDefaults::standard();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread holds its own copy of the shared pointer. The 40 keys are distinct, so the count
    // shows whether any set was lost.
    threads.emplace_back([d, t] {
      for (int i = 0; i < 10; ++i) d->setInteger("k" + std::to_string(t) + "-" + std::to_string(i), i);
    });
  }
  for (auto& th : threads) th.join();
  runUntilIdle();
  EXPECT_EQ(UserDefaults(file()).dictionaryRepresentation().size(), 40u);
}

TEST_F(UserDefaultsTest, ChangesOfOneTurnAreWrittenOnceAtItsEnd) {
  int writes = 0;
  fnd::AtomicFile::setBeforeRenameHook([&](const std::filesystem::path&) {
    ++writes;
    return true;
  });
  auto d = UserDefaults::standard();
  // Keys set one by one, each followed by synchronize as the classic code
  // does: still one write.
  fnd::RunLoop::main().post([&] {
    for (int i = 0; i < 20; ++i) {
      d->setInteger("key" + std::to_string(i), i);
      EXPECT_TRUE(d->synchronize());
    }
    d->removeObjectForKey("key0");
    EXPECT_FALSE(std::filesystem::exists(file()));  // not yet
  });
  runUntilIdle();
  // One write at the turn's end holds 19 keys, since key0 was removed in the same turn.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(UserDefaults(file()).dictionaryRepresentation().size(), 19u);
  // A turn that changes nothing writes nothing; flush writes at once.
  runUntilIdle();
  // The idle turn before this changed nothing and wrote nothing. flush writes at once, and the
  // following idle turn finds nothing pending.
  d->setBool("flag", true);
  EXPECT_TRUE(d->flush());
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(UserDefaults(file()).boolForKey("flag"));
  runUntilIdle();
  EXPECT_EQ(writes, 2);
}

TEST_F(UserDefaultsTest, GoingToTheBackgroundOrEndingWritesAtOnce) {
  auto d = UserDefaults::standard();
  d->setString("state", "background");
  // Entering the background and terminating each write before returning, so the file is current
  // right after the call.
  ui::testing::ApplicationDriver::enterBackground();
  EXPECT_EQ(UserDefaults(file()).stringForKey("state"), "background");
  d->setString("state", "ended");
  ui::testing::ApplicationDriver::terminate();
  EXPECT_EQ(UserDefaults(file()).stringForKey("state"), "ended");
  // An instance that goes away writes what it holds.
  const auto other = file().parent_path() / "other.json";
  // The temporary instance writes in its destructor, so a new instance reads "kept".
  UserDefaults(other).setString("x", "kept");
  EXPECT_EQ(UserDefaults(other).stringForKey("x"), "kept");
}

}  // namespace
