/*
 * Turns the registration records a simulated host holds into text that can be compared word by
 * word. The constant tables below describe each record layout. DumpRecords picks the class or
 * module table for each registration, and DumpRecord walks the raw words by it, printing one line
 * and then descending into the arrays the record points to. Addresses are reduced to whether they
 * are set, so the text depends on what is registered and not on where it was loaded. The words are
 * read in place, so the records must still be in memory during the call.
 */
#include "records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sim_host.h"

namespace {

struct Shape;

// What one word of a record holds.
enum class Word { Text, Number, Low32, Flags, Routine, Array };

// One word of a record. An array's length lives in another word of the same record, sometimes
// before the pointer and sometimes after it, so countWord names it by index.
struct Field {
  const char* name;
  Word kind;
  const Shape* element = nullptr;  // for an array: the shape of its records
  unsigned countWord = 0;          // for an array: the word that holds its count
};

// The layout of one kind of record. A field's position in the list is its word index, counted from
// 0, so inserting a field shifts the words after it and each countWord that points to them must be
// renumbered. sdk9Words is a prefix length: older hosts read the same words in the same order and
// stop earlier.
struct Shape {
  const char* name;
  std::vector<Field> fields;
  unsigned sdk9Words;  // the words a host before 2012.0 reads
};

// A record of a single word, which lets a plain array of text pointers be walked like any other
// array.
const Shape kText{"text", {{"text", Word::Text}}, 1};
const Shape kAttribute{"attribute", {{"name", Word::Text}, {"value", Word::Text}}, 2};
// The prefix of 10 ends with word 9, enums, whose count is word 8. The attribute words 10 and 11
// are outside it.
const Shape kProperty{"property",
                      {{"group", Word::Text},
                       {"name", Word::Text},
                       {"type", Word::Text},
                       {"flags", Word::Flags},
                       {"getter", Word::Routine},
                       {"setter", Word::Routine},
                       {"param", Word::Low32},
                       {"editor", Word::Routine},
                       {"enumCount", Word::Number},
                       {"enums", Word::Array, &kText, 8},
                       {"attributeCount", Word::Number},
                       {"attributes", Word::Array, &kAttribute, 10}},
                      10};
const Shape kMethod{"method",
                    {{"function", Word::Routine},
                     {"setter", Word::Routine},
                     {"declaration", Word::Text},
                     {"flags", Word::Flags},
                     {"attributeCount", Word::Number},
                     {"attributes", Word::Array, &kAttribute, 4}},
                    4};
const Shape kConstant{"constant",
                      {{"declaration", Word::Text},
                       {"reserved", Word::Text},
                       {"flags", Word::Flags},
                       {"attributeCount", Word::Number},
                       {"attributes", Word::Array, &kAttribute, 3}},
                      3};
const Shape kEvent{"event",
                   {{"declaration", Word::Text},
                    {"forSystemUse", Word::Number},
                    {"attributeCount", Word::Number},
                    {"attributes", Word::Array, &kAttribute, 2}},
                   2};
const Shape kDelegate{"delegate",
                      {{"declaration", Word::Text},
                       {"flags", Word::Flags},
                       {"attributeCount", Word::Number},
                       {"attributes", Word::Array, &kAttribute, 2}},
                      2};
const Shape kEnumeration{"enumeration",
                         {{"name", Word::Text},
                          {"type", Word::Text},
                          {"flags", Word::Flags},
                          {"entries", Word::Array, &kText, 4},
                          {"entryCount", Word::Number},
                          {"attributeCount", Word::Number},
                          {"attributes", Word::Array, &kAttribute, 5}},
                         5};
const Shape kStructure{"structure",
                       {{"name", Word::Text},
                        {"flags", Word::Flags},
                        {"fields", Word::Array, &kText, 3},
                        {"fieldCount", Word::Number},
                        {"attributeCount", Word::Number},
                        {"attributes", Word::Array, &kAttribute, 4}},
                       4};
// The prefix of 25 ends with sharedMethodCount at word 24, so delegates and enums are left out for
// older hosts, while the class's own attributes at words 16 and 17 stay in. eventInstances is
// treated as a routine: the dump shows whether it is set and its count, but does not follow it.
const Shape kClass{"class",
                   {{"version", Word::Low32},
                    {"name", Word::Text},
                    {"superName", Word::Text},
                    {"dataSize", Word::Number},
                    {"forSystemUse", Word::Number},
                    {"constructor", Word::Routine},
                    {"destructor", Word::Routine},
                    {"properties", Word::Array, &kProperty, 8},
                    {"propertyCount", Word::Number},
                    {"methods", Word::Array, &kMethod, 10},
                    {"methodCount", Word::Number},
                    {"events", Word::Array, &kEvent, 12},
                    {"eventCount", Word::Number},
                    {"eventInstances", Word::Routine},
                    {"eventInstanceCount", Word::Number},
                    {"interfaces", Word::Text},
                    {"attributes", Word::Array, &kAttribute, 17},
                    {"attributeCount", Word::Number},
                    {"constants", Word::Array, &kConstant, 19},
                    {"constantCount", Word::Number},
                    {"flags", Word::Flags},
                    {"sharedProperties", Word::Array, &kProperty, 22},
                    {"sharedPropertyCount", Word::Number},
                    {"sharedMethods", Word::Array, &kMethod, 24},
                    {"sharedMethodCount", Word::Number},
                    {"delegates", Word::Array, &kDelegate, 26},
                    {"delegateCount", Word::Number},
                    {"enums", Word::Array, &kEnumeration, 28},
                    {"enumCount", Word::Number}},
                   25};
// The prefix of 12 ends with enumCount at word 11. The reserved words are listed too, so that
// flags keeps its index and a value appearing in one of them shows up in the dump.
const Shape kModule{"module",
                    {{"version", Word::Low32},
                     {"name", Word::Text},
                     {"methods", Word::Array, &kMethod, 3},
                     {"methodCount", Word::Number},
                     {"constants", Word::Array, &kConstant, 5},
                     {"constantCount", Word::Number},
                     {"properties", Word::Array, &kProperty, 7},
                     {"propertyCount", Word::Number},
                     {"structures", Word::Array, &kStructure, 9},
                     {"structureCount", Word::Number},
                     {"enums", Word::Array, &kEnumeration, 11},
                     {"enumCount", Word::Number},
                     {"attributes", Word::Array, &kAttribute, 13},
                     {"attributeCount", Word::Number},
                     {"delegates", Word::Array, &kDelegate, 15},
                     {"delegateCount", Word::Number},
                     {"reserved0", Word::Number},
                     {"reserved1", Word::Number},
                     {"reserved2", Word::Number},
                     {"reserved3", Word::Number},
                     {"reserved4", Word::Number},
                     {"reserved5", Word::Number},
                     {"reserved6", Word::Number},
                     {"reserved7", Word::Number},
                     {"flags", Word::Flags},
                     {"reservedEnd0", Word::Number},
                     {"reservedEnd1", Word::Number}},
                    12};

// Counts above this are taken for garbage rather than followed.
constexpr RecordWord kMaxRecords = 100000;

// Null is written without quotes, which keeps it apart from an empty text and from the text
// "null". Bytes outside printable ASCII become hex escapes, a line feed \x0A for example, so a
// text cannot break the one line its record is given.
std::string Quoted(const char* text) {
  if (!text) return "null";
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    // Where char is signed, bytes from 0x80 up would be negative and would spoil both the range
    // test and the two-digit escape.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += *c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += *c;
    }
  }
  return out + "\"";
}

