// The host's Graphics and Picture objects, each backed by a real device context: a printer
// page, a picture's bitmap, a window's client area, or none at all. The DC of a Graphics is
// lent to the plug-in with REALGraphicsDC and must come back with REALGraphicsReleaseDC; a host
// configured without REALGraphicsReleaseDC lends nothing, as the runtimes before it did not.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host_classes.h"
#include "host_config.h"
#include "host_interface.h"

class HostValues;

class HostGraphics {
 public:
  // Makes its objects in values; config says how a setup string's device mode is read.
  HostGraphics(HostValues& values, const HostConfig& config, ProblemSink report)
      : values_(values), config_(config), report_(std::move(report)) {}
  ~HostGraphics();
  HostGraphics(const HostGraphics&) = delete;
  HostGraphics& operator=(const HostGraphics&) = delete;

  // Each gives one reference, the caller's. When the last reference goes, the host takes
  // its DC back: a printer document is ended, a window DC released, a bitmap deleted.

  // A printer Graphics as the host's own printing makes it: a DC on the printer with that
  // device mode (null: the driver's defaults), the document started and its first page
  // open. Nil when Windows refuses; the reason goes to Problems.
  HostObject NewPrinterGraphics(const std::wstring& printer, const DEVMODEW* devMode,
                                const std::wstring& title);
  // The same with the device mode that a setup string carries, read as the host's printing
  // reads it: a DEVMODEW from hosts of 2017.0 on, a DEVMODEA before.
  HostObject NewPrinterGraphics(const std::wstring& printer, std::string_view setupString,
                                const std::wstring& title);
  // A Picture whose Graphics draws into a 32-bit DIB section of that size.
  HostObject NewPicture(int width, int height);
  // A Picture for which the host has no Graphics.
  HostObject NewPictureWithoutGraphics();
  // The Graphics of a window's client area (GetDC of the window).
  HostObject NewWindowGraphics(HWND window);
  // A Graphics for which the host has no DC.
  HostObject NewGraphicsWithoutDC();

  // What the program draws and what the test looks at.
  void DrawText(HostObject graphics, std::wstring_view text, int x, int y);
  HDC DCOf(HostObject graphics) const;
  // The DCs lent out for this Graphics and not yet given back.
  int Lent(HostObject graphics) const;
  // Every REALGraphicsDC and REALGraphicsReleaseDC call, in order: "DC #serial", "release #serial".
  const std::vector<std::string>& Calls() const { return calls_; }

  // DCs still lent out.
  std::vector<std::string> Problems() const;

  void AddFunctions(HostFunctionTable& table);

 private:
  enum class Kind { Printer, Picture, Window, None };
  struct Surface {
    Kind kind = Kind::None;
    HDC dc = nullptr;
    HWND window = nullptr;       // Window: the window the DC belongs to
    HBITMAP bitmap = nullptr;    // Picture: the bitmap selected into the DC
    HGDIOBJ oldBitmap = nullptr;
    int lent = 0;
    bool alive = true;
  };

  HostObject NewGraphics(Surface surface);
  HostObject StartDocument(HDC dc, const std::wstring& title);
  // Gives the surface's DC back to Windows.
  static void Dispose(Surface& surface);
  void GraphicsDied(HostObject graphics);
  Surface* Find(HostObject graphics, const char* operation);
  const Surface* Find(HostObject graphics) const;
  std::string Name(HostObject object) const;

  static void* GraphicsDC(HostObject graphics);
  static void GraphicsReleaseDC(HostObject graphics);
  static HostObject PictureGraphics(HostObject picture);

  HostValues& values_;
  const HostConfig& config_;
  ProblemSink report_;
  std::map<HostObject, Surface> surfaces_;
  std::map<HostObject, HostObject> pictures_;  // picture -> its Graphics (nil: none)
  std::vector<std::string> calls_;
};
