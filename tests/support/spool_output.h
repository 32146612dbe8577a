// What the spooler produced, read back by a test: raw captures of the RawCap queue and the
// PDFs of the PDF queue. Other programs print to the same queues at the same time, so a
// capture is found by its bytes and a PDF by a unique text in it.
#pragma once

#include <windows.h>

#include <set>
#include <string>

namespace spool_output {

// A Windows path for a Unix one (Wine maps / to Z:).
std::wstring FromUnix(const std::string& unixPath);
// The folders, from the environment that scripts/env.sh sets.
std::string CaptureFolder();
std::string PdfFolder();
// The capture folder of the office printer's queue.
std::string OfficeCaptureFolder();

// The file names in a folder now (hidden files left out).
std::set<std::wstring> Names(const std::string& unixFolder);
// The whole content of a file; false when it cannot be read.
bool ReadFile(const std::wstring& path, std::string& bytes);

// Waits until a capture that was not there before holds exactly these bytes; the capture,
// the test's own, is deleted then. So is the PDF that the next one finds.
bool WaitForCapture(const std::set<std::wstring>& before, const std::string& bytes, DWORD timeoutMs = 20000);
// Waits until a capture in folder that was not there before holds the text; gives its bytes and
// deletes it.
bool WaitForCaptureWith(const std::string& folder, const std::set<std::wstring>& before, const std::string& text,
                        std::string& bytes, DWORD timeoutMs = 30000);
// Waits until a PDF that was not there before holds the text (as pdftotext reads it).
bool WaitForPdfText(const std::set<std::wstring>& before, const std::string& text, DWORD timeoutMs = 30000);

// A text no other run produces: prefix, process id and a counter.
std::string UniqueName(const char* prefix);

}  // namespace spool_output
