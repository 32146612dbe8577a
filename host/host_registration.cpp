#include "host_registration.h"

#include <cstring>

#include "sim_host.h"

namespace {

// Words per record: class, module, then the member records.
struct Layout {
  unsigned classWords, moduleWords, property, method, constant;
};
constexpr Layout kCurrentLayout{29, 27, 12, 6, 5};
constexpr Layout kSdk9Layout{25, 12, 10, 4, 3};

// Counts above this are taken for garbage rather than read.
constexpr RecordWord kMaxMembers = 100000;

// One record, read word by word: a word is as wide as a pointer. Version, flags and param
// words are 32 bits at the start of their word; on x86-64 the rest of it is padding that the
// host never reads. Pointers that are native blocks of the plug-in pass into the host's
// keeping: the plug-in must not free them any more.
class Words {
 public:
  Words(std::string owner, const RecordWord* words, unsigned count)
      : owner_(std::move(owner)), words_(words), count_(count) {}

  const std::string& Owner() const { return owner_; }
  RecordWord operator[](unsigned i) const {
    if (i >= count_) SimHost::Current().AddProblem(owner_ + ": host read word " + std::to_string(i));
    return i < count_ ? words_[i] : 0;
  }
  uint32_t Low32(unsigned i) const {
    uint32_t value = 0;
    if (i >= count_) SimHost::Current().AddProblem(owner_ + ": host read word " + std::to_string(i));
    else std::memcpy(&value, &words_[i], sizeof value);
    return value;
  }
  void* Routine(unsigned i) const { return reinterpret_cast<void*>((*this)[i]); }
  const RecordWord* Pointer(unsigned i) const {
    auto* p = static_cast<const RecordWord*>(Routine(i));
    SimHost::Current().KeepBlock(p);
    return p;
  }
  std::string Text(unsigned i) const {
    auto* text = reinterpret_cast<const char*>(Pointer(i));
    return text ? text : "";
  }

