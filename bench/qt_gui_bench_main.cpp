// The main of the benchmarks that paint: a GUI application on the offscreen platform, with the
// app's fonts, so text is measured and drawn as the app does. After the usual report it prints
// each benchmark in milliseconds and as a multiple of the one named "*/baseline".
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Poppins from the unpacked npm package (scripts/setup), as the app bundles it.
void loadFonts()
{
    const QString deps = qEnvironmentVariable("KESTIL_DEPS_DIR");
    const QDir dir(deps + QStringLiteral("/expo-google-fonts-poppins"));
    int loaded = 0;
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir weights(dir.filePath(sub));
        for (const QString& name :
             weights.entryList({QStringLiteral("Poppins_*.ttf")}, QDir::Files))
            loaded += QFontDatabase::addApplicationFont(weights.filePath(name)) >= 0;
    }
    if (loaded == 0)
        std::fprintf(stderr, "no Poppins fonts under %s: texts use a fallback font\n",
                     qPrintable(dir.path()));
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                results.emplace_back(run.benchmark_name(),
                                     run.GetAdjustedRealTime() /
                                         benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3);
    }
    std::vector<std::pair<std::string, double>> results; // name, milliseconds
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    loadFonts();
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double baseline = 0;
    for (const auto& [name, ms] : reporter.results)
        if (name.ends_with("/baseline"))
            baseline = ms;
    std::printf("\n%-48s %10s %10s\n", "benchmark", "ms", "x baseline");
    for (const auto& [name, ms] : reporter.results)
        std::printf("%-48s %10.3f %10.1f\n", name.c_str(), ms, baseline > 0 ? ms / baseline : 0.0);
    benchmark::Shutdown();
    return 0;
}
