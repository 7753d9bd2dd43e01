// Sequential text files and the console as an output target.
#include "platform/arquivos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <system_error>
#include <vector>

#include "platform/console.h"
#include "platform/parada.h"

namespace plataforma {

namespace {
constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";
constexpr std::size_t TAMANHOBUFFER = 65536;
// Provisional names tried for one file before the run gives up.
constexpr int MAXTENTATIVAS = 100;

// The system's reason for the last failed call ("No space left on device").
std::string razao_do_sistema(int codigo) {
  if (codigo == 0) return "erro de entrada/sa\xED" "da";
  return std::strerror(codigo);
}

[[noreturn]] void falha_criacao(const std::string& nome, int codigo) {
  falha_arquivo(nome, 0, 0, "n\xE3o foi poss\xEDvel criar o arquivo (" + razao_do_sistema(codigo) + ")");
}

[[noreturn]] void falha_gravacao(const std::string& nome, int codigo) {
  falha_arquivo(nome, 0, 0, "falha na grava\xE7\xE3o (" + razao_do_sistema(codigo) + ")");
}

// Opens `caminho` for writing with the extra flags; -1 with errno when it fails.
int abrir_descritor(const std::string& caminho, int opcoes) {
  int descritor;
  do {
    descritor = ::open(caminho.c_str(), O_WRONLY | O_CLOEXEC | opcoes, 0666);
  } while (descritor < 0 && errno == EINTR);
  return descritor;
}

// The k-th provisional name tried for `nome` (from 0).
std::string nome_provisorio(const std::string& nome, int k) {
  if (k == 0) return nome + ".provisorio";
  std::string n = nome + "." + std::to_string(::getpid());
  if (k > 1) n += "-" + std::to_string(k - 1);
  return n + ".provisorio";
}

}  // namespace

// A buffered stream buffer over a file descriptor. A write that fails keeps the system's error and
// makes the stream fail (and every later write with it), so that the file layer stops the run naming
// the file and the reason.
class BufferDescritor : public std::streambuf {
 public:
  explicit BufferDescritor(int descritor) : descritor_(descritor), area_(TAMANHOBUFFER) {
    setp(area_.data(), area_.data() + area_.size());
  }
  ~BufferDescritor() override {
    if (descritor_ >= 0) ::close(descritor_);
  }
  BufferDescritor(const BufferDescritor&) = delete;
  BufferDescritor& operator=(const BufferDescritor&) = delete;

  // Writes what the buffer holds and closes the descriptor; false when either fails.
  bool fechar() {
    bool certo = esvaziar();
    const int descritor = descritor_;
    descritor_ = -1;
    if (::close(descritor) != 0 && errno != EINTR && certo) {
      erro_ = errno;
      certo = false;
    }
    return certo;
  }
  // The system's error of the write or close that failed (0: none).
  int erro() const { return erro_; }

