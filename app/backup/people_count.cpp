/*
 * Counts the people in a users.json text with the JSON library's SAX parser. The handler keeps
 * only a nesting depth and a count, and stops the parse by returning false once the count passes
 * the limit or the depth passes jsonDepthLimit.
 */
#include "app/backup/people_count.h"

#include "app/isapi/json_read.h"

namespace {

// Parser events that keep only a depth and a count.
class PeopleCounter {
public:
    explicit PeopleCounter(qint64 limit) : _limit(limit) {}

    bool null() { return item(); }
    bool boolean(bool) { return item(); }
    bool number_integer(Json::number_integer_t) { return item(); }
    bool number_unsigned(Json::number_unsigned_t) { return item(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return item(); }
    bool string(Json::string_t&) { return item(); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(false); }
    bool start_array(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }
    // Only keys of the top-level object matter; the array that follows opens the list only if the
    // key was "users".
    bool key(Json::string_t& name)
    {
        if (_depth == 1)
            _usersNext = name == "users";
        return true;
    }

    qint64 count() const { return _count; }

private:
    // The items of the list are the values met directly inside it.
    bool item()
    {
        if (_inUsers && _depth == 2)
            ++_count;
        return _count <= _limit;
    }
    // An opened object or array is itself an item of the list it sits in, so it is counted before
    // the depth rises. In {"users":[{"a":1},{}]} both objects count at depth 2 and the 1 sits at
    // depth 3, giving 2.
    bool open(bool array)
    {
        const bool go = item();
        ++_depth;
        if (_depth == 2 && array && _usersNext)
            _inUsers = true;
        return go && _depth <= jsonDepthLimit;
    }
    bool close()
    {
        if (_depth == 2)
            _inUsers = false;
        --_depth;
        return true;
    }

    qint64 _limit;
    qint64 _count = 0;
    int _depth = 0;
    bool _usersNext = false;
    bool _inUsers = false;
};

} // namespace

// Past the limit the count stops at limit + 1, so a caller can tell more than `limit` from exactly
// `limit`.
qint64 countListedPeople(std::string_view usersJson, qint64 limit)
{
    PeopleCounter counter(limit);
    Json::sax_parse(usersJson.begin(), usersJson.end(), &counter);
    return counter.count();
}
