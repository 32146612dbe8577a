// The capture queue's files: the exact bytes that each job sent to the queue RawCap, written as
// job-N.raw in the capture folder once complete.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

struct Capture {
  std::filesystem::path file;  // as Wine sees it, on drive Z:
  std::string bytes;
};

// The captures there are now.
std::set<std::filesystem::path> CaptureFiles();
// The first capture not in before whose bytes hold marker, waiting up to 30 s for CUPS.
std::optional<Capture> WaitForCapture(const std::set<std::filesystem::path>& before, const std::string& marker);
// The capture's path as the Unix side names it.
std::string UnixPath(const std::filesystem::path& file);
// "1,234": a byte count as a report shows it.
std::string Grouped(size_t n);
