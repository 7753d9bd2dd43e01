// Fixed-width formatted output.
// A format string is parsed once into a tree of elements (data descriptors, literals, blanks,
// slashes and repeated groups) and kept by its text. Writing walks the tree with the items: a data
// descriptor takes the next item, or ends the statement when none is left; reaching the closing
// parenthesis with items left starts a new line and reverts to the last top-level group.
#include "platform/formato.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/console.h"
#include "platform/formato_interno.h"
#include "platform/parada.h"

namespace plataforma {

namespace interno {

namespace {

// ------------------------------------------------------------------------------------------
// Format tree.

[[noreturn]] void formato_invalido_(std::string_view formato, std::string_view motivo) {
  std::string msg = "Formato inv\xE1lido \"";
  msg += formato;
  msg += "\": ";
  msg += motivo;
  parar(1, msg);
}

class Analisador {
 public:
  explicit Analisador(std::string_view formato) : fonte_(formato) {}

  Formato analisar() {
    pular_brancos();
    if (!consumir('(')) formato_invalido_(fonte_, "falta o par\xEAntese inicial");
    Formato f;
    f.elementos = lista();
    pular_brancos();
    if (pos_ != fonte_.size()) formato_invalido_(fonte_, "texto ap\xF3s o par\xEAntese final");
    for (std::size_t k = 0; k < f.elementos.size(); ++k) {
      if (f.elementos[k].tipo == Elemento::Tipo::GRUPO) f.reversao = k;
    }
    f.tem_dado = contem_dado(f.elementos);
    return f;
  }

 private:
  static bool contem_dado(const std::vector<Elemento>& elementos) {
    for (const auto& e : elementos) {
      switch (e.tipo) {
        case Elemento::Tipo::A:
        case Elemento::Tipo::I:
        case Elemento::Tipo::F:
        case Elemento::Tipo::E:
          return true;
        case Elemento::Tipo::GRUPO:
          if (contem_dado(e.filhos)) return true;
          break;
        default:
          break;
      }
    }
    return false;
  }

