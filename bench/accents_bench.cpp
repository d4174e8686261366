// ConvertAccents runs on the attribute text of every instance of a model, with the shipped table
// of a few hundred pairs. Measured on a typical attribute text without any pair's first byte and
// on one that holds a few escaped characters.
#include <benchmark/benchmark.h>

#include <string>

#include "text/accents.h"
#include "text/files.h"

using namespace qto::text;

namespace {

SubstitutionTables ShippedTables() {
  SubstitutionTables tables;
  ParseAccents(ReadWholeFile(QTO_DATA_DIR "/QTO-accents.txt"), AccentsMode::Conversion, tables);
  return tables;
}

const std::string kPlain =
    "'2O2Fr$t4X7Zf8NOew3FLOH',#41,'Basic Wall:Interior - 138mm Partition (1-hr):128360',$,"
    "'Basic Wall:Interior - 138mm Partition (1-hr):128360',#22963,#22997,'128360')";
const std::string kEscaped =
    "'0JJ2$jYJ5Cwht6ue_e62AK',#41,'Au\\X2\\00DF\\X0\\enwand-001','Gro\\X\\DFe Fl\\X2\\00E4\\X0\\che',"
    "$,#22963,#22997,'W\\S\\|nde')";

void BM_ConvertAccents(benchmark::State& state, const std::string& text) {
  const SubstitutionTables tables = ShippedTables();
  std::string line;
  line.reserve(4 * text.size());
  for (auto _ : state) {
    line.assign(text);  // reuses the buffer: what is measured is the substitution
    ConvertAccentsInPlace(tables.FromUnicodeToHtml, line);
    ConvertAccentsInPlace(tables.FromHtmlToChar, line);
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["pairs"] = static_cast<double>(tables.FromHtmlToChar.size());
}

BENCHMARK_CAPTURE(BM_ConvertAccents, no_substitution, kPlain);
BENCHMARK_CAPTURE(BM_ConvertAccents, with_substitutions, kEscaped);

}  // namespace
