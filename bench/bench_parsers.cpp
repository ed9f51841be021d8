// Answers built to make a reader slow, at 1 MB and 10 MB (and 64 KB for the slope): the XML
// element reader on a body of unfinished tags, the tree read of a search page whose entry has
// a key for every few bytes, and a head that arrives one byte at a time. Each is read in time
// linear in its size.

#include "app/isapi/http_response_parser.h"
#include "app/isapi/answer_checks.h"
#include "app/isapi/person_record.h"
#include "app/isapi/search_page.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(64 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
    b->Complexity(benchmark::oN);
}

// Throughput (bytes per second) that stays the same from the smallest size to the largest,
// and the fitted complexity, show the time linear in the size.
void perByte(benchmark::State& state, qint64 bytes)
{
    state.SetComplexityN(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// "<statusCode " over and over: every one of them starts a match that must end at the next.
void BM_XmlCheckUnfinishedTags(benchmark::State& state)
{
    const qsizetype size = state.range(0);
    const QByteArray unit = "<statusCode ";
    const HttpResponse answer{200, {}, unit.repeated(size / unit.size())};
    for (auto _ : state)
        checkXmlAnswer(answer);
    perByte(state, answer.body.size());
}
BENCHMARK(BM_XmlCheckUnfinishedTags)->Apply(sizes);

// One entry with a key for every ten bytes and a name that is not UTF-8, which sends the page
// to the tree read (as any page above 1 MiB goes): it must find each key among those before it.
void BM_SearchPageManyKeys(benchmark::State& state)
{
    const qsizetype size = state.range(0);
    std::string body =
        "{\"UserInfoSearch\":{\"totalMatches\":1,\"UserInfo\":[{\"employeeNo\":\"1\",\"name\":\"\xff\"";
    for (int key = 0; qsizetype(body.size()) < size; ++key)
        body += ",\"k" + std::to_string(key) + "\":0";
    body += "}]}}";
    const HttpResponse answer{200, {}, QByteArray::fromStdString(body)};
    for (auto _ : state) {
        const auto page = readSearchPage<PersonReader>(answer, "UserInfoSearch", "UserInfo");
        benchmark::DoNotOptimize(page.records.data());
    }
    perByte(state, answer.body.size());
}
BENCHMARK(BM_SearchPageManyKeys)->Apply(sizes);

// A head just under its 64 KiB limit, one byte per read: each read looks at its own byte only.
void BM_HeadByteByByte(benchmark::State& state)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nX-Padding: " + QByteArray(60 * 1024, 'a') +
                            "\r\nContent-Length: 0\r\n\r\n";
    for (auto _ : state) {
        HttpResponseParser parser("GET", 1024);
        QByteArray buffer;
        for (const char byte : head) {
            buffer += byte;
            parser.feed(buffer);
        }
        benchmark::DoNotOptimize(parser.done());
    }
    perByte(state, head.size());
}
BENCHMARK(BM_HeadByteByByte)->Unit(benchmark::kMillisecond);

} // namespace
