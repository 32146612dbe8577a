/*
 * Backs each simulated Graphics with a Windows device context for a printer, an in-memory bitmap
 * or a window, or with none. NewGraphics files a Surface under the object, and the object's death
 * callback ends the document or frees the handles. The plug-in borrows a DC through GraphicsDC and
 * gives it back through GraphicsReleaseDC; the count kept between them is what the checks at death
 * and in Problems look at. A Picture holds one reference to its Graphics, and PictureGraphics
 * gives its caller another.
 */
#include "host_graphics.h"

#include <cstdlib>

#include "sim_host.h"

// Releases what is still open at the end. Dispose clears the alive flag, so a surface whose
// Graphics has already died is not freed twice.
HostGraphics::~HostGraphics() {
  for (auto& [graphics, surface] : surfaces_)
    if (surface.alive) Dispose(surface);
}

HostObject HostGraphics::NewGraphics(Surface surface) {
  HostObject graphics = values_.NewObject("Graphics");
  surfaces_[graphics] = surface;
  // The callback looks the surface up in surfaces_, so the entry has to stay there for as long as
  // the Graphics lives.
  graphics->onDeath = [this, graphics] { GraphicsDied(graphics); };
  return graphics;
}

HostObject HostGraphics::NewPrinterGraphics(const std::wstring& printer, const DEVMODEW* devMode,
                                            const std::wstring& title) {
  return StartDocument(CreateDCW(nullptr, printer.c_str(), nullptr, devMode), title);
}

// Reads the device mode out of a setup string: one key gives its size in decimal, the other is
// followed directly by the raw bytes. With the record key at offset 40, the record starts at 59,
// and a size of 220 needs a string of at least 279 characters.
HostObject HostGraphics::NewPrinterGraphics(const std::wstring& printer, std::string_view setupString,
                                            const std::wstring& title) {
  constexpr std::string_view sizeKey = "DevModeStructureSizePS=", recordKey = "DevModeStructurePS=";
  const size_t sizeAt = setupString.find(sizeKey);
  const size_t recordAt = setupString.find(recordKey);
  const int size = sizeAt == std::string_view::npos
                       ? 0
                       : std::atoi(std::string(setupString.substr(sizeAt + sizeKey.size(), 12)).c_str());
  // When the key is absent this sum wraps round to a meaningless offset, which is why the next
  // condition tests for npos before it uses start.
  const size_t start = recordAt + recordKey.size();
  if (recordAt == std::string_view::npos || size <= 0 || start + size > setupString.size()) {
    report_("printer Graphics: the setup string carries no device mode");
    return nullptr;
  }
  // A copy: the record inside the text need not be aligned.
  std::string record(setupString.substr(start, static_cast<size_t>(size)));
  // From version 2017 on the record is read as the wide DEVMODEW; an older host, or one with no
  // version, takes it as the ANSI DEVMODEA and so needs CreateDCA.
  if (config_.version.value_or(0.0) >= 2017.0)
    return NewPrinterGraphics(printer, reinterpret_cast<const DEVMODEW*>(record.data()), title);
  std::string narrow(printer.begin(), printer.end());
  return StartDocument(CreateDCA(nullptr, narrow.c_str(), nullptr, reinterpret_cast<const DEVMODEA*>(record.data())),
                       title);
}

// Takes over the DC: it is either deleted here on failure or passed on to the surface, which
// deletes it when disposed of.
HostObject HostGraphics::StartDocument(HDC dc, const std::wstring& title) {
  if (!dc) {
    report_("printer Graphics: CreateDC failed, error " + std::to_string(GetLastError()));
    return nullptr;
  }
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title.c_str();
  if (StartDocW(dc, &doc) <= 0 || StartPage(dc) <= 0) {
    // The error number is read before the cleanup calls, which could change it.
    report_("printer Graphics: the document did not start, error " + std::to_string(GetLastError()));
    AbortDoc(dc);
    DeleteDC(dc);
    return nullptr;
  }
  return NewGraphics(Surface{.kind = Kind::Printer, .dc = dc});
}

