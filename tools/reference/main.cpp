// Loads the plug-in into the simulated host and lists, renders or checks the reference pages
// of everything it registered.
//   winprintzrq-reference dump [HOST-VERSION]   (default: 2021.03 with what only 3000.0 adds)
//   winprintzrq-reference records DIR          (writes DIR/<host version>.txt: every word of every
//                                               registration record, for each host version that differs)
//   winprintzrq-reference check-records DIR    (fails when what a host version reads differs from its
//                                               file in DIR)
//   winprintzrq-reference generate DOCS   (reads DOCS/prose/*.md, writes DOCS/reference/*.md and
//                                          adds an empty entry to the prose for each undocumented member)
//   winprintzrq-reference check DOCS      (fails when a page is missing, stale or incomplete, or a
//                                          page or DOCS/*.md links to a file that is not there)
//   winprintzrq-reference examples DOCS   (fails when an example of DOCS/*.md or DOCS/reference/*.md
//                                          uses a member that is not registered with that number
//                                          of arguments, or a name before declaring it)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples.h"
#include "records.h"
#include "reference.h"
#include "sim_host.h"

namespace fs = std::filesystem;
using reference::Member;
using reference::MemberKind;
using Documented = reference::Registration;

namespace {

void AddMembers(const HostMembers& members, Documented& r) {
  auto properties = [&](const std::vector<HostProperty>& list, MemberKind kind) {
    for (const HostProperty& p : list) r.members.push_back({kind, p.name + " as " + p.type, p.setter == nullptr});
  };
  auto methods = [&](const std::vector<HostMethod>& list, MemberKind kind) {
    for (const HostMethod& m : list) r.members.push_back({kind, m.declaration, false});
  };
  properties(members.properties, MemberKind::Property);
  methods(members.methods, MemberKind::Method);
  properties(members.sharedProperties, MemberKind::SharedProperty);
  methods(members.sharedMethods, MemberKind::SharedMethod);
  for (const HostEvent& e : members.events) r.members.push_back({MemberKind::Event, e.declaration, false});
  for (const HostConstant& c : members.constants) r.constants.push_back({c.name, c.value});
}

// What the host read from every registration, in registration order.
std::vector<Documented> ReadRegistrations(SimHost& host) {
  std::vector<Documented> out;
  for (const ::Registration& reg : host.Registrations()) {
    Documented r{static_cast<Documented::Kind>(reg.kind), reg.name, {}, {}, {}};
    if (reg.kind == ::Registration::Kind::Module) {
      if (const HostModule* m = host.Classes().FindModule(reg.name)) AddMembers(m->members, r);
    } else if (const HostClassImpl* c = host.Classes().Find(reg.name)) {
      if (reg.kind == ::Registration::Kind::Class && c->super && c->super->name != "Object")
        r.superName = c->super->name;
      AddMembers(c->members, r);
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Wine maps the Unix root to drive Z:.
fs::path NativePath(const std::string& path) { return fs::path(path[0] == '/' ? "Z:" + path : path); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsGenerated(const fs::path& page) {
  return ReadFile(page).find("<!-- Generated from the registered declarations") != std::string::npos;
}

int Usage() {
  std::fprintf(stderr,
               "usage: winprintzrq-reference dump [HOST-VERSION] | records DIR | check-records DIR | generate DOCS | "
               "check DOCS | examples DOCS\n");
  return 2;
}

HostConfig ConfigFor(const std::string& version) {
  HostConfig config;
  if (version == "none") config.version.reset();
  else config.version = std::stod(version);
  return config;
}

// Writes or compares the record dump of every host version; the problems found.
std::vector<std::string> Records(const fs::path& dir, bool write) {
  std::vector<std::string> problems;
  if (write) fs::create_directories(dir);
  for (const std::string& version : RecordHostVersions()) {
    SimHost host(ConfigFor(version));
    host.Load();
    const std::string dump = DumpRecords(host);
    host.Unload();
    for (const std::string& p : host.Problems()) problems.push_back("host " + version + ": " + p);
    const fs::path file = dir / (version + ".txt");
    if (write) {
      std::ofstream(file, std::ios::binary) << dump;
    } else if (!fs::exists(file)) {
      problems.push_back(file.filename().string() + ": missing");
    } else if (std::string diff = reference::CompareText(file.filename().string(), ReadFile(file), dump); !diff.empty()) {
      problems.push_back(diff);
    }
  }
  if (!write && problems.empty())
    std::printf("%zu host versions, every record as in %s\n", RecordHostVersions().size(), dir.string().c_str());
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (!(mode == "dump" && argc <= 3) &&
      !((mode == "generate" || mode == "check" || mode == "examples" || mode == "records" ||
         mode == "check-records") &&
        argc == 3))
    return Usage();
  if (mode == "records" || mode == "check-records") {
    const std::vector<std::string> problems = Records(NativePath(argv[2]), mode == "records");
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty() && mode == "check-records")
      std::fprintf(stderr, "A change to what a host reads: when it is meant, write the files again with "
                           "winprintzrq-reference records DIR and review the difference.\n");
    return problems.empty() ? 0 : 1;
  }

  // What today's host sees, then what only a host from 3000.0 on sees (the methods added to
  // Graphics as a native class extension rather than as a module); or one host version.
  std::vector<std::string> versions = {"2021.03", "3000.0"};
  if (mode == "dump" && argc == 3) versions = {argv[2]};
  std::vector<Documented> registrations;
  std::vector<std::string> problems;
  for (const std::string& version : versions) {
    SimHost host(ConfigFor(version));
    host.Load();
    for (Documented& r : ReadRegistrations(host))
      if (std::none_of(registrations.begin(), registrations.end(), [&](const Documented& d) { return d.name == r.name; }))
        registrations.push_back(std::move(r));
    host.Unload();
    for (const std::string& p : host.Problems()) problems.push_back("host " + version + ": " + p);
  }

  if (mode == "dump") {
    std::fputs(reference::Dump(registrations).c_str(), stdout);
  } else if (mode == "examples") {
    const fs::path docs = NativePath(argv[2]);
    const reference::Api api(registrations);
    std::vector<fs::path> files;
    for (const fs::path& dir : {docs, docs / "reference"})
      if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
          if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      const std::string name = fs::relative(f, docs).generic_string();
      for (std::string& p : reference::CheckExamples(name, ReadFile(f), api)) problems.push_back(std::move(p));
    }
    if (problems.empty()) std::printf("%zu files, every example uses registered members and declared names\n", files.size());
  } else {
    const fs::path docs = NativePath(argv[2]);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(docs / "prose"))
      if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<reference::ProseFile> prose;
    for (const fs::path& f : files)
      prose.push_back(reference::ParseProse(f.filename().string(), ReadFile(f), problems));
    std::vector<reference::Missing> missing;
    std::vector<reference::Page> pages = reference::RenderPages(registrations, prose, problems, &missing);
    // Stubs for the prose still to write, so that a new member only needs its text.
    if (mode == "generate")
      for (const reference::Missing& m : missing) {
        auto file = std::find_if(prose.begin(), prose.end(), [&](const auto& p) {
          return std::find(p.registrations.begin(), p.registrations.end(), m.registration) != p.registrations.end();
        });
        const fs::path path = docs / "prose" / (file == prose.end() ? m.registration + ".md" : file->file);
        std::ofstream(path, std::ios::binary | std::ios::app) << reference::ProseStub(m);
      }

    const fs::path out = docs / "reference";
    fs::create_directories(out);
    auto rendered = [&](const fs::path& file) {
      return std::any_of(pages.begin(), pages.end(), [&](const auto& p) { return p.file == file.filename(); });
    };
    for (const auto& entry : fs::directory_iterator(out)) {
      if (entry.path().extension() != ".md" || rendered(entry.path()) || !IsGenerated(entry.path())) continue;
      if (mode == "generate") fs::remove(entry.path());
      else problems.push_back("reference/" + entry.path().filename().string() + ": documents nothing registered");
    }
    for (const reference::Page& page : pages) {
      const fs::path file = out / page.file;
      if (mode == "generate") {
        std::ofstream(file, std::ios::binary) << page.text;
        continue;
      }
      for (const std::string& link : reference::RelativeLinks(page.text))
        if (!fs::exists(out / link)) problems.push_back("reference/" + page.file + ": links to missing " + link);
      if (!fs::exists(file)) problems.push_back("reference/" + page.file + ": missing; run generate");
      else if (std::string diff = reference::CompareText("reference/" + page.file, page.text, ReadFile(file));
               !diff.empty())
        problems.push_back(diff + "; run generate");
    }
  }

  if (mode == "check") {
    const fs::path docs = NativePath(argv[2]);
    for (const auto& entry : fs::directory_iterator(docs))
      if (entry.path().extension() == ".md")
        for (const std::string& link : reference::RelativeLinks(ReadFile(entry.path())))
          if (!fs::exists(docs / link))
            problems.push_back(entry.path().filename().string() + ": links to missing " + link);
  }
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (mode == "check" && !problems.empty())
    std::fprintf(stderr, "To mend: wine build/bin/winprintzrq-reference.exe generate docs (it adds an entry to "
                         "docs/prose for each new member), write the text of those entries, generate again.\n");
  return problems.empty() ? 0 : 1;
}
