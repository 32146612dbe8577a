// The failure sweep's scenarios of WindowsPrinterZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {

// Builds the scenarios in which printer members run while memory or Windows calls fail, and lists
// the members left out with the reason. A scenario consists of a name, a setup that fills r.kept,
// the call with its value and failure flag, a description of the state left behind, and the values
// a failure may give. Calls find their objects by slot number in r.kept, so the order of pushes in
// a setup matters. Small builders make scenarios that differ only in member or level, and
// UnderPolicy adds how failures must be reported.
Scenario PrinterSettings(HostInteger mode) {
  static const char* const names[] = {"GetPrinterSettings(2)", "GetPrinterSettings(8)", "GetPrinterSettings(9)"};
  return {names[mode == 2 ? 0 : mode == 8 ? 1 : 2],
          &KeepRawCap,
          [mode](Run& r) {
            return LasterrorCall(r, [&](HostObject p) {
              return r.Keep(r.Call<HostObject>(p, member::printer::GetPrinterSettings, mode));
            });
          },
          [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
          {"nil"}};
}

Scenario PrinterStatus(const char* name, const char* declaration, std::vector<std::string> neutral) {
  return {name,
          &KeepRawCap,
          [declaration](Run& r) {
            return LasterrorCall(r, [&](HostObject p) {
              // The declaration's own text decides how it is called: one containing "as String"
              // returns a string that has to be taken over, anything else is treated as a Boolean.
              // The search is case-sensitive, so a declaration spelled "as string" would be called
              // with the wrong type.
              if (std::string(declaration).find("as String") != std::string::npos)
                return r.Take(r.Call<HostString>(p, declaration));
              return Number(r.Call<HostBoolean>(p, declaration));
            });
          },
          [](Run&) { return std::string(); },
          std::move(neutral)};
}

// The levels' own settings written back: the printer ends as it was.
Scenario WriteSettings(const char* declaration, HostInteger mode) {
  static const char* const names[2][3] = {
      {"SetPrinterSettings(2)", "SetPrinterSettings(8)", "SetPrinterSettings(9)"},
      {"ChangePrinterSettings(2)", "ChangePrinterSettings(8)", "ChangePrinterSettings(9)"}};
  // True when the declaration starts with "Change", which selects the second row of names. The
  // level selects the column: 2 gives 0, 8 gives 1 and anything else 2, so ChangePrinterSettings
  // with level 8 is names[1][1].
  const bool change = std::string(declaration).rfind("Change", 0) == 0;
  return {names[change][mode == 2 ? 0 : mode == 8 ? 1 : 2],
          [mode](Run& r) {
            r.kept.push_back(OpenPrinterNamed(r, "RawCap", true));
            // Read during the setup and kept in slot 1, so the swept call consists of the write
            // alone and writes back what this very level held.
            r.kept.push_back(r.Call<HostObject>(r.kept[0], member::printer::GetPrinterSettings, mode));
          },
          [declaration, mode](Run& r) {
            // The printer from slot 0 is the object called and asked for its error; the device
            // mode is only an argument.
            return LasterrorBoolean(r, [&](HostObject p) { return r.Call<HostBoolean>(p, declaration, r.kept[1], mode); });
          },
          [](Run&) { return std::string(); },
          {"0"}};
}

constexpr auto& kGetForm = member::printer::GetForm;
// Shared by the form scenarios: KeepForm gives this name to its form, SetForm passes it on, and
// DeleteForm, listed after AddForm, deletes by it.
constexpr char kFormName[] = "zrq sweep form";

// A form object of the printer's A4 under another name, in slot 1 (the printer in slot 0).
void KeepForm(Run& r) {
  // Pushed first so that the printer is in slot 0, the slot that AddForm and SetForm name for the
  // call; the form follows in slot 1.
  r.kept.push_back(OpenPrinterNamed(r, "RawCap", true));
  HostString a4 = r.Text("A4"), name = r.Text(kFormName);
  HostObject form = r.Call<HostObject>(r.kept[0], kGetForm, a4);
  // Renames only the object in memory. The spooler's own A4 form stays as it is, and AddForm gets
  // a form with valid measurements under a name of its own.
  r.Set<HostString>(form, "Name", name);
  // The two strings are needed only up to here, while the printer and the form stay in r.kept for
  // the call.
  for (HostString t : {a4, name}) r.Host().Drop(t);
  r.kept.push_back(form);
}

// A Boolean member of the printer in a slot after setUp; False is its failure.
Scenario PrinterBooleanMember(const char* name, void (*setUp)(Run&), size_t slot,
                              std::function<HostBoolean(Run&, HostObject)> call) {
  return {name,
          setUp,
          [slot, call](Run& r) { return LasterrorBoolean(r, [&](HostObject p) { return call(r, p); }, slot); },
          [](Run&) { return std::string(); },
          {"0"}};
}

// docs/errors.md: a refusal by Windows is kept in Lasterror with its system text, never
// raised; memory that runs out in an instance method is Lasterror 8, an argument that cannot
// be copied an OutOfMemoryException.
constexpr FailurePolicy kInstanceMethods{MemorySaid::Lasterror8OrRaised, WindowsSaid::Code};
// The constructor and the shared methods have no object to keep an error: a printer that
// cannot be opened raises (the constructor) or is nil, memory raises.
constexpr FailurePolicy kWithoutObject{MemorySaid::Raised, WindowsSaid::NoCode};

// These members have no printer object whose Lasterror could be read, so each call works out its
// own failure flag, mainly from whether an exception was raised.
std::vector<Scenario> WithoutObject() {
  return UnderPolicy(kWithoutObject, {
      {"WindowsPrinterZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         // Keep files the new object under r.made, where the state function below looks for it.
         // That function has to allow for an empty r.made, because a failed constructor leaves no
         // object.
         std::string value = r.Keep(OpenRawCap(r));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Handle") != 0); },
       {"nil", "0"}},
      {"WindowsPrinterZRQ.OpenPrinter",
       [](Run&) {},
       [](Run& r) {
         HostString name = r.Text("RawCap");
         std::string value = r.Keep(r.CallShared<HostObject>(
             kPrinter, member::printer::OpenPrinter, name, HostBoolean{0}));
         // The name is dropped whether or not the printer could be opened, so a failing run does
         // not leave a string behind.
         r.Host().Drop(name);
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Handle") != 0); },
       {"nil"},
       true},
      {"GetDefaultPrinter",
       [](Run&) {},
       [](Run& r) {
         // Nil alone does not count as a failure here. It takes an exception, or a system call
         // that was made to fail, to tell a failed run from a spooler without a default printer.
         std::string value = r.Take(r.CallShared<HostString>(kPrinter, member::printer::GetDefaultPrinter));
         // A spooler that names no default printer gives nil without an error, as documented.
         return Outcome{value, !r.Raised().empty() || r.Host().Failures().Failed(FailureKind::System)};
       },
       [](Run&) { return std::string(); },
       {"nil"}},
      // The default that the sweep prints to, set again: the process keeps the same default.
      {"SetDefaultPrinter",
       [](Run&) {},
       [](Run& r) {
         HostString name = r.Text("PDF");
         std::string value = Number(r.CallShared<HostInteger>(kPrinter, member::printer::SetDefaultPrinter, name));
         r.Host().Drop(name);
         // The method returns an error code with 0 for success, so any other value is a failure
         // even when nothing was raised. The 8 below is ERROR_NOT_ENOUGH_MEMORY.
         return Outcome{value, !r.Raised().empty() || value != "0"};
       },
       [](Run&) { return std::string(); },
       {"8"}},
      {"DeletePrinterConnection",
       [](Run&) {},
       [](Run& r) {
         HostString name = r.Text("zrq sweep connection");
         std::string value = Number(r.CallShared<HostBoolean>(kPrinter, member::printer::DeletePrinterConnection, name));
         r.Host().Drop(name);
         // False is not counted as a failure by itself, since a shared method keeps no code to
         // explain it; only an exception is.
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"0"}},
  });
}

}  // namespace

std::vector<Scenario> PrinterScenarios() {
  // One policy holds for the whole list passed here. Members that report failures in another way
  // need a list of their own, as in WithoutObject().
  std::vector<Scenario> scenarios = UnderPolicy(kInstanceMethods, {
      PrinterSettings(2),
      PrinterSettings(8),
      PrinterSettings(9),
      {"GetPrinterTechnology",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) { return r.Take(r.Call<HostString>(p, member::printer::GetPrinterTechnology)); });
       },
       [](Run&) { return std::string(); },
       {"nil"}},
      {"GetPrinterFormats",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           // A failure may show as nil or as an array without items, which is why two neutral
           // values are listed below.
           return r.Take(r.Call<HostArray>(p, member::printer::GetPrinterFormats));
         });
       },
       [](Run&) { return std::string(); },
       {"nil", "items:0"}},
      {"GetForm",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           HostString name = r.Text("A4");
           // The value is computed before the name is dropped and returned after it, so the string
           // is released on a failed lookup too.
           std::string value = r.Keep(r.Call<HostObject>(p, member::printer::GetForm, name));
           r.Host().Drop(name);
           return value;
         });
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "Name"); },
       {"nil"}},
      {"AllJobs",
       &KeepRawCap,
       [](Run& r) {
         // Wine's EnumJobsW fails without an error of its own: the one the thread holds is taken.
         SetLastError(0);
         return LasterrorCall(r, [&](HostObject p) { return r.Take(r.Call<HostArray>(p, member::printer::AllJobs)); });
       },
       [](Run&) { return std::string(); },
       {"nil", "items:0"}},
      {"DocumentProperties",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           // Starts as nil, so an object seen after the call was really put there by the member.
           HostObject out = nullptr;
           HostInteger result = r.Call<HostInteger>(
               p,
               member::printer::DocumentProperties,
               HostObject{}, &out);
           // Joins the result and the output parameter into one text such as "-1 nil", so both are
           // compared. A failure may also give "0 nil" or "-1 object", but a result of 0 together
           // with an object is not among the accepted failures.
           return Number(result) + " " + r.Keep(out);
         });
       },
       [](Run&) { return std::string(); },
       {"-1 nil", "0 nil", "-1 object"}},
      PrinterStatus("StatusText", member::printer::StatusText, {"nil"}),
      PrinterStatus("IsOffline", member::printer::IsOffline, {"0"}),
      PrinterStatus("IsPaused", member::printer::IsPaused, {"0"}),
      PrinterStatus("NeedsAttention", member::printer::NeedsAttention, {"0"}),
      PrinterStatus("Datatypes (EnumPrintProcessorDatatypesW patched)", member::printer::Datatypes, {"nil"}),
      {"GetJob",
       &KeepOpenJob,
       [](Run& r) {
         // KeepOpenJob leaves the raw job in slot 0 and the printer in slot 1. The 1 at the end of
         // this call therefore makes the printer the object that is called and asked for its
         // error.
         return LasterrorCall(r, [&](HostObject p) {
           return r.Keep(r.Call<HostObject>(p, kGetJob, SweepJobID()));
         }, 1);
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "Document") + " " + r.Name(r.made[0], "StatusText"); },
       {"nil"}},
      PrinterBooleanMember("SetJob (SetJobW patched)",
                           [](Run& r) {
                             KeepOpenJob(r);
                             // The job object becomes slot 2, after the two from KeepOpenJob.
                             // Fetching it in the setup keeps GetJob's own failures out of this
                             // scenario.
                             r.kept.push_back(r.Call<HostObject>(r.kept[1], kGetJob, SweepJobID()));
                           },
                           1,
                           [](Run& r, HostObject p) {
                             return r.Call<HostBoolean>(p, member::printer::SetJob,
                                                               SweepJobID(), r.kept[2]);
                           }),
      PrinterBooleanMember("ControlJob, PauseJob, ResumeJob", &KeepOpenJob, 1,
                           [](Run& r, HostObject p) {
                             // The chain stops at the first member that returns False, so
                             // Lasterror still belongs to that member and is not overwritten by a
                             // later success. The order matters too: a clean run pauses the job
                             // first and ends with it resumed, ready for another run.
                             return HostBoolean(
                                 r.Call<HostBoolean>(p, member::printer::PauseJob, SweepJobID()) &&
                                 r.Call<HostBoolean>(p, member::printer::ResumeJob, SweepJobID()) &&
                                 r.Call<HostBoolean>(p, member::printer::ControlJob,
                                                            SweepJobID(), HostInteger{JOB_CONTROL_RESUME}));
                           }),
      PrinterBooleanMember("AddForm", &KeepForm, 0,
                           [](Run& r, HostObject p) {
                             // Passes the form that KeepForm renamed, so the name added is
                             // kFormName and not A4.
                             return r.Call<HostBoolean>(p, member::printer::AddForm, r.kept[1]);
                           }),
      PrinterBooleanMember("SetForm (SetFormW patched)", &KeepForm, 0,
                           [](Run& r, HostObject p) {
                             HostString name = r.Text(kFormName);
                             // The name passed and the name inside the form are the same, so the
                             // call asks for a change of the form and not for a new name.
                             HostBoolean done = r.Call<HostBoolean>(
                                 p, member::printer::SetForm, name, r.kept[1]);
                             r.Host().Drop(name);
                             return done;
                           }),
      PrinterBooleanMember("DeleteForm", [](Run& r) { r.kept.push_back(OpenPrinterNamed(r, "RawCap", true)); }, 0,
                           [](Run& r, HostObject p) {
                             HostString name = r.Text(kFormName);
                             // The result is stored first so that the name can be dropped on both
                             // outcomes.
                             HostBoolean done = r.Call<HostBoolean>(p, member::printer::DeleteForm, name);
                             r.Host().Drop(name);
                             return done;
                           }),
      WriteSettings(member::printer::SetPrinterSettings, 2),
      WriteSettings(member::printer::SetPrinterSettings, 8),
      WriteSettings(member::printer::SetPrinterSettings, 9),
      WriteSettings(member::printer::ChangePrinterSettings, 2),
      WriteSettings(member::printer::ChangePrinterSettings, 8),
      WriteSettings(member::printer::ChangePrinterSettings, 9),
      {"Capabilities of an open printer",
       [](Run& r) { r.kept.push_back(OpenPrinterNamed(r, kOffice, false)); },
       [](Run& r) {
         // Covers failures that the printer itself reports. The result stays open to change,
         // because the object returned can carry an error of its own even when the printer has
         // none.
         Outcome got = LasterrorCall(r, [&](HostObject p) {
           return r.Keep(r.Call<HostObject>(p, member::printer::Capabilities, HostObject{}));
         });
         // What the driver answered is the new object's to say.
         if (!got.failed && !r.made.empty() && r.Integer(r.made[0], "Lasterror") != 0) {
           got.failed = true;
           // Directs the check of code and message to the new object, since the printer's
           // Lasterror knows nothing of this failure. It applies only when the call on the printer
           // went well and an object was made.
           r.SaysIn(r.made[0], "Lasterror", "LasterrorMessage");
         }
         return got;
       },
       [](Run& r) { return r.made.empty() ? "none" : CapabilitiesState(r, r.made[0]); },
       {"nil", "failed"}},
      PrinterBooleanMember("CanPrinterPassThroughPostScript", &KeepRawCap, 0,
                           [](Run& r, HostObject p) {
                             return r.Call<HostBoolean>(p, member::printer::CanPrinterPassThroughPostScript);
                           }),
      {"WaitForJob of an ended job",
       [](Run& r) {
         KeepOpenJob(r);
         // The job is ended in the setup through the raw job in slot 0, so the swept call is the
         // wait alone, made on the printer in slot 1.
         r.Call<HostBoolean>(r.kept[0], member::raw_job::EndDocPrinter);
       },
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           return Number(r.Call<HostInteger>(p, member::printer::WaitForJob, SweepJobID(), HostInteger{0}));
         }, 1);
       },
       [](Run&) { return std::string(); },
       {"-1"}},
  });
  // Appended separately because these scenarios already carry the other policy. The temporary
  // vector lives until the loop ends, so its elements can be moved out.
  for (Scenario& s : WithoutObject()) scenarios.push_back(std::move(s));
  return scenarios;
}

