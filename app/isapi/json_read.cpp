#include "app/isapi/json_read.h"

#include "app/isapi/bounded_json.h"

#include "app/errors.h"

#include <QDateTime>

#include <unordered_map>

namespace {

// Builds the tree from the parser's events. The library's own builder finds a key by walking
// the object's members (the order of keys is kept), which makes an object with many keys cost
// the square of its size; here an object past a few keys gets an index of its keys.
class TreeBuilder {
public:
    bool null() { return place(Json()); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&)
    {
        return place(Json(value));
    }
    bool string(Json::string_t& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; } // JSON text has none
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    bool key(Json::string_t& name)
    {
        Open& object = _open.back();
        Members& members = membersOf(*object.node);
        const std::size_t found = object.find(name);
        if (found < members.size()) {
            object.slot = &members[found].second;
        } else {
            object.remember(name, members.size());
            // Appended as a plain list: the search above said the key is new.
            members.emplace_back(std::move(name), Json());
            object.slot = &members.back().second;
        }
        return true;
    }

    bool tooDeep() const { return _tooDeep; }
    Json take() { return std::move(_root); }

private:
    // The members of an object as the list they are kept in, without the object's own search.
    using Members = Json::object_t::Container;
    static Members& membersOf(Json& object) { return object.get_ref<Json::object_t&>(); }

    // An object or array still open; `slot` is where an object's next value goes.
    struct Open {
        Json* node = nullptr;
        Json* slot = nullptr;
        std::unordered_map<std::string, std::size_t> index;

        std::size_t find(const std::string& name)
        {
            const Members& members = membersOf(*node);
            if (members.size() <= smallObject) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    if (members[i].first == name)
                        return i;
                return members.size();
            }
            if (index.empty())
                for (std::size_t i = 0; i < members.size(); ++i)
                    index.emplace(members[i].first, i);
            const auto it = index.find(name);
            return it == index.end() ? members.size() : it->second;
        }
        void remember(const std::string& name, std::size_t position)
        {
            if (!index.empty())
                index.emplace(name, position);
        }
    };
    // Records are a few dozen keys; searching those costs less than indexing them.
    static constexpr std::size_t smallObject = 32;

    bool place(Json&& value)
    {
        if (_open.empty()) {
            _root = std::move(value);
            _last = &_root;
        } else if (Open& parent = _open.back(); parent.node->is_array()) {
            auto& items = parent.node->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            _last = &items.back();
        } else {
            *parent.slot = std::move(value);
            _last = parent.slot;
        }
        return true;
    }
    bool open(Json&& empty)
    {
        if (_open.size() >= std::size_t(jsonDepthLimit)) {
            _tooDeep = true;
            return false;
        }
        place(std::move(empty));
        _open.push_back(Open{_last});
        return true;
    }
    bool close()
    {
        _open.pop_back();
        return true;
    }

    Json _root;
    Json* _last = nullptr;
    std::vector<Open> _open;
    bool _tooDeep = false;
};

} // namespace

QString unreadableAnswerText()
{
    return QStringLiteral("The device sent an answer that could not be read.");
}

BoundedJson readBoundedJson(std::string_view text)
{
    TreeBuilder builder;
    if (Json::sax_parse(text.begin(), text.end(), &builder))
        return {builder.take(), false};
    return {std::nullopt, builder.tooDeep()};
}

std::optional<Json> readJsonTree(std::string_view text)
{
    BoundedJson read = readBoundedJson(text);
    if (read.tooDeep)
        throw DeviceException(unreadableAnswerText());
    return std::move(read.tree);
}

const Json& searchRoot(const Json& answer, const char* key)
{
    const Json& root = jsonMember(answer, key);
    if (!root.is_object())
        throw DeviceException(unreadableAnswerText());
    return root;
}

std::vector<const Json*> searchEntries(const Json& root, const char* listKey)
{
    std::vector<const Json*> entries;
    const Json& list = jsonMember(root, listKey);
    if (!list.is_array())
        return entries;
    entries.reserve(list.size());
    for (const Json& entry : list) {
        if (entry.is_object())
            entries.push_back(&entry);
    }
    return entries;
}

QString newSearchId()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}
