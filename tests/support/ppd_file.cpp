/*
 * Parses the PPD of a CUPS queue into option choices and single values. OfQueue files the quoted
 * option entries under their main keyword and keeps the whole text, which Value searches anew on
 * each call.
 */
#include "support/ppd_file.h"

#include <cstdio>
#include <regex>
#include <sstream>

#include "support/spool_output.h"

std::optional<PpdFile> PpdFile::OfQueue(const std::string& queue) {
  std::string text;
  if (!spool_output::ReadFile(spool_output::FromUnix("/etc/cups/ppd/" + queue + ".ppd"), text)) return std::nullopt;
  PpdFile ppd;
  // *Main keyword/translation: "code" (the code may run over several lines)
  static const std::regex entry(R"re(\n\*([A-Za-z]+) ([^/:\n]+)(?:/([^:\n]*))?: *"([^"]*)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // An entry "*PageSize A4/A4 paper: ..." is filed under PageSize with keyword "A4" and text "A4
    // paper".
    ppd.choices_[m[1]].push_back({m[2], m[3].matched ? m[3].str() : m[2].str(), m[4]});
  }
  // Moved only after the loop, because the matches point into this text.
  ppd.text_ = std::move(text);
  return ppd;
}

std::string PpdFile::Value(const std::string& mainKeyword) const {
  std::smatch m;
  // The keyword goes into the pattern unescaped. The value ends at the first blank, and a quoted
  // one keeps its quotes.
  const std::regex value("\\n\\*" + mainKeyword + ":[ \\t]*([^\\s]+)");
  return std::regex_search(text_, m, value) ? m[1].str() : "";
}

const std::vector<PpdChoice>& PpdFile::Choices(const std::string& mainKeyword) const {
  static const std::vector<PpdChoice> none;
  auto it = choices_.find(mainKeyword);
  return it == choices_.end() ? none : it->second;
}

std::optional<std::pair<double, double>> PpdFile::PaperDimension(const std::string& keyword) const {
  for (const PpdChoice& c : Choices("PaperDimension"))
    if (c.keyword == keyword) {
      double width = 0, height = 0;
      // The code "595 842" gives 595 and 842.
      std::istringstream(c.code) >> width >> height;
      return std::make_pair(width, height);
    }
  return std::nullopt;
}
