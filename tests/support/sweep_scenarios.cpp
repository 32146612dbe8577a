/*
 * Builds scenarios that exercise plug-in members and reduces their results to short texts. A
 * scenario's set-up puts objects in kept, its call returns an Outcome of a value and a failure
 * flag, and its probe reads the state left behind, often from kept or made. The lambdas index
 * these lists by position, so the order in which a set-up fills them matters. Run's Take functions
 * give back the host references they turn into text, while Keep moves an object into made. Keep
 * has to see a pending exception before Raised takes it.
 */
#include "support/sweep_scenarios.h"

#include "host_declarations.h"
#include "support/dialog_dismisser.h"
#include "members.h"

// The s: prefix keeps an empty string, or one whose text is nil, apart from no string at all. The
// bytes are copied before the reference is dropped.
std::string Run::Take(HostString s) {
  if (!s) return "nil";
  std::string bytes = "s:" + host_.Values().LiveString(s, "sweep")->bytes;
  host_.Drop(s);
  return bytes;
}

std::string Run::Take(HostArray a) {
  if (!a) return "nil";
  auto* live = host_.Values().LiveArray(a, "sweep");
  size_t count = 0, nils = 0;
  // An array of three with one nil gives "items:2 nils:1"; without nils the second part is left
  // out.
  for (HostObject item : live->items) (item ? count : nils)++;
  host_.Drop(a);
  return "items:" + std::to_string(count) + (nils ? " nils:" + std::to_string(nils) : "");
}

std::string Run::Keep(HostObject o) {
  // An object returned while an exception is pending counts as not made: it is dropped and stays
  // out of made, so that a probe cannot take it for a result.
  if (o && host_.Exceptions().Pending()) {
    host_.Drop(o);
    return "nil";
  }
  if (o) made.push_back(o);
  return o ? "object" : "nil";
}

std::string Run::Raised() {
  auto e = host_.TakeException();
  if (!e) return "";
  // Remembered for TakeSaid, because taking the exception removes it from the host. A later call
  // that finds none leaves the remembered name alone.
  raised_ = e->className;
  return e->className;
}

Run::Said Run::TakeSaid() {
  // Collects an exception that is still pending. The exchange then empties raised_, so that the
  // next report does not inherit this name.
  Raised();
  Said said{std::exchange(raised_, std::string()), std::nullopt, ""};
  if (says_.object) {
    said.code = host_.Get<HostInteger>(says_.object, says_.code);
    // Not every class keeps a text beside its code (the capabilities do not).
    if (says_.message && host_.Values().LiveObject(says_.object, "sweep")->cls->FindProperty(says_.message))
      said.message = Take(host_.Get<HostString>(says_.object, says_.message));
  }
  says_ = {};
  return said;
}

std::string Run::ClassOf(HostObject o) {
  // Without a member set to fill, the class name is not looked up and comes back empty, as it does
  // for nil.
  auto* live = members_ && o ? host_.Values().LiveObject(o, "sweep") : nullptr;
  return live ? live->cls->name : "";
}

void Run::Note(std::string_view owner, std::string_view member) {
  if (members_) members_->insert(std::string(owner) + "." + std::string(member));
}

// As the host finds it: the module method that extends a class under that name.
void Run::NoteExtension(std::string_view name) {
  // Without a member set there is nothing to record. Otherwise each overload of the name is noted
  // by its whole declaration, since the name alone would not tell them apart.
  if (!members_) return;
  for (const HostModule& module : host_.Classes().Modules())
    for (const HostMethod& m : module.members.methods)
      if (auto parsed = ParseDeclaration(m.declaration); parsed && parsed->name == name)
        Note(module.name, m.declaration);
}

std::vector<Scenario> UnderPolicy(FailurePolicy policy, std::vector<Scenario> scenarios) {
  // Replaces whatever policy a scenario came with.
  for (Scenario& s : scenarios) s.policy = policy;
  return scenarios;
}

std::vector<Unswept> SameReason(const char* owner, std::initializer_list<const char*> members, const char* reason) {
  std::vector<Unswept> unswept;
  for (const char* member : members) unswept.push_back({std::string(owner) + "." + member, reason});
  return unswept;
}

std::string Number(int64_t n) { return std::to_string(n); }

