// Every word of every registration record, as a host of one version read them: the record
// layout, counts, texts, flags and which words name routines. Compared with the files in
// tests/fixtures/registrations/<arch>/, so that a change to what any host sees fails a test.
#pragma once

#include <string>
#include <vector>

class SimHost;

// The host versions whose registrations differ somewhere: each side of every version the
// plug-in tells apart ("none": the host lacks REALGetRBVersion).
const std::vector<std::string>& RecordHostVersions();

// The records of everything registered in host, one line per record, members indented.
std::string DumpRecords(SimHost& host);