// Copies the first four bytes in memory, which are the low half on a little-endian machine.
// Whatever the rest of a wider word holds does not reach the dump.
uint32_t Low32(RecordWord word) {
  uint32_t value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

std::string WordText(const Field& f, RecordWord word) {
  switch (f.kind) {
    case Word::Text: return Quoted(reinterpret_cast<const char*>(word));
    case Word::Number: return std::to_string(word);
    // Read as signed, so low bits of 0xFFFFFFFF print as -1.
    case Word::Low32: return std::to_string(static_cast<int32_t>(Low32(word)));
    case Word::Flags: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%X", Low32(word));
      return hex;
    }
    case Word::Routine:
      if (word == 0) return "null";
      // A word with all bits set is a marker rather than an address and gets its own name. Any
      // other address prints as "routine", since its value may change from one build or load to
      // the next.
      return word == ~RecordWord{0} ? "standard" : "routine";
    case Word::Array: return word ? "array" : "null";
  }
  return "?";
}

// Writes the record's own line first, then its array elements two spaces deeper. The recursion
// ends because no shape contains itself, directly or through its elements.
void DumpRecord(const Shape& shape, const RecordWord* words, bool sdk9, const std::string& indent,
                std::string& out) {
  const unsigned count = sdk9 ? shape.sdk9Words : static_cast<unsigned>(shape.fields.size());
  out += indent + shape.name + " (" + std::to_string(count) + " words):";
  for (unsigned i = 0; i < count; ++i) out += std::string(" ") + shape.fields[i].name + "=" + WordText(shape.fields[i], words[i]);
  out += "\n";
  for (unsigned i = 0; i < count; ++i) {
    const Field& f = shape.fields[i];
    // A null array is skipped whatever its count says; both words are already on the record's
    // line. A count word beyond the prefix must not be read, as the record may end before it.
    if (f.kind != Word::Array || !words[i] || f.countWord >= count) continue;
    const RecordWord records = words[f.countWord];
    // Exactly kMaxRecords is still followed. Above that the count is reported instead, so a wrong
    // word does not send the loop through unrelated memory.
    if (records > kMaxRecords) {
      out += indent + "  " + f.name + ": count " + std::to_string(records) + " not followed\n";
      continue;
    }
    const auto* array = reinterpret_cast<const RecordWord*>(words[i]);
    // The step between elements depends on the host as well, because older records are shorter and
    // packed at that length. The third property starts at word 20 for an SDK 9 host and at word 24
    // for a later one; the wrong step would read every element after the first from the wrong
    // place.
    const unsigned stride = sdk9 ? f.element->sdk9Words : static_cast<unsigned>(f.element->fields.size());
    for (RecordWord r = 0; r < records; ++r) DumpRecord(*f.element, array + r * stride, sdk9, indent + "  ", out);
  }
}

}  // namespace