HostObject NewDeviceMode(Run& r, const char* name) {
  HostObject d = r.Host().New(kDeviceMode, "Constructor");
  HostString text = r.Text(name);
  r.Host().Set<HostString>(d, "DeviceName", text);
  r.Host().Drop(text);
  return d;
}

HostObject OpenPrinterNamed(Run& r, const char* printerName, bool admin) {
  HostString name = r.Text(printerName);
  HostObject printer =
      r.New(kPrinter, member::printer::Constructor, name, HostBoolean{admin});
  // Only the name's reference is given back here; the printer's passes to the caller.
  r.Host().Drop(name);
  return printer;
}

HostObject OpenRawCap(Run& r) { return OpenPrinterNamed(r, "RawCap", false); }

void KeepRawCap(Run& r) { r.kept.push_back(OpenRawCap(r)); }

void NewRawJob(Run& r) { r.kept.push_back(r.Host().New(kRawJob)); }

std::string OpenForJob(Run& r, HostObject job) {
  HostString name = r.Text("RawCap");
  std::string value = Number(r.Call<HostBoolean>(job, member::raw_job::OpenPrinter, name));
  r.Host().Drop(name);
  return value;
}

namespace {
// Set by KeepOpenJob and held until its next run; 0 before the first.
HostInteger jobID = 0;
}  // namespace

HostInteger SweepJobID() { return jobID; }

void KeepOpenJob(Run& r) {
  // The job must land in slot 0, which the lines below use, so kept has to be empty on entry. The
  // printer is opened before the document starts, and JobID is read after that. The document is
  // left open, and slot 1 gets a separate printer object on the same queue.
  NewRawJob(r);
  OpenForJob(r, r.kept[0]);
  HostString doc = r.Text("zrq sweep job"), type = r.Text("RAW");
  r.Host().Call<HostBoolean>(r.kept[0], kStartDoc, doc, type);
  for (HostString t : {doc, type}) r.Host().Drop(t);
  jobID = r.Host().Get<HostInteger>(r.kept[0], "JobID");
  r.kept.push_back(OpenRawCap(r));
}

void KeepPrinterGraphics(Run& r) {
  r.kept.push_back(r.Host().Graphics().NewPrinterGraphics(L"RawCap", nullptr, L"zrq sweep graphics"));
}

// What a capabilities object knows, in one line; "failed" once it says that it knows nothing.
std::string CapabilitiesState(Run& r, HostObject caps) {
  // Checked first, so that a failed object gives one fixed text whatever its other properties
  // hold.
  if (r.Integer(caps, "Lasterror") != 0) return "failed";
  return r.Name(caps, "PrinterName") + " " + r.Name(caps, "Port") + " " + Number(r.Integer(caps, "MaxCopies")) + " " +
         Number(r.Integer(caps, "FieldsSupported"));
}

void KeepPicture(Run& r) { r.kept.push_back(r.Host().Graphics().NewPicture(40, 30)); }
void KeepWindow(Run& r) { r.kept.push_back(r.Host().Builtins().NewWindowObject("Window")); }

// A graphics class made of what slot 0 holds; a Handle is looked at only for being there.
Scenario GraphicsObject(const char* name, void (*setUp)(Run&), const char* className, const char* constructor,
                        const char* property) {
  return {name,
          setUp,
          [className, constructor](Run& r) {
            // Keep comes before Raised: it needs the exception still pending to drop the object,
            // and Raised takes the exception away.
            std::string value = r.Keep(r.New(className, constructor, r.kept[0]));
            return Outcome{value, !r.Raised().empty()};
          },
          [property](Run& r) {
            if (r.made.empty()) return std::string("none");
            const HostInteger n = r.Integer(r.made[0], property);
            // A handle's value can differ from run to run, so it becomes 1 or 0; other properties
            // are given as they are.
            return Number(std::string_view(property) == "Handle" ? n != 0 : n);
          },
          {"nil", "0"},
          false,
          {},
          // A host that gives no Graphics or window handle looks to the plug-in like a source
          // without one, which raises as documented.
          {"NilObjectException", "UnsupportedOperationException"}};
}

namespace {

// A modal dialog answered with OK on the virtual display; the dismisser stops waiting when
// the call returned without one.
template <typename Call>
HostBoolean Answered(Call call) {
  // Must exist before the call, which blocks in the modal dialog until something answers it.
  DialogDismisser dismisser(nullptr, DismissPlan{.button = IDOK});
  const HostBoolean shown = call();
  if (!shown) dismisser.Abandon();
  dismisser.Dismissed();
  return shown;
}

}  // namespace

