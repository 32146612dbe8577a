// The PDF printer's output, read back with poppler's tools from inside a Wine test program.
#pragma once

#include <string>
#include <vector>

// A title no other document in the shared PDF folder has: cups-pdf names its files after it.
std::string UniqueDocumentTitle(const std::string& stem);

// Runs a command in the Unix shell and gives its standard output; empty after 30 s.
// Wine starts Unix programs without a handle to wait on, so the output file is polled.
std::string RunUnixCommand(const std::string& command);

struct PdfDocument {
  std::string path;  // Unix path; empty when no PDF appeared
  int pages = 0;
  // Per page: width and height in points, rotation in degrees, and its text.
  std::vector<std::pair<double, double>> sizes;
  std::vector<int> rotations;
  std::vector<std::string> texts;
};

// Waits (up to 30 s) for the PDF whose name starts with the title, reads it and removes it.
PdfDocument ReadPrintedPdf(const std::string& title);
