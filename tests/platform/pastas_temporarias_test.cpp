// The folders of the tests (comum/pasta_temporaria.h), on a set of folders of the test's own rather
// than the process's: each new folder is empty and distinct, named after the process under the
// temporary folder; the folders of a passed test go at its end, those of a failed one stay, named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comum/pasta_temporaria.h"

namespace fs = std::filesystem;

namespace {

TEST(PastasTemporarias, UnicasDoProcessoRemovidasQuandoOTestePassou) {
  const std::string inicio = "vn_pastas_" + std::to_string(::getpid()) + "_";
  teste_comum::PastasTemporarias pastas;
  // The same label twice gives two folders.
  const fs::path a = pastas.criar("vn_pastas_", "caso"), b = pastas.criar("vn_pastas_", "caso");
  EXPECT_NE(a, b);
  for (const fs::path& p : {a, b}) {
    EXPECT_EQ(p.parent_path(), fs::temp_directory_path()) << p;
    EXPECT_EQ(p.filename().string().rfind(inicio, 0), 0u) << p;
    EXPECT_TRUE(fs::is_directory(p)) << p;
    EXPECT_TRUE(fs::is_empty(p)) << p;
  }
  std::ofstream(a / "visto.txt") << "o que o teste viu\n";
  fs::create_directories(b / "sub");

  // A failed test leaves its folders with what they hold, each named on the output.
  ::testing::internal::CaptureStdout();
  pastas.encerrar_teste(false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Folder of the failed test kept: " + a.string() +
                                                          "\nFolder of the failed test kept: " + b.string() + "\n");
  EXPECT_TRUE(fs::exists(a / "visto.txt"));
  EXPECT_TRUE(fs::exists(b / "sub"));

  // A passed test removes its own folders only, whatever they hold.
  const fs::path c = pastas.criar("vn_pastas_");
  fs::create_directories(c / "sub" / "sub");
  std::ofstream(c / "sub" / "sub" / "x.txt") << "x\n";
  pastas.encerrar_teste(true);
  EXPECT_FALSE(fs::exists(c));
  EXPECT_TRUE(fs::exists(a / "visto.txt"));

  // A later process of the same id that comes to the name of a kept folder gets it empty.
  teste_comum::PastasTemporarias depois;
  EXPECT_EQ(depois.criar("vn_pastas_", "caso"), a);
  EXPECT_TRUE(fs::is_empty(a));
  depois.encerrar_teste(true);
  EXPECT_FALSE(fs::exists(a));
  fs::remove_all(b);
}

}  // namespace
