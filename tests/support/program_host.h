// Fixture for plug-in code linked into the test program: the host watches the program's
// own imports and the plug-in's binders resolve through it.
#pragma once

#include "runtime/plugin_state.h"
#include "support/host_test.h"

class ProgramHostTest : public HostTest {
 protected:
  void SetUp() override {
    NewHost().AttachToProgram();
    HostResolver = &SimHost::Resolve;
  }
  void TearDown() override {
    HostTest::TearDown();
    HostResolver = nullptr;
  }
  HostValues& Values() { return Host().Values(); }
  HostGraphics& Graphics() { return Host().Graphics(); }
  void Release(HostObject object) { Values().Release(object, "test"); }
  // A Graphics whose DC is real: the one of a picture (the picture's reference is dropped).
  HostObject PictureGraphics() {
    HostObject picture = Graphics().NewPicture(64, 32);
    HostObject graphics = Lookup(picture);
    Release(picture);
    return graphics;
  }
  static HostObject Lookup(HostObject picture) {
    return reinterpret_cast<HostObject (*)(HostObject)>(SimHost::Resolve("pluginPictureGraphicsGetter"))(picture);
  }
};
