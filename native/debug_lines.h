// The debugger output of the native build: lines are kept for the tests to read.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& NativeDebugLines();