 private:
  std::string owner_;
  const RecordWord* words_;
  unsigned count_;
};

// The array at word arrayWord with its count in the next word, each record stride words.
template <typename Read>
void ReadArray(const Words& r, unsigned arrayWord, unsigned stride, const char* what, Read read) {
  const RecordWord* array = r.Pointer(arrayWord);
  const RecordWord count = r[arrayWord + 1];
  if (count == 0) return;
  if (!array || count > kMaxMembers) {
    SimHost::Current().AddProblem(r.Owner() + ": " + what + " array " + (array ? "" : "nil ") + "with count " +
                                  std::to_string(count));
    return;
  }
  for (RecordWord i = 0; i < count; ++i) read(Words(r.Owner(), array + i * stride, stride));
}

HostProperty ReadProperty(const Words& w) {
  return {.name = w.Text(1), .type = w.Text(2), .flags = w.Low32(3), .getter = w.Routine(4),
          .setter = w.Routine(5), .param = static_cast<int32_t>(w.Low32(6))};
}

HostMethod ReadMethod(const Words& w) {
  return {.declaration = w.Text(2), .function = w.Routine(0), .setter = w.Routine(1), .flags = w.Low32(3)};
}

HostConstant ReadConstant(const Words& w) {
  std::string declaration = w.Text(0);
  size_t equals = declaration.find(" = ");
  if (equals == std::string::npos) {
    SimHost::Current().AddProblem(w.Owner() + ": constant \"" + declaration + "\" has no \" = \"");
    return {.name = declaration, .value = "", .flags = w.Low32(2)};
  }
  return {.name = declaration.substr(0, equals), .value = declaration.substr(equals + 3), .flags = w.Low32(2)};
}

void ReadClassMembers(const Words& r, const Layout& layout, HostMembers& m) {
  ReadArray(r, 7, layout.property, "property", [&](const Words& w) { m.properties.push_back(ReadProperty(w)); });
  ReadArray(r, 9, layout.method, "method", [&](const Words& w) { m.methods.push_back(ReadMethod(w)); });
  r.Pointer(11);  // events and event instances: no program here raises or handles events
  r.Pointer(13);
  ReadArray(r, 18, layout.constant, "constant", [&](const Words& w) { m.constants.push_back(ReadConstant(w)); });
  ReadArray(r, 21, layout.property, "shared property",
            [&](const Words& w) { m.sharedProperties.push_back(ReadProperty(w)); });
  ReadArray(r, 23, layout.method, "shared method", [&](const Words& w) { m.sharedMethods.push_back(ReadMethod(w)); });
  if (layout.classWords > 25) {
    r.Pointer(25);  // delegates and enumerations
    r.Pointer(27);
  }
}

// The version word names the layout the plug-in wrote and the level it reported.
const Layout* LayoutOf(const Words& r) {
  SimHost& host = SimHost::Current();
  const bool sdk9 = host.ReadsSdk9Records();
  const uint32_t version = r.Low32(0);
  if (sdk9 ? version != 9 : version < 10 || version > 13)
    host.AddProblem(r.Owner() + ": version word " + std::to_string(version) + " for a host that reads the " +
                    (sdk9 ? "SDK 9" : "current") + " layout");
  else if (!host.ReportedSdkLevels().empty() && version != uint32_t(host.ReportedSdkLevels().back()))
    host.AddProblem(r.Owner() + ": version word " + std::to_string(version) + " but level " +
                    std::to_string(host.ReportedSdkLevels().back()) + " reported");
  return sdk9 ? &kSdk9Layout : &kCurrentLayout;
}

std::string NameOf(const RecordWord* record) {
  const char* name = reinterpret_cast<const char*>(record[1]);
  SimHost::Current().KeepBlock(name);
  return name ? name : "(null)";
}

void OnRegisterClass(RecordWord* record) {
  SimHost& host = SimHost::Current();
  if (!record) return host.AddProblem("PluginRegisterClass: nil record");
  host.KeepBlock(record);
  const std::string name = NameOf(record);
  const Layout& layout = *LayoutOf(Words("class " + name, record, 1));
  Words r("class " + name, record, layout.classWords);
  if (host.Classes().Find(name)) return host.AddProblem(r.Owner() + " registered twice");
  std::string superName = r.Text(2);
  if (!superName.empty() && !host.Classes().Find(superName))
    return host.AddProblem(r.Owner() + ": unknown superclass " + superName);
  HostClassImpl& c = host.Classes().Add(name, superName.empty() ? "Object" : superName);
  c.record = record;
  c.dataSize = r[3];
  c.constructor = r.Routine(5);
  c.destructor = r.Routine(6);
  c.flags = r.Low32(20);
  ReadClassMembers(r, layout, c.members);
  record[4] = HostObjectImpl::kDataOffset;
  host.AddRegistration({Registration::Kind::Class, name, record});
}

void OnRegisterClassExtension(RecordWord* record) {
  SimHost& host = SimHost::Current();
  if (!record) return host.AddProblem("PluginRegisterClassExtension: nil record");
  host.KeepBlock(record);
  const std::string name = NameOf(record);
  const Layout& layout = *LayoutOf(Words("extension " + name, record, 1));
  Words r("extension " + name, record, layout.classWords);
  HostClassImpl* c = host.Classes().Find(name);
  if (!c) return host.AddProblem(r.Owner() + ": the host has no class " + name);
  HostMembers added;
  ReadClassMembers(r, layout, added);
  auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
  append(c->members.properties, added.properties);
  append(c->members.methods, added.methods);
  append(c->members.sharedProperties, added.sharedProperties);
  append(c->members.sharedMethods, added.sharedMethods);
  append(c->members.constants, added.constants);
  host.AddRegistration({Registration::Kind::Extension, name, record});
}

void OnRegisterModule(RecordWord* record) {
  SimHost& host = SimHost::Current();
  if (!record) return host.AddProblem("PluginRegisterModule: nil record");
  host.KeepBlock(record);
  const std::string name = NameOf(record);
  const Layout& layout = *LayoutOf(Words("module " + name, record, 1));
  Words r("module " + name, record, layout.moduleWords);
  if (host.Classes().FindModule(name)) return host.AddProblem(r.Owner() + " registered twice");
  HostModule& m = host.Classes().AddModule(name);
  m.record = record;
  ReadArray(r, 2, layout.method, "method", [&](const Words& w) { m.members.methods.push_back(ReadMethod(w)); });
  ReadArray(r, 4, layout.constant, "constant",
            [&](const Words& w) { m.members.constants.push_back(ReadConstant(w)); });
  ReadArray(r, 6, layout.property, "property",
            [&](const Words& w) { m.members.properties.push_back(ReadProperty(w)); });
  r.Pointer(8);  // structures and enumerations
  r.Pointer(10);
  if (layout.moduleWords > 12) {
    r.Pointer(12);  // attributes and delegates
    r.Pointer(14);
    m.flags = r.Low32(24);
  }
  host.AddRegistration({Registration::Kind::Module, name, record});
}

}  // namespace

void AddRegistrationFunctions(HostFunctionTable& table) {
  table["PluginRegisterClass"] = reinterpret_cast<void*>(&OnRegisterClass);
  table["PluginRegisterClassExtension"] = reinterpret_cast<void*>(&OnRegisterClassExtension);
  table["PluginRegisterModule"] = reinterpret_cast<void*>(&OnRegisterModule);
}
