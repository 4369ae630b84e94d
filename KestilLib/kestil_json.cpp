/*
 * Parses JSON text with a cap on nesting by building the value from nlohmann's SAX events instead
 * of letting the library build it. Both entry points go through run(), which reads the text once
 * while the builder keeps a stack of the open containers and a depth count. parse() gives up the
 * whole text at the first breach, while parseWholeMembers() gives up only the top-level member
 * that is too deep, skipping its events until it closes.
 */
#include "KestilLib/kestil_json.h"

#include <vector>

namespace kestil::json {

namespace {

// Builds the value from the parser's events, counting levels as it goes.
class CappedBuilder
{
public:
    CappedBuilder(Json& root, int limit, bool dropDeepMembers)
        : _root(root), _limit(limit), _dropDeepMembers(dropDeepMembers)
    {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return put(value); }
    bool string(std::string& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& name)
    {
        if (_skipping)
            return true;
        // With only the root open, this names a top-level member, the unit that is erased when
        // something inside it is too deep or cut off. It is copied before the move below empties
        // name.
        if (_stack.size() == 1)
            _topKey = name;
        _key = std::move(name);
        return true;
    }

    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        refusal = Refusal::notJson;
        return false;
    }

    // The parse stopped: the top-level member it was in the middle of goes, so what stays of
    // the store are the members read whole.
    void dropUnfinishedMember()
    {
        if (_stack.size() > 1 && _stack.front() == &_root && _root.is_object())
            _root.erase(_topKey);
    }

    Refusal refusal = Refusal::none;
    int dropped = 0;

private:
    // Puts a value into the innermost open container and returns where it now lies. Only that
    // container grows, so the pointers on the stack stay valid even though arrays and ordered
    // objects are vectors.
    Json* place(Json value)
    {
        if (_stack.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Json& parent = *_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key finds its earlier slot, so the last value wins.
        Json& slot = parent[_key];
        slot = std::move(value);
        return &slot;
    }

    bool put(Json value)
    {
        if (!_skipping)
            place(std::move(value));
        return true;
    }

    bool open(Json::value_t type)
    {
        // Counted while skipping too, as close() needs the depth to see where the skipped member
        // ends.
        ++_depth;
        if (_skipping)
            return true;
        if (_depth > _limit) {
            // Inside a member of a top-level object: only that member goes.
            if (_dropDeepMembers && _depth > 1 && _root.is_object() && !_stack.empty() &&
                _stack.front() == &_root) {
                _skipping = true;
                return true;
            }
            refusal = Refusal::tooDeep;
            return false;
        }
        _stack.push_back(place(Json(type)));
        return true;
    }

    bool close()
    {
        --_depth;
        if (_skipping) {
            // Back at depth 1, the top-level member is closed. With a limit of 2, {"a":{"b":{}}}
            // starts skipping at b, depth 3; closing b gives 2 and closing a gives 1, so a is
            // erased and only the root stays on the stack.
            if (_depth == 1) {
                _skipping = false;
                _root.erase(_topKey);
                _stack.resize(1);
                ++dropped;
            }
            return true;
        }
        _stack.pop_back();
        return true;
    }

    Json& _root;
    const int _limit;
    const bool _dropDeepMembers;
    std::vector<Json*> _stack;
    std::string _key;
    std::string _topKey;
    int _depth = 0;
    bool _skipping = false;
};

Json run(std::string_view text, Refusal* why, int limit, bool store, int* dropped)
{
    Json root;
    CappedBuilder builder(root, limit, store);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (dropped)
        *dropped = builder.dropped;
    if (why)
        *why = ok ? Refusal::none
                  : (builder.refusal == Refusal::none ? Refusal::notJson : builder.refusal);
    if (store) {
        if (!ok)
            builder.dropUnfinishedMember();
        if (!root.is_object()) {
            // Well-formed text such as [1,2] is no store either: the result is an empty object and
            // the reason notJson.
            if (why && ok)
                *why = Refusal::notJson;
            return Json::object();
        }
        return root;
    }
    if (!ok)
        return Json(Json::value_t::discarded);
    return root;
}

} // namespace

QString refusalText(Refusal why)
{
    switch (why) {
    case Refusal::none:
        return QString();
    case Refusal::notJson:
        return QStringLiteral("not JSON");
    case Refusal::tooDeep:
        return QStringLiteral("nested deeper than %1 levels").arg(maxDepth);
    }
    return QString();
}

Json parse(std::string_view text, Refusal* why, int depthLimit)
{
    return run(text, why, depthLimit, false, nullptr);
}

Json parseWholeMembers(std::string_view text, Refusal* why, int* dropped)
{
    return run(text, why, maxDepth, true, dropped);
}

} // namespace kestil::json