  void pular_brancos() {
    while (pos_ < fonte_.size() && (fonte_[pos_] == ' ' || fonte_[pos_] == '\t')) ++pos_;
  }
  bool consumir(char c) {
    pular_brancos();
    if (pos_ < fonte_.size() && fonte_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char espiar() {
    pular_brancos();
    return pos_ < fonte_.size() ? fonte_[pos_] : '\0';
  }
  // Unsigned number (blanks inside are insignificant in a format); -1 when none.
  int numero() {
    pular_brancos();
    if (pos_ >= fonte_.size() || !std::isdigit(static_cast<unsigned char>(fonte_[pos_]))) return -1;
    long long v = 0;
    while (true) {
      pular_brancos();
      if (pos_ >= fonte_.size() || !std::isdigit(static_cast<unsigned char>(fonte_[pos_]))) break;
      v = v * 10 + (fonte_[pos_] - '0');
      if (v > 100000000) formato_invalido_(fonte_, "n\xFAmero grande demais");
      ++pos_;
    }
    return static_cast<int>(v);
  }

  // Elements up to the matching ')'.
  std::vector<Elemento> lista() {
    std::vector<Elemento> elementos;
    while (true) {
      char c = espiar();
      if (c == '\0') formato_invalido_(fonte_, "falta o par\xEAntese final");
      if (c == ')') {
        ++pos_;
        return elementos;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '/') {
        ++pos_;
        Elemento e;
        e.tipo = Elemento::Tipo::BARRA;
        elementos.push_back(e);
        continue;
      }
      if (c == '\'' || c == '"') {
        elementos.push_back(literal(c));
        continue;
      }
      int contagem = numero();
      c = espiar();
      Elemento e;
      if (contagem == 0) formato_invalido_(fonte_, "contagem zero");
      e.repeticao = contagem < 0 ? 1 : contagem;
      ++pos_;
      switch (c) {
        case '(':
          e.tipo = Elemento::Tipo::GRUPO;
          e.filhos = lista();
          break;
        case '/':
          e.tipo = Elemento::Tipo::BARRA;
          break;
        case 'x':
        case 'X':
          e.tipo = Elemento::Tipo::X;
          break;
        case 'a':
        case 'A':
          e.tipo = Elemento::Tipo::A;
          e.largura = numero();
          if (e.largura == 0) formato_invalido_(fonte_, "largura zero em A");
          break;
        case 'i':
        case 'I':
          e.tipo = Elemento::Tipo::I;
          e.largura = numero();
          if (consumir('.')) {
            if (e.largura < 0) formato_invalido_(fonte_, "I sem largura com d\xEDgitos m\xEDnimos");
            e.decimais = numero();
            if (e.decimais < 0) formato_invalido_(fonte_, "falta m em Iw.m");
          }
          break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
          e.tipo = (c == 'f' || c == 'F') ? Elemento::Tipo::F : Elemento::Tipo::E;
          e.largura = numero();
          if (e.largura <= 0 || !consumir('.')) formato_invalido_(fonte_, "F e E pedem largura e decimais (w.d)");
          e.decimais = numero();
          if (e.decimais < 0) formato_invalido_(fonte_, "falta d em w.d");
          break;
        default:
          formato_invalido_(fonte_, std::string("descritor desconhecido '") + c + "'");
      }
      elementos.push_back(std::move(e));
    }
  }

  // A quoted literal; a doubled quote stands for one.
  Elemento literal(char aspa) {
    ++pos_;
    Elemento e;
    e.tipo = Elemento::Tipo::LITERAL;
    while (true) {
      if (pos_ >= fonte_.size()) formato_invalido_(fonte_, "literal sem aspa final");
      char c = fonte_[pos_++];
      if (c == aspa) {
        if (pos_ < fonte_.size() && fonte_[pos_] == aspa) {
          e.literal += aspa;
          ++pos_;
          continue;
        }
        return e;
      }
      e.literal += c;
    }
  }

  std::string_view fonte_;
  std::size_t pos_ = 0;
};

}  // namespace

// The parsed format of a string, parsed on first use.
const Formato& formato_de(std::string_view texto) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::mutex trava;
  static std::unordered_map<std::string, std::unique_ptr<Formato>, Hash, std::equal_to<>> cache;
  std::lock_guard<std::mutex> guarda(trava);
  auto it = cache.find(texto);
  if (it != cache.end()) return *it->second;
  auto f = std::make_unique<Formato>(Analisador(texto).analisar());
  const Formato& ref = *f;
  cache.emplace(std::string(texto), std::move(f));
  return ref;
}

}  // namespace interno

namespace {

using interno::Elemento;
using interno::Formato;
using interno::formato_de;

// ------------------------------------------------------------------------------------------
// Field editing.

std::string asteriscos(int largura) { return std::string(static_cast<std::size_t>(std::max(largura, 0)), '*'); }

std::string alinhar(std::string_view s, int largura) {
  if (static_cast<int>(s.size()) > largura) return asteriscos(largura);
  std::string r(static_cast<std::size_t>(largura) - s.size(), ' ');
  r += s;
  return r;
}

// NaN and infinities in a real field: "NaN", "Infinity" or "Inf" with their sign, right-justified.
std::string nao_finito(double x, int largura) {
  if (std::isnan(x)) return alinhar("NaN", largura);
  const bool negativo = x < 0;
  std::string s = largura >= (negativo ? 9 : 8) ? "Infinity" : "Inf";
  if (negativo) s = "-" + s;
  return alinhar(s, largura);
}

// Integer in Iw / Iw.m (m minimum digits, leading zeros).
std::string editar_i(std::int64_t v, int largura, int minimo) {
  if (minimo == 0 && v == 0) return std::string(static_cast<std::size_t>(largura), ' ');
  const bool negativo = v < 0;
  const std::uint64_t mag = negativo ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
  std::string digitos = std::to_string(mag);
  if (minimo > 0 && static_cast<int>(digitos.size()) < minimo) {
    digitos.insert(0, static_cast<std::size_t>(minimo) - digitos.size(), '0');
  }
  if (negativo) digitos.insert(digitos.begin(), '-');
  return alinhar(digitos, largura);
}

// Fixed point Fw.d: rounded from the exact binary value (ties to even); "0." before the point of a
// value below one only when the width has room for it.
std::string editar_f(double x, int largura, int decimais) {
  if (!std::isfinite(x)) return nao_finito(x, largura);
  char buf[1100];
  auto res = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::fixed, decimais);
  if (res.ec != std::errc()) return asteriscos(largura);
  std::string s(buf, res.ptr);
  if (decimais == 0) s += '.';
  if (static_cast<int>(s.size()) > largura) {
    // Drop the optional leading zero: "0.5" -> ".5", "-0.5" -> "-.5".
    const std::size_t p = (s[0] == '-') ? 1 : 0;
    if (s.size() > p + 1 && s[p] == '0' && s[p + 1] == '.') s.erase(p, 1);
  }
  return alinhar(s, largura);
}

// Exponent form Ew.d: 0.ddddE+xx; a three-digit exponent drops the letter (0.1000+101).
std::string editar_e(double x, int largura, int decimais) {
  if (!std::isfinite(x)) return nao_finito(x, largura);
  if (decimais == 0) return asteriscos(largura);
  std::string mantissa;
  int expoente = 0;
  const bool negativo = std::signbit(x);
  if (x == 0.0) {
    mantissa.assign(static_cast<std::size_t>(decimais), '0');
  } else {
    char buf[64 + 800];
    auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(x), std::chars_format::scientific, decimais - 1);
    if (res.ec != std::errc()) return asteriscos(largura);
    std::string s(buf, res.ptr);  // d.ddde+XX
    const std::size_t pe = s.find('e');
    for (std::size_t k = 0; k < pe; ++k) {
      if (s[k] != '.') mantissa += s[k];
    }
    expoente = std::stoi(s.substr(pe + 1)) + 1;
  }
  std::string exp_txt;
  const int mag = std::abs(expoente);
  const char sinal_exp = expoente < 0 ? '-' : '+';
  if (mag <= 99) {
    exp_txt = std::string("E") + sinal_exp + (mag < 10 ? "0" : "") + std::to_string(mag);
  } else if (mag <= 999) {
    exp_txt = std::string(1, sinal_exp) + std::to_string(mag);
  } else {
    return asteriscos(largura);
  }
  std::string corpo = "." + mantissa + exp_txt;
  std::string s = (negativo ? "-" : "") + ("0" + corpo);
  if (static_cast<int>(s.size()) > largura) s = (negativo ? "-" : "") + corpo;
  return alinhar(s, largura);
}

// Text in A (whole text) or Aw (first w characters, or right-justified when shorter).
std::string editar_a(const std::string& t, int largura) {
  if (largura < 0) return t;
  if (static_cast<int>(t.size()) >= largura) return t.substr(0, static_cast<std::size_t>(largura));
  return std::string(static_cast<std::size_t>(largura) - t.size(), ' ') + t;
}

// ------------------------------------------------------------------------------------------
// Walking the format with the items.

// The first field of an output statement written as asterisks because its value does not fit:
// the line of the statement (0-based), the field's number on that line and its first column.
struct Excesso {
  bool houve = false;
  std::size_t linha = 0;
  int campo = 0;
  std::size_t coluna = 0;
  int largura = 0;
};

class Escritor {
 public:
  Escritor(const Formato& f, const ListaItens& itens) : formato_(f), itens_(itens) {}

