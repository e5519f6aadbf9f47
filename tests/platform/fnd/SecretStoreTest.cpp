#include "fnd/SecretStore.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "fnd/AtomicFile.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {

using fnd::SecretStore;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t permissions(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

class SecretStoreTest : public testing_support::PlatformTest {};

TEST_F(SecretStoreTest, KeepsItemsInAnOwnerOnlyFileApartFromTheDefaults) {
  auto secrets = SecretStore::shared();
  EXPECT_EQ(secrets->path(), fnd::Paths::library() / "secrets.json");

  // The temporary file is owner-only too, not just the final one.
  int checked = 0;
  fnd::AtomicFile::setBeforeRenameHook([&checked](const std::filesystem::path& temporary) {
    if (temporary.filename().string().rfind("secrets.json.", 0) == 0) {
      ++checked;
      EXPECT_EQ(permissions(temporary), 0600u);
    }
    return true;
  });
  EXPECT_TRUE(secrets->set("password", "s3cr3t-value"));
  EXPECT_TRUE(secrets->set("email", "owner@example.com"));
  fnd::UserDefaults::standard()->setString("visible", "plain");
  runUntilIdle();

  EXPECT_EQ(checked, 2);
  EXPECT_EQ(permissions(secrets->path()), 0600u);
  EXPECT_EQ(secrets->get("password"), "s3cr3t-value");
  EXPECT_EQ(secrets->get("missing"), std::nullopt);

  const std::string defaultsFile = readFile(fnd::UserDefaults::standard()->path());
  EXPECT_NE(defaultsFile.find("plain"), std::string::npos);
  EXPECT_EQ(defaultsFile.find("s3cr3t-value"), std::string::npos);
  EXPECT_EQ(fnd::logJournal().find("s3cr3t-value"), std::string::npos);

  SecretStore fresh(secrets->path());
  EXPECT_EQ(fresh.get("email"), "owner@example.com");
}

// A token percent-decoded from an opened URL ("%FF") was once kept in memory
// and made this and every later write throw.
TEST_F(SecretStoreTest, RefusesItemsThatAreNotText) {
  auto secrets = SecretStore::shared();
  EXPECT_FALSE(secrets->set("token", "\xFF"));
  EXPECT_FALSE(secrets->set("\xC3", "value"));
  EXPECT_EQ(secrets->get("token"), std::nullopt);
  EXPECT_TRUE(secrets->set("after", "written"));
  EXPECT_EQ(SecretStore(secrets->path()).get("after"), "written");
  EXPECT_EQ(readFile(secrets->path()), "{\"after\":\"written\"}");
}

TEST_F(SecretStoreTest, RemovesOneItemOrAll) {
  auto secrets = SecretStore::shared();
  secrets->set("a", "1");
  secrets->set("b", "2");
  EXPECT_TRUE(secrets->remove("a"));
  EXPECT_TRUE(secrets->remove("never-set"));
  EXPECT_EQ(SecretStore(secrets->path()).get("a"), std::nullopt);
  EXPECT_EQ(SecretStore(secrets->path()).get("b"), "2");

  EXPECT_TRUE(secrets->reset());
  EXPECT_EQ(secrets->get("b"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(secrets->path()));
}

TEST_F(SecretStoreTest, NarrowsAFileFoundReadableByOthers) {
  const auto path = fnd::Paths::library() / "secrets.json";
  // Readable by the group alone, by the world alone, or writable by the group.
  for (mode_t found : {0644, 0640, 0604, 0620}) {
    std::ofstream(path) << R"({"token":"abc","junk":5})";
    ::chmod(path.c_str(), found);
    SecretStore store(path);
    EXPECT_EQ(store.get("token"), "abc");
    EXPECT_EQ(store.get("junk"), std::nullopt);
    EXPECT_EQ(permissions(path), 0600u) << std::oct << found;
  }
}

TEST_F(SecretStoreTest, ACorruptFileIsSetAsideWithoutLoggingItsContents) {
  const auto path = fnd::Paths::library() / "secrets.json";
  std::ofstream(path) << R"({"token":"leaked-if-logged)";
  ::chmod(path.c_str(), 0600);
  SecretStore store(path);
  EXPECT_EQ(store.get("token"), std::nullopt);
  auto aside = path;
  aside += ".corrupt-1";
  EXPECT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(permissions(aside), 0600u);
  EXPECT_NE(fnd::logJournal().find("secrets.json.corrupt-1"), std::string::npos);
  EXPECT_EQ(fnd::logJournal().find("leaked-if-logged"), std::string::npos);
}

// A failed write names the file and the system's reason, and never what was
// being written: the file's name holds "secrets", yet it is no key whose
// value the log hides.
TEST_F(SecretStoreTest, AFailedWriteLogsTheReasonAndNotTheItems) {
  // Where the store's folder should be stands a plain file: nothing can be
  // made in it, not even by a user who may write anywhere.
  const auto blocker = fnd::Paths::library() / "not-a-folder";
  std::ofstream(blocker) << "x";
  SecretStore store(blocker / "secrets.json");
  fnd::clearLogJournal();
  EXPECT_FALSE(store.set("kFacebookToken", "S3CR3T-token"));
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("cannot write " + (blocker / "secrets.json").string() + ": Not a directory\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("S3CR3T"), std::string::npos) << log;
  EXPECT_EQ(log.find("<redacted>"), std::string::npos) << log;
}

// Every value the store keeps is hidden in the log, wherever it stands, from
// when the store reads or takes it until it is removed or replaced; so are
// the values under secret names in an item holding JSON or a form body.
TEST_F(SecretStoreTest, ItsValuesAreHiddenInTheLogWhileItKeepsThem) {
  struct Item {
    const char* key;
    const char* value;
    std::vector<const char*> hidden;
    std::vector<const char*> shown;
  };
  const Item items[] = {
      {"DWUserPassword", "correct horse battery", {"correct horse battery"}, {}},
      {"FBAccessTokenInformationKey", R"({"token":"EAAGm0PX4ZCpsBAKZBZC9dUr3","userID":"1000200030004","n":[1]})",
       {"EAAGm0PX4ZCpsBAKZBZC9dUr3"}, {"1000200030004"}},
      {"SavedAccessHTTPBody_app",
       "oauth_token=6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY&oauth_token_secret=2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU&"
       "user_id=6253282&screen_name=twitterapi",
       {"6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY", "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU"},
       {"twitterapi"}},
      {"DWTumblrAccessTokens", R"({"tokens":{"oauth_token":"tumblr-T0KEN-1","oauth_token_secret":"tumblr-S3CR3T-1"}})",
       {"tumblr-T0KEN-1", "tumblr-S3CR3T-1"}, {}},
      // A pair without a name holds no secret.
      {"SavedAccessHTTPBody_other", "=unnamed-value-1&oauth_token=form-T0KEN-2", {"form-T0KEN-2"}, {"unnamed-value-1"}},
  };
  auto secrets = SecretStore::shared();
  auto line = [](const char* value) { return std::string("the reply held ") + value + " and more"; };
  for (const auto& item : items) {
    for (const char* value : item.hidden) EXPECT_EQ(fnd::redactSecrets(line(value)), line(value)) << value;
    ASSERT_TRUE(secrets->set(item.key, item.value));
    for (const char* value : item.hidden)
      EXPECT_EQ(fnd::redactSecrets(line(value)), "the reply held <redacted> and more") << value;
    for (const char* value : item.shown) EXPECT_EQ(fnd::redactSecrets(line(value)), line(value)) << value;
  }
  // A store that reads the file holds what it finds there, until it is gone.
  {
    SecretStore again(secrets->path());
    secrets->reset();
    EXPECT_EQ(fnd::redactSecrets(line("correct horse battery")), line("correct horse battery"));
    ASSERT_TRUE(SecretStore(secrets->path()).set("DWUserPassword", "correct horse battery"));
    EXPECT_EQ(fnd::redactSecrets(line("correct horse battery")), line("correct horse battery"));
    EXPECT_EQ(again.get("DWUserPassword"), "correct horse battery");
    EXPECT_EQ(fnd::redactSecrets(line("correct horse battery")), "the reply held <redacted> and more");
  }
  EXPECT_EQ(fnd::redactSecrets(line("correct horse battery")), line("correct horse battery"));

  // Replaced and removed values are shown again.
  ASSERT_TRUE(secrets->set("DWUserPassword", "first password"));
  ASSERT_TRUE(secrets->set("DWUserPassword", "second password"));
  EXPECT_EQ(fnd::redactSecrets("first password, second password"), "first password, <redacted>");
  ASSERT_TRUE(secrets->remove("DWUserPassword"));
  EXPECT_EQ(fnd::redactSecrets("first password, second password"), "first password, second password");
}

}  // namespace
