// Settings: defaults, Tulo_init and the version setter.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <limits>
#include <string>

#include "testutil.hpp"
#include "tulo.h"

using tulotest::MessageCapture;

namespace {

constexpr char kVersionMessage[] = "Only SWF versions 4, 5 and 6 are currently supported!\n";

// The static defaults hold without any Tulo_init.  The "threadsafe" style
// re-runs the test binary for the statement, so it sees a fresh process
// whatever earlier tests changed.
TEST(SettingsDeathTest, DefaultsWithoutInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(SWF_versionNum == 5 && Tulo_scale == 20.0f && Tulo_cubicThreshold == 10 &&
                                SWF_gNumCharacters == 0 && SWF_error == error_default &&
                                SWF_warn == warn_default
                            ? 0
                            : 3),
              testing::ExitedWithCode(0), "");
}

TEST(Settings, InitRestoresNumbersAndKeepsCallbacks) {
  MessageCapture capture;
  SWFMsgFunc installed = SWF_error;
  Tulo_useSWFVersion(6);
  Tulo_setScale(1.0f);
  Tulo_setCubicThreshold(500);
  SWF_gNumCharacters = 42;
  EXPECT_EQ(Tulo_init(), 0);
  EXPECT_EQ(SWF_versionNum, 5);
  EXPECT_EQ(Tulo_getScale(), 20.0f);
  EXPECT_EQ(Tulo_cubicThreshold, 10);
  EXPECT_EQ(SWF_gNumCharacters, 0);
  EXPECT_EQ(SWF_error, installed);
}

// Below one twip the approximation has nothing left to gain: refused, and
// the threshold in force stays.
TEST(Settings, CubicThresholdBelowOneIsRefused) {
  Tulo_init();
  Tulo_setCubicThreshold(40);
  for (int refused : {0, -1, INT_MIN}) {
    SCOPED_TRACE(refused);
    MessageCapture capture;
    Tulo_setCubicThreshold(refused);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "Tulo_setCubicThreshold: the threshold must be at least 1 twip; " +
                                       std::to_string(refused) + " is ignored");
    EXPECT_EQ(Tulo_cubicThreshold, 40);
  }
  MessageCapture capture;
  Tulo_setCubicThreshold(1);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(Tulo_cubicThreshold, 1);
  Tulo_init();
}

// Every conversion multiplies by the scale and every getter divides by it.
TEST(Settings, ScaleThatIsNotAPositiveNumberIsRefused) {
  Tulo_init();
  Tulo_setScale(10);
  const struct { float scale; const char *message; } cases[] = {
      {0.0f, "Tulo_setScale: the scale must be above 0; 0 is ignored"},
      {-20.0f, "Tulo_setScale: the scale must be above 0; -20 is ignored"},
      {std::numeric_limits<float>::quiet_NaN(), "Tulo_setScale: a value is not a finite number; the call is ignored"},
      {std::numeric_limits<float>::infinity(), "Tulo_setScale: a value is not a finite number; the call is ignored"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    MessageCapture capture;
    Tulo_setScale(c.scale);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], c.message);
    EXPECT_EQ(Tulo_getScale(), 10.0f);
  }
  Tulo_init();
}

TEST(Settings, SupportedVersionsAreStoredSilently) {
  MessageCapture capture;
  for (int version : {4, 5, 6}) {
    Tulo_useSWFVersion(version);
    EXPECT_EQ(SWF_versionNum, version);
  }
  EXPECT_TRUE(capture.errors().empty());
  Tulo_init();
}

TEST(Settings, UnsupportedVersionIsReportedAndStored) {
  for (int version : {3, 7}) {
    SCOPED_TRACE(version);
    MessageCapture capture;
    Tulo_useSWFVersion(version);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], kVersionMessage);
    EXPECT_EQ(SWF_versionNum, version);
  }
  Tulo_init();
}

TEST(SettingsDeathTest, UnsupportedVersionEndsProcessWithFailure) {
  EXPECT_EXIT(Tulo_useSWFVersion(3), testing::ExitedWithCode(1), "");
}

TEST(Settings, CallbackSettersInstallHandlers) {
  MessageCapture capture;  // restores the handlers afterwards
  SWFMsgFunc mine = SWF_error;
  Tulo_setErrorFunction(warn_default);
  EXPECT_EQ(SWF_error, warn_default);
  Tulo_setWarnFunction(mine);
  EXPECT_EQ(SWF_warn, mine);
}

TEST(Settings, ToTwipsRoundsHalvesUp) {
  tulotest::resetLibrary();
  struct Case { float in; int twips; };
  const Case cases[] = {
      // 2.5 twips rounds up to 3, -2.5 up to -2
      {10.0f, 200}, {0.125f, 3}, {-0.125f, -2}, {0.0f, 0}, {-1.0f, -20}, {0.02f, 0}, {0.03f, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(tulo::toTwips(c.in), c.twips);
  }
  Tulo_setScale(1.0f);
  EXPECT_EQ(tulo::toTwips(7.5f), 8);
  Tulo_init();
}

}  // namespace

namespace {

// Twips beyond the int range stay at its ends, where the record writers
// report them, instead of wrapping.
TEST(Settings, ToTwipsPinsHugeValues) {
  tulotest::resetLibrary();
  EXPECT_EQ(tulo::toTwips(1e30f), INT_MAX);
  EXPECT_EQ(tulo::toTwips(-1e30f), INT_MIN);
  EXPECT_EQ(tulo::toTwips(std::numeric_limits<float>::quiet_NaN()), INT_MAX);
}

}  // namespace

namespace {

// The library answers the version of the header it was built from, in both
// forms, and the forms agree with the three numbers.
TEST(Settings, VersionQueryMatchesTheHeader) {
  EXPECT_STREQ(Tulo_getVersion(), TULO_VERSION_STRING);
  EXPECT_EQ(Tulo_getVersionNumber(), TULO_VERSION_NUMBER);
  EXPECT_EQ(std::string(TULO_VERSION_STRING), std::to_string(TULO_VERSION_MAJOR) + "." +
                                                  std::to_string(TULO_VERSION_MINOR) + "." +
                                                  std::to_string(TULO_VERSION_PATCH));
  EXPECT_EQ(TULO_VERSION_NUMBER,
            TULO_VERSION_MAJOR * 10000 + TULO_VERSION_MINOR * 100 + TULO_VERSION_PATCH);
}

}  // namespace
