// Reading text input.
// (1) Fixed-format fields, as the parameter file is read: Iw, Fw.d (implied decimals when the field
//     has no point), Ew.d, A, Aw, A1; blanks inside a numeric field are ignored, an empty field reads
//     0, a line too short is blank-padded, text past the field is not read.
// (2) List-directed records: values separated by blanks or a comma, quoted texts, r*v repeats,
//     '/' ends the record, a record spans lines when it needs more values, and the rest of its last
//     line is skipped. Reads report a status instead of stopping; exigir_leitura() turns a failure
//     into the file-layer stop (exit status 2).
// A target wrapped in estrito() refuses what a data file must not hold: a text longer than its
// fixed length (a code is never cut) and a number that is not finite (NaN, Inf).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/arquivos.h"

namespace plataforma {

// A text of fixed length (a CHARACTER*n variable): what is read is cut or blank-padded to n.
struct TextoFixo {
  std::string* texto;
  int comprimento;
};
inline TextoFixo texto_fixo(std::string& s, int comprimento) { return TextoFixo{&s, comprimento}; }

// A typed destination of a read.
struct AlvoLeitura {
  enum class Tipo { TEXTO, TEXTO_FIXO, CARACTERE, INT16, INT32, INT64, FLOAT, DOUBLE };
  Tipo tipo;
  void* destino;
  int comprimento = 0;   // TEXTO_FIXO only
  bool estrito = false;  // TEXTO_FIXO: a longer text is an error; FLOAT, DOUBLE: so is NaN or Inf
  bool na_ausente = false;  // FLOAT, DOUBLE: the value NA (capital letters) is a missing value, read as NaN
};

// A target (or every element of a range of targets) read strictly: see AlvoLeitura::estrito.
template <class T>
struct Estrito {
  T alvo;
};
template <class T>
Estrito<T> estrito(T&& alvo) {
  return Estrito<T>{std::forward<T>(alvo)};
}

namespace detalhe {
template <class T>
struct e_estrito : std::false_type {};
template <class T>
struct e_estrito<Estrito<T>> : std::true_type {};

template <class T>
void acrescentar_alvo(std::vector<AlvoLeitura>& alvos, T&& alvo) {
  using U = std::remove_cvref_t<T>;
  using Tipo = AlvoLeitura::Tipo;
  if constexpr (e_estrito<U>::value) {
    const std::size_t primeiro = alvos.size();
    detalhe::acrescentar_alvo(alvos, alvo.alvo);
    for (std::size_t k = primeiro; k < alvos.size(); ++k) alvos[k].estrito = true;
  } else if constexpr (std::same_as<U, TextoFixo>) {
    alvos.push_back({Tipo::TEXTO_FIXO, alvo.texto, alvo.comprimento});
  } else if constexpr (std::same_as<U, std::string>) {
    alvos.push_back({Tipo::TEXTO, &alvo, 0});
  } else if constexpr (std::same_as<U, char>) {
    alvos.push_back({Tipo::CARACTERE, &alvo, 1});
  } else if constexpr (std::same_as<U, std::int16_t>) {
    alvos.push_back({Tipo::INT16, &alvo, 0});
  } else if constexpr (std::same_as<U, std::int32_t>) {
    alvos.push_back({Tipo::INT32, &alvo, 0});
  } else if constexpr (std::same_as<U, std::int64_t>) {
    alvos.push_back({Tipo::INT64, &alvo, 0});
  } else if constexpr (std::same_as<U, float>) {
    alvos.push_back({Tipo::FLOAT, &alvo, 0});
  } else if constexpr (std::same_as<U, double>) {
    alvos.push_back({Tipo::DOUBLE, &alvo, 0});
  } else if constexpr (std::ranges::range<U>) {
    for (auto& elemento : alvo) detalhe::acrescentar_alvo(alvos, elemento);
  } else {
    static_assert(std::ranges::range<U>, "read target type not supported");
  }
}
template <class... Alvos>
std::vector<AlvoLeitura> montar_alvos(Alvos&&... alvos) {
  std::vector<AlvoLeitura> lista;
  (detalhe::acrescentar_alvo(lista, std::forward<Alvos>(alvos)), ...);
  return lista;
}
}  // namespace detalhe

// Appends one target, or the elements of a range, to a list of targets built step by step.
template <class T>
void acrescentar_alvo(std::vector<AlvoLeitura>& alvos, T&& alvo) {
  detalhe::acrescentar_alvo(alvos, std::forward<T>(alvo));
}

// ---------------------------------------------------------------------------------------------
// Fixed-format fields.

// Integer in columns coluna .. coluna+largura-1 (1-based) of the line; false when the field holds
// something that is not an integer (valor unchanged then).
bool ler_campo_inteiro(std::string_view linha, int coluna, int largura, std::int64_t& valor);
// Real field read with `decimais` implied decimals; into double or straight into single precision.
bool ler_campo_real(std::string_view linha, int coluna, int largura, int decimais, double& valor);
bool ler_campo_real(std::string_view linha, int coluna, int largura, int decimais, float& valor);
// Text field of the given width, blank-padded when the line is shorter.
std::string campo_texto(std::string_view linha, int coluna, int largura);
// True when the real field of columns coluna .. coluna+largura-1 holds a number written without a
// decimal point (digits, with or without an exponent): the format's implied decimals then scale it.
bool sem_ponto_decimal(std::string_view linha, int coluna, int largura);
// For a field read as `valor` (not 0) without a decimal point, the end of its warning: the field's
// text quoted, then "não tem ponto decimal e foi lido como <valor> (<decimais> decimais implícitos do
// formato)."; an empty text for any other field.
std::string lido_sem_ponto_decimal(std::string_view linha, int coluna, int largura, int decimais, double valor);

// Reads the line with a fixed format such as "( a, e13.5 )" into the targets. Returns 0 on success,
// else the 1-based number of the target whose field could not be read.
int ler_formatado_lista(std::string_view linha, std::string_view formato, const std::vector<AlvoLeitura>& alvos);

template <class... Alvos>
int ler_formatado(std::string_view linha, std::string_view formato, Alvos&&... alvos) {
  return ler_formatado_lista(linha, formato, detalhe::montar_alvos(std::forward<Alvos>(alvos)...));
}

// Reads the next line of the file with a fixed format; end of file or an unreadable field stops the
// run in the file layer (message naming the file, line and field; exit status 2).
void ler_registro_formatado_lista(Entrada& entrada, std::string_view formato, const std::vector<AlvoLeitura>& alvos);

template <class... Alvos>
void ler_registro_formatado(Entrada& entrada, std::string_view formato, Alvos&&... alvos) {
  ler_registro_formatado_lista(entrada, formato, detalhe::montar_alvos(std::forward<Alvos>(alvos)...));
}

// ---------------------------------------------------------------------------------------------
// List-directed records.

enum class EstadoLeitura {
  OK,                      // every value requested was read (or left unchanged by a null or '/')
  FIM_ANTES_DO_REGISTRO,   // end of file before the record began
  FIM_DENTRO_DO_REGISTRO,  // end of file after part of the record was read
  ERRO_CONVERSAO,          // a value could not be converted to its target's type
  VALOR_NAO_FINITO,        // a strict number target met NaN or Inf (target unchanged)
  TEXTO_LONGO              // a strict fixed-length text target met a longer text (target unchanged)
};

struct ResultadoLeitura {
  EstadoLeitura estado = EstadoLeitura::OK;
  std::int64_t linha = 0;  // line of the failure, else the last line of the record
  int campo = 0;           // 1-based number of the value that failed
  std::string valor;       // the text that failed to convert (or was refused)
  int limite = 0;          // TEXTO_LONGO: the length of the field
  int lidos = 0;           // values assigned
  int nulos = 0;           // null values met (their targets unchanged)
  int primeiro_nulo = 0;   // 1-based number of the first null value (0 when none)
  bool barra = false;      // the record was ended early by '/'
  std::int64_t linha_inicial = 0;  // line of the record's first value
  int valores_linha_inicial = 0;   // values (nulls and repeated copies included) taken from that line
  bool continuou = false;          // the record needed values past the end of that line
  int valores_restantes = 0;       // values left unread on the last line of a record read whole
  std::string primeiro_restante;   // the first of them that is not null, as typed (quotes dropped)
  // The first value of the record's lines written with a decimal comma ("12,5": digits, one comma,
  // digits, between blanks), which reads as two values; empty when there is none.
  std::string virgula_decimal;
  bool ok() const { return estado == EstadoLeitura::OK; }
};

// Reads one record from the next line of the file into the targets, in order. Targets that a '/'
// or an end of file leaves unread keep their values. Never stops the run.
ResultadoLeitura ler_registro_lista(Entrada& entrada, const std::vector<AlvoLeitura>& alvos);

template <class... Alvos>
ResultadoLeitura ler_registro(Entrada& entrada, Alvos&&... alvos) {
  return ler_registro_lista(entrada, detalhe::montar_alvos(std::forward<Alvos>(alvos)...));
}

// The same rules applied to a text held in memory (a token, a line): one record, its lines split
// at LF. End of the text counts as end of file.
ResultadoLeitura ler_texto_lista(std::string_view texto, const std::vector<AlvoLeitura>& alvos);

template <class... Alvos>
ResultadoLeitura ler_lista_texto(std::string_view texto, Alvos&&... alvos) {
  return ler_texto_lista(texto, detalhe::montar_alvos(std::forward<Alvos>(alvos)...));
}

// The same rules over any source of lines (`proxima` gives the next line, false at the end).
ResultadoLeitura ler_lista_de_linhas(const std::function<bool(std::string&)>& proxima,
                                     const std::vector<AlvoLeitura>& alvos);

// A value quoted in a message: between double quotes, cut after its first 40 characters ("...",
// then the whole length) so that a huge token does not flood the message.
std::string citar_valor(std::string_view valor);

// What a message about a line with the wrong number of values adds when the line holds a number
// written with a decimal comma, which reads as two values ("" when it holds none).
std::string nota_virgula_decimal(const ResultadoLeitura& r);
// The description of a code longer than its field of `limite` characters, the code quoted.
std::string descrever_codigo_longo(std::string_view codigo, int limite);
// The decimal places a number was typed with, as the reads take it ([sign] digits [. digits]
// [exponent]): the power of ten of its last digit, negated. 2 for "0.25" and "-.25", 3 for "0.250"
// and "25E-3"; 0 for a number typed as an integer ("1", "-1.", "2E3"); -1 for a text that is not
// such a number (Infinity and NaN included).
int casas_decimais(std::string_view numero);

// A failed read (anything but OK) stops the run in the file layer with a message naming the file,
// the line and the field; exit status 2.
void exigir_leitura(const ResultadoLeitura& resultado, const Entrada& entrada);
// Same, for a read of an in-memory text belonging to the named file and line.
void exigir_leitura(const ResultadoLeitura& resultado, std::string_view nome_arquivo, std::int64_t linha);

// A file name read from a record (file `nome_arquivo`, line `linha`) must not hold a control
// character (below 0x20, or 0x7F) other than the tab: the system would cut the name at a NUL, and a
// file saved as UTF-16 or a corrupted one has such bytes. The first one stops the run in the file
// layer (exit status 2) with its code and column, followed by `conselho` when given.
void exigir_nome_sem_controle(std::string_view nome, std::string_view nome_arquivo, std::int64_t linha,
                              std::string_view conselho = {});

// Reads one whole line (a header, an "( a )" record); false at end of file.
inline bool ler_linha(Entrada& entrada, std::string& linha) { return entrada.ler_linha(linha); }
// Reads one whole line; end of file stops the run in the file layer.
void ler_linha_obrigatoria(Entrada& entrada, std::string& linha);

}  // namespace plataforma
