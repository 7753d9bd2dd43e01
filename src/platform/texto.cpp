// Windows-1252 conversion.
#include "platform/texto.h"

namespace plataforma {

namespace {
// Code points of the bytes 0x80..0x9F in Windows-1252 (0 where the byte is unassigned).
constexpr char32_t FAIXA_80_9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char byte_cp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(cp));
  for (int k = 0; k < 32; ++k) {
    if (FAIXA_80_9F[k] != 0 && FAIXA_80_9F[k] == cp) return static_cast<char>(0x80 + k);
  }
  return '?';
}
}  // namespace

// Decodes UTF-8 sequences one code point at a time; a malformed byte is kept as it is.
std::string cp1252(std::string_view utf8) {
  std::string r;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int n = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      r += static_cast<char>(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      n = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3;
      cp = b & 0x07;
    } else {
      r += static_cast<char>(b);
      ++i;
      continue;
    }
    bool valido = i + static_cast<std::size_t>(n) < utf8.size();
    for (int k = 1; valido && k <= n; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) valido = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valido) {
      r += static_cast<char>(b);
      ++i;
      continue;
    }
    r += byte_cp1252(cp);
    i += static_cast<std::size_t>(n) + 1;
  }
  return r;
}

}  // namespace plataforma
