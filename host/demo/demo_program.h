// What a host program does with the plug-in, as the main job shows it: values it holds and
// gives back, texts it reads, and the checks a careful program makes after each call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "sim_host.h"

// One of the program's references, given back when it goes out of scope.
template <typename T>
class Held {
 public:
  Held() = default;
  Held(HostProgram& program, T value) : program_(&program), value_(value) {}
  Held(Held&& other) noexcept : program_(other.program_), value_(std::exchange(other.value_, nullptr)) {}
  Held& operator=(Held&& other) noexcept {
    std::swap(program_, other.program_);
    std::swap(value_, other.value_);
    return *this;
  }
  ~Held() {
    if (value_) program_->Drop(value_);
  }
  T get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  HostProgram* program_ = nullptr;
  T value_ = nullptr;
};

class DemoProgram {
 public:
  explicit DemoProgram(SimHost& host) : host_(host) {}

  SimHost& Host() { return host_; }
  bool HasClass(std::string_view name);
  // Whether the class registered a method or shared method of exactly that declaration.
  bool HasMethod(std::string_view className, std::string_view declaration);

  // Whether the host's class has that extension method, registered natively or as a module.
  bool HasExtension(std::string_view className, std::string_view method);

  // A new host string of UTF-8 text.
  Held<HostString> Text(std::string_view utf8);
  // The text of a host string as UTF-8, whatever its encoding; "" for nil.
  std::string Utf8(HostString s);
  static std::wstring Wide(std::string_view utf8);
  std::string StringProperty(HostObject o, std::string_view name);
  // A class constant's value, written in decimal or &h.
  int32_t Constant(std::string_view owner, std::string_view name);
  // A string constant's value without the quotes of its declaration.
  std::string StringConstant(std::string_view owner, std::string_view name);

  // What the last call raised, as one line; empty when nothing was raised.
  std::string Raised();

 private:
  SimHost& host_;
};
