// Every trace line of the bridge is written only while the log is on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bridge/host_objects.h"
#include "bridge/path.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "bridge/values.h"
#include "support/bridge_test.h"

using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class LogOff : public BridgeTest {};

// Each routine on a path that writes a trace line; run with the log on, then off.
void EveryTracedPath(SimHost& host) {
  // The date itself is of no interest; it is released at once, and the call is made for its trace
  // lines.
  host.Values().Release(NewDate(2024, 2, 29, 13, 5, 9), "test");
  HostObject item = host.Builtins().NewFolderItem("C:\\out.prn");
  {
    // The inner scope ends the holder, and with it the holder's reference, before the item is
    // released.
    Path path(item);
    path.UnixFilePathUTF16();
  }
  host.Values().Release(item, "test");
  const unsigned char byte = 0;
  EXPECT_EQ(MemoryBlockFromBytes(&byte, 1), nullptr) << "a host that lends no block bytes";
  // Clears what the failed call may have raised, so that nothing is left pending for the calls
  // that follow.
  host.Exceptions().Take();
  // 2^31 is one above the largest 32-bit signed count. It is refused before any byte is read, as
  // only "a" stands behind the pointer.
  EXPECT_EQ(TextFromBytes("a", int64_t{1} << 31, HostEncodingUTF8), nullptr);
  for (uint32_t encoding : {HostEncodingUTF16, HostEncodingUTF32, HostEncodingASCII, 0x1234u})
    host.Values().Release(CString2RB("\xE9", encoding), "test");
  // Three strings for three trace lines: an ill-formed UTF-8 byte, UTF-16 in the other byte order,
  // and an encoding the host cannot convert.
  HostString bad = host.Values().NewString("ab\xFF", HostEncodingUTF8);
  HostString swapped = host.Values().NewString(std::string("\xFE\xFF\x00" "A", 4), HostEncodingUTF16);
  HostString refused = host.Values().NewString("\xE9", 0x7777);
  {
    rbText a(bad), b(swapped), c(refused);
    a.UTF16();
    b.UTF16();
    c.UTF16();
  }
  for (HostString s : {bad, swapped, refused}) host.Values().Release(s, "test");
}

TEST_F(LogOff, TraceLinesOnlyWhileTheLogIsOn) {
  // Without date constructors and block pointers the calls take their longest or failing routes,
  // which are the ones that write.
  Attach({.dateConstructors = DateConstructors::None, .memoryBlockPointers = false});
  CallPluginCode([&] { EveryTracedPath(Host()); });
  // Without this check the silent second run would prove nothing, as paths that never write would
  // pass it too.
  EXPECT_THAT(Host().DebugLines(), Not(IsEmpty())) << "the paths do write while the log is on";
  Host().ClearDebugLines();
  DebugEnabled = false;
  CallPluginCode([&] { EveryTracedPath(Host()); });
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

}  // namespace
