// Opening a stored record of many keys: a player's options file of about a
// megabyte (100 000 short keys, the most the store accepts) read from disk,
// parsed and indexed, and written back.
//
//   quillory_bench_platform_storage --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/SharedObject.hpp"
#include "platform/storage/ValueSerializer.hpp"

using platform::storage::SharedObject;
using platform::storage::Value;
using platform::storage::ValueSerializer;

namespace {

// Four base-36 digits.
std::string shortKey(long n) {
    std::string key(4, '0');
    for (int i = 3; i >= 0; --i, n /= 36)
        key[static_cast<std::size_t>(i)] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    return key;
}

struct Store {
    std::filesystem::path folder;
    explicit Store(int keys) {
        folder = std::filesystem::temp_directory_path() / ("quillory-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Value record = Value::record();
        // Scrambled so that no order of the keys is easier than another.
        for (long i = keys; i > 0; --i) record.set(shortKey(i * 7919 % 100003), static_cast<int>(i % 10));
        std::ofstream(folder / "velmora.options.json", std::ios::binary) << ValueSerializer::encode(record);
    }
    ~Store() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_OpenRecordOfManyKeys(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto record = SharedObject::open("velmora.options", store.folder);
        benchmark::DoNotOptimize(record->data().get("0001"));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.folder / "velmora.options.json"));
}
BENCHMARK(BM_OpenRecordOfManyKeys)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteRecordOfManyKeys(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    auto record = SharedObject::open("velmora.options", store.folder);
    int n = 0;
    for (auto _ : state) {
        // A changed field, or flush() would find nothing to write.
        record->data()["0001"] = ++n;
        benchmark::DoNotOptimize(record->flush());
    }
}
BENCHMARK(BM_WriteRecordOfManyKeys)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