 protected:
  int_type overflow(int_type c) override {
    if (!esvaziar()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* texto, std::streamsize n) override {
    if (n > epptr() - pptr()) {
      if (!esvaziar()) return 0;
      // A text longer than the buffer goes straight to the file.
      if (n > epptr() - pptr()) return gravar(texto, static_cast<std::size_t>(n)) ? n : 0;
    }
    std::memcpy(pptr(), texto, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  int sync() override { return esvaziar() ? 0 : -1; }

 private:
  bool gravar(const char* dados, std::size_t n) {
    if (erro_ != 0 || descritor_ < 0) return false;
    while (n > 0) {
      const ssize_t escritos = ::write(descritor_, dados, n);
      if (escritos < 0 && errno == EINTR) continue;
      if (escritos <= 0) {
        erro_ = escritos < 0 ? errno : EIO;
        return false;
      }
      dados += escritos;
      n -= static_cast<std::size_t>(escritos);
    }
    return true;
  }
  bool esvaziar() {
    const bool certo = gravar(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(area_.data(), area_.data() + area_.size());
    return certo;
  }
  int descritor_;
  int erro_ = 0;
  std::vector<char> area_;
};

// The stream of an output file.
class ArquivoGravado : public std::ostream {
 public:
  explicit ArquivoGravado(int descritor) : std::ostream(nullptr), buffer_(descritor) { rdbuf(&buffer_); }
  bool fechar() { return buffer_.fechar(); }
  int erro() const { return buffer_.erro(); }

 private:
  BufferDescritor buffer_;
};

namespace {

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

SaidaSegura* segura_de_nome(const std::string& nome) {
  for (auto& s : seguras) {
    if (s.nome == nome) return &s;
  }
  return nullptr;
}

// Forgets the noted name of a provisional file of the given kind (the error file has its own).
void esquecer(const std::string& provisorio, bool erros) {
  if (erros) {
    esquecer_arquivo_erro();
  } else {
    esquecer_provisorio(provisorio);
  }
}

// Removes a provisional file and forgets its name, in one step for an interruption.
void remover(const std::string& provisorio, bool erros) {
  const InterrupcaoAdiada adiada;
  ::unlink(provisorio.c_str());
  esquecer(provisorio, erros);
}

// Puts a provisional file in place of its name (a link of that name is replaced, not followed) and
// forgets its name; when that fails the file is removed, and the system's error is returned (0: in
// place).
int colocar_no_lugar(const std::string& provisorio, const std::string& nome, bool erros) {
  const InterrupcaoAdiada adiada;
  int codigo = 0;
  if (::rename(provisorio.c_str(), nome.c_str()) != 0) {
    codigo = errno;
    ::unlink(provisorio.c_str());
  }
  esquecer(provisorio, erros);
  return codigo;
}

}  // namespace

Saida::Saida() = default;

Saida::~Saida() {
  // A run that stops early keeps what was written to its files; a provisional file that never got
  // its place is removed, but for the error file, which takes its place. A destructor may not stop
  // the run, so nothing is checked here.
  if (arquivo_) {
    arquivo_->flush();
    arquivo_->fechar();
    arquivo_.reset();
  }
  if (modo_ == Modo::ERROS && !provisorio_.empty()) {
    colocar_no_lugar(provisorio_, nome_, true);
    provisorio_.clear();
  }
  descartar_provisorio();
}

Saida& Saida::console() {
  static Saida instancia;
  instancia.e_console_ = true;
  instancia.nome_ = "console";
  return instancia;
}

void Saida::abrir(const std::string& nome, int descritor, Modo modo) {
  arquivo_ = std::make_unique<ArquivoGravado>(descritor);
  nome_ = nome;
  modo_ = modo;
  ultima_linha_.clear();
  linhas_ = 0;
  linhas_com_texto_ = 0;
  excesso_avisado_ = false;
  e_console_ = false;
}

int Saida::criar_provisorio(const std::string& nome, Modo modo) {
  for (int k = 0; k < MAXTENTATIVAS; ++k) {
    const std::string provisorio = nome_provisorio(nome, k);
    int descritor;
    int codigo;
    {
      // Created and noted as one step: an interruption finds the file noted, and never a name that
      // turned out to be another's.
      const InterrupcaoAdiada adiada;
      descritor = abrir_descritor(provisorio, O_CREAT | O_EXCL | O_NOFOLLOW);
      codigo = errno;
      if (descritor >= 0) {
        if (modo == Modo::ERROS) {
          anotar_arquivo_erro(provisorio, nome);
        } else {
          anotar_provisorio(provisorio);
        }
      }
    }
    if (descritor >= 0) {
      provisorio_ = provisorio;
      return descritor;
    }
    if (codigo != EEXIST) falha_criacao(nome, codigo);
  }
  falha_criacao(nome, EEXIST);
}

void Saida::descartar_provisorio() {
  if (provisorio_.empty()) return;
  remover(provisorio_, modo_ == Modo::ERROS);
  std::erase_if(seguras, [this](const SaidaSegura& s) { return s.provisorio == provisorio_; });
  provisorio_.clear();
}

void Saida::abandonar() {
  arquivo_.reset();
  provisorio_.clear();
}

void Saida::criar(const std::string& nome) {
  fechar();
  const int descritor = abrir_descritor(nome, O_CREAT | O_TRUNC);
  if (descritor < 0) falha_criacao(nome, errno);
  abrir(nome, descritor, Modo::DIRETO);
}

void Saida::criar_substituindo(const std::string& nome) {
  fechar();
  std::error_code ec;
  if (std::filesystem::is_directory(nome, ec)) falha_arquivo(nome, 0, 0, "o nome indica uma pasta, n\xE3o um arquivo");
  // A special file in place of the name (a FIFO, a device) is written through, as criar() does; a
  // link of the name is not: the rename replaces it.
  const auto estado = std::filesystem::symlink_status(nome, ec);
  if (!ec && std::filesystem::exists(estado) && !std::filesystem::is_regular_file(estado) &&
      !std::filesystem::is_symlink(estado)) {
    const int descritor = abrir_descritor(nome, O_CREAT | O_TRUNC | O_NOFOLLOW);
    if (descritor < 0) falha_criacao(nome, errno);
    abrir(nome, descritor, Modo::DIRETO);
    return;
  }
  // A name created twice in one run: the later file takes the place of the earlier one, which is
  // removed.
  SaidaSegura* anterior = segurando ? segura_de_nome(nome) : nullptr;
  if (anterior != nullptr) {
    if (anterior->aberta != nullptr) anterior->aberta->abandonar();
    anterior->aberta = nullptr;
    remover(anterior->provisorio, false);
  }
  int descritor;
  try {
    descritor = criar_provisorio(nome, Modo::SUBSTITUINDO);
  } catch (const Parada&) {
    if (anterior != nullptr) std::erase_if(seguras, [&nome](const SaidaSegura& s) { return s.nome == nome; });
    throw;
  }
  abrir(nome, descritor, Modo::SUBSTITUINDO);
  if (anterior != nullptr) {
    anterior->provisorio = provisorio_;
    anterior->aberta = this;
  } else if (segurando) {
    seguras.push_back({provisorio_, nome, this});
  }
}

void Saida::criar_arquivo_erro(const std::string& nome) {
  fechar();
  const int descritor = criar_provisorio(nome, Modo::ERROS);
  abrir(nome, descritor, Modo::ERROS);
}

void Saida::falhar() {
  const int codigo = arquivo_ && arquivo_->erro() != 0 ? arquivo_->erro() : errno;
  arquivo_.reset();
  if (modo_ == Modo::ERROS && !provisorio_.empty()) {
    // The error file keeps what could be written.
    colocar_no_lugar(provisorio_, nome_, true);
    provisorio_.clear();
  }
  descartar_provisorio();
  falha_gravacao(nome_, codigo);
}

void Saida::verificar(std::ostream& f) {
  if (!e_console_ && f.fail()) falhar();
}

void Saida::fechar() {
  if (!arquivo_) return;
  arquivo_->flush();
  verificar(*arquivo_);
  if (!arquivo_->fechar()) falhar();
  arquivo_.reset();
  if (provisorio_.empty()) return;
  if (SaidaSegura* s = modo_ == Modo::SUBSTITUINDO ? segura_de(provisorio_) : nullptr) {
    // Held until the run ends.
    s->aberta = nullptr;
    provisorio_.clear();
    return;
  }
  // The complete file takes the place of the older one in one step.
  const int codigo = colocar_no_lugar(provisorio_, nome_, modo_ == Modo::ERROS);
  provisorio_.clear();
  if (codigo != 0) falha_gravacao(nome_, codigo);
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
    const int codigo = colocar_no_lugar(s.provisorio, s.nome, false);
    if (codigo != 0) {
      descartar_saidas();
      falha_gravacao(s.nome, codigo);
    }
  }
}

void descartar_saidas() {
  segurando = false;
  for (auto& s : seguras) {
    if (s.aberta != nullptr) s.aberta->abandonar();
    remover(s.provisorio, false);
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
