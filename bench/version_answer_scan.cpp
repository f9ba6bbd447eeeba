// Judging a client's answer to the version request while it arrives one byte at a time, the worst
// way a client can cut it: an unfinished answer of n bytes (a string within an object that never
// ends) given to the scanner one byte more each time, as the handshake gives it each segment. The
// bytes per second stay the same whatever n: a client costs work in proportion to what it sends.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "traffic/feed/json_value_scanner.h"

namespace {

void BM_AnswerJudgedByteByByte(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string answer = R"({"version": ")";
    answer.resize(size, 'a');
    for (auto _ : state) {
        mrw::JsonValueScanner scanner;
        bool complete = false;
        for (std::size_t length = 1; length <= answer.size(); ++length)
            complete = scanner.complete(std::string_view(answer).substr(0, length)) || complete;
        benchmark::DoNotOptimize(complete);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AnswerJudgedByteByByte)->Arg(1024)->Arg(4096)->Arg(16000);

}  // namespace
