// The demonstration's part for WindowsPrinterCapabilitiesZRQ: what the drivers of some queues
// offer, their papers, trays, resolutions and duplex.
#pragma once

#include <string>
#include <vector>

#include "demo_program.h"

// Prints each queue's capabilities; gives the number of queues whose driver gave none.
int ShowPrinterCapabilities(DemoProgram& program, const std::vector<std::string>& queues);

// The office printer's queue that the setup script adds, with its trays and duplex.
std::string OfficeQueue();
