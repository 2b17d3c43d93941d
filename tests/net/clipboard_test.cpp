/*
 * Holds the in-memory and the SDL clipboard to one shared round-trip check, and pins how the SDL
 * one fails while SDL video is not running. The failure test needs video to be off, so the other
 * test shuts down what it started.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sys/clipboard.h"
#include "support/log_capture.h"

namespace {

// Both clipboards keep the same promises.
void expectClipboardRoundTrips(rt::Clipboard& clipboard) {
  ASSERT_TRUE(clipboard.setText("AB12cd34"));
  EXPECT_EQ(clipboard.text(), "AB12cd34");
  ASSERT_TRUE(clipboard.setText("ミルテ堂 1a2B"));
  EXPECT_EQ(clipboard.text(), "ミルテ堂 1a2B");
  // The explicit length keeps the NUL inside the string; reading back stops at it.
  ASSERT_TRUE(clipboard.setText(std::string("cut\0here", 8)));
  EXPECT_EQ(clipboard.text(), "cut");
  // Storing empty text succeeds but reads back as no text.
  ASSERT_TRUE(clipboard.setText(""));
  EXPECT_EQ(clipboard.text(), std::nullopt);
}

TEST(MemoryClipboard, HoldsText) {
  rt::MemoryClipboard clipboard;
  EXPECT_EQ(clipboard.text(), std::nullopt);
  expectClipboardRoundTrips(clipboard);
}

TEST(SdlClipboard, FailsWithoutVideo) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  testsupport::LogCapture log;
  rt::SdlClipboard clipboard;
  EXPECT_FALSE(clipboard.setText("AB12cd34"));
  EXPECT_EQ(clipboard.text(), std::nullopt);
  EXPECT_TRUE(log.contains("[Clipboard] <WARNING>"));
}

TEST(SdlClipboard, HoldsTextWithVideo) {
  struct Video {
    Video() {
      // The dummy driver needs no display.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
      ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~Video() {
      // Runs even when the ASSERT below leaves the test early.
      if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok = false;
  } video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  rt::SdlClipboard clipboard;
  expectClipboardRoundTrips(clipboard);
}

}  // namespace
