// What a PostScript printer description declares, read from the PPD file CUPS keeps for a
// queue (/etc/cups/ppd/<queue>.ppd), so that tests compare with the file, not a copy of it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct PpdChoice {
  std::string keyword;  // the option keyword, such as "PF430A"
  std::string text;     // its translation string ("Cassette 1"), the keyword when it has none
  std::string code;     // the PostScript between the quotes
};

class PpdFile {
 public:
  // The PPD of a CUPS queue; none when it cannot be read.
  static std::optional<PpdFile> OfQueue(const std::string& queue);

  // The choices of a main keyword ("PageSize", "InputSlot", "Duplex", "Resolution"), in order.
  const std::vector<PpdChoice>& Choices(const std::string& mainKeyword) const;
  // The value of a main keyword without options ("*ColorDevice: True"); "" when it has none.
  std::string Value(const std::string& mainKeyword) const;
  // PaperDimension of a page size keyword in points, width and height; none when undeclared.
  std::optional<std::pair<double, double>> PaperDimension(const std::string& keyword) const;

 private:
  std::map<std::string, std::vector<PpdChoice>> choices_;
  std::string text_;
};
