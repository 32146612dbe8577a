#include "host_registration.h"

#include "host_records.h"
#include "sim_host.h"

namespace {

namespace record = host_record;

// Counts above this are taken for garbage rather than read.
constexpr record::Word kMaxMembers = 100000;

// The registration functions are called by the plug-in with no context: each reaches the host
// through the global and hands it to every reader below.

// Pointers that are native blocks of the plug-in pass into the host's keeping: the plug-in
// must not free them any more.
template <typename T>
T* Keep(SimHost& host, T* pointer) {
  host.KeepBlock(pointer);
  return pointer;
}

std::string Text(SimHost& host, record::Text text) { return Keep(host, text) ? text : ""; }

// What the host reads of a member record is in the words that both layouts have.
template <typename Words>
const Words& WordsOf(const Words& member) {
  return member;
}
// The more specialised overload, so it wins for a record with attributes. ReadProperty and its
// like thus get the same type from either layout.
template <typename Words>
const Words& WordsOf(const record::WithAttributes<Words>& member) {
  return member.words;
}

template <typename Member, typename Read>
void ReadArray(SimHost& host, const std::string& owner, const Member* array, record::Word count, const char* what,
               Read read) {
  Keep(host, array);
  if (count == 0) return;
  if (!array || count > kMaxMembers) {
    host.AddProblem(owner + ": " + what + " array " + (array ? "" : "nil ") + "with count " + std::to_string(count));
    return;
  }
  for (record::Word i = 0; i < count; ++i) read(WordsOf(array[i]));
}

HostProperty ReadProperty(SimHost& host, const record::PropertyWords& p) {
  return {.name = Text(host, p.name), .type = Text(host, p.type), .flags = p.flags, .getter = p.getter,
          .setter = p.setter, .param = p.param};
}

HostMethod ReadMethod(SimHost& host, const record::MethodWords& m) {
  return {.declaration = Text(host, m.declaration), .function = m.function, .setter = m.setter, .flags = m.flags};
}

HostConstant ReadConstant(SimHost& host, const std::string& owner, const record::ConstantWords& c) {
  std::string declaration = Text(host, c.declaration);
  size_t equals = declaration.find(" = ");
  if (equals == std::string::npos) {
    host.AddProblem(owner + ": constant \"" + declaration + "\" has no \" = \"");
    return {.name = declaration, .value = "", .flags = c.flags};
  }
  return {.name = declaration.substr(0, equals), .value = declaration.substr(equals + 3), .flags = c.flags};
}

// The host writes its word into each event record of a class it registers (cls; null for an
// extension, whose events it does not read).
template <typename ClassWords>
void ReadClassMembers(SimHost& host, const std::string& owner, const ClassWords& r, HostMembers& m,
                      HostClassImpl* cls) {
  ReadArray(host, owner, r.properties, r.propertyCount, "property",
            [&](const auto& p) { m.properties.push_back(ReadProperty(host, p)); });
  ReadArray(host, owner, r.methods, r.methodCount, "method",
            [&](const auto& p) { m.methods.push_back(ReadMethod(host, p)); });
  if (cls)
    ReadArray(host, owner, r.events, r.eventCount, "event", [&](const auto& e) {
      auto& words = const_cast<record::EventWords&>(e);
      words.hostWord = host.Events().Register(cls, Text(host, e.declaration));
      m.events.push_back({Text(host, e.declaration), words.hostWord});
    });
  else
    Keep(host, r.events);
  Keep(host, r.eventInstances);  // no class here implements its superclass's events
  ReadArray(host, owner, r.constants, r.constantCount, "constant",
            [&](const auto& c) { m.constants.push_back(ReadConstant(host, owner, c)); });
  ReadArray(host, owner, r.sharedProperties, r.sharedPropertyCount, "shared property",
            [&](const auto& p) { m.sharedProperties.push_back(ReadProperty(host, p)); });
  ReadArray(host, owner, r.sharedMethods, r.sharedMethodCount, "shared method",
            [&](const auto& p) { m.sharedMethods.push_back(ReadMethod(host, p)); });
}

// The words of the layout that both have in common, and what only the newer one adds.
record::Level9Class& CommonWords(record::Level9Class& r) { return r; }
auto& CommonWords(record::Class& r) { return r.words; }
record::Level9Module& CommonWords(record::Level9Module& r) { return r; }
auto& CommonWords(record::Module& r) { return r.words; }
void KeepNewerWords(SimHost&, const record::Level9Class&) {}
void KeepNewerWords(SimHost& host, const record::Class& r) {
  Keep(host, r.delegates);  // delegates and enumerations
  Keep(host, r.enumerations);
}

// The version word names the layout the plug-in wrote and the level it reported.
void CheckVersion(SimHost& host, const std::string& owner, uint32_t version) {
  const bool level9 = host.ReadsSdk9Records();
  if (level9 ? version != record::kLevel9 : version < record::kFirstLevel || version > record::kLastLevel)
    host.AddProblem(owner + ": version word " + std::to_string(version) + " for a host that reads the " +
                    (level9 ? "SDK 9" : "current") + " layout");
  else if (!host.ReportedSdkLevels().empty() && version != uint32_t(host.ReportedSdkLevels().back()))
    host.AddProblem(owner + ": version word " + std::to_string(version) + " but level " +
                    std::to_string(host.ReportedSdkLevels().back()) + " reported");
}

std::string NameOf(SimHost& host, record::Text name) { return Keep(host, name) ? name : "(null)"; }

// Reads a record handed to a registration function in the layout this host reads, once its
// version word is checked: read gets the whole record, the words both layouts have, the
// record's name and how problems name it.
template <typename Level9, typename Newer, typename Read>
void ReadRecord(SimHost& host, const char* function, const char* kind, RecordWord* words, Read read) {
  if (!words) return host.AddProblem(std::string(function) + ": nil record");
  host.KeepBlock(words);
  auto inLayout = [&](auto& whole) {
    auto& common = CommonWords(whole);
    const std::string name = NameOf(host, common.name), owner = std::string(kind) + " " + name;
    CheckVersion(host, owner, common.version);
    read(whole, common, name, owner);
  };
  if (host.ReadsSdk9Records()) inLayout(*reinterpret_cast<Level9*>(words));
  else inLayout(*reinterpret_cast<Newer*>(words));
}

void OnRegisterClass(RecordWord* words) {
  SimHost& host = SimHost::Current();
  ReadRecord<record::Level9Class, record::Class>(
      host, "PluginRegisterClass", "class", words,
      [&](auto& whole, auto& r, const std::string& name, const std::string& owner) {
        if (host.Classes().Find(name)) return host.AddProblem(owner + " registered twice");
        std::string superName = Text(host, r.superName);
        if (!superName.empty() && !host.Classes().Find(superName))
          return host.AddProblem(owner + ": unknown superclass " + superName);
        HostClassImpl& c = host.Classes().Add(name, superName.empty() ? "Object" : superName);
        c.record = words;
        c.dataSize = r.dataSize;
        c.constructor = r.constructor;
        c.destructor = r.destructor;
        c.flags = r.flags;
        ReadClassMembers(host, owner, r, c.members, &c);
        KeepNewerWords(host, whole);
        r.forSystemUse = HostObjectImpl::kDataOffset;
        host.AddRegistration({Registration::Kind::Class, name, words});
      });
}

void OnRegisterClassExtension(RecordWord* words) {
  SimHost& host = SimHost::Current();
  ReadRecord<record::Level9Class, record::Class>(
      host, "PluginRegisterClassExtension", "extension", words,
      [&](auto& whole, auto& r, const std::string& name, const std::string& owner) {
        HostClassImpl* c = host.Classes().Find(name);
        if (!c) return host.AddProblem(owner + ": the host has no class " + name);
        HostMembers added;
        ReadClassMembers(host, owner, r, added, nullptr);
        KeepNewerWords(host, whole);
        auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
        append(c->members.properties, added.properties);
        append(c->members.methods, added.methods);
        append(c->members.sharedProperties, added.sharedProperties);
        append(c->members.sharedMethods, added.sharedMethods);
        append(c->members.constants, added.constants);
        host.AddRegistration({Registration::Kind::Extension, name, words});
      });
}

void KeepNewerWords(SimHost&, const record::Level9Module&, HostModule&) {}
void KeepNewerWords(SimHost& host, const record::Module& r, HostModule& m) {
  Keep(host, r.attributes);  // attributes and delegates
  Keep(host, r.delegates);
  m.flags = r.flags;
}

void OnRegisterModule(RecordWord* words) {
  SimHost& host = SimHost::Current();
  ReadRecord<record::Level9Module, record::Module>(
      host, "PluginRegisterModule", "module", words,
      [&](auto& whole, auto& r, const std::string& name, const std::string& owner) {
        if (host.Classes().FindModule(name)) return host.AddProblem(owner + " registered twice");
        HostModule& m = host.Classes().AddModule(name);
        m.record = words;
        ReadArray(host, owner, r.methods, r.methodCount, "method",
                  [&](const auto& p) { m.members.methods.push_back(ReadMethod(host, p)); });
        ReadArray(host, owner, r.constants, r.constantCount, "constant",
                  [&](const auto& c) { m.members.constants.push_back(ReadConstant(host, owner, c)); });
        ReadArray(host, owner, r.properties, r.propertyCount, "property",
                  [&](const auto& p) { m.members.properties.push_back(ReadProperty(host, p)); });
        Keep(host, r.structures);  // structures and enumerations
        Keep(host, r.enumerations);
        KeepNewerWords(host, whole, m);
        host.AddRegistration({Registration::Kind::Module, name, words});
      });
}

}  // namespace

// The table holds untyped pointers, so a caller has to cast back to a function taking one record
// pointer and returning nothing.
void AddRegistrationFunctions(HostFunctionTable& table) {
  table["PluginRegisterClass"] = reinterpret_cast<void*>(&OnRegisterClass);
  table["PluginRegisterClassExtension"] = reinterpret_cast<void*>(&OnRegisterClassExtension);
  table["PluginRegisterModule"] = reinterpret_cast<void*>(&OnRegisterModule);
}
