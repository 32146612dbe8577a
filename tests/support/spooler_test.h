// Fixture for the plug-in's spooler code linked into the test program: a fresh host attached
// to the program, its printer handles watched. A test fails on a handle left open.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host_test.h"
#include "printer_handles.h"

class SpoolerTest : public HostTest {
 protected:
  void SetUp() override {
    NewHost().AttachToProgram();
    watch_ = std::make_unique<PrinterHandleWatch>(Host());
    ASSERT_TRUE(watch_->Active());
  }
  void TearDown() override {
    for (const auto& problem : watch_->Problems()) ADD_FAILURE() << problem;
    watch_.reset();
    HostTest::TearDown();
  }
  PrinterHandleWatch& Watch() { return *watch_; }

 private:
  std::unique_ptr<PrinterHandleWatch> watch_;
};
