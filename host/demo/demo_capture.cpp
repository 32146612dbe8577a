/*
 * Finds the output of one particular job among the files of a folder that other jobs write to as
 * well. A caller takes the set from CaptureFiles before it prints, then hands it to
 * WaitForCapture, which polls the folder for a new file holding the job's marker. The set must be
 * taken before the job is sent, or the job's own file may count as old and be passed over.
 */
#include "demo_capture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Wine sees the Unix folder on drive Z:.
fs::path CaptureFolder() {
  // A variable that is set but empty is treated like one that is not set.
  const char* dir = std::getenv("ZRQ_CAPTURE_DIR");
  return fs::path(std::string("Z:") + (dir && *dir ? dir : "/var/spool/rawcapture"));
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::set<fs::path> CaptureFiles() {
  std::set<fs::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty set instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(CaptureFolder(), error))
    if (entry.path().extension() == ".raw") files.insert(entry.path());
  return files;
}

std::optional<Capture> WaitForCapture(const std::set<fs::path>& before, const std::string& marker) {
  // CUPS runs the backend after the job has left the spooler.
  for (int wait = 0; wait < 300; ++wait) {
    for (const fs::path& file : CaptureFiles()) {
      // Only the old files are skipped for good; a new one without the marker is read again at the
      // next poll.
      if (before.count(file)) continue;
      std::string bytes = Bytes(file);
      if (bytes.find(marker) != std::string::npos) return Capture{file, std::move(bytes)};  // else another's job
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

// Cuts the two characters of the drive: "Z:/var/spool/x.raw" becomes "/var/spool/x.raw".
std::string UnixPath(const fs::path& file) { return file.generic_string().substr(2); }

std::string Grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  // A comma goes in where the digits left are a multiple of three: for 1234 that is at index 1,
  // with three left. Index 0 is excluded, so 123 gets no leading comma.
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}