HostObject HostGraphics::NewPicture(int width, int height) {
  Surface surface{.kind = Kind::Picture};
  surface.dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // For a picture 50 pixels high this is -50.
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // CreateDIBSection wants somewhere to put the address of the pixels, but all drawing here goes
  // through the DC.
  void* bits = nullptr;
  surface.bitmap = CreateDIBSection(surface.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Either handle may be missing, so each is freed only if it was created.
  if (!surface.dc || !surface.bitmap) {
    report_("Picture: no memory DC or DIB section, error " + std::to_string(GetLastError()));
    if (surface.bitmap) DeleteObject(surface.bitmap);
    if (surface.dc) DeleteDC(surface.dc);
    return nullptr;
  }
  // The DC's first bitmap is kept because Dispose must select it back: GDI does not delete a
  // bitmap that is still selected into a DC.
  surface.oldBitmap = SelectObject(surface.dc, surface.bitmap);
  HostObject picture = values_.NewObject("Picture");
  HostObject graphics = NewGraphics(surface);
  pictures_[picture] = graphics;
  // The picture holds the creation reference of its Graphics.
  picture->onDeath = [this, graphics] { values_.Release(graphics, "Picture's Graphics"); };
  return picture;
}

// The null entry marks the object as a Picture that has no Graphics, so PictureGraphics answers
// nil for it without reporting a problem.
HostObject HostGraphics::NewPictureWithoutGraphics() {
  HostObject picture = values_.NewObject("Picture");
  pictures_[picture] = nullptr;
  return picture;
}

HostObject HostGraphics::NewWindowGraphics(HWND window) {
  Surface surface{.kind = Kind::Window, .window = window};
  // A DC from GetDC goes back through ReleaseDC with the same window, so the surface keeps the
  // window too.
  surface.dc = GetDC(window);
  if (!surface.dc) {
    report_("window Graphics: GetDC failed");
    return nullptr;
  }
  return NewGraphics(surface);
}

HostObject HostGraphics::NewGraphicsWithoutDC() { return NewGraphics(Surface{}); }

void HostGraphics::Dispose(Surface& surface) {
  switch (surface.kind) {
    case Kind::Printer:
      // The page and then the document must be ended before the DC goes, or the print job would
      // not be completed.
      EndPage(surface.dc);
      EndDoc(surface.dc);
      DeleteDC(surface.dc);
      break;
    case Kind::Picture:
      SelectObject(surface.dc, surface.oldBitmap);
      DeleteObject(surface.bitmap);
      DeleteDC(surface.dc);
      break;
    case Kind::Window:
      ReleaseDC(surface.window, surface.dc);
      break;
    case Kind::None:
      break;
  }
  surface.alive = false;
}

// A DC still lent is reported, but the handles are freed all the same. The entry keeps its count,
// so Problems lists it as well.
void HostGraphics::GraphicsDied(HostObject graphics) {
  Surface& surface = surfaces_.at(graphics);
  if (surface.lent > 0)
    report_(Name(graphics) + " died while its DC was lent (REALGraphicsReleaseDC missing or late)");
  Dispose(surface);
}

// Liveness is tested first because entries outlive their objects: being in the table does not show
// that a Graphics is still alive.
HostGraphics::Surface* HostGraphics::Find(HostObject graphics, const char* operation) {
  if (!values_.LiveObject(graphics, operation)) return nullptr;
  auto found = surfaces_.find(graphics);
  if (found == surfaces_.end()) {
    report_(std::string(operation) + ": " + graphics->Describe() + " is not a Graphics");
    return nullptr;
  }
  return &found->second;
}

// Looks in the table only, with no report and no liveness test, so the count of a Graphics that
// has died can still be read.
const HostGraphics::Surface* HostGraphics::Find(HostObject graphics) const {
  auto found = surfaces_.find(graphics);
  return found == surfaces_.end() ? nullptr : &found->second;
}

std::string HostGraphics::Name(HostObject object) const { return "graphics #" + std::to_string(object->serial); }

// A surface without a DC draws nothing and is not reported; an object that is dead or no Graphics
// is reported by Find.
void HostGraphics::DrawText(HostObject graphics, std::wstring_view text, int x, int y) {
  if (Surface* surface = Find(graphics, "DrawText"); surface && surface->dc)
    TextOutW(surface->dc, x, y, text.data(), static_cast<int>(text.size()));
}

HDC HostGraphics::DCOf(HostObject graphics) const {
  const Surface* surface = Find(graphics);
  return surface ? surface->dc : nullptr;
}

int HostGraphics::Lent(HostObject graphics) const {
  const Surface* surface = Find(graphics);
  return surface ? surface->lent : 0;
}

std::vector<std::string> HostGraphics::Problems() const {
  std::vector<std::string> problems;
  for (const auto& [graphics, surface] : surfaces_)
    if (surface.lent > 0)
      problems.push_back(Name(graphics) + ": DC lent " + std::to_string(surface.lent) +
                         " time(s) and not given back");
  return problems;
}

// The host functions of this file, called by the plug-in.

namespace {

// Their way in: the plug-in calls them with no context.
HostGraphics& Graphics() { return SimHost::Current().Graphics(); }

}  // namespace

// Each successful call lends the DC once more, so two calls need two releases. Every null answer
// comes before the count goes up and leaves nothing to give back.
void* HostGraphics::GraphicsDC(HostObject graphics) {
  HostGraphics& self = Graphics();
  if (!graphics) {
    self.report_("REALGraphicsDC: nil Graphics");
    return nullptr;
  }
  Surface* surface = self.Find(graphics, "REALGraphicsDC");
  if (!surface || !surface->dc) return nullptr;
  // A failure ordered by the test looks to the plug-in just like a Graphics without a DC: null,
  // and no problem reported.
  if (SimHost::Current().Failures().Fails(FailureKind::Host, "REALGraphicsDC")) return nullptr;
  // A runtime without REALGraphicsReleaseDC (2014r2.1) lends nothing: the DC stays the
  // Graphics' own for its whole life, and nothing is to be given back.
  if (!self.config_.missing.count("REALGraphicsReleaseDC")) ++surface->lent;
  self.calls_.push_back("DC #" + std::to_string(graphics->serial));
  return surface->dc;
}

void HostGraphics::GraphicsReleaseDC(HostObject graphics) {
  HostGraphics& self = Graphics();
  if (!graphics) {
    self.report_("REALGraphicsReleaseDC: nil Graphics");
    return;
  }
  Surface* surface = self.Find(graphics, "REALGraphicsReleaseDC");
  if (!surface) return;
  // Logged before the count is checked, so a release too many also shows up in the list of calls.
  self.calls_.push_back("release #" + std::to_string(graphics->serial));
  if (surface->lent == 0) {
    self.report_("REALGraphicsReleaseDC: " + self.Name(graphics) + " has no DC lent");
    return;
  }
  --surface->lent;
}

HostObject HostGraphics::PictureGraphics(HostObject picture) {
  HostGraphics& self = Graphics();
  if (!picture) {
    self.report_("pluginPictureGraphicsGetter: nil Picture");
    return nullptr;
  }
  if (!self.values_.LiveObject(picture, "pluginPictureGraphicsGetter")) return nullptr;
  auto found = self.pictures_.find(picture);
  if (found == self.pictures_.end()) {
    self.report_("pluginPictureGraphicsGetter: " + picture->Describe() + " is not a Picture");
    return nullptr;
  }
  if (SimHost::Current().Failures().Fails(FailureKind::Host, "pluginPictureGraphicsGetter")) return nullptr;
  // The caller gets a reference of its own and must release it; until then the Graphics lives on
  // even if its Picture dies. The simulated failure above returns before this, so it leaves no
  // reference owed.
  if (found->second) self.values_.Retain(found->second, "pluginPictureGraphicsGetter");
  return found->second;
}

void HostGraphics::AddFunctions(HostFunctionTable& table) {
  table["REALGraphicsDC"] = reinterpret_cast<void*>(&GraphicsDC);
  table["REALGraphicsReleaseDC"] = reinterpret_cast<void*>(&GraphicsReleaseDC);
  table["pluginPictureGraphicsGetter"] = reinterpret_cast<void*>(&PictureGraphics);
}
