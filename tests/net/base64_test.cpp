#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/base64.h"
#include "platform/sys/random.h"

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, KnownVectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe", "+//+"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::base64Encode(bytesOf(c.plain)), c.encoded) << c.plain;
    EXPECT_EQ(rt::base64Decode(c.encoded), bytesOf(c.plain)) << c.encoded;
  }
}

TEST(Base64, RoundTripsEveryByteAndEveryTailLength) {
  rt::SystemRandom random;
  for (std::size_t size : {1u, 2u, 3u, 255u, 256u, 257u, 65537u}) {
    std::vector<std::uint8_t> bytes(size);
    ASSERT_TRUE(random.secureBytes(bytes));
    if (size >= 256) {
      for (std::size_t i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(rt::base64Decode(rt::base64Encode(bytes)), bytes) << size;
  }
}

TEST(Base64, StrictDecodeRefusesEverythingElse) {
  const char* bad[] = {
      "Zg",         // no padding
      "Zg=",        // short padding
      "Zm9",        // length not a multiple of 4
      "Zg===",      // too much padding
      "Z===",       // padding in the data
      "Zm=v",       // "=" inside
      "====",       // padding only
      "Zh==",       // unused bits set (would also decode to "f")
      "Zm9=",       // unused bits set
      "Zm9v\n",     // white space
      " Zm9v",      // white space
      "Zm 9v",      // white space
      "Zm9v\r\nYmFy",
      "Zm-v",       // URL-safe alphabet
      "Zm_v",
      "Zm9v!",      // junk
      "Zm9v\x80\x80\x80",
  };
  for (const char* text : bad) EXPECT_FALSE(rt::base64Decode(text)) << text;
  EXPECT_FALSE(rt::base64Decode(std::string("Zm9v\0Zm9v", 8)));
}

}  // namespace
