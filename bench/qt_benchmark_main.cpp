#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main of benchmarks that talk to the simulated terminal: they need Qt's event loop.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
