// Fixture that gives a test its own simulated host and fails it on anything the host saw go wrong.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim_host.h"

class HostTest : public ::testing::Test {
 protected:
  // A fresh host with a fresh copy of the plug-in loaded.
  SimHost& LoadPlugin(HostConfig config = {}) {
    NewHost(std::move(config));
    host_->Load();
    return *host_;
  }
  SimHost& NewHost(HostConfig config = {}) {
    CheckAndDropHost();
    host_ = std::make_unique<SimHost>(std::move(config));
    return *host_;
  }
  SimHost& Host() { return *host_; }
  // What the calls since the last look raised, as "Class: message"; empty when nothing was.
  std::string Raised() {
    auto e = host_->TakeException();
    return e ? e->className + ": " + e->message : "";
  }

  void TearDown() override { CheckAndDropHost(); }

 private:
  void CheckAndDropHost() {
    if (!host_) return;
    host_->Unload();
    for (const auto& problem : host_->Problems()) ADD_FAILURE() << "host: " << problem;
    host_.reset();
  }
  std::unique_ptr<SimHost> host_;
};
