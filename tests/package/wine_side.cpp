// Prints the Wine side this process runs on: its width, whether Wine runs it under WoW64 (a
// 32-bit program in a 64-bit prefix) and the Unix folder of drive C:, which lies in the prefix.
#include <windows.h>

#include <cstdio>

int main() {
  // Wine's own export; Windows has none, and the program is only run under Wine.
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  FARPROC proc = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(proc));
  const char* driveC = unixFileName ? unixFileName(L"C:\\") : nullptr;
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64)) return 1;
  std::printf("%d-bit, %s, drive C: %s\n", static_cast<int>(sizeof(void*) * 8), wow64 ? "WoW64" : "native",
              driveC ? driveC : "(unknown)");
  return driveC ? 0 : 1;
}
