/*
 * Collects debugger lines in one list that callers read and clear.
 */
#include "debug_lines.h"

#include "runtime/debug_log.h"

std::vector<std::string>& NativeDebugLines() {
  static std::vector<std::string> lines;
  return lines;
}

void WriteDebuggerLine(const char* line) { NativeDebugLines().emplace_back(line); }
