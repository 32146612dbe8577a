// Prints the version resource of a DLL as Explorer and installers read it (GetFileVersionInfo):
//   version_info FILE
// one "Name=value" line per string of its US English, Unicode block, then FileVersion and
// ProductVersion of the fixed part as four numbers. Exit status 1 when it has none.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: version_info FILE\n");
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
  if (size == 0) {
    std::printf("no version resource (error %lu)\n", GetLastError());
    return 1;
  }
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoA(argv[1], 0, size, data.data())) {
    std::printf("GetFileVersionInfoA failed (error %lu)\n", GetLastError());
    return 1;
  }
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                              L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && length > 0)
      std::printf("%ls=%ls\n", name, value);
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed) {
    std::printf("no fixed version part\n");
    return 1;
  }
  auto print = [](const char* name, DWORD high, DWORD low) {
    std::printf("Fixed %s=%u.%u.%u.%u\n", name, unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                unsigned{LOWORD(low)});
  };
  print("FileVersion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
  print("ProductVersion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
  return 0;
}
