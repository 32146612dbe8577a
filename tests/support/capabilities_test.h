// Fixture for WindowsPrinterCapabilitiesZRQ: the printer fixture, and the lists of a
// capabilities object read back as plain values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/printer_fixture.h"
#include "support/members.h"

inline constexpr char kCapabilities[] = "WindowsPrinterCapabilitiesZRQ";
inline constexpr auto& kCapabilitiesConstructor = member::capabilities::Constructor;
inline constexpr auto& kPrinterCapabilities = member::printer::Capabilities;

// Serves bins and media types alike, since both are read as an ID and a name.
struct NamedId {
  HostInteger id;
  std::string name;
  bool operator==(const NamedId&) const = default;
};
struct Paper {
  HostInteger id;
  std::string name;
  HostInteger width, height;
  bool operator==(const Paper&) const = default;
};
struct Dpi {
  HostInteger x, y;
  bool operator==(const Dpi&) const = default;
};

class CapabilitiesTest : public PrinterTest {
 protected:
  // New WindowsPrinterCapabilitiesZRQ(name, devMode): the test's reference.
  HostObject NewCapabilities(std::string_view name, HostObject devMode = nullptr) {
    HostString text = Text(name);
    HostObject caps = Host().New(kCapabilities, kCapabilitiesConstructor, text, devMode);
    // The name is the test's own reference and is dropped after the call; the returned object is
    // left for the caller to drop.
    Host().Drop(text);
    return caps;
  }
  HostInteger Integer(HostObject o, const char* name) { return Host().Get<HostInteger>(o, name); }
  bool Boolean(HostObject o, const char* name) { return Host().Get<HostBoolean>(o, name) != 0; }

  // The items of a list method; the array must be there, empty or not.
  std::vector<HostObject> Items(HostObject caps, const char* method, std::vector<HostArray>& keep) {
    HostArray list = Host().Call<HostArray>(caps, method);
    EXPECT_NE(list, nullptr) << method;
    if (!list) return {};
    keep.push_back(list);
    return Host().Values().LiveArray(list, "test")->items;
  }
  std::vector<Paper> Papers(HostObject caps) {
    std::vector<HostArray> keep;
    std::vector<Paper> papers;
    for (HostObject p : Items(caps, member::capabilities::Papers, keep))
      papers.push_back({Integer(p, "ID"), StringProperty(p, "Name").value_or(""), Integer(p, "Width"), Integer(p, "Height")});
    Drop(keep);
    return papers;
  }
  std::vector<NamedId> Bins(HostObject caps) { return Named(caps, member::capabilities::Bins); }
  std::vector<NamedId> MediaTypes(HostObject caps) { return Named(caps, member::capabilities::MediaTypes); }
  std::vector<Dpi> Resolutions(HostObject caps) {
    std::vector<HostArray> keep;
    std::vector<Dpi> resolutions;
    for (HostObject r : Items(caps, member::capabilities::Resolutions, keep))
      resolutions.push_back({Integer(r, "X"), Integer(r, "Y")});
    Drop(keep);
    return resolutions;
  }
  HostInteger Find(HostObject caps, const char* what, std::string_view name) {
    HostString text = Text(name);
    const std::string method = std::string(what) + "(Name as String) as Integer";
    HostInteger id = Host().Call<HostInteger>(caps, method.c_str(), text);
    Host().Drop(text);
    return id;
  }
  std::string Check(HostObject caps, HostObject devMode) {
    return TakeText(Host().Call<HostString>(caps, member::capabilities::Check, devMode))
        .value_or("");
  }

 private:
  std::vector<NamedId> Named(HostObject caps, const char* method) {
    std::vector<HostArray> keep;
    std::vector<NamedId> items;
    // Items fills keep once, before the first pass of the loop, so the array outlives every read
    // in it.
    for (HostObject b : Items(caps, method, keep)) items.push_back({Integer(b, "ID"), StringProperty(b, "Name").value_or("")});
    Drop(keep);
    return items;
  }
  void Drop(std::vector<HostArray>& arrays) {
    for (HostArray a : arrays) Host().Drop(a);
  }
};
