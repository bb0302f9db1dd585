// kvz build, JSON text to layout file image, per icon at 10,000 and at
// 1,000,000 icons: the time per icon must not grow with the count.
//   cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON
//   cmake --build build/native --target kvz_build_bench
//   build/native/bench/kvz_build_bench [--benchmark_repetitions=3]
// Two shapes: every icon in one resolution (one long items array), and
// desktops of 500 icons, four resolutions a user (many short arrays). Labels
// are 5 characters, so that 1,000,000 icons fit what a layout file may hold:
// 16 bytes an icon make a 16.0 MB object stream (the limit is 16 MiB) of
// 1,002,503 classes and objects at most (the limit is 1 << 20); setup reads
// every image back to prove it. Labels of 30 characters would cap a file
// near 400,000 icons.
// The closing lines give each large count's time per icon over the small one's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kelvane_set.h"
#include "set_json.h"
#include "strict_json.h"
#include "times_reporter.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::int64_t kSmall = 10'000;
constexpr std::int64_t kLarge = 1'000'000;
constexpr int kIconsPerDesktop = 500;
constexpr int kResolutionsPerUser = 4;

enum Shape : std::int64_t { kOneResolution = 0, kDesktops = 1 };
const char* ShapeName(std::int64_t shape) { return shape == kOneResolution ? "one resolution" : "500-icon desktops"; }

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "kvz_build_bench: %s\n", why.c_str());
  std::exit(1);
}

struct Lcg {
  std::uint32_t state;
  std::uint32_t Below(std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
};

// The same icons as a set built directly and as JSON text, to prove that the
// JSON path writes the very bytes the program would.
struct Input {
  std::string json;
  Bytes expected;  // WriteLayoutImage of the set built directly
};

Input MakeInput(std::int64_t shape, std::int64_t icons) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .";
  CKelvaneSet set{std::string()};
  Lcg rng{12345};
  const std::int64_t perResolution = shape == kOneResolution ? icons : kIconsPerDesktop;
  std::int64_t done = 0;
  while (done < icons) {
    auto user = std::make_unique<CKelvaneUsername>("user" + std::to_string(set.Users().size()));
    for (int r = 0; r < kResolutionsPerUser && done < icons; ++r) {
      auto resolution = std::make_unique<CKelvaneResolution>(640 + 160 * r, 480 + 120 * r);
      for (std::int64_t i = 0; i < perResolution && done < icons; ++i, ++done) {
        std::string label(5, ' ');
        for (char& c : label) c = kAlphabet[rng.Below(sizeof kAlphabet - 1)];
        resolution->AddItem(std::move(label), {static_cast<std::int32_t>(8 + 75 * (i % 13) + rng.Below(5)),
                                               static_cast<std::int32_t>(4 + 70 * (i / 13 % 10))});
      }
      user->AddResolution(std::move(resolution));
    }
    set.AddUser(std::move(user));
  }
  Input input{SetToJson(set).dump(), WriteLayoutImage(set)};
  CKelvaneSet back{std::string()};
  const LayoutFileResult read = ReadLayoutImage(input.expected.data(), input.expected.size(), back);
  if (read.status != LayoutFileStatus::ok) Die(std::to_string(icons) + " icons do not fit a layout file: " + read.message);
  return input;
}

const Input& InputFor(std::int64_t shape, std::int64_t icons) {
  static std::map<std::pair<std::int64_t, std::int64_t>, Input> inputs;
  auto it = inputs.find({shape, icons});
  if (it == inputs.end()) it = inputs.emplace(std::pair{shape, icons}, MakeInput(shape, icons)).first;
  return it->second;
}

// What kvz build does between reading the JSON and writing the file, each
// step timed apart.
void BM_Build(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::int64_t shape = state.range(0);
  const std::int64_t icons = state.range(1);
  const Input& input = InputFor(shape, icons);
  Clock::duration parse{}, convert{}, write{};
  Bytes image;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const nlohmann::ordered_json doc = ParseStrictJson(input.json, "bench.json");
    const auto t1 = Clock::now();
    CKelvaneSet set{std::string()};
    JsonToSet(doc, set);
    const auto t2 = Clock::now();
    image = WriteLayoutImage(set);
    const auto t3 = Clock::now();
    parse += t1 - t0;
    convert += t2 - t1;
    write += t3 - t2;
    // The document and the set are freed here, as kvz frees them.
  }
  if (image != input.expected) Die("the image built from JSON differs from the set's own");
  const double perIcon = static_cast<double>(state.iterations()) * static_cast<double>(icons);
  const auto ns = [perIcon](Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count() / perIcon; };
  state.counters["parse_ns"] = ns(parse);
  state.counters["convert_ns"] = ns(convert);
  state.counters["write_ns"] = ns(write);
  state.counters["per_icon"] = benchmark::Counter(static_cast<double>(icons),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(ShapeName(shape));
}

BENCHMARK(BM_Build)
    ->ArgsProduct({{kOneResolution, kDesktops}, {kSmall, kLarge}})
    ->ArgNames({"shape", "icons"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

class RatioReporter : public TimesReporter {
 public:
  explicit RatioReporter(OutputOptions options) : TimesReporter(options, true) {}

  void PrintRatio(std::int64_t shape) const {
    const auto key = [shape](std::int64_t icons) {
      return "BM_Build/shape:" + std::to_string(shape) + "/icons:" + std::to_string(icons);
    };
    const Times* small = Find(key(kSmall));
    const Times* large = Find(key(kLarge));
    if (small == nullptr || large == nullptr) return;
    // Times are in milliseconds: per icon in nanoseconds.
    const auto perIcon = [](double ms, std::int64_t icons) { return ms * 1e6 / static_cast<double>(icons); };
    const double real[2] = {perIcon(small->real, kSmall), perIcon(large->real, kLarge)};
    const double cpu[2] = {perIcon(small->cpu, kSmall), perIcon(large->cpu, kLarge)};
    std::printf("ratio build per icon %lld / %lld icons, %-17s = %6.2f  (real %.0f / %.0f ns; cpu %.0f / %.0f ns, ratio %.2f)\n",
                static_cast<long long>(kLarge), static_cast<long long>(kSmall), ShapeName(shape), real[1] / real[0],
                real[1], real[0], cpu[1], cpu[0], cpu[1] / cpu[0]);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                               : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  std::printf("\n");
  reporter.PrintRatio(kOneResolution);
  reporter.PrintRatio(kDesktops);
  std::printf("goal: each ratio <= 2.00\n");
  return 0;
}
