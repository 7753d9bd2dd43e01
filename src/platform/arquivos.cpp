// Sequential text files and the console as an output target.
#include "platform/arquivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <system_error>
#include <vector>

#include "platform/conjunto_saidas.h"
#include "platform/console.h"
#include "platform/parada.h"

namespace plataforma {

std::string razao_do_sistema(int codigo) {
  if (codigo == 0) return "erro de entrada/sa\xED" "da";
  return std::strerror(codigo);
}

void falha_criacao(const std::string& nome, const std::string& razao) {
  falha_arquivo(nome, 0, 0, "n\xE3o foi poss\xEDvel criar o arquivo (" + razao + ")");
}

namespace {
constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";
constexpr std::size_t TAMANHOBUFFER = 65536;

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
  // Writes what the buffer holds and flushes the file to the disk (a FIFO or a device has nothing to
  // flush); false when either fails.
  bool sincronizar() {
    if (!esvaziar()) return false;
    if (::fsync(descritor_) != 0 && errno != EINVAL && errno != EROFS) {
      erro_ = errno;
      return false;
    }
    return true;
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
  bool sincronizar() { return buffer_.sincronizar(); }
  int erro() const { return buffer_.erro(); }

 private:
  BufferDescritor buffer_;
};

Saida::Saida() = default;

Saida::~Saida() {
  // A run that stops early keeps what was written to its files; a provisional file that never got
  // its place is removed, but for the error file, which takes its place. A destructor may not stop
  // the run, so nothing is checked here.
  if (arquivo_) {
    arquivo_->flush();
    if (membro_ >= 0 && modo_ == Modo::ERROS) arquivo_->sincronizar();
    arquivo_->fechar();
    arquivo_.reset();
  }
  if (membro_ < 0) return;
  if (modo_ == Modo::ERROS) {
    colocar_membro(membro_);
  } else {
    remover_membro(membro_);
  }
  membro_ = -1;
}

Saida& Saida::console() {
  static Saida instancia;
  instancia.e_console_ = true;
  instancia.nome_ = "console";
  // Every console line reaches the terminal or the file at once (standard output is held in a buffer
  // when it is not a terminal): a log of the console (`vornace p.par > log.txt`) holds every line
  // written before an interruption, which ends the process without writing what a buffer holds.
  instancia.linha_a_linha_ = true;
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

void Saida::abandonar() {
  arquivo_.reset();
  membro_ = -1;
}

void Saida::criar(const std::string& nome) {
  fechar();
  const int descritor = abrir_descritor(nome, O_CREAT | O_TRUNC);
  if (descritor < 0) falha_criacao(nome, razao_do_sistema(errno));
  abrir(nome, descritor, Modo::DIRETO);
}

namespace {

// A FIFO or a device in place of the name, open for writing: its descriptor, or -1 when the name is
// anything else by the time it is opened (a regular file put there meanwhile is neither created nor
// truncated: it is closed at once, untouched).
int abrir_especial(const std::string& nome) {
  const int descritor = abrir_descritor(nome, O_NOFOLLOW);
  if (descritor < 0) {
    if (errno == ENOENT || errno == ELOOP || errno == EISDIR) return -1;
    falha_criacao(nome, razao_do_sistema(errno));
  }
  struct stat estado {};
  if (::fstat(descritor, &estado) == 0 &&
      (S_ISFIFO(estado.st_mode) || S_ISCHR(estado.st_mode) || S_ISBLK(estado.st_mode))) {
    return descritor;
  }
  ::close(descritor);
  return -1;
}

}  // namespace

void Saida::criar_substituindo(const std::string& nome) {
  fechar();
  // A folder of that name is refused; a link of the name, to a folder or not, is replaced by the
  // rename, never followed.
  std::error_code ec;
  const auto estado = std::filesystem::symlink_status(nome, ec);
  if (!ec && std::filesystem::is_directory(estado)) {
    falha_arquivo(nome, 0, 0, "o nome indica uma pasta, n\xE3o um arquivo");
  }
  // A special file in place of the name (a FIFO, a device) is written through, as criar() does.
  if (!ec && std::filesystem::exists(estado) && !std::filesystem::is_regular_file(estado) &&
      !std::filesystem::is_symlink(estado)) {
    const int descritor = abrir_especial(nome);
    if (descritor >= 0) {
      abrir(nome, descritor, Modo::DIRETO);
      return;
    }
  }
  const Provisorio p = criar_provisorio(nome, false, this);
  abrir(nome, p.descritor, Modo::SUBSTITUINDO);
  membro_ = p.membro;
}

void Saida::criar_arquivo_erro(const std::string& nome) {
  fechar();
  const Provisorio p = criar_provisorio(nome, true, this);
  abrir(nome, p.descritor, Modo::ERROS);
  membro_ = p.membro;
}

void Saida::falhar() {
  const int codigo = arquivo_ && arquivo_->erro() != 0 ? arquivo_->erro() : errno;
  arquivo_.reset();
  // A file whose writing failed never takes the place of an older one, the error file neither: the
  // message stays on the error stream.
  if (membro_ >= 0) remover_membro(membro_);
  membro_ = -1;
  falha_gravacao(nome_, codigo);
}

void Saida::verificar(std::ostream& f) {
  if (!e_console_ && f.fail()) falhar();
}

void Saida::sincronizar() {
  if (!arquivo_) return;
  arquivo_->flush();
  verificar(*arquivo_);
  if (membro_ >= 0 && !arquivo_->sincronizar()) falhar();
}

void Saida::fechar() {
  if (!arquivo_) return;
  sincronizar();
  if (!arquivo_->fechar()) falhar();
  arquivo_.reset();
  if (membro_ < 0) return;
  const int membro = membro_;
  membro_ = -1;
  if (membro_segurado(membro)) {
    // Waits for the rest of the run's outputs.
    soltar_membro(membro);
    return;
  }
  // The complete file takes the place of the older one in one step.
  const int codigo = colocar_membro(membro);
  if (codigo != 0) falha_gravacao(nome_, codigo);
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
  if (!arquivo->is_open()) {
    // A relative name is looked for from the working folder, which need not be the parameter file's.
    std::string onde;
    const std::filesystem::path caminho(nome);
    const std::filesystem::path atual = std::filesystem::current_path(ec);
    if (caminho.is_relative() && !ec) {
      onde = " (procurado na pasta \"" + (atual / caminho).lexically_normal().parent_path().string() + "\")";
    }
    falha_arquivo(nome, 0, 0, "arquivo inexistente ou sem permiss\xE3o de leitura" + onde);
  }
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
