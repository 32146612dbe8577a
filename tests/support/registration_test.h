// Fixture for the registration code linked into the test program: a fresh host of a given
// version attached to the program, with the plug-in's start-up state set as REALPluginMain
// would set it for that host.
#pragma once

#include <string>
#include <vector>

#include "runtime/class_table.h"
#include "runtime/plugin_state.h"
#include "runtime/startup_rules.h"
#include "host_test.h"

// The routine of entries that a test never calls.
inline void UncalledRoutine() {}
inline void* const kRoutine = Routine(&UncalledRoutine);

class RegistrationTest : public HostTest {
 protected:
  void SetUp() override { Attach(2021.03); }
  void TearDown() override {
    HostResolver = nullptr;
    HostVersion = 0.0;
    PluginSdkVersion = 0;
    gpartname = nullptr;
    DebugEnabled = false;
    HostTest::TearDown();
  }

  // Replaces the host by one that reports this version.
  SimHost& Attach(double version) {
    HostConfig config;
    config.version = version;
    SimHost& host = NewHost(config);
    host.AttachToProgram();
    HostResolver = &SimHost::Resolve;
    HostVersion = version;
    PluginSdkVersion = SdkLevelForHostVersion(version);
    gpartname = kPartName;
    return host;
  }

  const std::vector<std::string>& Lines() { return Host().DebugLines(); }
};