  const Excesso& excesso() const { return excesso_; }

  std::vector<std::string> executar() {
    std::size_t inicio = 0;
    while (true) {
      const std::size_t antes = proximo_;
      if (!percorrer(formato_.elementos, inicio)) break;
      // The closing parenthesis: go on only while items remain and the part of the format that
      // is repeated takes some of them.
      if (proximo_ >= itens_.size() || !formato_.tem_dado) break;
      if (inicio != 0 && proximo_ == antes) break;
      nova_linha();
      inicio = formato_.reversao;
    }
    linhas_.push_back(std::move(linha_));
    return std::move(linhas_);
  }

 private:
  void nova_linha() {
    linhas_.push_back(std::move(linha_));
    linha_.clear();
    brancos_ = 0;
    campos_ = 0;
  }
  void colocar(std::string_view s) {
    linha_.append(static_cast<std::size_t>(brancos_), ' ');
    brancos_ = 0;
    linha_ += s;
  }

  // Runs the elements from index `inicio`; false when the statement ends (no item left for a
  // data descriptor).
  bool percorrer(const std::vector<Elemento>& elementos, std::size_t inicio) {
    for (std::size_t k = inicio; k < elementos.size(); ++k) {
      const Elemento& e = elementos[k];
      for (int r = 0; r < e.repeticao; ++r) {
        switch (e.tipo) {
          case Elemento::Tipo::GRUPO:
            if (!percorrer(e.filhos, 0)) return false;
            break;
          case Elemento::Tipo::BARRA:
            nova_linha();
            break;
          case Elemento::Tipo::X:
            // Blanks are only written when something follows them on the line.
            brancos_ += e.repeticao;
            r = e.repeticao;
            break;
          case Elemento::Tipo::LITERAL:
            colocar(e.literal);
            break;
          default: {
            if (proximo_ >= itens_.size()) return false;
            const std::string campo = editar(e, itens_[proximo_++]);
            ++campos_;
            if (!excesso_.houve && e.tipo != Elemento::Tipo::A && !campo.empty() &&
                campo.find_first_not_of('*') == std::string::npos) {
              excesso_ = {true, linhas_.size(), campos_, linha_.size() + static_cast<std::size_t>(brancos_) + 1,
                          static_cast<int>(campo.size())};
            }
            colocar(campo);
            break;
          }
        }
      }
    }
    return true;
  }

