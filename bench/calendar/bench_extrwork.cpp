// Birthday arithmetic per displayed row: our functions beside the naive way of
// computing the same thing, in the same run.

#include "calendar/BirthdayReference.h"
#include "calendar/ExtrWork.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QDate kToday(2026, 12, 13);
const QDate kCentenarian(1926, 12, 13); // 100 today: the loop runs 101 times

// 100 000 birth dates spread over every day of the year, 29 February included: each
// date is a day of a leap year between 1920 and 2016.
const std::vector<QDate> &birthDates()
{
    static const std::vector<QDate> dates = [] {
        std::vector<QDate> result;
        result.reserve(100'000);
        for (int i = 0; i < 100'000; ++i)
            result.push_back(QDate(1920 + 4 * (i % 25), 1, 1).addDays((i * 7919) % 366));
        return result;
    }();
    return dates;
}

void BM_AgeInYears(benchmark::State &state)
{
    const calendar::FixedClock clock(kToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtrWork::AgeInYears(kCentenarian, clock));
}
BENCHMARK(BM_AgeInYears);

void BM_AgeByYearLoop(benchmark::State &state)
{
    const QDateTime now(kToday, QTime(12, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::ageByYearLoop(kCentenarian, now));
}
BENCHMARK(BM_AgeByYearLoop);

template <typename DaysUntil> void runOverBirthDates(benchmark::State &state, DaysUntil daysUntil)
{
    const std::vector<QDate> &dates = birthDates();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QDate &birth : dates)
            sum += daysUntil(birth);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * qint64(dates.size()));
}

void BM_DaysUntilBirthday(benchmark::State &state)
{
    const calendar::FixedClock clock(kToday);
    runOverBirthDates(state, [&](const QDate &birth) { return ExtrWork::DaysUntilBirthday(birth, clock); });
}
BENCHMARK(BM_DaysUntilBirthday)->Unit(benchmark::kMillisecond);

// Plain QDate arithmetic (addYears moves 29 February to 28 February, so it is a speed
// peer only, not the same rule).
void BM_DaysUntilBirthdayAddYears(benchmark::State &state)
{
    runOverBirthDates(state, [](const QDate &birth) {
        QDate next = birth.addYears(kToday.year() - birth.year());
        if (next < kToday)
            next = birth.addYears(kToday.year() + 1 - birth.year());
        return int(kToday.daysTo(next));
    });
}
BENCHMARK(BM_DaysUntilBirthdayAddYears)->Unit(benchmark::kMillisecond);

// The rule word for word: format the birth date, cut "dd.mm.", append a year, parse.
void BM_DaysUntilBirthdayByText(benchmark::State &state)
{
    runOverBirthDates(state,
                      [](const QDate &birth) { return reference::daysUntilBirthdayByText(birth, kToday); });
}
BENCHMARK(BM_DaysUntilBirthdayByText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
