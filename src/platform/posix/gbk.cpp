// GBK conversion through iconv, which glibc always carries.
#include <iconv.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/gbk.h"

namespace lorvane {
namespace {

// An iconv descriptor for one direction, closed when its owner goes.
class IconvDescriptor {
 public:
  IconvDescriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvDescriptor() {
    if (Opened()) iconv_close(cd_);
  }
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// The calling thread's descriptor for the direction, opened on its first use. A descriptor
// holds conversion state, so threads never share one.
iconv_t DescriptorFor(const char* to, const char* from) {
  struct Direction {
    std::string to, from;
    std::unique_ptr<IconvDescriptor> descriptor;
  };
  thread_local std::vector<Direction> directions;
  for (const Direction& direction : directions) {
    if (direction.to == to && direction.from == from) return direction.descriptor->Get();
  }
  directions.push_back({to, from, std::make_unique<IconvDescriptor>(to, from)});
  return directions.back().descriptor->Get();
}

// Converts with iconv; each byte of an invalid or unmappable input sequence is replaced by
// `replacement`, already in the target charset.
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement) {
  iconv_t cd = DescriptorFor(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state, whatever the last use left
  std::string out;
  out.reserve(input.size() * 2 + 8);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[1024];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    if (rc == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace one byte and go on.
      out.append(replacement);
      ++in_ptr;
      --in_left;
    }
  }
  return out;
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  std::string bytes = Convert("UTF-16LE", "GBK", gbk, std::string_view("\xFD\xFF", 2));
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, "?"); }

bool GbkConversionWorks() {
  // Without a converter the bytes pass through unchanged, which neither comparison takes.
  return Utf8ToGbk("系数") == "\xCF\xB5\xCA\xFD" && GbkToUtf16("\xCF\xB5\xCA\xFD") == u"系数";
}

}  // namespace lorvane