  static std::string editar(const Elemento& e, const ItemFormato& item) {
    using T = ItemFormato::Tipo;
    switch (e.tipo) {
      case Elemento::Tipo::A:
        if (item.tipo != T::TEXTO) return asteriscos(e.largura < 0 ? 1 : e.largura);
        return editar_a(item.texto, e.largura);
      case Elemento::Tipo::I: {
        const int largura = e.largura < 0 ? item.largura_padrao : e.largura;
        if (item.tipo != T::INTEIRO) return asteriscos(largura);
        if (largura == 0) {
          // "i0": the digits in as few columns as they need
          const std::string s = editar_i(item.inteiro, 40, e.decimais);
          const std::size_t p = s.find_first_not_of(' ');
          return p == std::string::npos ? std::string() : s.substr(p);
        }
        return editar_i(item.inteiro, largura, e.decimais);
      }
      case Elemento::Tipo::F:
      case Elemento::Tipo::E: {
        double x;
        if (item.tipo == T::REAL) {
          x = item.real;
        } else if (item.tipo == T::INTEIRO) {
          x = static_cast<double>(item.inteiro);
        } else {
          return asteriscos(e.largura);
        }
        return e.tipo == Elemento::Tipo::F ? editar_f(x, e.largura, e.decimais) : editar_e(x, e.largura, e.decimais);
      }
      default:
        return {};
    }
  }

