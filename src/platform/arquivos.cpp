// Sequential text files and the console as an output target.
#include "platform/arquivos.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "platform/console.h"
#include "platform/parada.h"

namespace plataforma {

namespace {
constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";

// The system's reason for the last failed call ("No space left on device").
std::string razao_do_sistema(int codigo) {
  if (codigo == 0) return "erro de entrada/sa\xED" "da";
  return std::strerror(codigo);
}

// A provisional file of the run's held outputs, and the Saida still writing it (nullptr once closed).
struct SaidaSegura {
  std::string provisorio;
  std::string nome;
  Saida* aberta;
};
bool segurando = false;
std::vector<SaidaSegura> seguras;

SaidaSegura* segura_de(const std::string& provisorio) {
  for (auto& s : seguras) {
    if (s.provisorio == provisorio) return &s;
  }
  return nullptr;
}

// Puts a provisional file in place of its name; false with the system's error when that fails.
bool colocar_no_lugar(const std::string& provisorio, const std::string& nome, std::error_code& ec) {
  std::filesystem::rename(provisorio, nome, ec);
  return !ec;
}

}  // namespace

Saida::~Saida() {
  // A run that stops early keeps what was written to its files; a provisional file that never got
  // its place is removed. A destructor may not stop the run, so nothing is checked here.
  if (arquivo_) {
    arquivo_->flush();
    arquivo_.reset();
  }
  descartar_provisorio();
}

Saida& Saida::console() {
  static Saida instancia;
  instancia.e_console_ = true;
  instancia.nome_ = "console";
  return instancia;
}

void Saida::abrir(const std::string& nome, const std::string& caminho) {
  auto arquivo = std::make_unique<std::ofstream>(caminho, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!arquivo->is_open()) {
    const int codigo = errno;
    falha_arquivo(nome, 0, 0, "n\xE3o foi poss\xEDvel criar o arquivo (" + razao_do_sistema(codigo) + ")");
  }
  arquivo_ = std::move(arquivo);
  nome_ = nome;
  ultima_linha_.clear();
  linhas_ = 0;
  linhas_com_texto_ = 0;
  excesso_avisado_ = false;
  e_console_ = false;
}

void Saida::descartar_provisorio() {
  if (provisorio_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(provisorio_, ec);
  esquecer_provisorio(provisorio_);
  std::erase_if(seguras, [this](const SaidaSegura& s) { return s.provisorio == provisorio_; });
  provisorio_.clear();
}

void Saida::abandonar() {
  arquivo_.reset();
  provisorio_.clear();
}

void Saida::criar(const std::string& nome) {
  fechar();
  abrir(nome, nome);
}

void Saida::criar_substituindo(const std::string& nome) {
  fechar();
  std::error_code ec;
  if (std::filesystem::is_directory(nome, ec)) falha_arquivo(nome, 0, 0, "o nome indica uma pasta, n\xE3o um arquivo");
  // A link or a special file in place of the name is written through, as criar() does: putting a
  // new file in its place would replace the link, not the file it points to.
  const auto estado = std::filesystem::symlink_status(nome, ec);
  if (!ec && std::filesystem::exists(estado) && !std::filesystem::is_regular_file(estado)) {
    criar(nome);
    return;
  }
  const std::string provisorio = nome + ".provisorio";
  // A name created twice in one run: the later file takes the place of the earlier one.
  SaidaSegura* anterior = segurando ? segura_de(provisorio) : nullptr;
  if (anterior != nullptr && anterior->aberta != nullptr) {
    anterior->aberta->abandonar();
    anterior->aberta = nullptr;
  }
  // Noted before it exists, so that an interruption at any moment finds it.
  anotar_provisorio(provisorio);
  try {
    abrir(nome, provisorio);
  } catch (const Parada&) {
    if (anterior == nullptr) esquecer_provisorio(provisorio);
    throw;
  }
  provisorio_ = provisorio;
  if (anterior != nullptr) {
    anterior->aberta = this;
  } else if (segurando) {
    seguras.push_back({provisorio, nome, this});
  }
}

void Saida::falhar() {
  const int codigo = errno;
  arquivo_.reset();
  descartar_provisorio();
  falha_arquivo(nome_, 0, 0, "falha na grava\xE7\xE3o (" + razao_do_sistema(codigo) + ")");
}

void Saida::verificar(std::ostream& f) {
  if (!e_console_ && f.fail()) falhar();
}

void Saida::fechar() {
  if (!arquivo_) return;
  arquivo_->flush();
  verificar(*arquivo_);
  arquivo_->close();
  verificar(*arquivo_);
  arquivo_.reset();
  if (SaidaSegura* s = provisorio_.empty() ? nullptr : segura_de(provisorio_)) {
    // Held until the run ends.
    s->aberta = nullptr;
    provisorio_.clear();
  } else if (!provisorio_.empty()) {
    // The complete file takes the place of the older one in one step.
    std::error_code ec;
    if (!colocar_no_lugar(provisorio_, nome_, ec)) {
      descartar_provisorio();
      falha_arquivo(nome_, 0, 0, "falha na grava\xE7\xE3o (" + razao_do_sistema(ec.value()) + ")");
    }
    esquecer_provisorio(provisorio_);
    provisorio_.clear();
  }
}

void segurar_saidas() {
  descartar_saidas();
  segurando = true;
}

void confirmar_saidas() {
  for (std::size_t k = 0; k < seguras.size(); ++k) {
    if (seguras[k].aberta != nullptr) seguras[k].aberta->fechar();
  }
  segurando = false;
  while (!seguras.empty()) {
    const SaidaSegura s = seguras.front();
    seguras.erase(seguras.begin());
    std::error_code ec;
    if (!colocar_no_lugar(s.provisorio, s.nome, ec)) {
      const int codigo = ec.value();
      std::filesystem::remove(s.provisorio, ec);
      esquecer_provisorio(s.provisorio);
      descartar_saidas();
      falha_arquivo(s.nome, 0, 0, "falha na grava\xE7\xE3o (" + razao_do_sistema(codigo) + ")");
    }
    esquecer_provisorio(s.provisorio);
  }
}

void descartar_saidas() {
  segurando = false;
  for (auto& s : seguras) {
    if (s.aberta != nullptr) s.aberta->abandonar();
    std::error_code ec;
    std::filesystem::remove(s.provisorio, ec);
    esquecer_provisorio(s.provisorio);
  }
  seguras.clear();
}

bool Saida::aberta() const { return e_console_ || arquivo_ != nullptr; }

std::ostream* Saida::fluxo() {
  if (e_console_) return &console_saida();
  return arquivo_.get();
}

void Saida::escrever_linha(std::string_view linha) {
  if (auto* f = fluxo()) {
    f->write(linha.data(), static_cast<std::streamsize>(linha.size()));
    f->put('\n');
    ultima_linha_.assign(linha);
    ++linhas_;
    if (linha.find_first_not_of(' ') != std::string_view::npos) ++linhas_com_texto_;
    if (linha_a_linha_) f->flush();
    verificar(*f);
  }
}

void Saida::escrever_texto(std::string_view texto) {
  if (auto* f = fluxo()) {
    f->write(texto.data(), static_cast<std::streamsize>(texto.size()));
    if (linha_a_linha_) f->flush();
    verificar(*f);
  }
}

void Saida::descarregar() {
  if (auto* f = fluxo()) {
    f->flush();
    verificar(*f);
  }
}

void Entrada::abrir(const std::string& nome) {
  fechar();
  std::error_code ec;
  if (std::filesystem::is_directory(nome, ec)) falha_arquivo(nome, 0, 0, "o nome indica uma pasta, n\xE3o um arquivo");
  auto arquivo = std::make_unique<std::ifstream>(nome, std::ios::in | std::ios::binary);
  if (!arquivo->is_open()) falha_arquivo(nome, 0, 0, "arquivo inexistente ou sem permiss\xE3o de leitura");
  fluxo_ = std::move(arquivo);
  nome_ = nome;
  linha_ = 0;
}

void Entrada::abrir_texto(const std::string& nome, std::string texto) {
  fechar();
  fluxo_ = std::make_unique<std::istringstream>(std::move(texto));
  nome_ = nome;
  linha_ = 0;
}

void Entrada::fechar() {
  fluxo_.reset();
  linha_ = 0;
}

void Entrada::rebobinar() {
  if (!fluxo_) return;
  fluxo_->clear();
  fluxo_->seekg(0);
  linha_ = 0;
}

bool Entrada::ler_linha(std::string& linha) {
  if (!fluxo_ || !std::getline(*fluxo_, linha)) {
    // A last line without LF is still a line; getline reports it as read, so this is true EOF.
    return false;
  }
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  // A UTF-8 byte-order mark that an editor put at the start of the file is not part of its text.
  if (linha_ == 0 && linha.starts_with(MARCA_UTF8)) linha.erase(0, MARCA_UTF8.size());
  ++linha_;
  return true;
}

bool arquivo_existe(const std::string& nome) {
  std::error_code ec;
  if (std::filesystem::is_directory(nome, ec)) return false;
  std::ifstream f(nome, std::ios::in | std::ios::binary);
  return f.is_open();
}

}  // namespace plataforma
