#include <gtest/gtest.h>

#include "links/platform_sinks.h"

namespace {

TEST(StderrTraceSink, PrintersControlBytesNeverReachTheTerminal) {
  links::StderrTraceSink sink;
  testing::internal::CaptureStderr();
  // ESC ] 0 ; ... BEL sets a terminal's title; 0x9B is the one-byte CSI.
  sink.Write("(TCP)read model name failed cc=1, tmp=_KR\x1b]0;x\x07\x9b" "2J\x7f\xe9");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "(TCP)read model name failed cc=1, tmp=_KR\\x1b]0;x\\x07\\x9b2J\\x7f\xe9\n");
}

}  // namespace