// Each entry serves both as the configured host version and as the name of its dump file, so apart
// from "none" it must parse as a number, and changing its spelling changes the file looked for.
const std::vector<std::string>& RecordHostVersions() {
  static const std::vector<std::string> versions = {"none",    "2010.028", "2010.029", "2011.0",  "2012.0",
                                                    "2013.0",  "2013.03",  "2013.04",  "2020.01", "2020.02",
                                                    "2021.02", "2021.03",  "3000.0"};
  return versions;
}

// Call it between the host's Load and Unload, as Records in main.cpp does. The first line carries
// the record format and the reported SDK levels, so a change in either shows up even when the
// records stay the same.
std::string DumpRecords(SimHost& host) {
  std::string out = "records read as by a host ";
  out += host.ReadsSdk9Records() ? "of SDK level 9" : "of SDK level 10 and above";
  out += "; levels reported:";
  for (int32_t level : host.ReportedSdkLevels()) out += " " + std::to_string(level);
  out += "; " + std::to_string(host.Registrations().size()) + " registrations\n";
  // Indexed by the numeric value of Registration::Kind, so the order here must follow that enum.
  static const char* const kinds[] = {"class", "extension", "module"};
  for (const Registration& r : host.Registrations()) {
    out += std::string("registered as ") + kinds[static_cast<int>(r.kind)] + "\n";
    // Extensions have no layout of their own and are read with the class table.
    DumpRecord(r.kind == Registration::Kind::Module ? kModule : kClass, r.record, host.ReadsSdk9Records(), "  ", out);
  }
  return out;
}
