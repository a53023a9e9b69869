#pragma once
// Fills plain records from JSON text by key name.
//
// A record type lists its keys once, as a specialisation of bd::json::Fields<T>:
//
//     template <> struct bd::json::Fields<Note> {
//         static constexpr auto list = std::tuple{
//             json::Key("mustHitSection", &Note::mustHitSection),
//             json::Required("sectionNotes", &Note::sectionNotes),
//         };
//     };
//
// An absent key leaves its field at its empty value, an unknown key is ignored, and a value of the
// wrong kind is a problem that names the source and the key path:
//     charts/x.json: song.notes[3].bpm: expected a 32-bit integer
// Mapping goes on after a problem so that one pass reports all of them; a record with problems is
// never to be used. The whole text is validated (syntax, trailing data, UTF-8) before any field is
// filled. A type with its own layout gets a `Read(const json::Value&, T&, json::Context&)` overload
// in its namespace; it is found by argument-dependent lookup.
//
// The parser behind it (simdjson) stays in json_mapper.cpp: it is slow to compile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace bd::json {

// Where the mapping is (the key path from the document's root) and the problems met so far.
class Context {
public:
    explicit Context(std::string source) : source_(std::move(source)) {}

    const std::string& Source() const { return source_; }

    // Records a problem at the current path: "<source>: <path>: <message>".
    void Problem(std::string_view message);
    // Records a problem at the current path followed by `key`.
    void ProblemAt(std::string_view key, std::string_view message);

    bool Ok() const { return problemCount_ == 0; }
    size_t ProblemCount() const { return problemCount_; }
    // The problem lines, in the order met. Beyond `kMaxLines` the rest are only counted and a last
    // line says how many more there were.
    std::vector<std::string> Problems() const;
    static constexpr size_t kMaxLines = 100;

    // Path bookkeeping for the readers. Keys must outlive the mapping (they are the record's
    // constant key names).
    void PushKey(std::string_view key) { path_.push_back({key, 0}); }
    void PushIndex(size_t index) { path_.push_back({{}, index + 1}); }
    void Pop() { path_.pop_back(); }
    // "song.notes[3].sectionNotes[7]"; empty at the root.
    std::string Path() const;

private:
    struct Segment {
        std::string_view key;
        size_t indexPlusOne;  // 0: a key
    };
    void Add(std::string path, std::string_view message);

    std::string source_;
    std::vector<Segment> path_;
    std::vector<std::string> lines_;
    size_t problemCount_ = 0;
};

// One value inside a parsed document. Valid until its parser parses the next text; texts are views
// into the parser's buffer, so copy them into records.
class Value {
public:
    enum class Kind : std::uint8_t { Absent, Null, Bool, Integer, Number, Text, Array, Object };

    Value() = default;  // Absent

    Kind kind() const { return kind_; }
    bool IsNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Number; }

    bool AsBool() const;                // kind Bool
    double AsDouble() const;            // kind Integer or Number
    bool AsInt64(std::int64_t& out) const;  // kind Integer and fits int64
    std::string_view AsText() const;    // kind Text
    std::string Json() const;           // the value written back as compact JSON

    // Object: the value under `key` (the first one when a key repeats); Absent when missing.
    Value Find(std::string_view key) const;

    // Array: the number of elements and the elements in order.
    size_t ElementCount() const;
    class Iterator {
    public:
        Value operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator& o) const;

    private:
        friend struct Access;
        alignas(void*) std::byte raw_[16]{};
    };
    struct Elements {
        Iterator first, last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };
    Elements Items() const;  // empty range when not an array

private:
    friend struct Access;
    alignas(void*) std::byte raw_[16]{};
    Kind kind_ = Kind::Absent;
};

// One long-lived parser: reusing it avoids reallocating its buffers for every text.
class Parser {
public:
    Parser();
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Parses and validates the whole text. On failure records the problem in cx and returns an
    // Absent value. A std::string with spare capacity (see ReservePadding) is parsed in place;
    // other text is copied into the parser's own padded buffer first.
    Value Parse(const std::string& text, Context& cx);
    Value Parse(std::string_view text, Context& cx);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Gives a text the spare capacity the parser needs to read it in place.
void ReservePadding(std::string& text);

// A JSON value kept as its compact JSON text, for record fields that take "any value".
struct Raw {
    std::string json;
    bool operator==(const Raw&) const = default;
};

// Readers for the basic kinds. Each records a problem (and leaves `out` alone) when the value is
// of another kind or does not fit the field: integers are 32-bit signed, numbers 32-bit floats.
void Read(const Value& v, bool& out, Context& cx);
void Read(const Value& v, std::int32_t& out, Context& cx);
void Read(const Value& v, float& out, Context& cx);
void Read(const Value& v, double& out, Context& cx);
void Read(const Value& v, std::string& out, Context& cx);
void Read(const Value& v, Raw& out, Context& cx);

// null reads as no value.
template <class T>
void Read(const Value& v, std::optional<T>& out, Context& cx) {
    if (v.kind() == Value::Kind::Null) {
        out.reset();
        return;
    }
    const size_t before = cx.ProblemCount();
    T value{};
    Read(v, value, cx);
    if (cx.ProblemCount() == before) out = std::move(value);
}

template <class T>
void Read(const Value& v, std::vector<T>& out, Context& cx) {
    if (v.kind() != Value::Kind::Array) {
        cx.Problem("expected an array");
        return;
    }
    out.clear();
    out.reserve(v.ElementCount());
    size_t i = 0;
    for (Value element : v.Items()) {
        cx.PushIndex(i++);
        Read(element, out.emplace_back(), cx);
        cx.Pop();
    }
}

// A record's key list; see the top of this file.
template <class T>
struct Fields;

template <class R, class M>
struct Field {
    std::string_view key;
    M R::*member;
    bool required;
};
// A key that may be absent (its field keeps its empty value).
template <class R, class M>
constexpr Field<R, M> Key(std::string_view key, M R::*member) {
    return {key, member, false};
}
// A key that must be present.
template <class R, class M>
constexpr Field<R, M> Required(std::string_view key, M R::*member) {
    return {key, member, true};
}

template <class T>
concept Record = requires { Fields<T>::list; };

template <class R, class M>
void ReadField(const Value& object, R& out, const Field<R, M>& f, Context& cx) {
    Value v = object.Find(f.key);
    if (v.kind() == Value::Kind::Absent) {
        if (f.required) cx.ProblemAt(f.key, "required key is missing");
        return;
    }
    cx.PushKey(f.key);
    Read(v, out.*(f.member), cx);
    cx.Pop();
}

template <Record T>
void Read(const Value& v, T& out, Context& cx) {
    if (v.kind() != Value::Kind::Object) {
        cx.Problem("expected an object");
        return;
    }
    std::apply([&](const auto&... f) { (ReadField(v, out, f, cx), ...); }, Fields<T>::list);
}

// Parses `text` and maps it onto `out`; true when there was no problem.
template <class T, class Text>
bool Map(Parser& parser, const Text& text, T& out, Context& cx) {
    Value root = parser.Parse(text, cx);
    if (!cx.Ok()) return false;
    Read(root, out, cx);
    return cx.Ok();
}

}  // namespace bd::json