  const Formato& formato_;
  const ListaItens& itens_;
  std::size_t proximo_ = 0;
  std::vector<std::string> linhas_;
  std::string linha_;
  int brancos_ = 0;
  int campos_ = 0;  // data fields on the current line
  Excesso excesso_;
};

// Fields written as asterisks into a text that the caller writes later (formatar, formatar_linhas:
// a report line built piece by piece, a line formatted before it is known where it goes). Each is
// kept as the text of its line, without leading and trailing blanks, and the field's place in it,
// until a line written later holds that text (the line carries the field) or until VIDA_GUARDADO
// more statements have been written to output files: the line it goes into is written right after
// it is built, and a text formatted for something else (a message, a name) must not be matched by
// an unrelated line later.
struct ExcessoGuardado {
  std::string texto;
  std::size_t coluna = 0;  // 0-based start of the field in the text
  int largura = 0;
  std::uint64_t instrucao = 0;  // statements written to output files when it was formatted
};
constexpr std::uint64_t VIDA_GUARDADO = 16;
std::mutex trava_guardados;
std::vector<ExcessoGuardado> guardados;
std::atomic<bool> ha_guardados{false};
std::atomic<std::uint64_t> instrucoes_escritas{0};

void guardar_excesso(const std::string& linha, const Excesso& e) {
  const std::size_t inicio = linha.find_first_not_of(' ');
  const std::size_t fim = linha.find_last_not_of(' ');
  const std::size_t campo = e.coluna - 1;
  if (inicio == std::string::npos || campo < inicio) return;
  ExcessoGuardado g{linha.substr(inicio, fim - inicio + 1), campo - inicio, e.largura, instrucoes_escritas.load()};
  std::lock_guard<std::mutex> guarda(trava_guardados);
  for (auto& outro : guardados) {
    if (outro.texto == g.texto && outro.coluna == g.coluna) {
      outro.instrucao = g.instrucao;
      return;
    }
  }
  guardados.push_back(std::move(g));
  ha_guardados.store(true);
}

// The first field (line, then leftmost column) that the lines of a statement carry, taken out of
// the kept ones with every other kept field those lines hold; its line `indice` in the statement
// and its columns go to `e` (its field number on the built line is not known: 0). Fields past their
// life are dropped first.
void retirar_guardados(const std::vector<std::string>& linhas, Excesso& e) {
  if (!ha_guardados.load()) return;
  std::lock_guard<std::mutex> guarda(trava_guardados);
  const std::uint64_t agora = instrucoes_escritas.load();
  std::erase_if(guardados, [agora](const ExcessoGuardado& g) { return agora - g.instrucao > VIDA_GUARDADO; });
  for (std::size_t k = 0; k < linhas.size() && !guardados.empty(); ++k) {
    std::erase_if(guardados, [&](const ExcessoGuardado& g) {
      const std::size_t p = linhas[k].find(g.texto);
      if (p == std::string::npos) return false;
      const std::size_t coluna = p + g.coluna + 1;
      if (!e.houve || (k == e.linha && coluna < e.coluna)) e = {true, k, 0, coluna, g.largura};
      return true;
    });
  }
  if (guardados.empty()) ha_guardados.store(false);
}

// Warning, on the console and in the error file, of the first value of an output file written as
// asterisks (once per file; not for the console or the error file themselves): the first field of
// the statement's lines, whether the format wrote it (`excesso`) or the lines carry a kept field.
// `antes` is the number of lines the file held before the statement.
void avisar_excesso(Saida& saida, std::int64_t antes, const std::vector<std::string>& linhas, Excesso excesso) {
  Saida* erro = arquivo_erro();
  const bool relatorio = &saida != &Saida::console() && &saida != erro;
  if (relatorio) instrucoes_escritas.fetch_add(1);
  Excesso carregado;
  retirar_guardados(linhas, carregado);
  if (!relatorio) return;
  if (carregado.houve && (!excesso.houve || carregado.linha < excesso.linha ||
                          (carregado.linha == excesso.linha && carregado.coluna < excesso.coluna))) {
    excesso = carregado;
  }
  if (!excesso.houve || !saida.primeiro_excesso()) return;
  const std::string campo = excesso.campo > 0 ? ", campo " + std::to_string(excesso.campo) : "";
  const std::string texto = "Aviso: valor grande demais para o seu campo no arquivo \"" + saida.nome() +
                            "\", escrito com asteriscos (o primeiro na linha " +
                            std::to_string(antes + static_cast<std::int64_t>(excesso.linha) + 1) + campo +
                            ", colunas " + std::to_string(excesso.coluna) + " a " +
                            std::to_string(excesso.coluna + static_cast<std::size_t>(excesso.largura) - 1) + ").";
  avisar(texto);
}

// Shortest text that reads back as the same value (single precision items as floats).
std::string numero_livre(const ItemFormato& item) {
  char buf[64];
  std::to_chars_result res;
  if (item.tipo == ItemFormato::Tipo::INTEIRO) {
    res = std::to_chars(buf, buf + sizeof(buf), item.inteiro);
  } else if (!std::isfinite(item.real)) {
    return std::isnan(item.real) ? "NaN" : (item.real < 0 ? "-Infinity" : "Infinity");
  } else if (item.simples) {
    res = std::to_chars(buf, buf + sizeof(buf), static_cast<float>(item.real));
  } else {
    res = std::to_chars(buf, buf + sizeof(buf), item.real);
  }
  return std::string(buf, res.ptr);
}

}  // namespace

std::vector<std::string> formatar_lista(std::string_view formato, const ListaItens& itens) {
  Escritor escritor(formato_de(formato), itens);
  std::vector<std::string> linhas = escritor.executar();
  const Excesso& excesso = escritor.excesso();
  if (excesso.houve) guardar_excesso(linhas[excesso.linha], excesso);
  return linhas;
}

std::string formatar_livre_lista(const ListaItens& itens) {
  std::string linha = " ";
  bool primeiro = true;
  for (const auto& item : itens) {
    std::string parte = item.tipo == ItemFormato::Tipo::TEXTO ? item.texto : numero_livre(item);
    if (!primeiro && !parte.empty() && parte.front() != ' ' && linha.back() != ' ') linha += ' ';
    linha += parte;
    primeiro = false;
  }
  return linha;
}

void escrever_lista(Saida& saida, std::string_view formato, const ListaItens& itens) {
  Escritor escritor(formato_de(formato), itens);
  const std::int64_t antes = saida.linhas_escritas();
  const std::vector<std::string> linhas = escritor.executar();
  for (const auto& linha : linhas) saida.escrever_linha(linha);
  avisar_excesso(saida, antes, linhas, escritor.excesso());
}

void escrever_livre_lista(Saida& saida, const ListaItens& itens) {
  const std::int64_t antes = saida.linhas_escritas();
  const std::vector<std::string> linhas{formatar_livre_lista(itens)};
  saida.escrever_linha(linhas.front());
  avisar_excesso(saida, antes, linhas, Excesso{});
}

}  // namespace plataforma
