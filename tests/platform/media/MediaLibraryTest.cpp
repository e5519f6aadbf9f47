/*
 * Tests that the FFmpeg libraries avutil, avcodec and avformat are loaded lazily from the files
 * named in a MediaLibraryFiles set, and that a second load returns the library already loaded. A
 * missing file or a missing function becomes an error value in kMediaErrorDomain. A death test
 * runs in a process of its own, so it can watch /proc/self/maps before and after the first probe.
 * The other tests name files that are not installed, either through setMediaLibraryFiles or as an
 * argument to loadMediaLibrary. They rely on fnd::resetProcessState to go back to the installed
 * files.
 */
#include "media/MediaLibrary.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fnd/ProcessState.h"
#include "media/MediaClip.h"
#include "media/MediaProbe.h"
#include "support/PlatformTest.h"

namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool mapped(const std::string& name) {
  // Reads the whole memory map of this process as text and looks for the name as a substring, so
  // "libavformat" matches whatever suffix the mapped file has.
  std::ifstream maps("/proc/self/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find(name) != std::string::npos;
}

// File names that do not exist, used to make loading fail; the error test expects the avutil name
// in the message.
const media::MediaLibraryFiles kNotInstalled{"libavutil.so.0-not-installed", "libavcodec.so.0-not-installed",
                                             "libavformat.so.0-not-installed"};

class MediaLibraryTest : public testing_support::PlatformTest {};

// The test executable links no media library either: in a process of its own
// (the test run anew), nothing of FFmpeg is mapped until the first probe,
// which loads it; a probe of an unsupported address loads nothing.
TEST(MediaLibraryDeathTest, TheFirstProbeLoadsTheLibrary) {
  // The threadsafe style runs the test binary anew for the child, so the child starts with nothing
  // loaded by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const auto steps = [] {
          testing_support::TempDir dir;
          const auto file = dir.path() / "noise.bin";
          std::ofstream(file) << "These bytes are no media at all.";
          std::atomic<bool> cancelled{false};
          // Each failing step exits with its own code, 1 to 5, so a failed EXPECT_EXIT shows which
          // step went wrong; exit 0 needs all three libraries mapped after the real-file probe.
          if (mapped("libavformat") || mapped("libavcodec") || mapped("libavutil")) return 1;
          // An ftp address is refused before any loading: it yields no info, and libavformat stays
          // unmapped.
          if (media::probeMedia("ftp://127.0.0.1/clip.mp4", cancelled).info) return 2;
          if (mapped("libavformat")) return 3;
          const auto r = media::probeMedia(file.string(), cancelled);
          // A file of plain text must be rejected as not media, a verdict that needs the library
          // loaded.
          if (!r.error || r.error->code != media::kMediaErrorNotMedia) return 4;
          return mapped("libavformat") && mapped("libavcodec") && mapped("libavutil") ? 0 : 5;
        };
        _exit(steps());
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MediaLibraryTest, TheInstalledLibraryLoadsOnceWithEveryFunction) {
  const auto load = media::loadMediaLibrary();
  ASSERT_TRUE(load.library) << load.error->localizedDescription;
  EXPECT_FALSE(load.error);
  EXPECT_NE(load.library->avformat_open_input, nullptr);
  EXPECT_NE(load.library->avcodec_find_encoder, nullptr);
  // A second load hands back the same library object instead of loading anew.
  EXPECT_EQ(media::loadMediaLibrary().library, load.library);
  // The installed avformat name is "libavformat.so." plus the major version from the headers, so a
  // major version of N gives libavformat.so.N.
  EXPECT_EQ(media::MediaLibraryFiles::installed().avformat,
            "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR));
}

TEST_F(MediaLibraryTest, AMissingFileOrFunctionIsAnErrorValue) {
  const auto installed = media::MediaLibraryFiles::installed();
  auto wrongFile = installed;
  wrongFile.avformat = installed.avutil;  // loads, but holds none of libavformat's functions
  struct Case {
    media::MediaLibraryFiles files;
    std::string names;
  };
  // Two failures are tried: a file that cannot be opened, whose name must appear in the message,
  // and a file that opens but lacks a looked-up symbol, named together with that symbol.
  for (const auto& c : {Case{kNotInstalled, "libavutil.so.0-not-installed"},
                        Case{wrongFile, installed.avutil + " has no avio_alloc_context"}}) {
    const auto load = media::loadMediaLibrary(c.files);
    EXPECT_FALSE(load.library) << c.names;
    ASSERT_TRUE(load.error) << c.names;
    EXPECT_EQ(load.error->domain, media::kMediaErrorDomain);
    EXPECT_EQ(load.error->code, media::kMediaErrorLibraryMissing);
    EXPECT_NE(load.error->localizedDescription.find(c.names), std::string::npos) << load.error->localizedDescription;
  }
}

TEST_F(MediaLibraryTest, WithoutTheLibraryProbesAndClipsFailUntilTheProcessIsReset) {
  // From here on, loads in this process use the missing files until resetProcessState restores the
  // installed names.
  media::setMediaLibraryFiles(kNotInstalled);
  std::atomic<bool> cancelled{false};
  const auto path = (dataDir / "clip.mp4").string();
  {
    std::ofstream out(path);
  }
  const auto r = media::probeMedia(path, cancelled);
  EXPECT_FALSE(r.info);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, media::kMediaErrorLibraryMissing);
  // The error carries the probed address under the userInfo key "address".
  EXPECT_EQ(r.error->userInfo.value("address", ""), path);
  // makeClip needs the library too, so it yields nothing while the library is missing.
  EXPECT_FALSE(media::makeClip(media::ClipSpec{}));

  // After the reset, both loading and clip making work again with the installed files.
  fnd::resetProcessState();
  EXPECT_TRUE(media::loadMediaLibrary().library);
  EXPECT_TRUE(media::makeClip(media::ClipSpec{}));
}

}  // namespace
