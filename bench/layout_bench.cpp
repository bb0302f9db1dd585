// Save and Load of a large layout file against the zlib work they cannot
// avoid: compressing and inflating the same object stream. Run in Release:
//   cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON
//   cmake --build build/native --target layout_bench
//   build/native/bench/layout_bench [--benchmark_repetitions=5]
// The layout file goes to a fresh folder under TMPDIR (default /tmp); Save
// forces it to the disk, so TMPDIR=/dev/shm shows the cost without the disk.
// The closing lines give each ratio against the baseline of the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "kelvane_set.h"
#include "layout_classes.h"
#include "memfile.h"
#include "times_reporter.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kUsers = 50;
constexpr int kIconsPerResolution = 500;
struct Size {
  int width, height;
};
constexpr Size kResolutions[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

// Deterministic, so every run measures the same file.
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

std::string IconLabel(Lcg& rng, int index) {
  static const char* const fixed[] = {"My Computer", "My Documents", "Recycle Bin", "My Network Places",
                                      "Internet Explorer", "Outlook Express"};
  static const char* const programs[] = {"Notepad", "WordPad", "Paint", "Calculator", "Solitaire",
                                         "Microsoft Word", "Microsoft Excel", "WinZip", "Acrobat Reader",
                                         "Media Player", "Netscape Navigator", "Command Prompt"};
  if (index < 6) return fixed[index];
  char label[96];
  switch (rng.Below(6)) {
    case 0: std::snprintf(label, sizeof label, "Shortcut to %s.lnk", programs[rng.Below(12)]); break;
    case 1: std::snprintf(label, sizeof label, "Report %u.doc", rng.Below(2000)); break;
    case 2: std::snprintf(label, sizeof label, "Budget %u.xls", 1990 + rng.Below(15)); break;
    case 3: std::snprintf(label, sizeof label, "New Folder (%u)", rng.Below(40)); break;
    default: std::snprintf(label, sizeof label, "Shortcut to Program %u.lnk", rng.Below(1000)); break;
  }
  return label;
}

// 50 users with 4 screen sizes of 500 icons each, placed on the icon grid
// the shell uses (75 by 70 pixels), overlapping once the screen is full.
std::unique_ptr<CKelvaneSet> BuildLargeSet(const std::string& path) {
  static const char* const first[] = {"alice", "bob", "carol", "dave", "erin", "frank", "grace", "heidi", "ivan", "judy"};
  static const char* const last[] = {"smith", "jones", "miller", "brown", "wilson"};
  auto set = std::make_unique<CKelvaneSet>(path);
  Lcg rng{12345};
  for (int u = 0; u < kUsers; ++u) {
    auto user = std::make_unique<CKelvaneUsername>(std::string(first[u % 10]) + "." + last[u / 10]);
    for (const Size& size : kResolutions) {
      auto resolution = std::make_unique<CKelvaneResolution>(size.width, size.height);
      const int rows = size.height / 70;
      const int columns = size.width / 75;
      for (int i = 0; i < kIconsPerResolution; ++i) {
        const int column = (i / rows) % columns;
        const int row = i % rows;
        resolution->AddItem(IconLabel(rng, i), {8 + column * 75 + static_cast<int>(rng.Below(5)), 4 + row * 70});
      }
      user->AddResolution(std::move(resolution));
    }
    set->AddUser(std::move(user));
  }
  return set;
}

Bytes PlainStream(const CKelvaneSet& set) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  const_cast<CKelvaneSet&>(set).Serialize(ar);
  ar.Close();
  return file.Detach();
}

struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<CKelvaneSet> set;
  Bytes stream;
  std::uintmax_t fileSize = 0;
};

Fixture* g_fixture = nullptr;

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "layout_bench: %s\n", why.c_str());
  std::exit(1);
}

