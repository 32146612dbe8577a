// Fixture for host programs that use WindowsDeviceModeZRQ from the built plug-in, with helpers
// to make and read the host values they pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "host_test.h"
#include "members.h"

inline constexpr char kDeviceMode[] = "WindowsDeviceModeZRQ";
inline constexpr auto& kRawData = member::device_mode::RawData;
inline constexpr auto& kFromRawDataBlock = member::device_mode::FromRawDataBlock;
inline constexpr auto& kFromRawDataString = member::device_mode::FromRawDataString;
inline constexpr auto& kSetupString = member::device_mode::SetupString;
inline constexpr auto& kSetupStringLong = member::device_mode::SetupStringOfEveryNumber;
inline constexpr auto& kApplyToSetupString = member::device_mode::ApplyToSetupString;
inline constexpr auto& kFromSetupString = member::device_mode::FromSetupString;

// Hosts on both sides of the 2017.0 rule of the setup string.
inline constexpr double kNewHost = 2021.03;
inline constexpr double kOldHost = 2016.04;

class DeviceModeProgram : public HostTest {
 protected:
  void SetUp() override { Load(kNewHost); }

  SimHost& Load(double version) {
    HostConfig config;
    config.version = version;
    return LoadPlugin(config);
  }

  // "New WindowsDeviceModeZRQ": an object with its own empty record.
  HostObject NewDeviceMode() { return Host().New(kDeviceMode, "Constructor"); }
  // An object as the host makes it without running Constructor: no record.
  HostObject NewWithoutRecord() { return Host().New(kDeviceMode); }

  HostString Text(std::string_view bytes, uint32_t encoding = host_encoding::kUnknown) {
    return Host().Values().NewString(bytes, encoding);
  }
  HostObject Block(std::string_view bytes) {
    HostObject block = Host().Values().NewObject(Host().Classes().Find("MemoryBlock"), bytes.size());
    std::memcpy(Host().Values().LiveObject(block, "test")->Data(), bytes.data(), bytes.size());
    return block;
  }
  std::string StringBytes(HostString s) { return Host().Values().LiveString(s, "test")->bytes; }
  std::string BlockBytes(HostObject block) {
    auto* live = Host().Values().LiveObject(block, "test");
    return {reinterpret_cast<const char*>(live->Data()), live->dataSize};
  }

  // The results are the program's own references: these read and drop them.
  std::optional<std::string> TakeString(HostString s) {
    if (!s) return std::nullopt;
    std::string bytes = StringBytes(s);
    Host().Drop(s);
    return bytes;
  }
  std::optional<std::string> TakeBlock(HostObject block) {
    if (!block) return std::nullopt;
    std::string bytes = BlockBytes(block);
    Host().Drop(block);
    return bytes;
  }

  std::optional<std::string> RawData(HostObject d, bool unicode = true) {
    return TakeBlock(Host().Call<HostObject>(d, kRawData, HostBoolean{unicode}));
  }
  // The record as it stands in memory, read through the address that Data gives.
  std::string RecordAt(HostObject d, size_t length = 220) {
    auto address = static_cast<uintptr_t>(Host().Get<HostInteger>(d, "Data"));
    if (!address) return {};
    return {reinterpret_cast<const char*>(address), length};
  }
  std::string Name(HostObject d, const char* property) {
    return TakeString(Host().Get<HostString>(d, property)).value_or("");
  }
  void SetName(HostObject d, const char* property, std::string_view utf8) {
    HostString s = utf8.empty() ? nullptr : Text(utf8, host_encoding::kUTF8);
    Host().Set<HostString>(d, property, s);
    Host().Drop(s);
  }
};

// A little-endian number of width bytes at offset.
inline uint32_t ReadLE(std::string_view bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
  return value;
}
inline void WriteLE(std::string& bytes, size_t offset, size_t width, uint32_t value) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}