// Pairs each member that has no scenario with the reason for it. Most entries give the full
// declaration, because overloads such as the two of PrinterProperties share a name and differ only
// in their parameters. Reasons that apply to several members are written once above the list.
std::vector<Unswept> PrinterUnswept() {
  constexpr char kLevel0[] =
      "SetPrinterW level 0, which Wine refuses for every access right (124): no clean run to fail from; the "
      "printer's tests patch it";
  constexpr char kNoWindow[] = "Wine's answer shows no window and fails: no clean run to fail from";
  return {
      {"WindowsPrinterZRQ.PausePrinter as boolean", kLevel0},
      {"WindowsPrinterZRQ.ResumePrinter as boolean", kLevel0},
      {"WindowsPrinterZRQ.PurgePrinter as boolean", kLevel0},
      {"WindowsPrinterZRQ.DeletePrinter as boolean",
       "removes the printer (Wine hides it from the process): the same call again has nothing to remove"},
      {"WindowsPrinterZRQ.DeleteJob(JobID as integer) as boolean",
       "ControlJob with JOB_CONTROL_DELETE, whose steps the ControlJob scenario sweeps"},
      {"WindowsPrinterZRQ.AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
       "WindowsDeviceModeZRQ, parent as window = nil) as integer",
       kNoWindow},
      {"WindowsPrinterZRQ.AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
       "WindowsDeviceModeZRQ, parent as DesktopWindow) as integer",
       kNoWindow},
      {"WindowsPrinterZRQ.PrinterProperties(parent as window = nil) as boolean", kNoWindow},
      {"WindowsPrinterZRQ.PrinterProperties(parent as DesktopWindow) as boolean", kNoWindow},
      {"WindowsPrinterZRQ.ConnectToPrinterDialog(parent as window = nil) as boolean", kNoWindow},
      {"WindowsPrinterZRQ.ConnectToPrinterDialog(parent as DesktopWindow) as boolean", kNoWindow},
      {"WindowsPrinterZRQ.ConfigurePort(name as string = \"\", parent as window = nil, PortName as string = \"\") as boolean",
       "Wine shows a message box for a CUPS port and fails with 1223: no clean run to fail from"},
      {"WindowsPrinterZRQ.ConfigurePort(name as string, parent as DesktopWindow, PortName as string) as boolean",
       "Wine shows a message box for a CUPS port and fails with 1223: no clean run to fail from"},
  };
}
