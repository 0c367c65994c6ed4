// Work per evaluation, for the record: the airing rules as the simulation
// window runs them on every slider move, and the 512-byte block as every
// save, load and card export converts it.

#include <benchmark/benchmark.h>

#include "params/ParameterBlock.h"
#include "simulation/VentilationAdvice.h"

namespace {

void adviceEvaluate(benchmark::State &state)
{
    const VentilationAdvice::Limits limits = VentilationAdvice::Limits::builtIn();
    VentilationAdvice::Readings r;
    int previous = 0;
    int step = 0;
    for (auto _ : state) {
        // Walk the readings through the slider ranges, so every rule and
        // both hysteresis branches are taken over the run.
        r.tempIn = step % 40;
        r.humidIn = 20 + step % 80;
        r.tempOut = -20 + (step * 7) % 60;
        r.humidOut = 10 + (step * 3) % 90;
        const VentilationAdvice::Result result = VentilationAdvice::evaluate(r, limits, previous);
        previous = result.outcome;
        benchmark::DoNotOptimize(result.text.constData());
        ++step;
    }
}
BENCHMARK(adviceEvaluate);

void absoluteHumidity(benchmark::State &state)
{
    double t = -20.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VentilationAdvice::absoluteHumidity(t, 65.0));
        t = t > 40.0 ? -20.0 : t + 0.5;
    }
}
BENCHMARK(absoluteHumidity);

void blockEncode(benchmark::State &state)
{
    const ParameterValues values = ParameterBlock::defaultBlock().decode();
    for (auto _ : state) {
        const ParameterBlock block = ParameterBlock::encode(values);
        benchmark::DoNotOptimize(block.constData());
    }
}
BENCHMARK(blockEncode);

void blockDecode(benchmark::State &state)
{
    const ParameterBlock block = ParameterBlock::defaultBlock();
    for (auto _ : state) {
        const ParameterValues values = block.decode();
        benchmark::DoNotOptimize(values.name.constData());
    }
}
BENCHMARK(blockDecode);

void blockRoundTripBytes(benchmark::State &state)
{
    // What a project file save and load does with the block: to bytes,
    // back, and the magic check.
    const ParameterBlock block = ParameterBlock::defaultBlock();
    for (auto _ : state) {
        const QByteArray bytes = block.toByteArray();
        benchmark::DoNotOptimize(ParameterBlock::hasCurrentMagic(bytes));
        const ParameterBlock back = ParameterBlock::fromBytes(bytes);
        benchmark::DoNotOptimize(back.constData());
    }
}
BENCHMARK(blockRoundTripBytes);

void legacyCardVariant(benchmark::State &state)
{
    const ParameterBlock block = ParameterBlock::defaultBlock();
    for (auto _ : state) {
        const ParameterBlock legacy = block.legacyCardVariant();
        benchmark::DoNotOptimize(legacy.constData());
    }
}
BENCHMARK(legacyCardVariant);

} // namespace

BENCHMARK_MAIN();
