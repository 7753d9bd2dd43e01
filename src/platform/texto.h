// Text helpers. Texts are Windows-1252 bytes; bytes read pass through unchanged and only the ASCII
// letters change case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// ASCII upper case of one character (other bytes unchanged).
inline char maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with its ASCII letters in upper case.
inline std::string maiusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = maiuscula(c);
  return r;
}

// The text without its trailing blanks.
inline std::string_view sem_brancos_finais(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// The text without its trailing blanks and tabs: a file name typed in an editor may be followed by
// either, and neither belongs to the name.
inline std::string_view sem_espacos_finais(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  return s.substr(0, n);
}

// The text without its leading and trailing blanks.
inline std::string_view sem_brancos(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return sem_brancos_finais(s.substr(i));
}

// The text cut or blank-padded to exactly `largura` characters (a fixed-length text).
inline std::string completar(std::string_view s, std::size_t largura) {
  std::string r(s.substr(0, largura));
  r.resize(largura, ' ');
  return r;
}

// Texts compared as fixed-length texts: trailing blanks do not count.
inline bool iguais_sem_brancos(std::string_view a, std::string_view b) {
  return sem_brancos_finais(a) == sem_brancos_finais(b);
}

// A count with its noun, singular for one: "1 valor", "2 valores".
inline std::string contar(std::int64_t n, std::string_view um, std::string_view varios) {
  return std::to_string(n) + " " + std::string(n == 1 ? um : varios);
}

// The texts as a Portuguese enumeration: "A", "A e B", "A, B e C".
inline std::string enumerar(const std::vector<std::string>& textos) {
  std::string r;
  for (std::size_t k = 0; k < textos.size(); ++k) {
    if (k > 0) r += (k + 1 == textos.size()) ? " e " : ", ";
    r += textos[k];
  }
  return r;
}

// Converts a UTF-8 text to Windows-1252 bytes (characters without a Windows-1252 byte become '?').
std::string cp1252(std::string_view utf8);

}  // namespace plataforma