void SetupFixture(Fixture& f) {
  std::string folder = (std::filesystem::temp_directory_path() / "kelvane-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) Die("cannot make a folder under " + folder);
  f.folder = folder;
  f.set = BuildLargeSet((f.folder / "Kelvane.cfg").string());
  f.stream = PlainStream(*f.set);
  LayoutFileResult result;
  // The first Save of a set checks any old file; later ones, as measured, do not.
  if (!f.set->Save(&result)) Die("Save failed: " + result.message);
  f.fileSize = std::filesystem::file_size(f.set->GetFilePath());
  CKelvaneSet check(f.set->GetFilePath());
  if (!check.Load(&result)) Die("Load failed: " + result.message);
  if (PlainStream(check) != f.stream) Die("the set loaded back differs from the set saved");
}

// ---- the baseline: zlib alone on the same stream ----

void BM_Baseline_CompressUncompress(benchmark::State& state) {
  const Bytes& stream = g_fixture->stream;
  Bytes packed(compressBound(static_cast<uLong>(stream.size())));
  Bytes unpacked(stream.size());
  for (auto _ : state) {
    uLongf packedLength = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &packedLength, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
      Die("compress failed");
    uLongf unpackedLength = static_cast<uLongf>(unpacked.size());
    if (uncompress(unpacked.data(), &unpackedLength, packed.data(), packedLength) != Z_OK) Die("uncompress failed");
    benchmark::DoNotOptimize(unpacked.data());
  }
}

void BM_Baseline_Compress(benchmark::State& state) {
  const Bytes& stream = g_fixture->stream;
  Bytes packed(compressBound(static_cast<uLong>(stream.size())));
  for (auto _ : state) {
    uLongf packedLength = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &packedLength, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
      Die("compress failed");
    benchmark::DoNotOptimize(packed.data());
  }
}

void BM_Baseline_Uncompress(benchmark::State& state) {
  const Bytes& stream = g_fixture->stream;
  Bytes packed(compressBound(static_cast<uLong>(stream.size())));
  uLongf packedLength = static_cast<uLongf>(packed.size());
  if (compress(packed.data(), &packedLength, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
    Die("compress failed");
  Bytes unpacked(stream.size());
  for (auto _ : state) {
    uLongf unpackedLength = static_cast<uLongf>(unpacked.size());
    if (uncompress(unpacked.data(), &unpackedLength, packed.data(), packedLength) != Z_OK) Die("uncompress failed");
    benchmark::DoNotOptimize(unpacked.data());
  }
}

// ---- the layout store ----

// Load replaces what the set held, so freeing the previous tree is part of it,
// as it is when the program loads again.
void BM_SaveLoad(benchmark::State& state) {
  CKelvaneSet loaded(g_fixture->set->GetFilePath());
  for (auto _ : state) {
    if (!g_fixture->set->Save()) Die("Save failed");
    if (!loaded.Load()) Die("Load failed");
  }
}

// Both in every iteration, timed apart: other load on the machine then slows
// both alike, so their ratio holds steadier than that of two separate runs.
void BM_Paired(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Bytes& stream = g_fixture->stream;
  Bytes packed(compressBound(static_cast<uLong>(stream.size())));
  Bytes unpacked(stream.size());
  CKelvaneSet loaded(g_fixture->set->GetFilePath());
  Clock::duration ours{}, base{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    uLongf packedLength = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &packedLength, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
      Die("compress failed");
    uLongf unpackedLength = static_cast<uLongf>(unpacked.size());
    if (uncompress(unpacked.data(), &unpackedLength, packed.data(), packedLength) != Z_OK) Die("uncompress failed");
    benchmark::DoNotOptimize(unpacked.data());
    const auto t1 = Clock::now();
    if (!g_fixture->set->Save()) Die("Save failed");
    if (!loaded.Load()) Die("Load failed");
    const auto t2 = Clock::now();
    base += t1 - t0;
    ours += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
  state.counters["base_ms"] = std::chrono::duration<double, std::milli>(base).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(base).count();
}

void BM_Save(benchmark::State& state) {
  for (auto _ : state) {
    if (!g_fixture->set->Save()) Die("Save failed");
  }
}

void BM_Load(benchmark::State& state) {
  CKelvaneSet loaded(g_fixture->set->GetFilePath());
  for (auto _ : state) {
    if (!loaded.Load()) Die("Load failed");
  }
}

// In memory: the file's open, write, flush to disk and rename left out.
void BM_WriteReadImage(benchmark::State& state) {
  CKelvaneSet loaded{std::string()};
  for (auto _ : state) {
    const Bytes image = WriteLayoutImage(*g_fixture->set);
    if (ReadLayoutImage(image.data(), image.size(), loaded).status != LayoutFileStatus::ok) Die("read failed");
  }
}

// The object stream alone, without zlib: what the archive and the tree cost.
void BM_StreamStoreLoad(benchmark::State& state) {
  CKelvaneSet loaded{std::string()};
  for (auto _ : state) {
    const Bytes stream = PlainStream(*g_fixture->set);
    CMemFile file(stream);
    CArchive ar(&file, CArchive::load, 4096, LayoutClasses());
    loaded.Serialize(ar);
  }
}

#define KV_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()
KV_BENCH(BM_Baseline_CompressUncompress);
KV_BENCH(BM_SaveLoad);
KV_BENCH(BM_Paired);
KV_BENCH(BM_Baseline_Compress);
KV_BENCH(BM_Baseline_Uncompress);
KV_BENCH(BM_Save);
KV_BENCH(BM_Load);
KV_BENCH(BM_WriteReadImage);
KV_BENCH(BM_StreamStoreLoad);

// Also keeps the paired benchmark's own ratio counter.
class RatioReporter : public TimesReporter {
 public:
  explicit RatioReporter(OutputOptions options) : TimesReporter(options, false) {}

  void PrintPaired(const char* what, const std::string& name) const {
    const auto r = m_paired.find(name);
    if (r != m_paired.end()) std::printf("ratio %-42s = %5.2f  (interleaved in one loop)\n", what, r->second);
  }

  void PrintRatio(const char* what, const std::string& ours, const std::string& base) const {
    const Times* a = Find(ours);
    const Times* b = Find(base);
    if (a == nullptr || b == nullptr) return;
    std::printf("ratio %-42s = %5.2f  (real %.1f / %.1f ms; cpu %.1f / %.1f ms, ratio %.2f)\n", what,
                a->real / b->real, a->real, b->real, a->cpu, b->cpu,
                a->cpu / b->cpu);
  }

 protected:
  void Kept(const std::string& name, const Run& run) override {
    const auto ratio = run.counters.find("ratio");
    if (ratio != run.counters.end()) m_paired[name] = ratio->second.value;
  }

 private:
  std::map<std::string, double> m_paired;
};

// Peak resident memory over a Load into an empty set, from /proc: the peak is
// reset first, so it tells this Load alone.
long ProcStatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return -1;
}

void ReportLoadMemory(const Fixture& f) {
  malloc_trim(0);
  const long before = ProcStatusKiB("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to the current RSS
  long peak = -1;
  long after = -1;
  {
    CKelvaneSet loaded(f.set->GetFilePath());
    if (!loaded.Load()) Die("Load failed");
    peak = ProcStatusKiB("VmHWM");
    malloc_trim(0);  // freed buffers still resident would count as kept
    after = ProcStatusKiB("VmRSS");
  }
  std::printf("load memory: peak RSS +%.1f MiB over %.1f MiB before, +%.1f MiB kept by the tree "
              "(stream %.2f MiB, file %.1f KiB)\n",
              (peak - before) / 1024.0, before / 1024.0, (after - before) / 1024.0,
              f.stream.size() / 1048576.0, f.fileSize / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture fixture;
  SetupFixture(fixture);
  g_fixture = &fixture;
  std::printf("layout set: %d users x %zu resolutions x %d icons, stream %zu bytes, file %ju bytes, in %s\n", kUsers,
              std::size(kResolutions), kIconsPerResolution, fixture.stream.size(), fixture.fileSize,
              fixture.folder.c_str());
  ReportLoadMemory(fixture);
  std::fflush(stdout);

  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                               : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  std::printf("\n");
  reporter.PrintRatio("load+save / compress+uncompress", "BM_SaveLoad", "BM_Baseline_CompressUncompress");
  reporter.PrintPaired("load+save / compress+uncompress", "BM_Paired");
  reporter.PrintRatio("save / compress", "BM_Save", "BM_Baseline_Compress");
  reporter.PrintRatio("load / uncompress", "BM_Load", "BM_Baseline_Uncompress");
  reporter.PrintRatio("in-memory write+read / compress+uncompress", "BM_WriteReadImage",
                      "BM_Baseline_CompressUncompress");
  std::printf("goal: load+save / compress+uncompress <= 1.30\n");

  g_fixture = nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(fixture.folder, ignored);
  return 0;
}