Scenario DialogMade(const char* name, const char* className) {
  return {name,
          [](Run&) {},
          [className](Run& r) {
            HostObject dialog = r.New(className, "Constructor");
            std::string value = r.Keep(dialog);
            const std::string raised = r.Raised();
            // The raised name is tested first because Keep has by then dropped the object, and
            // Lasterror must not be read from a released one. With nothing raised, a nonzero
            // Lasterror still marks a failure.
            return Outcome{value, !raised.empty() || (dialog && r.Integer(dialog, "Lasterror") != 0)};
          },
          [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Lasterror")); },
          // The dialog's page: -1 on an object whose constructor could not get its memory.
          {"nil", "-1"}};
}

Scenario DevNamesSet(const char* name, const char* className) {
  return {name,
          [className](Run& r) { r.kept.push_back(r.New(className, "Constructor")); },
          [](Run& r) {
            HostString driver = r.Text("winspool"), device = r.Text("RawCap"), port = r.Text("CUPS:");
            // The flags value 1 is passed along with the names, so the probe can check that all
            // four come back.
            std::string value = Number(r.Call<HostBoolean>(r.kept[0], kSetDevNames, driver, device, port, HostInteger{1}));
            for (HostString t : {driver, device, port}) r.Host().Drop(t);
            return Outcome{value, !r.Raised().empty() || value == "0"};
          },
          [](Run& r) {
            HostString a = nullptr, b = nullptr, c = nullptr;
            HostInteger flags = 0;
            // When the values come back as they were set, this gives
            // "1s:winspools:RawCaps:CUPS:1": the result, three strings and the flags without
            // separators.
            std::string got = Number(r.Call<HostBoolean>(r.kept[0], kDevNames, &a, &b, &c, &flags));
            return got + r.Take(a) + r.Take(b) + r.Take(c) + Number(flags);
          },
          {"0"}};
}

Scenario DialogShown(const char* name, const char* className, const char* declaration) {
  return {name,
          [className](Run& r) { r.kept.push_back(r.Host().New(className, "Constructor")); },
          [declaration](Run& r) {
            HostObject dialog = r.kept[0];
            const HostBoolean shown = Answered([&] { return r.Call<HostBoolean>(dialog, declaration); });
            // An exception from the dialog is still pending here, so Keep drops any device mode
            // and the value ends in nil.
            std::string devMode = r.Keep(r.Get<HostObject>(dialog, "DevMode"));
            const std::string raised = r.Raised();
            r.SaysIn(dialog, "Lasterror", nullptr);
            // A dialog that returned true but gave no device mode counts as failed too: its value
            // is "1 nil".
            return Outcome{Number(shown) + " " + devMode,
                           !raised.empty() || r.Integer(dialog, "Lasterror") != 0 || devMode == "nil"};
          },
          [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
          {"0 nil", "1 nil"}};
}

Scenario DevNames(const char* name, const char* className) {
  return {name,
          [className](Run& r) {
            r.kept.push_back(r.Host().New(className, "Constructor"));
            HostString driver = r.Text("winspool"), device = r.Text("RawCap"), port = r.Text("CUPS:");
            // Fills the names during set-up, so that the scenario's call is the reading alone.
            r.Host().Call<HostBoolean>(r.kept[0], kSetDevNames, driver, device, port, HostInteger{1});
            for (HostString t : {driver, device, port}) r.Host().Drop(t);
          },
          [](Run& r) {
            // Definite start values: a call that returns false and leaves its outputs alone gives
            // "0 nil nil nil 0", the failure value listed below.
            HostString a = nullptr, b = nullptr, c = nullptr;
            HostInteger flags = 0;
            std::string value = Number(r.Call<HostBoolean>(r.kept[0], kDevNames, &a, &b, &c, &flags));
            value += " " + r.Take(a) + " " + r.Take(b) + " " + r.Take(c) + " " + Number(flags);
            // The first character is the call's own result, so a 0 in the strings or the flags
            // does not count as a failure.
            return Outcome{value, !r.Raised().empty() || value[0] == '0'};
          },
          [](Run&) { return std::string(); },
          {"0 nil nil nil 0"}};
}
