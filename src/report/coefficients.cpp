#include "report/coefficients.h"

#include <vector>

#include "platform/files.h"
#include "platform/program_path.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace lorvane {
namespace {

struct KeyTexts {
  std::vector<std::string> keys;
  std::vector<std::string> defaults;
  std::string section;
  std::string default_file;
};

const KeyTexts& Texts() {
  static const KeyTexts texts = [] {
    static constexpr const char* kKeys[kCoefficientCount][2] = {
        {"同城量系数", "0.29"},      {"同城信件系数", "0.27"},   {"异地信件系数", "0.22"},
        {"同城收入系数", "0.00055"}, {"同信件费系数", "0.0005"}, {"异地收入系数", "0.0008"},
        {"异信件费系数", "0.0008"},  {"电商同城系数", "0.37"},   {"电商异地系数", "0.38"},
    };
    KeyTexts t;
    t.section = Gbk("系数");
    t.default_file = "[" + t.section + "]\r\n";
    for (const auto& [key, value] : kKeys) {
      t.keys.push_back(Gbk(key));
      t.defaults.push_back(value);
      t.default_file += t.keys.back() + "=" + value + "\r\n";
    }
    return t;
  }();
  return texts;
}

}  // namespace

const std::string& CoefficientIniKey(CoefficientKey key) { return Texts().keys.at(Index(key)); }
const std::string& CoefficientDefaultText(CoefficientKey key) {
  return Texts().defaults.at(Index(key));
}
const std::string& CoefficientSection() { return Texts().section; }
const std::string& DefaultSetIniText() { return Texts().default_file; }

std::string SetIniDirectory() {
  return GetProgramDirectory() + std::string(kPathSeparator) + "Data";
}

std::string SetIniPath() { return SetIniDirectory() + std::string(kPathSeparator) + "Set.ini"; }

std::string ReadCoefficientText(CoefficientKey key) {
  return ReadIniItem(SetIniPath(), CoefficientSection(), CoefficientIniKey(key));
}

bool SaveCoefficientTexts(const CoefficientTexts& texts) {
  // One replace of the file, so that a kill leaves the old text or the new one.
  std::array<IniItem, kCoefficientCount> items;
  for (CoefficientKey key : kCoefficientKeys) {
    items[Index(key)] = IniItem{CoefficientIniKey(key), texts[Index(key)]};
  }
  return WriteIniItems(SetIniPath(), CoefficientSection(), items);
}

void LoadCoefficients(CoefficientSet& coefficients) {
  for (CoefficientKey key : kCoefficientKeys) {
    coefficients.values[Index(key)] = ToNumber(ReadCoefficientText(key));
  }
}

void WriteDefaultSetIniIfMissing() {
  // CreateNewFile refuses whatever stands at the path, a dangling link included, so an
  // existing file is never touched and nothing is written through a link.
  MakeDirectory(SetIniDirectory());  // fails harmlessly when Data exists
  CreateNewFile(SetIniPath(), DefaultSetIniText());
}

}  // namespace lorvane
