#pragma once

#include "app/isapi/digest_client.h"
#include "app/json.h"

#include <QString>

#include <optional>
#include <unordered_set>
#include <string_view>
#include <vector>

// One page of a paged search (users, events) as the paging needs it. A full terminal answers
// tens of thousands of records in pages of 30, so pages are read by a streaming parser that hands
// each record's fields straight to its reader; no page becomes a JSON tree. An answer the
// streaming read does not take (an error status, text that is not clean JSON, an unexpected
// shape) goes the tolerant way of every other answer, which reports the error or reads what it
// can.
struct PageShape {
    qsizetype length = 0; // entries in the list, readable or not: how far the position moves
    std::optional<qint64> totalMatches;
    QString responseStatus; // "responseStatusStrg"
};

// Whether a search goes on after a page that brought `fresh` entries it had not handed on
// before and took the position to `position`: while the terminal says MORE, or its total says
// more are there. Firmware that leaves the total out, or gives a wrong one, still says MORE until
// its last page; firmware that says MORE for ever starts over, and a page with nothing new ends
// the search.
bool morePages(qsizetype fresh, qsizetype position, std::optional<qint64> total,
               const QString& responseStatus);

// The keys (employee numbers, card numbers) a search has handed on, so that what a terminal
// repeats after starting over is not handed on twice.
class SeenKeys {
public:
    // True the first time `key` comes.
    bool fresh(const QString& key) { return _keys.insert(key).second; }

private:
    std::unordered_set<QString> _keys;
};

// What a paged search read against what the terminal says it holds. Pages that repeat or skip
// end a read early with fewer distinct records than the terminal's own total: that read is not
// the whole, and whoever shows or keeps it must say so.
struct SearchTally {
    qsizetype read = 0;           // distinct records handed on
    std::optional<qint64> total;  // the largest total the terminal reported on any page

    void page(qsizetype fresh, std::optional<qint64> reported)
    {
        read += fresh;
        if (reported && (!total || *reported > *total))
            total = reported;
    }
    // How many of the terminal's own total were not read; 0 when it gave none.
    qint64 missing() const { return total && *total > read ? *total - read : 0; }
};

// The distinct records of a search with its tally.
template <typename Record>
struct SearchResult {
    std::vector<Record> records;
    SearchTally tally;
};

// Receives the fields of each object entry of a page's list, in order.
class EntrySink {
public:
    virtual void beginEntry() = 0;
    virtual void field(std::string_view key, const Json& value) = 0;
    // Forgets every entry so far: the streaming read gave up and the page is read again.
    virtual void discard() = 0;

protected:
    ~EntrySink() = default;
};

// The page under `root` of a search answer, its entries in the list `list`. Throws
// DeviceException for an error answer and for one without the root object.
PageShape readSearchPage(const HttpResponse& response, const char* root, const char* list,
                         EntrySink& sink);

template <typename Reader>
struct SearchPage : PageShape {
    std::vector<typename Reader::Record> records;
};

template <typename Reader>
SearchPage<Reader> readSearchPage(const HttpResponse& response, const char* root, const char* list)
{
    class Collect final : public EntrySink {
    public:
        void beginEntry() override
        {
            close();
            _open = true;
        }
        void field(std::string_view key, const Json& value) override { _reader.take(key, value); }
        void discard() override
        {
            records.clear();
            _reader = Reader();
            _open = false;
        }
        void close()
        {
            if (_open)
                records.push_back(std::move(_reader.record));
            _reader = Reader();
            _open = false;
        }
        std::vector<typename Reader::Record> records;

    private:
        Reader _reader;
        bool _open = false;
    };

    Collect collect;
    SearchPage<Reader> page;
    static_cast<PageShape&>(page) = readSearchPage(response, root, list, collect);
    collect.close();
    page.records = std::move(collect.records);
    return page;
}
