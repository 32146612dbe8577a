// The plug-in's members as tests, the demonstration and the benchmarks call them: each
// declaration written once, as the plug-in registers it (the host finds a method by its exact
// text), named by its class and its name. The test MemberTable (plugin_tests) holds every
// entry against what the plug-in registers, so a declaration that changes is changed here
// only. Independent of src/: these are the host's side of the interface.
#pragma once

#include <string_view>

namespace member {

// Declarations that both graphics classes register alike.
namespace graphics_source {
// Keeps the text of the plug-in's declarations as constant character arrays, in one namespace for
// each class, module or extended class. A caller hands an array to the host, which looks the
// method up by that text, so spelling, letter case, spacing and default values all belong to the
// key. kOwner in a namespace names what registers its declarations. Texts that the two graphics
// classes or the two dialog classes have in common stand once in a shared namespace and reach both
// through using declarations. kAll pairs each declaration with its owner, so a new constant needs
// a row there before the registration test can see it.
inline constexpr char ConstructorGraphics[] = "Constructor(g as graphics)";
inline constexpr char ConstructorPicture[] = "Constructor(p as Picture)";
inline constexpr char ConstructorDesktopWindow[] = "Constructor(w as DesktopWindow)";
inline constexpr char ConstructorDesktopControl[] = "Constructor(c as DesktopControl)";
}  // namespace graphics_source

// Declarations that both dialog classes register alike.
namespace dialog {
// The compiler joins neighbouring literals without a separator, so the space after a comma at a
// line's end has to stand inside the quotes. All four parameters are byref: the caller passes
// addresses of its own variables, as the dialog fixture does with its three string slots and its
// flags. The fixture's kGetDevNames is a reference to this array and serves both dialog classes.
inline constexpr char GetDevNames[] =
    "GetDevNames(byref DriverName as string, byref DeviceName as string, byref OutputName as string, "
    "byref flags as integer) as boolean";
// The same four values in the same order as GetDevNames, but passed by value: the dialog fixture
// hands over the strings themselves and drops its own references after the call.
inline constexpr char SetDevNames[] =
    "SetDevNames(DriverName as string, DeviceName as string, OutputName as string, flags as integer) as boolean";
}  // namespace dialog

namespace raw_job {
// A method name alone does not tell which class is meant: OpenPrinter occurs in raw_job, printer
// and printer_info, with a different text each time. The owner settles it. It is no declaration
// itself and so has no row of its own in kAll.
inline constexpr char kOwner[] = "WindowsAddPrintJobZRQ";
// A method without parameters is written here without parentheses. The capabilities group writes
// Papers() with them, and neither form can stand in for the other in an exact lookup.
inline constexpr char AddJob[] = "AddJob as boolean";
inline constexpr char WriteJob[] = "WriteJob(data as string) as integer";
inline constexpr char ScheduleJob[] = "ScheduleJob as boolean";
inline constexpr char OpenPrinter[] = "OpenPrinter(PrinterName as string) as boolean";
// With no "as" part the method returns nothing, so a caller gets no success value here, unlike
// from EndDocPrinter or EndPagePrinter.
inline constexpr char ClosePrinter[] = "ClosePrinter";
inline constexpr char StartPagePrinter[] = "StartPagePrinter as boolean";
inline constexpr char WritePrinter[] = "WritePrinter(data as string) as integer";
inline constexpr char EndDocPrinter[] = "EndDocPrinter as boolean";
inline constexpr char EndPagePrinter[] = "EndPagePrinter as boolean";
// The plug-in has three methods named StartDocPrinter that differ only in their parameters. C++
// cannot give three constants one name, so the two with an output target carry a suffix. This one
// takes the target as a string.
inline constexpr char StartDocPrinterToPath[] =
    "StartDocPrinter(DocName as string, OutputFilePath as string, Datatype as string) as boolean";
// Only the second parameter differs from the overload above: a folderitem object in place of a
// string. Choosing the wrong constant therefore means passing an argument of the wrong kind, which
// the text of the declaration cannot catch.
inline constexpr char StartDocPrinterToFile[] =
    "StartDocPrinter(DocName as string, OutputFile as folderitem, Datatype as string) as boolean";
inline constexpr char StartDocPrinter[] = "StartDocPrinter(DocName as string, Datatype as string) as boolean";
// Boolean and Integer have a capital letter in this declaration and the next, while the rest of
// the group writes them small. Evening out the case would change the key and the lookup would
// miss.
inline constexpr char AbortJob[] = "AbortJob as Boolean";
inline constexpr char FlushJob[] = "FlushJob(Bytes as Integer, SleepMs as Integer) as Boolean";
}  // namespace raw_job

namespace printer {
inline constexpr char kOwner[] = "WindowsPrinterZRQ";
// The default value is part of the text as well: without " = false" this would be another string
// and would find nothing.
inline constexpr char Constructor[] = "Constructor(PrinterName as string, admin as boolean = false)";
inline constexpr char PausePrinter[] = "PausePrinter as boolean";
inline constexpr char ResumePrinter[] = "ResumePrinter as boolean";
inline constexpr char PurgePrinter[] = "PurgePrinter as boolean";
inline constexpr char DeletePrinter[] = "DeletePrinter as boolean";
inline constexpr char GetPrinterTechnology[] = "GetPrinterTechnology as string";
inline constexpr char CanPrinterPassThroughPostScript[] = "CanPrinterPassThroughPostScript as boolean";
// There are no spaces around the equals sign in "integer=2", here and in the two declarations that
// follow, though other defaults in this group have them. The spacing must stay as it is.
inline constexpr char GetPrinterSettings[] = "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ";
inline constexpr char SetPrinterSettings[] =
    "SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean";
// Parameters and result are the same as for SetPrinterSettings, so only the name separates the
// two. A call made with the wrong one of these constants still fits its arguments and simply
// reaches the other method.
inline constexpr char ChangePrinterSettings[] =
    "ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean";
// InputDevMode is passed by value and OutputDevMode byref, so the second needs the address of an
// object variable that the method can replace. The result is an integer, not a boolean, and has to
// be read as a number.
inline constexpr char DocumentProperties[] =
    "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, "
    "byref OutputDevMode as WindowsDeviceModeZRQ, Prompt as boolean = false, "
    "parent as window = nil) as integer";
// The same as DocumentProperties without Prompt, so parent is the third argument here and the
// fourth there.
inline constexpr char AdvancedDocumentProperties[] =
    "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, "
    "byref OutputDevMode as WindowsDeviceModeZRQ, parent as window = nil) as integer";
inline constexpr char PrinterProperties[] = "PrinterProperties(parent as window = nil) as boolean";
// Each \"\" puts two quote characters into the text, so the host sees the default written as it
// would be in a program's source. The parent stands between the two strings, not at the end as in
// the other dialog methods.
inline constexpr char ConfigurePort[] =
    "ConfigurePort(name as string = \"\", parent as window = nil, PortName as string = \"\") as boolean";
inline constexpr char ConnectToPrinterDialog[] = "ConnectToPrinterDialog(parent as window = nil) as boolean";
// The closing parentheses belong to the result type and make it an array of job objects. GetJob,
// which lacks them, returns a single object.
inline constexpr char AllJobs[] = "AllJobs as WindowsPrinterJobZRQ()";
inline constexpr char GetJob[] = "GetJob(JobID as Integer) as WindowsPrinterJobZRQ";
inline constexpr char SetJob[] = "SetJob(JobID as Integer, job as WindowsPrinterJobZRQ) as boolean";
inline constexpr char PauseJob[] = "PauseJob(JobID as integer) as boolean";
inline constexpr char ResumeJob[] = "ResumeJob(JobID as integer) as boolean";
inline constexpr char DeleteJob[] = "DeleteJob(JobID as integer) as boolean";
inline constexpr char GetPrinterFormats[] = "GetPrinterFormats as WindowsPageFormatZRQ()";
inline constexpr char GetForm[] = "GetForm(name as string) as WindowsPageFormatZRQ";
inline constexpr char AddForm[] = "AddForm(form as WindowsPageFormatZRQ) as boolean";
// The name is given apart from the form object, whereas AddForm takes the object alone.
inline constexpr char SetForm[] = "SetForm(name as string, form as WindowsPageFormatZRQ) as boolean";
inline constexpr char DeleteForm[] = "DeleteForm(name as string) as boolean";
// Nil is capitalised here, while the parent parameters above have nil. Both spellings are kept as
// registered.
inline constexpr char Capabilities[] =
    "Capabilities(DevMode as WindowsDeviceModeZRQ = Nil) as WindowsPrinterCapabilitiesZRQ";
// From here through ControlJob the type names begin with a capital letter, unlike those of the
// declarations above, such as "GetPrinterTechnology as string". A text copied from one part of the
// group to the other needs its case checked.
inline constexpr char StatusText[] = "StatusText as String";
inline constexpr char IsOffline[] = "IsOffline as Boolean";
inline constexpr char IsPaused[] = "IsPaused as Boolean";
inline constexpr char NeedsAttention[] = "NeedsAttention as Boolean";
inline constexpr char Datatypes[] = "Datatypes as String";
// The result is an Integer, unlike the boolean of PauseJob or DeleteJob, so it can tell more than
// two outcomes apart and must not be read as a truth value.
inline constexpr char WaitForJob[] = "WaitForJob(JobID as Integer, TimeoutMs as Integer) as Integer";
inline constexpr char ControlJob[] = "ControlJob(JobID as Integer, Command as Integer) as Boolean";
// Overload of ConfigurePort for a DesktopWindow parent. It has no default values, so a program
// that leaves arguments out can only mean the window version; ConfigurePort with a name alone, for
// example, fits that one and not this.
inline constexpr char ConfigurePortDesktop[] =
    "ConfigurePort(name as string, parent as DesktopWindow, PortName as string) as boolean";
inline constexpr char AdvancedDocumentPropertiesDesktop[] =
    "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, "
    "byref OutputDevMode as WindowsDeviceModeZRQ, parent as DesktopWindow) as integer";
// Prompt loses its default here along with parent, so all four arguments are required. With three
// arguments or fewer only the overload with the window parent fits.
inline constexpr char DocumentPropertiesDesktop[] =
    "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, "
    "byref OutputDevMode as WindowsDeviceModeZRQ, Prompt as boolean, parent as DesktopWindow) as integer";
// The parent is required here too: a call without arguments fits only the overload whose window
// defaults to nil. The same holds for PrinterPropertiesDesktop below.
inline constexpr char ConnectToPrinterDialogDesktop[] = "ConnectToPrinterDialog(parent as DesktopWindow) as boolean";
inline constexpr char PrinterPropertiesDesktop[] = "PrinterProperties(parent as DesktopWindow) as boolean";
// Returns a printer object, where raw_job::OpenPrinter returns a boolean. The two constants share
// a name, so the namespace decides which kind of result a caller has to expect.
inline constexpr char OpenPrinter[] =
    "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ";
inline constexpr char GetDefaultPrinter[] = "GetDefaultPrinter as string";
// Unlike SetForm, SetJob and SetPrinterSettings, this setter returns an integer, so a caller has
// to ask the host for an integer result.
inline constexpr char SetDefaultPrinter[] = "SetDefaultPrinter(PrinterName as string) as integer";
inline constexpr char DeletePrinterConnection[] = "DeletePrinterConnection(name as string) as boolean";
}  // namespace printer

namespace printer_info {
inline constexpr char kOwner[] = "WindowsPrinterInfoZRQ";
inline constexpr char Constructor[] = "Constructor";
// Takes no printer name, only admin, so its text and its arguments differ from those of
// printer::OpenPrinter although both return the same class.
inline constexpr char OpenPrinter[] = "OpenPrinter(admin as boolean = false) as WindowsPrinterZRQ";
// Name is a Variant so that it can be nil. That keeps "no name given" apart from a string, which
// has no nil value of its own.
inline constexpr char Printers[] = "Printers(flags as Integer, Name as Variant = nil) as WindowsPrinterInfoZRQ()";
inline constexpr char LocalPrinters[] = "LocalPrinters as WindowsPrinterInfoZRQ()";
}  // namespace printer_info

namespace device_mode {
inline constexpr char kOwner[] = "WindowsDeviceModeZRQ";
inline constexpr char Constructor[] = "Constructor";
// Unicode defaults to true here and in both FromRawData overloads, so a round trip that leaves it
// out uses the same setting in each direction. A caller that passes false on one side should pass
// it on the other.
inline constexpr char RawData[] = "RawData(Unicode as boolean = true) as memoryblock";
// One margin stands for all sides here, and its default of 2500 equals the default of each of the
// four margins in the long overload. A call without arguments can mean only this one, because the
// long form needs at least four integers.
inline constexpr char SetupString[] = "SetupString(Margin as Integer = 2500) as string";
// Thirteen integers: the first four, the resolutions, are required, and the nine after them have
// defaults. Since all are of one type, two swapped arguments raise no type error, so a call has to
// follow this order exactly. To give PageSetupFlags, the last one, a positional call has to spell
// out the eight margins before it.
inline constexpr char SetupStringOfEveryNumber[] =
    "SetupString(ActualHorizontalResolution as integer, ActualVerticalResolution as integer, "
    "MaxHorizontalResolution as integer, MaxVerticalResolution as integer, MarginLeft as integer = 2500, "
    "MarginRight as integer = 2500, MarginTop as integer = 2500, MarginBottom as integer = 2500, "
    "MinMarginLeft as integer = 0, MinMarginRight as integer = 0, MinMarginTop as integer = 0, "
    "MinMarginBottom as integer = 0, PageSetupFlags as integer = 8) as string";
// The parameter has the same name as the SetupString method but is plain text handed in. The
// result is text again, whereas FromSetupString turns such text into a device mode object.
inline constexpr char ApplyToSetupString[] = "ApplyToSetupString(SetupString as String) as string";
// The two FromRawData methods differ only in the type of data, memoryblock here and string in the
// next, so the suffix of the constant tells which kind of argument to pass.
inline constexpr char FromRawDataBlock[] =
    "FromRawData(data as memoryblock, Unicode as boolean = true) as WindowsDeviceModeZRQ";
inline constexpr char FromRawDataString[] =
    "FromRawData(data as string, Unicode as boolean = true) as WindowsDeviceModeZRQ";
inline constexpr char FromSetupString[] = "FromSetupString(SetupString as String) as WindowsDeviceModeZRQ";
}  // namespace device_mode

namespace graphics_info {
inline constexpr char kOwner[] = "WindowsGraphicsInfoZRQ";
using graphics_source::ConstructorGraphics;
using graphics_source::ConstructorPicture;
// Not shared with graphics_dc, which registers the same constructors with "window" and "control"
// in small letters. The texts differ, so each class needs its own.
inline constexpr char ConstructorWindow[] = "Constructor(w as Window)";
inline constexpr char ConstructorControl[] = "Constructor(c as Control)";
// Creates the object without any source. graphics_dc has no such constructor, so this one cannot
// move to graphics_source.
inline constexpr char Constructor[] = "Constructor";
using graphics_source::ConstructorDesktopWindow;
using graphics_source::ConstructorDesktopControl;
}  // namespace graphics_info

namespace page_setup_dialog {
inline constexpr char kOwner[] = "WindowsPageSetupDialogZRQ";
inline constexpr char Constructor[] = "Constructor";
inline constexpr char PageSetupDialog[] = "PageSetupDialog as boolean";
using dialog::GetDevNames;
using dialog::SetDevNames;
}  // namespace page_setup_dialog

namespace print_dialog {
inline constexpr char kOwner[] = "WindowsPrintDialogZRQ";
inline constexpr char Constructor[] = "Constructor";
inline constexpr char PrintDialog[] = "PrintDialog as boolean";
// Returns an Integer where PrintDialog returns a boolean, so the two results cannot be tested in
// the same way.
inline constexpr char PrintDialogEx[] = "PrintDialogEx as Integer";
using dialog::GetDevNames;
using dialog::SetDevNames;
// The index goes in by value, and both ends of the range come back through byref variables. There
// is no return value, so a caller that wants to know whether anything was written has to fill the
// variables with known values first. The small first letter is part of the key.
inline constexpr char getPageRange[] =
    "getPageRange(index as integer, byref fromPage as integer, byref toPage as integer)";
inline constexpr char setPageRange[] = "setPageRange(index as integer, fromPage as integer, toPage as integer)";
}  // namespace print_dialog

namespace graphics_dc {
inline constexpr char kOwner[] = "WindowsGraphicsDeviceContextZRQ";
using graphics_source::ConstructorPicture;
// Small letters in "window" and "control", unlike graphics_info: moving these two into
// graphics_source would break the lookup for one of the classes.
inline constexpr char ConstructorWindow[] = "Constructor(w as window)";
inline constexpr char ConstructorControl[] = "Constructor(c as control)";
using graphics_source::ConstructorGraphics;
inline constexpr char Close[] = "Close";
using graphics_source::ConstructorDesktopWindow;
using graphics_source::ConstructorDesktopControl;
}  // namespace graphics_dc

namespace capabilities {
inline constexpr char kOwner[] = "WindowsPrinterCapabilitiesZRQ";
inline constexpr char Constructor[] = "Constructor(PrinterName as String, DevMode as WindowsDeviceModeZRQ = Nil)";
// The first pair of parentheses is an empty parameter list, the last one marks the result as an
// array. AllJobs in the printer group goes without the first pair, so the two styles must not be
// mixed up.
inline constexpr char Papers[] = "Papers() as WindowsPaperZRQ()";
inline constexpr char Bins[] = "Bins() as WindowsPaperBinZRQ()";
inline constexpr char Resolutions[] = "Resolutions() as WindowsResolutionZRQ()";
inline constexpr char MediaTypes[] = "MediaTypes() as WindowsMediaTypeZRQ()";
inline constexpr char FindPaper[] = "FindPaper(Name as String) as Integer";
inline constexpr char FindBin[] = "FindBin(Name as String) as Integer";
// The answer is a String, not a boolean, so a caller has to look at the text itself.
inline constexpr char Check[] = "Check(DevMode as WindowsDeviceModeZRQ) as String";
}  // namespace capabilities

namespace watcher {
inline constexpr char kOwner[] = "WindowsPrinterWatcherZRQ";
inline constexpr char Constructor[] = "Constructor(PrinterName as String = \"\")";
// Neither this nor Refresh returns a value, so nothing comes back from the call itself to show
// whether it took effect.
inline constexpr char WatchJob[] = "WatchJob(JobID as Integer)";
inline constexpr char Refresh[] = "Refresh";
}  // namespace watcher

namespace graphics_module {
inline constexpr char kOwner[] = "GraphicsWinPrintZRQExtensionZRQ";
// "extends" lets a program write the call as if it were a method of the Graphics object in front
// of the dot. In this module form that object is still a parameter of its own, ahead of devmode.
inline constexpr char WinApplyDevModeZRQ[] =
    "WinApplyDevModeZRQ(extends ref as Graphics, devmode as WindowsDeviceModeZRQ) as boolean";
inline constexpr char WinEndPageZRQ[] = "WinEndPageZRQ(extends ref as Graphics) as boolean";
inline constexpr char WinStartPageZRQ[] = "WinStartPageZRQ(extends ref as Graphics) as boolean";
// The method has the same name as the class it returns, so the word appears twice in the text with
// two meanings.
inline constexpr char WindowsGraphicsInfoZRQ[] =
    "WindowsGraphicsInfoZRQ(extends ref as Graphics) as WindowsGraphicsInfoZRQ";
}  // namespace graphics_module

namespace graphics_extension {
// The name of the extended class itself. The four declarations below match those of
// graphics_module by name and result, but lack the "extends ref as Graphics" parameter, because
// here the object belongs to the call and is not declared.
inline constexpr char kOwner[] = "Graphics";
inline constexpr char WinApplyDevModeZRQ[] = "WinApplyDevModeZRQ(devmode as WindowsDeviceModeZRQ) as boolean";
inline constexpr char WinEndPageZRQ[] = "WinEndPageZRQ as boolean";
inline constexpr char WinStartPageZRQ[] = "WinStartPageZRQ as boolean";
inline constexpr char WindowsGraphicsInfoZRQ[] = "WindowsGraphicsInfoZRQ as WindowsGraphicsInfoZRQ";
}  // namespace graphics_extension

// Both fields are views, not copies. They point into the constant arrays above, which live as long
// as the program, so entries can be copied and kept freely. The owner is needed because the
// declaration alone is not unique: the bare text "Constructor" occurs in printer_info,
// device_mode, graphics_info, page_setup_dialog and print_dialog.
struct Entry {
  std::string_view owner;  // the class, module or extended class that registers it
  // The view ends before the array's terminating null, so comparing it with a registered string
  // compares just the characters of the declaration.
  std::string_view declaration;
};

// Every declaration above, for the test that holds them against the registration.
inline constexpr Entry kAll[] = {
    {raw_job::kOwner, raw_job::AddJob},
    {raw_job::kOwner, raw_job::WriteJob},
    {raw_job::kOwner, raw_job::ScheduleJob},
    {raw_job::kOwner, raw_job::OpenPrinter},
    {raw_job::kOwner, raw_job::ClosePrinter},
    {raw_job::kOwner, raw_job::StartPagePrinter},
    {raw_job::kOwner, raw_job::WritePrinter},
    {raw_job::kOwner, raw_job::EndDocPrinter},
    {raw_job::kOwner, raw_job::EndPagePrinter},
    {raw_job::kOwner, raw_job::StartDocPrinterToPath},
    {raw_job::kOwner, raw_job::StartDocPrinterToFile},
    {raw_job::kOwner, raw_job::StartDocPrinter},
    {raw_job::kOwner, raw_job::AbortJob},
    {raw_job::kOwner, raw_job::FlushJob},
    {printer::kOwner, printer::Constructor},
    {printer::kOwner, printer::PausePrinter},
    {printer::kOwner, printer::ResumePrinter},
    {printer::kOwner, printer::PurgePrinter},
    {printer::kOwner, printer::DeletePrinter},
    {printer::kOwner, printer::GetPrinterTechnology},
    {printer::kOwner, printer::CanPrinterPassThroughPostScript},
    {printer::kOwner, printer::GetPrinterSettings},
    {printer::kOwner, printer::SetPrinterSettings},
    {printer::kOwner, printer::ChangePrinterSettings},
    {printer::kOwner, printer::DocumentProperties},
    {printer::kOwner, printer::AdvancedDocumentProperties},
    {printer::kOwner, printer::PrinterProperties},
    {printer::kOwner, printer::ConfigurePort},
    {printer::kOwner, printer::ConnectToPrinterDialog},
    {printer::kOwner, printer::AllJobs},
    {printer::kOwner, printer::GetJob},
    {printer::kOwner, printer::SetJob},
    {printer::kOwner, printer::PauseJob},
    {printer::kOwner, printer::ResumeJob},
    {printer::kOwner, printer::DeleteJob},
    {printer::kOwner, printer::GetPrinterFormats},
    {printer::kOwner, printer::GetForm},
    {printer::kOwner, printer::AddForm},
    {printer::kOwner, printer::SetForm},
    {printer::kOwner, printer::DeleteForm},
    {printer::kOwner, printer::Capabilities},
    {printer::kOwner, printer::StatusText},
    {printer::kOwner, printer::IsOffline},
    {printer::kOwner, printer::IsPaused},
    {printer::kOwner, printer::NeedsAttention},
    {printer::kOwner, printer::Datatypes},
    {printer::kOwner, printer::WaitForJob},
    {printer::kOwner, printer::ControlJob},
    {printer::kOwner, printer::ConfigurePortDesktop},
    {printer::kOwner, printer::AdvancedDocumentPropertiesDesktop},
    {printer::kOwner, printer::DocumentPropertiesDesktop},
    {printer::kOwner, printer::ConnectToPrinterDialogDesktop},
    {printer::kOwner, printer::PrinterPropertiesDesktop},
    {printer::kOwner, printer::OpenPrinter},
    {printer::kOwner, printer::GetDefaultPrinter},
    {printer::kOwner, printer::SetDefaultPrinter},
    {printer::kOwner, printer::DeletePrinterConnection},
    {printer_info::kOwner, printer_info::Constructor},
    {printer_info::kOwner, printer_info::OpenPrinter},
    {printer_info::kOwner, printer_info::Printers},
    {printer_info::kOwner, printer_info::LocalPrinters},
    {device_mode::kOwner, device_mode::Constructor},
    {device_mode::kOwner, device_mode::RawData},
    {device_mode::kOwner, device_mode::SetupString},
    {device_mode::kOwner, device_mode::SetupStringOfEveryNumber},
    {device_mode::kOwner, device_mode::ApplyToSetupString},
    {device_mode::kOwner, device_mode::FromRawDataBlock},
    {device_mode::kOwner, device_mode::FromRawDataString},
    {device_mode::kOwner, device_mode::FromSetupString},
    {graphics_info::kOwner, graphics_info::ConstructorGraphics},
    {graphics_info::kOwner, graphics_info::ConstructorPicture},
    {graphics_info::kOwner, graphics_info::ConstructorWindow},
    {graphics_info::kOwner, graphics_info::ConstructorControl},
    {graphics_info::kOwner, graphics_info::Constructor},
    {graphics_info::kOwner, graphics_info::ConstructorDesktopWindow},
    {graphics_info::kOwner, graphics_info::ConstructorDesktopControl},
    {page_setup_dialog::kOwner, page_setup_dialog::Constructor},
    {page_setup_dialog::kOwner, page_setup_dialog::PageSetupDialog},
    {page_setup_dialog::kOwner, page_setup_dialog::GetDevNames},
    {page_setup_dialog::kOwner, page_setup_dialog::SetDevNames},
    {print_dialog::kOwner, print_dialog::Constructor},
    {print_dialog::kOwner, print_dialog::PrintDialog},
    {print_dialog::kOwner, print_dialog::PrintDialogEx},
    {print_dialog::kOwner, print_dialog::GetDevNames},
    {print_dialog::kOwner, print_dialog::SetDevNames},
    {print_dialog::kOwner, print_dialog::getPageRange},
    {print_dialog::kOwner, print_dialog::setPageRange},
    {graphics_dc::kOwner, graphics_dc::ConstructorPicture},
    {graphics_dc::kOwner, graphics_dc::ConstructorWindow},
    {graphics_dc::kOwner, graphics_dc::ConstructorControl},
    {graphics_dc::kOwner, graphics_dc::ConstructorGraphics},
    {graphics_dc::kOwner, graphics_dc::Close},
    {graphics_dc::kOwner, graphics_dc::ConstructorDesktopWindow},
    {graphics_dc::kOwner, graphics_dc::ConstructorDesktopControl},
    {capabilities::kOwner, capabilities::Constructor},
    {capabilities::kOwner, capabilities::Papers},
    {capabilities::kOwner, capabilities::Bins},
    {capabilities::kOwner, capabilities::Resolutions},
    {capabilities::kOwner, capabilities::MediaTypes},
    {capabilities::kOwner, capabilities::FindPaper},
    {capabilities::kOwner, capabilities::FindBin},
    {capabilities::kOwner, capabilities::Check},
    {watcher::kOwner, watcher::Constructor},
    {watcher::kOwner, watcher::WatchJob},
    {watcher::kOwner, watcher::Refresh},
    {graphics_module::kOwner, graphics_module::WinApplyDevModeZRQ},
    {graphics_module::kOwner, graphics_module::WinEndPageZRQ},
    {graphics_module::kOwner, graphics_module::WinStartPageZRQ},
    {graphics_module::kOwner, graphics_module::WindowsGraphicsInfoZRQ},
    {graphics_extension::kOwner, graphics_extension::WinApplyDevModeZRQ},
    {graphics_extension::kOwner, graphics_extension::WinEndPageZRQ},
    {graphics_extension::kOwner, graphics_extension::WinStartPageZRQ},
    {graphics_extension::kOwner, graphics_extension::WindowsGraphicsInfoZRQ},
};

}  // namespace member
