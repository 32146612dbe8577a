// Fixture for the plug-in's host value bridge linked into the test program: a fresh host
// attached to the program, the log switched on, and helpers to make and read host values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bridge/encodings.h"
#include "runtime/plugin_state.h"
#include "host_test.h"

class BridgeTest : public HostTest {
 protected:
  void SetUp() override { Attach(); }
  void TearDown() override {
    HostResolver = nullptr;
    HostVersion = 0.0;
    DebugEnabled = false;
    HostTest::TearDown();
  }

  // Replaces the host by one of this configuration.
  SimHost& Attach(HostConfig config = {}) {
    HostVersion = config.version.value_or(0.0);
    SimHost& host = NewHost(std::move(config));
    host.AttachToProgram();
    HostResolver = &SimHost::Resolve;
    DebugEnabled = true;
    return host;
  }

  HostString Text(std::string_view bytes, uint32_t encoding = HostEncodingUTF8) {
    return Host().Values().NewString(bytes, encoding);
  }
  std::string Bytes(HostString s) { return Host().Values().LiveString(s, "test")->bytes; }
  uint32_t Encoding(HostString s) { return Host().Values().LiveString(s, "test")->encoding; }
  void Drop(const void* value) { Host().Values().Release(value, "test"); }

  // The debugger lines without the log's prefix; lines without it are kept whole.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const auto& line : Host().DebugLines())
      lines.push_back(line.rfind("ZRQ Debug: ", 0) == 0 ? line.substr(11) : line);
    return lines;
  }
};
